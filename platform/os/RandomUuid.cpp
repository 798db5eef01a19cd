#include "platform/os/RandomUuid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>

namespace platform {

bool CreateRandomUuid(std::array<uint8_t, 16>& bytes)
{
    size_t filled = 0;
    while (filled < bytes.size())
    {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    // Version 4 sits in the top nibble of the third field, which is stored little-endian (byte 7);
    // the RFC 4122 variant in the top bits of byte 8.
    bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0Fu) | 0x40u);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3Fu) | 0x80u);
    return true;
}

} // namespace platform
