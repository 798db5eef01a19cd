/*
 * Collects a message by streaming pieces into m_text; on LogEnd it sends the message, with the
 * innermost section's name and source and the current indent, to every target. Sections form a
 * stack that LogSection pushes and pops. A section's header line is sent just before its first
 * message, so a section that logs nothing leaves no line. LogErrorAtLocation combines both: it
 * opens an indented section named after a code location and logs one error inside it.
 */
#include "engine/core/Log.h"

#include "engine/core/LogTarget.h"
#include "engine/core/StringConversions.h"
#include "engine/core/WinApiError.h"

#include <charconv>

Log::Log()
{
    // A base section, so that messages logged outside any LogSection carry the name "Main".
    m_sections.push_back(Section{"Main", std::string(), false});
}

Log::~Log()
{
    // Targets close in the order they were added; each writes its closing banner as it goes.
    for (IntrusivePtr<LogTarget>& target : m_targets)
        target.Reset();
}

Log& Log::operator<<(LogLevel level)
{
    // The level sticks: it applies to every message that follows until another level is streamed.
    m_level = level;
    return *this;
}

Log& Log::operator<<(const char* text)
{
    // A null C string appends nothing.
    if (text)
        m_text += text;
    return *this;
}

Log& Log::operator<<(const std::string& text)
{
    m_text += text;
    return *this;
}

Log& Log::operator<<(std::string_view text)
{
    m_text += text;
    return *this;
}

Log& Log::operator<<(char character)
{
    m_text += character;
    return *this;
}

Log& Log::AppendSigned(int32_t value)
{
    m_text += IntToString(value);
    return *this;
}

Log& Log::AppendUnsigned(uint32_t value)
{
    m_text += std::to_string(value);
    return *this;
}

Log& Log::AppendLow32(uint64_t value)
{
    m_text += Int64ToString(value);
    return *this;
}

Log& Log::operator<<(float value)
{
    char text[32];
    // to_chars writes the shortest text that reads back to the same value (0.8f gives "0.8"); 32
    // bytes hold any float or double in that form.
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    m_text.append(text, result.ptr);
    return *this;
}

Log& Log::operator<<(double value)
{
    char text[32];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    m_text.append(text, result.ptr);
    return *this;
}

Log& Log::operator<<(const WinApiError& error)
{
    // Text gathered before the error is sent first as its own message, so the error never joins
    // it.
    if (!m_text.empty())
        *this << LogEnd();
    // Written at its own level; the chain's level stays for the messages that follow.
    const LogLevel chainLevel = m_level;
    m_level = error.GetLevel();
    // Built by appending characters and strings: at -O3 GCC 12 reports a false overlap (-Wrestrict)
    // when a literal is assigned to a string or put before a temporary one.
    m_text.clear();
    m_text += '{';
    m_text += error.GetDescription();
    m_text += "}";
    *this << LogEnd();
    m_level = chainLevel;
    return *this;
}

Log& Log::operator<<(const IntrusivePtr<WinApiError>& error)
{
    if (error)
        *this << *error;
    return *this;
}

Log& Log::operator<<(LogEnd)
{
    std::string text;
    text.swap(m_text);
    // The buffer is emptied before dispatch, so a target that logs while writing starts a fresh
    // message and cannot resend this text.
    if (m_sections.empty())
        Dispatch(m_level, m_indent, std::string(), std::string(), text);
    else
    {
        const Section& section = m_sections.back();
        Dispatch(m_level, m_indent, std::string(section.name), std::string(section.source), text);
    }
    return *this;
}

void Log::AddTarget(const IntrusivePtr<LogTarget>& target)
{
    if (target)
        m_targets.push_back(target);
}

void Log::Dispatch(LogLevel level, int32_t indent, const std::string& name, const std::string& source,
                   const std::string& text)
{
    // The header is marked printed before it is dispatched, so the recursive call below skips this
    // branch instead of looping.
    if (!m_sections.empty() && !m_sections.back().printed)
    {
        m_sections.back().printed = true;
        // Copied so that the header's name and source stay valid even if the section stack changes
        // while targets write.
        const Section header = m_sections.back();
        Dispatch(LogLevel::Header, m_indent, header.name, header.source, std::string());
    }
    // A copy: a target may not disappear while it writes.
    const std::vector<IntrusivePtr<LogTarget>> targets = m_targets;
    for (const IntrusivePtr<LogTarget>& target : targets)
        target->Write(level, indent, name, source, text);
}

void Log::PushSection(const std::string& name, const std::string& source, bool indent)
{
    // PopSection must get the same flag, or m_indent drifts; LogSection stores the flag for that
    // reason.
    if (indent)
        ++m_indent;
    m_sections.push_back(Section{name, source, false});
}

void Log::PopSection(bool indent)
{
    if (indent)
        --m_indent;
    if (!m_sections.empty())
        m_sections.pop_back();
}

IntrusivePtr<Log> GetLog()
{
    return Log::Instance();
}

LogSection::LogSection(const IntrusivePtr<Log>& log, const std::string& name, const std::string& source, bool indent)
    : m_log(log), m_indent(indent)
{
    if (m_log)
        m_log->PushSection(name, source, indent);
}

LogSection::~LogSection()
{
    if (m_log)
        m_log->PopSection(m_indent);
}

std::string FailureLocation(const SourceLocation& where)
{
    // The file, the line in parentheses, the function name, then ": ", put before the error text.
    return std::string(where.file_name()) + "(" + std::to_string(where.line()) + ") " + where.function_name() + ": ";
}

void LogErrorAtLocation(const std::string& text, const SourceLocation& where)
{
    IntrusivePtr<Log> log = GetLog();
    // The section's header line, which is the location, goes out just before the error, one indent
    // level deeper than the surrounding lines.
    LogSection section(log, FailureLocation(where), std::string(), true);
    *log << LogLevel::Error << text << LogEnd();
}
