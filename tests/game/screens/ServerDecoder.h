#pragma once

// Reads a request body the way the test game server does (tools/testserver/gamemessages.py), apart
// from the client's own writers: a fault in a writer is not mirrored in its check.
#include "tests/support/BuildPath.h"
#include "tests/support/HexText.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

/// The body of client message `messageId` decoded by the test server into `v`, then the Python
/// expression `show` over `v` printed as JSON with sorted keys (for example "v['unit']"), followed
/// by " complete" when the decoder used every byte or " cut" otherwise. `kinds` tells the decoder which prototypes carry a
/// weapon or armour block, as the server's "kinds" step does (a Python dict, "{1001: 'armor'}").
/// Empty when Python could not run.
inline std::string DecodeWithServer(int messageId, const std::vector<uint8_t>& body, const std::string& show,
                                    const std::string& kinds = "{}")
{
    const std::string hex = HexOf(body);
    const std::string command = std::string(TARVIK_PYTHON) + " -c \"import sys, json; sys.path.insert(0, '" +
                                TARVIK_TESTSERVER_DIR + "'); import gamemessages as g; g.ITEM_KINDS.update(" + kinds +
                                "); r = g.Reader(bytes.fromhex('" +
                                hex + "')); v = g.decode_fields(g.CLIENT_MESSAGES[" + std::to_string(messageId) +
                                "][1], r); print(json.dumps(" + show +
                                ", sort_keys=True) + (' complete' if r.at_end() else ' cut'))\"";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 256> buffer{};
        while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
            out += buffer.data();
        (void)pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace testsupport
