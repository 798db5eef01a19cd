#include "launcher/ZlibStream.h"

#include <zlib.h>

#include <fstream>
#include <vector>

namespace launcher {

namespace {

constexpr size_t kChunk = 64 * 1024;

/// Streams `in` through an inflater, handing output pieces to `emit`; the shared core of both readers.
class Inflater
{
public:
    Inflater() { m_ok = inflateInit(&m_stream) == Z_OK; }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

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
        unsigned char out[kChunk];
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

} // namespace

bool DeflateBytes(const std::string& input, std::string& output)
{
    uLongf size = compressBound(static_cast<uLong>(input.size()));
    output.resize(size);
    if (compress2(reinterpret_cast<Bytef*>(output.data()), &size, reinterpret_cast<const Bytef*>(input.data()),
                  static_cast<uLong>(input.size()), 9) != Z_OK)
    {
        output.clear();
        return false;
    }
    output.resize(size);
    return true;
}

bool InflateBytes(const std::string& input, uint64_t maxOutput, std::string& output, std::string& error)
{
    output.clear();
    Inflater inflater;
    const bool fed = inflater.Feed(input.data(), input.size(), maxOutput, error,
                                   [&](const char* data, size_t size) { output.append(data, size); });
    return fed && inflater.Finish(error);
}

bool DeflateFile(const std::string& source, const std::string& destination, uint64_t& packedSize, std::string& error)
{
    packedSize = 0;
    std::ifstream in(source, std::ios::binary);
    if (!in)
    {
        error = "cannot open \"" + source + "\"";
        return false;
    }
    std::ofstream out(destination, std::ios::binary | std::ios::trunc);
    if (!out)
    {
        error = "cannot create \"" + destination + "\"";
        return false;
    }
    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK)
    {
        error = "cannot start zlib";
        return false;
    }
    std::vector<char> input(kChunk);
    std::vector<unsigned char> output(kChunk);
    int flush = Z_NO_FLUSH;
    bool ok = true;
    do
    {
        in.read(input.data(), static_cast<std::streamsize>(input.size()));
        if (in.bad())
        {
            error = "cannot read \"" + source + "\"";
            ok = false;
            break;
        }
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(in.gcount());
        flush = in.eof() ? Z_FINISH : Z_NO_FLUSH;
        do
        {
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            deflate(&stream, flush);
            const size_t produced = output.size() - stream.avail_out;
            out.write(reinterpret_cast<const char*>(output.data()), static_cast<std::streamsize>(produced));
            packedSize += produced;
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    out.close();
    if (ok && !out)
    {
        error = "cannot write \"" + destination + "\"";
        ok = false;
    }
    return ok;
}

bool InflateFile(const std::string& source, const std::string& destination, uint64_t maxOutput, uint64_t& size,
                 std::string& error)
{
    size = 0;
    std::ifstream in(source, std::ios::binary);
    if (!in)
    {
        error = "cannot open \"" + source + "\"";
        return false;
    }
    std::ofstream out(destination, std::ios::binary | std::ios::trunc);
    if (!out)
    {
        error = "cannot create \"" + destination + "\"";
        return false;
    }
    Inflater inflater;
    std::vector<char> input(kChunk);
    bool ok = true;
    while (ok && in)
    {
        in.read(input.data(), static_cast<std::streamsize>(input.size()));
        if (in.bad())
        {
            error = "cannot read \"" + source + "\"";
            return false;
        }
        const size_t got = static_cast<size_t>(in.gcount());
        if (got == 0)
            break;
        ok = inflater.Feed(input.data(), got, maxOutput, error, [&](const char* data, size_t bytes) {
            out.write(data, static_cast<std::streamsize>(bytes));
        });
    }
    ok = ok && inflater.Finish(error);
    out.close();
    if (ok && !out)
    {
        error = "cannot write \"" + destination + "\"";
        ok = false;
    }
    size = inflater.Total();
    return ok;
}

} // namespace launcher
