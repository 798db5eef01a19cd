#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/core/SharedSingleton.h"

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class LogTarget;
class WinApiError;

/// Severity of a log message; printed as the line's prefix ("Hint: ", "Warning: ", ...).
struct LogLevel
{
    constexpr LogLevel() = default;
    constexpr explicit LogLevel(int32_t level) : value(level) {}

    int32_t value = 0;

    static const LogLevel Header;  ///< -1: section headers and banner lines ("[ " text " ]")
    static const LogLevel None;    ///< 0: no prefix (a log's initial level)
    static const LogLevel Hint;    ///< 1
    static const LogLevel Warning; ///< 2
    static const LogLevel Error;   ///< 3
    static const LogLevel Fatal;   ///< 4

    friend constexpr bool operator==(LogLevel a, LogLevel b) { return a.value == b.value; }
};

inline constexpr LogLevel LogLevel::Header{-1};
inline constexpr LogLevel LogLevel::None{0};
inline constexpr LogLevel LogLevel::Hint{1};
inline constexpr LogLevel LogLevel::Warning{2};
inline constexpr LogLevel LogLevel::Error{3};
inline constexpr LogLevel LogLevel::Fatal{4};

/// Appended to a log chain, ends and dispatches the message: `log << LogLevel::Warning << "x" << LogEnd()`.
struct LogEnd
{
};

/// The log: messages are built by chained appends and written to every target when ended. Sections
/// group messages under a header, printed just before the section's first message. The level stays
/// in force for later messages until another level is appended.
///
/// The global log is a replaceable reference (`Log::Instance()` returns the cell); copy the pointer out
/// for one message, or use `GetLog()`. One message is built at a time: end each chain before starting
/// another.
class Log : public RefCountedObject, public SharedSingleton<Log>
{
public:
    Log();
    ~Log() override;

    Log& operator<<(LogLevel level);
    Log& operator<<(const char* text);
    Log& operator<<(const std::string& text);
    Log& operator<<(std::string_view text);
    Log& operator<<(char character);
    /// Integers: 32-bit and narrower as their decimal text (unsigned ones unsigned); 64-bit ones as the
    /// signed decimal of their low 32 bits.
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, char>)
    Log& operator<<(T value)
    {
        if constexpr (sizeof(T) > 4)
            return AppendLow32(static_cast<uint64_t>(value));
        else if constexpr (std::is_signed_v<T>)
            return AppendSigned(static_cast<int32_t>(value));
        else
            return AppendUnsigned(static_cast<uint32_t>(value));
    }
    /// Floating-point numbers in their shortest exact decimal form ("0.1", "1e+20").
    Log& operator<<(float value);
    Log& operator<<(double value);
    /// Ends a message under way, then dispatches "{" description "}" at the error's own level; the
    /// chain's level stays in force for the messages after it.
    Log& operator<<(const WinApiError& error);
    Log& operator<<(const IntrusivePtr<WinApiError>& error);
    /// Dispatches the message built so far and clears its text; the level stays.
    Log& operator<<(LogEnd);

    /// Appends a target; it receives every message dispatched from now on.
    void AddTarget(const IntrusivePtr<LogTarget>& target);

    /// Writes one line to every target, after the innermost section's header when that is still unprinted.
    void Dispatch(LogLevel level, int32_t indent, const std::string& name, const std::string& source,
                  const std::string& text);

    /// Opens a section (used by LogSection).
    void PushSection(const std::string& name, const std::string& source, bool indent);
    /// Closes the innermost section, if any (used by LogSection).
    void PopSection(bool indent);

    [[nodiscard]] LogLevel GetLevel() const { return m_level; }
    [[nodiscard]] int32_t GetIndent() const { return m_indent; }

private:
    struct Section
    {
        std::string name;
        std::string source;
        bool printed = false;
    };

    Log& AppendSigned(int32_t value);
    Log& AppendUnsigned(uint32_t value);
    Log& AppendLow32(uint64_t value);

    std::vector<IntrusivePtr<LogTarget>> m_targets;
    std::vector<Section> m_sections;
    std::string m_text;
    LogLevel m_level;
    int32_t m_indent = 0;
};

/// A copy of the global log pointer, for one message: `*GetLog() << LogLevel::Error << ... << LogEnd();`.
[[nodiscard]] IntrusivePtr<Log> GetLog();

/// Scoped section of a log: opens on construction, closes on destruction. With the indent flag, the
/// messages inside are indented by one more step. Keeps a reference to the log while it lives.
class LogSection
{
public:
    LogSection(const IntrusivePtr<Log>& log, const std::string& name, const std::string& source = std::string(),
               bool indent = true);
    ~LogSection();
    LogSection(const LogSection&) = delete;
    LogSection& operator=(const LogSection&) = delete;

private:
    IntrusivePtr<Log> m_log;
    bool m_indent;
};

#if defined(__cpp_lib_source_location)
/// The place in the source a call came from.
using SourceLocation = std::source_location;
#else
/// The place in the source a call came from, for standard libraries that lack std::source_location
/// under the compiler in use (libstdc++ 12 with clang 14, the fuzzing build): the same builtins.
struct SourceLocation
{
    static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                            const char* function = __builtin_FUNCTION())
    {
        SourceLocation where;
        where.m_file = file;
        where.m_line = line;
        where.m_function = function;
        return where;
    }
    [[nodiscard]] constexpr const char* file_name() const { return m_file; }
    [[nodiscard]] constexpr unsigned line() const { return m_line; }
    [[nodiscard]] constexpr const char* function_name() const { return m_function; }

    const char* m_file = "";
    unsigned m_line = 0;
    const char* m_function = "";
};
#endif

/// The header of a failure-location section: source path, "(" line ") ", the function's signature, ": ".
[[nodiscard]] std::string FailureLocation(const SourceLocation& where = SourceLocation::current());

/// Logs an error about misuse of an engine object inside an indented failure-location section naming
/// the caller's place, so the log shows where it happened.
void LogErrorAtLocation(const std::string& text, const SourceLocation& where = SourceLocation::current());
