/*
 * Converts UTF-8 text to one byte value per character in a Windows code page. SequenceLength
 * splits the text into whole sequences, and bytes below 0x80 are kept as they are. Longer
 * sequences go one at a time through an iconv converter from UTF-8 to "CP<n>", which is opened
 * only at the first such character and closed at the end.
 */
#include "platform/hge/CodePage.h"

#include <iconv.h>

#include <cstdint>

namespace hgekeys {

namespace {

// Length of the UTF-8 sequence at `start`, 0 when it is malformed.
size_t SequenceLength(const std::string& utf8, size_t start)
{
    const auto lead = static_cast<unsigned char>(utf8[start]);
    // A lead byte of the form 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx gives 4. A stray
    // continuation byte 10xxxxxx gives 0, and so does a sequence cut off by the end of the text.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || length > utf8.size() - start)
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(utf8[start + i]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// One character (a whole UTF-8 sequence) in the code page; '?' when it has no single byte there.
int Convert(iconv_t converter, const std::string& utf8, size_t start, size_t length)
{
    std::string input = utf8.substr(start, length);
    char* in = input.data();
    size_t inLeft = input.size();
    char output[8];
    char* out = output;
    size_t outLeft = sizeof output;
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    // Back to the initial shift state for the next character.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // A failed conversion, or any output other than exactly one byte, gives '?'.
    if (result == static_cast<size_t>(-1) || out - output != 1)
        return '?';
    return static_cast<unsigned char>(output[0]);
}

} // namespace

std::vector<int> CharactersInCodePage(const std::string& utf8, int codePage)
{
    std::vector<int> characters;
    const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
    iconv_t converter = kNoConverter;
    bool converterTried = false;
    size_t position = 0;
    while (position < utf8.size()) {
        const size_t length = SequenceLength(utf8, position);
        // A malformed byte is skipped one byte at a time, so the next valid sequence is still
        // found.
        if (length == 0) {
            ++position;
            continue;
        }
        if (length == 1) {
            // A single byte below 0x80 is used directly as the value, without iconv.
            characters.push_back(static_cast<unsigned char>(utf8[position]));
        } else {
            if (!converterTried) {
                converterTried = true;
                converter = iconv_open(("CP" + std::to_string(codePage)).c_str(), "UTF-8");
            }
            // When iconv cannot open that code page, every multi-byte character becomes '?'.
            characters.push_back(converter == kNoConverter ? '?' : Convert(converter, utf8, position, length));
        }
        position += length;
    }
    if (converter != kNoConverter)
        iconv_close(converter);
    return characters;
}

} // namespace hgekeys
