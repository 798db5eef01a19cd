#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

/// One value for FormatText: an integer, a real number or a text. The conversion that consumes it
/// must fit its kind.
class FormatArgument
{
public:
    enum class Kind
    {
        Integer,
        Real,
        Text,
    };

    template <std::integral T>
    FormatArgument(T value) : m_kind(Kind::Integer), m_integer(static_cast<int64_t>(value))
    {
    }
    template <std::floating_point T>
    FormatArgument(T value) : m_kind(Kind::Real), m_real(static_cast<double>(value))
    {
    }
    FormatArgument(const std::string& text) : m_kind(Kind::Text), m_text(&text) {}
    FormatArgument(const char* text) : m_kind(Kind::Text), m_chars(text ? text : "") {}

    [[nodiscard]] Kind GetKind() const { return m_kind; }
    [[nodiscard]] int64_t GetInteger() const { return m_integer; }
    [[nodiscard]] double GetReal() const { return m_real; }
    /// Valid while the argument list lives.
    [[nodiscard]] const char* GetText() const { return m_text ? m_text->c_str() : m_chars; }

private:
    Kind m_kind;
    int64_t m_integer = 0;
    double m_real = 0.0;
    const std::string* m_text = nullptr;
    const char* m_chars = "";
};

/// printf-style formatting of a text that comes from outside the program (language files, server
/// messages) with the program's own arguments, made safe: each conversion takes the next argument
/// and is carried out only when it fits that argument's kind (d i u o x X c for integers, f F e E
/// g G a A for reals, s for texts). Flags, a width and a precision of at most three digits each and
/// length modifiers (dropped) are accepted. A conversion that does not fit its argument, one with no
/// argument left, "%n", "*" widths and anything unknown are copied literally; a conversion that does
/// not fit still uses up its argument, so later ones keep their places. "%%" gives "%".
[[nodiscard]] std::string FormatText(const std::string& format, std::initializer_list<FormatArgument> arguments);
/// FormatText with a list of arguments whose length is known only at run time (texts that arrive
/// with their arguments, such as the server's chat lines).
[[nodiscard]] std::string FormatText(const std::string& format, std::span<const FormatArgument> arguments);
