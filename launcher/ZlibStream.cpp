/*
 * Packs and unpacks zlib data at level 9, both in memory and from one file to another.
 * DeflateBytes and DeflateFile each write one deflate stream. InflateBytes gives its whole input
 * to ZlibInflater in a single Feed and then requires Finish, so a stream that is cut short, padded
 * or larger than maxOutput fails with an error. DeflateFile passes the source through fixed
 * buffers of kChunk bytes, so its memory use does not grow with the file.
 */
#include "launcher/ZlibStream.h"

#include "launcher/ZlibInflater.h"

#include <zlib.h>

#include <fstream>
#include <vector>

namespace launcher {

namespace {

constexpr size_t kChunk = 64 * 1024;

} // namespace

bool DeflateBytes(const std::string& input, std::string& output)
{
    // compressBound gives the worst-case packed size, so one compress2 call has room; size comes
    // back as the real packed length, and the buffer shrinks to it afterwards.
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
    ZlibInflater inflater;
    const bool fed = inflater.Feed(input.data(), input.size(), maxOutput, error,
                                   [&](const char* data, size_t size) { output.append(data, size); });
    // Feed returns true on empty input without starting the stream, so Finish is what turns empty
    // or truncated input into "packed stream cut short".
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
        // The read that reaches end of file, which may bring back fewer than kChunk bytes or none,
        // switches to Z_FINISH so the stream gets its end marker; an empty source still yields a
        // complete stream.
        flush = in.eof() ? Z_FINISH : Z_NO_FLUSH;
        // Repeats while deflate fills the whole output buffer, since a full buffer means more
        // output may be waiting; with Z_FINISH this drains everything up to the end.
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
    // Write failures are only checked here, through the stream state after close has flushed the
    // last buffered bytes.
    if (ok && !out)
    {
        error = "cannot write \"" + destination + "\"";
        ok = false;
    }
    return ok;
}

} // namespace launcher
