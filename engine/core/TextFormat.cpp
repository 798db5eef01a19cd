/*
 * Expands printf-style conversions in a format text with a list of typed arguments, handing each
 * accepted conversion to snprintf on its own. FormatText scans the text once. It copies plain
 * characters and turns "%%" into "%". Each conversion is parsed into a head of flags, width and
 * precision plus a letter, and length modifiers are skipped. Each known letter consumes the next
 * argument in order. FitsKind checks the letter against the argument's kind, AppendArgument
 * rebuilds a spec with its own length modifier, and AppendFormatted writes the result; anything
 * rejected is copied as written.
 */
#include "engine/core/TextFormat.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Caps the digit count of the width and of the precision separately, so no field asks for more
// than 999 characters.
constexpr int kMaxNumberDigits = 3;

bool IsFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLengthModifier(char c)
{
    return c == 'h' || c == 'l' || c == 'L' || c == 'q' || c == 'j' || c == 'z' || c == 't';
}

// 'c' counts as an integer conversion here; a kind outside the three cases falls through to false.
bool FitsKind(char conversion, FormatArgument::Kind kind)
{
    switch (kind)
    {
    case FormatArgument::Kind::Integer:
        return std::strchr("diuoxXc", conversion) != nullptr;
    case FormatArgument::Kind::Real:
        return std::strchr("fFeEgGaA", conversion) != nullptr;
    case FormatArgument::Kind::Text:
        return conversion == 's';
    }
    return false;
}

template <class T>
void AppendFormatted(std::string& out, const std::string& spec, T value)
{
    // snprintf's return excludes the terminator. A result of 600 characters does not fit here, so
    // it is formatted again into a 601-byte string and only the 600 characters are appended; a
    // negative return appends nothing.
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof(buffer), spec.c_str(), value);
    if (length < 0)
        return;
    if (static_cast<size_t>(length) < sizeof(buffer))
    {
        out.append(buffer, static_cast<size_t>(length));
        return;
    }
    std::string large(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(large.data(), large.size(), spec.c_str(), value);
    out.append(large.data(), static_cast<size_t>(length));
}

// Length modifiers from the format were dropped, so the spec gets one matching the stored 64-bit
// value: "%5d" becomes "%5lld". For 'c' only the low byte is passed, so 321 prints as the
// character of 65.
void AppendArgument(std::string& out, const std::string& head, char conversion, const FormatArgument& argument)
{
    switch (argument.GetKind())
    {
    case FormatArgument::Kind::Integer:
    {
        const int64_t value = argument.GetInteger();
        if (conversion == 'c')
            AppendFormatted(out, head + "c", static_cast<int>(static_cast<unsigned char>(value)));
        else if (conversion == 'd' || conversion == 'i')
            AppendFormatted(out, head + "lld", static_cast<long long>(value));
        else
        {
            // Unsigned forms of a value that fits 32 bits show it as a 32-bit number, as printf of an
            // int does (-1 as "ffffffff").
            const bool fits32 = value >= INT32_MIN && value <= INT32_MAX;
            // A value outside 32 bits passes unchanged: 5000000000 with "%x" gives "12a05f200".
            const unsigned long long bits = fits32 ? static_cast<unsigned long long>(static_cast<uint32_t>(value))
                                                   : static_cast<unsigned long long>(value);
            AppendFormatted(out, head + "ll" + conversion, bits);
        }
        break;
    }
    case FormatArgument::Kind::Real:
        AppendFormatted(out, head + conversion, argument.GetReal());
        break;
    case FormatArgument::Kind::Text:
        AppendFormatted(out, head + "s", argument.GetText());
        break;
    }
}

} // namespace

// Views the braced list as a span; its elements live until the end of the full call expression, so
// the text pointers they hold stay valid through formatting.
std::string FormatText(const std::string& format, std::initializer_list<FormatArgument> arguments)
{
    return FormatText(format, std::span<const FormatArgument>(arguments.begin(), arguments.size()));
}

std::string FormatText(const std::string& format, std::span<const FormatArgument> arguments)
{
    std::string out;
    out.reserve(format.size());
    // Walks the arguments in order; every known conversion that finds one left advances it,
    // whether or not the argument fits.
    auto next = arguments.begin();
    size_t i = 0;
    while (i < format.size())
    {
        const char c = format[i];
        if (c != '%')
        {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%')
        {
            out += '%';
            i += 2;
            continue;
        }
        // The head collects flags, width and precision: the parts passed on to the C formatter.
        const size_t start = i;
        size_t j = i + 1;
        std::string head = "%";
        bool valid = true;
        while (j < format.size() && IsFlag(format[j]))
            head += format[j++];
        int digits = 0;
        while (j < format.size() && IsDigit(format[j]))
        {
            head += format[j++];
            ++digits;
        }
        // Example: "%1234d" has four width digits, so valid turns false; the conversion still
        // takes its argument below and is copied as written.
        valid = valid && digits <= kMaxNumberDigits;
        if (j < format.size() && format[j] == '.')
        {
            head += format[j++];
            digits = 0;
            while (j < format.size() && IsDigit(format[j]))
            {
                head += format[j++];
                ++digits;
            }
            valid = valid && digits <= kMaxNumberDigits;
        }
        // Modifiers are skipped without being added to the head, since AppendArgument chooses its
        // own.
        while (j < format.size() && IsLengthModifier(format[j]))
            ++j;
        // A conversion cut off by the end of the text, such as a trailing "%5", is copied with
        // everything after it and uses no argument.
        if (j >= format.size())
        {
            out.append(format, start, std::string::npos);
            break;
        }
        const char conversion = format[j];
        const size_t end = j + 1;
        const bool known = std::strchr("diuoxXcfFeEgGaAs", conversion) != nullptr;
        if (!known)
        {
            // Not a conversion this formatter knows ("%n", "%p", "%*d", a stray "%"): copied as
            // written, and no argument is used.
            out.append(format, start, end - start);
            i = end;
            continue;
        }
        // With the arguments used up, each further conversion is copied and `next` stays at the
        // end.
        if (next == arguments.end())
        {
            out.append(format, start, end - start);
            i = end;
            continue;
        }
        // Format "%s %d" with arguments 7 and 8: "%s" takes 7, does not fit and is copied; "%d"
        // then takes 8, giving "%s 8".
        const FormatArgument& argument = *next++;
        if (valid && FitsKind(conversion, argument.GetKind()))
            AppendArgument(out, head, conversion, argument);
        else
            out.append(format, start, end - start);
        i = end;
    }
    return out;
}
