#pragma once

#include "engine/core/LogTarget.h"

/// Writes each line to the system's debugger output (standard error).
class DebuggerLogTarget : public LogTarget
{
public:
    DebuggerLogTarget();
    ~DebuggerLogTarget() override;

    void Write(LogLevel level, int32_t indent, const std::string& name, const std::string& source,
               const std::string& text) override;
};
