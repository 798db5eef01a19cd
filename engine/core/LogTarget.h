#pragma once

#include "engine/core/Log.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>
#include <string>

/// Where log lines go. A derived target writes its opening banner in its constructor and its closing
/// banner in its destructor (WriteOpeningBanner / WriteClosingBanner): only there is its own Write
/// still reachable.
class LogTarget : public RefCountedObject
{
public:
    /// Writes one message. Never reports a failure through the log.
    virtual void Write(LogLevel level, int32_t indent, const std::string& name, const std::string& source,
                       const std::string& text) = 0;

    /// One finished line: "MM/DD/YY hh:mm:ss: ", two blanks per indent step, then "[ name ]" for a
    /// header (level -1), else the source with ": " (when not empty), the level's prefix and the text;
    /// ends with "\n".
    [[nodiscard]] virtual std::string FormatLine(LogLevel level, int32_t indent, const std::string& name,
                                                 const std::string& source, const std::string& text) const;

protected:
    /// The dashed line, the system information, `createdLine`, the framework version, the dashed line.
    void WriteOpeningBanner(const std::string& createdLine);
    /// The dashed line, "Log target closed", the dashed line.
    void WriteClosingBanner();

private:
    void WriteBannerLine(const std::string& text);
};
