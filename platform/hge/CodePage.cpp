#include "platform/hge/CodePage.h"

#include <iconv.h>

#include <cstdint>

namespace hgekeys {

namespace {

// Length of the first UTF-8 sequence, 0 when it is malformed.
size_t SequenceLength(const std::string& utf8)
{
    const auto lead = static_cast<unsigned char>(utf8[0]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || length > utf8.size())
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

int CharacterInCodePage(const std::string& utf8, int codePage)
{
    if (utf8.empty())
        return 0;
    const size_t length = SequenceLength(utf8);
    if (length == 0)
        return 0;
    if (length == 1)
        return static_cast<unsigned char>(utf8[0]);

    const std::string target = "CP" + std::to_string(codePage);
    iconv_t converter = iconv_open(target.c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return '?';
    std::string input = utf8.substr(0, length);
    char* in = input.data();
    size_t inLeft = input.size();
    char output[8];
    char* out = output;
    size_t outLeft = sizeof output;
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<size_t>(-1) || out - output != 1)
        return '?';
    return static_cast<unsigned char>(output[0]);
}

} // namespace hgekeys
