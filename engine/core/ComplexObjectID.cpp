/*
 * Converts identifiers between the UUID value, the 36-character text and the 17-byte message form;
 * ToString and FromString share one position table, so text written by one is read back by the
 * other unchanged.
 */
#include "engine/core/ComplexObjectID.h"

#include "engine/core/Log.h"
#include "platform/os/RandomUuid.h"

#include <cstring>

namespace {

// Not 36 characters long, so FromString rejects this text.
constexpr char kEmptyText[] = "<EmptyComplexObjectID>";
constexpr size_t kTextLength = 36;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Text position of each UUID byte's two digits: the first three groups are little-endian fields, so
// their bytes appear in reverse order.
constexpr size_t kDigitPosition[16] = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};

// Digit value 0..15 in either letter case, -1 otherwise; IsValidText rejects any -1, so
// FromString's two digits always combine to 0..255.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDashPosition(size_t i)
{
    return i == 8 || i == 13 || i == 18 || i == 23;
}

} // namespace

ComplexObjectID::ComplexObjectID(bool generate)
{
    if (generate)
        (void)Generate();
}

void ComplexObjectID::Clear()
{
    m_empty = 1;
    m_uuid.fill(0);
}

// On failure Clear restores flag 1 and zero bytes, so a failed call still leaves a proper empty
// identifier.
bool ComplexObjectID::Generate()
{
    m_empty = 0;
    if (!platform::CreateRandomUuid(m_uuid))
    {
        Clear();
        return false;
    }
    return true;
}

std::string ComplexObjectID::ToString() const
{
    if (IsEmpty())
        return kEmptyText;
    // Filled with dashes so only the 32 digit columns need writing; the four dash columns keep
    // their dash.
    std::string text(kTextLength, '-');
    for (size_t i = 0; i < m_uuid.size(); ++i)
    {
        text[kDigitPosition[i]] = kHexDigits[m_uuid[i] >> 4];
        text[kDigitPosition[i] + 1] = kHexDigits[m_uuid[i] & 0x0F];
    }
    return text;
}

bool ComplexObjectID::IsValidText(const std::string& text)
{
    // Length first: the loop's indexing relies on exactly 36 characters.
    bool valid = text.size() == kTextLength;
    for (size_t i = 0; valid && i < kTextLength; ++i)
        valid = IsDashPosition(i) ? text[i] == '-' : HexValue(text[i]) >= 0;
    return valid;
}

bool ComplexObjectID::FromString(const std::string& text)
{
    if (!IsValidText(text))
    {
        *GetLog() << LogLevel::Error << "Invalid UUID string: " << text << LogEnd();
        return false;
    }
    for (size_t i = 0; i < m_uuid.size(); ++i)
        m_uuid[i] = static_cast<uint8_t>(HexValue(text[kDigitPosition[i]]) * 16 + HexValue(text[kDigitPosition[i] + 1]));
    m_empty = 0;
    return true;
}

void ComplexObjectID::ToBytes(uint8_t (&out)[kByteSize]) const
{
    out[0] = m_empty;
    std::memcpy(out + 1, m_uuid.data(), m_uuid.size());
}

void ComplexObjectID::FromBytes(const uint8_t (&in)[kByteSize])
{
    m_empty = in[0];
    std::memcpy(m_uuid.data(), in + 1, m_uuid.size());
}
