/*
 * Converts UTF-8 to the system ANSI code page, returning the UTF-8 text unchanged whenever the
 * conversion fails.
 */
#include "launcher/TypedText.h"

#include "platform/os/CodePage.h"
#include "platform/os/SystemLocale.h"

namespace launcher {

std::string ToSystemCodePage(const std::string& utf8)
{
    std::string converted;
    int error = 0;
    if (!platform::Utf8ToCodePage(utf8, platform::GetSystemAnsiCodePage(), converted, error))
        return utf8;
    return converted;
}

} // namespace launcher
