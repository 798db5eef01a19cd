#pragma once

#include "engine/core/LogTarget.h"

#include <string>

/// Appends each line to a plain text file, opening and closing the file for every line, so the file
/// is always complete on disk and may be read while the program runs. The file is emptied when the
/// target is created. A line that cannot be written is dropped without a message: the message would
/// come back to this same target.
class FileLogTarget : public LogTarget
{
public:
    explicit FileLogTarget(const std::string& fileName);
    ~FileLogTarget() override;

    void Write(LogLevel level, int32_t indent, const std::string& name, const std::string& source,
               const std::string& text) override;

    [[nodiscard]] const std::string& GetFileName() const { return m_fileName; }

private:
    std::string m_fileName;
    bool m_writing = false;
};
