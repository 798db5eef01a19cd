#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace launcher {

/// Bytes inflated per step.
constexpr size_t kInflateChunk = 64 * 1024;

/// One zlib stream inflated piece by piece, handing the output to a callback: the core of every
/// reader of packed data. Insists on a stream that ends properly with nothing after it.
class ZlibInflater
{
public:
    ZlibInflater() { m_ok = inflateInit(&m_stream) == Z_OK; }
    ~ZlibInflater() { inflateEnd(&m_stream); }
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    /// Feeds one piece of input. False (with `error`) on a damaged stream, on data after its end or
    /// on output beyond `maxOutput`.
    template <typename Emit>
    bool Feed(const char* data, size_t size, uint64_t maxOutput, std::string& error, Emit&& emit)
    {
        if (!m_ok)
        {
            error = "cannot start zlib";
            return false;
        }
        if (m_ended)
        {
            if (size != 0)
            {
                error = "data after the end of the packed stream";
                return false;
            }
            return true;
        }
        if (size == 0)
            return true;
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_stream.avail_in = static_cast<uInt>(size);
        unsigned char out[kInflateChunk];
        do
        {
            m_stream.next_out = out;
            m_stream.avail_out = sizeof out;
            const int code = inflate(&m_stream, Z_NO_FLUSH);
            if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR)
            {
                error = std::string("damaged packed stream") + (m_stream.msg ? std::string(": ") + m_stream.msg : "");
                return false;
            }
            const size_t produced = sizeof out - m_stream.avail_out;
            m_total += produced;
            if (m_total > maxOutput)
            {
                error = "unpacked data larger than expected";
                return false;
            }
            if (produced > 0)
                emit(reinterpret_cast<const char*>(out), produced);
            if (code == Z_STREAM_END)
            {
                m_ended = true;
                if (m_stream.avail_in != 0)
                {
                    error = "data after the end of the packed stream";
                    return false;
                }
                return true;
            }
            if (code == Z_BUF_ERROR && produced == 0)
                break;
        } while (m_stream.avail_out == 0);
        return true;
    }

    /// True once the stream ended properly; otherwise sets `error`.
    bool Finish(std::string& error)
    {
        if (!m_ended && error.empty())
            error = "packed stream cut short";
        return m_ended;
    }

    uint64_t Total() const { return m_total; }

private:
    z_stream m_stream{};
    bool m_ok = false;
    bool m_ended = false;
    uint64_t m_total = 0;
};

} // namespace launcher
