#include "platform/os/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform {

namespace {

constexpr uint32_t kUtf8CodePage = 65001;

std::string IconvName(uint32_t codePage)
{
    if (codePage == kUtf8CodePage)
        return "UTF-8";
    return "CP" + std::to_string(codePage);
}

class IconvHandle
{
public:
    IconvHandle(const std::string& to, const std::string& from) : m_handle(iconv_open(to.c_str(), from.c_str())) {}
    ~IconvHandle()
    {
        if (IsOpen())
            iconv_close(m_handle);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    [[nodiscard]] bool IsOpen() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `input`; whenever the converter cannot take the next unit (`unitSize` bytes),
    // writes "?" and skips that unit.
    std::string Convert(const std::string& input, size_t unitSize)
    {
        std::string result;
        std::vector<char> buffer(input.size() * 4 + 16);
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        while (inLeft > 0)
        {
            char* out = buffer.data();
            size_t outLeft = buffer.size();
            const size_t rc = iconv(m_handle, &in, &inLeft, &out, &outLeft);
            result.append(buffer.data(), buffer.size() - outLeft);
            if (rc != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG)
                continue;
            // EILSEQ (no such character in the target) or EINVAL (a cut unit at the end).
            result += '?';
            const size_t skip = inLeft < unitSize ? inLeft : unitSize;
            in += skip;
            inLeft -= skip;
        }
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        iconv(m_handle, nullptr, nullptr, &out, &outLeft);
        result.append(buffer.data(), buffer.size() - outLeft);
        return result;
    }

private:
    iconv_t m_handle;
};

// Decodes UTF-8 into UTF-32LE; each malformed sequence (bad lead or continuation byte, overlong
// form, surrogate, value beyond U+10FFFF, cut at the end) becomes one "?".
std::string DecodeUtf8(const std::string& utf8)
{
    std::string units;
    units.reserve(utf8.size() * 4);
    auto append = [&units](uint32_t cp) {
        for (int shift = 0; shift < 32; shift += 8)
            units += static_cast<char>((cp >> shift) & 0xFFu);
    };
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n)
    {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = 0;
        uint32_t cp = 0;
        uint32_t minimum = 0;
        if (lead < 0x80)
        {
            append(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0u) == 0xC0u)
        {
            length = 2;
            cp = lead & 0x1Fu;
            minimum = 0x80;
        }
        else if ((lead & 0xF0u) == 0xE0u)
        {
            length = 3;
            cp = lead & 0x0Fu;
            minimum = 0x800;
        }
        else if ((lead & 0xF8u) == 0xF0u)
        {
            length = 4;
            cp = lead & 0x07u;
            minimum = 0x10000;
        }
        size_t used = 1;
        bool valid = length != 0;
        while (valid && used < length)
        {
            if (i + used >= n || (static_cast<unsigned char>(utf8[i + used]) & 0xC0u) != 0x80u)
            {
                valid = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + used]) & 0x3Fu);
            ++used;
        }
        if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            valid = false;
        append(valid ? cp : static_cast<uint32_t>('?'));
        i += used;
    }
    return units;
}

} // namespace

bool Utf8ToCodePage(const std::string& utf8, uint32_t codePage, std::string& out, int& errorCode)
{
    out.clear();
    errorCode = 0;
    IconvHandle converter(IconvName(codePage), "UTF-32LE");
    if (!converter.IsOpen())
    {
        errorCode = errno;
        return false;
    }
    out = converter.Convert(DecodeUtf8(utf8), 4);
    return true;
}

bool CodePageToUtf8(const std::string& text, uint32_t codePage, std::string& out, int& errorCode)
{
    out.clear();
    errorCode = 0;
    if (codePage == kUtf8CodePage)
    {
        // Still pass it through the decoder so malformed sequences come out as "?".
        IconvHandle converter("UTF-8", "UTF-32LE");
        if (!converter.IsOpen())
        {
            errorCode = errno;
            return false;
        }
        out = converter.Convert(DecodeUtf8(text), 4);
        return true;
    }
    IconvHandle converter("UTF-8", IconvName(codePage));
    if (!converter.IsOpen())
    {
        errorCode = errno;
        return false;
    }
    // Single-byte code pages are the common case; for the multi-byte Asian ones a failing unit is
    // skipped one byte at a time, which keeps the following characters readable.
    out = converter.Convert(text, 1);
    return true;
}

} // namespace platform
