/*
 * Wraps a platform error code for logging at error level, with the platform's own description
 * prefixed.
 */
#include "engine/core/WinApiError.h"

#include "platform/os/FileSystem.h"

WinApiError WinApiError::Last()
{
    return WinApiError(platform::LastErrorCode());
}

LogLevel WinApiError::GetLevel() const
{
    return LogLevel::Error;
}

std::string WinApiError::GetDescription() const
{
    return "WinAPI reports: " + platform::ErrorDescription(m_code);
}
