#pragma once

#include "engine/core/Log.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>
#include <string>

/// A system error code, appended to a log chain to report the system's own description of it.
class WinApiError : public RefCountedObject
{
public:
    explicit WinApiError(uint32_t code) : m_code(code) {}

    /// The error of the last failed system call of this thread.
    [[nodiscard]] static WinApiError Last();

    [[nodiscard]] uint32_t GetCode() const { return m_code; }
    /// Always LogLevel::Error.
    [[nodiscard]] virtual LogLevel GetLevel() const;
    /// "WinAPI reports: " and the system's text for the code.
    [[nodiscard]] virtual std::string GetDescription() const;

private:
    uint32_t m_code;
};
