#include "engine/core/FileLogTarget.h"

#include "engine/core/File.h"

FileLogTarget::FileLogTarget(const std::string& fileName) : m_fileName(fileName)
{
    {
        IntrusivePtr<File> file = MakeIntrusive<File>();
        m_writing = true; // Opening may log; such a message must not come back here.
        if (file->Open(m_fileName, File::ModeCreate))
            (void)file->Close();
        m_writing = false;
    }
    WriteOpeningBanner("Log target created (Plain text file). Filename: " + m_fileName);
}

FileLogTarget::~FileLogTarget()
{
    WriteClosingBanner();
}

void FileLogTarget::Write(LogLevel level, int32_t indent, const std::string& name, const std::string& source,
                          const std::string& text)
{
    // Anything the file layer logs while this line is written would be dispatched to this target
    // again; such lines are dropped instead.
    if (m_writing)
        return;
    m_writing = true;
    const std::string line = FormatLine(level, indent, name, source, text);
    IntrusivePtr<File> file = MakeIntrusive<File>();
    if (file->Open(m_fileName, File::ModeOpenAlways))
    {
        file->Seek(0, BaseFile::End);
        (void)file->Write(line.data(), static_cast<int32_t>(line.size()));
        (void)file->Close();
    }
    m_writing = false;
}
