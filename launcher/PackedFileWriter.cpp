/*
 * Unpacks a download straight into its target file and keeps a running checksum of the unpacked
 * bytes. Open must come before Feed. The first error is kept in one message, so later Feeds do
 * nothing and Finish reports that error. Finish closes the file and compares its size and checksum
 * with the list's values.
 */
#include "launcher/PackedFileWriter.h"

#include "launcher/FileList.h"

#include <utility>

namespace launcher {

PackedFileWriter::PackedFileWriter(std::string path, uint32_t expectedSize, uint32_t expectedChecksum)
    : m_path(std::move(path)), m_expectedSize(expectedSize), m_expectedChecksum(expectedChecksum)
{
}

bool PackedFileWriter::Open()
{
    m_out.open(m_path, std::ios::binary | std::ios::trunc);
    m_opened = static_cast<bool>(m_out);
    if (!m_opened)
        m_error = "cannot create \"" + m_path + "\"";
    return m_opened;
}

void PackedFileWriter::Feed(const char* data, size_t size)
{
    // The first error wins; later pieces are dropped so that the message keeps naming the first
    // cause.
    if (!m_error.empty())
        return;
    if (!m_opened)
    {
        m_error = "cannot create \"" + m_path + "\"";
        return;
    }
    // The checksum weighs each byte by its offset in the unpacked file, so this piece starts where
    // the inflater's total stood before it.
    uint64_t offset = m_inflater.Total();
    const bool fed = m_inflater.Feed(data, size, m_expectedSize, m_error, [&](const char* bytes, size_t count) {
        m_checksum = AddToChecksum(m_checksum, reinterpret_cast<const uint8_t*>(bytes), count, offset, m_expectedSize);
        offset += count;
        m_out.write(bytes, static_cast<std::streamsize>(count));
    });
    if (fed && !m_out)
        m_error = "cannot write \"" + m_path + "\"";
}

bool PackedFileWriter::Finish(std::string& error)
{
    bool ok = m_error.empty() && m_inflater.Finish(m_error);
    if (m_opened)
        m_out.close();
    if (ok && !m_out)
    {
        m_error = "cannot write \"" + m_path + "\"";
        ok = false;
    }
    if (ok && (m_inflater.Total() != m_expectedSize || m_checksum != m_expectedChecksum))
    {
        m_error = "size or checksum differs from the list";
        ok = false;
    }
    error = m_error;
    return ok;
}

} // namespace launcher
