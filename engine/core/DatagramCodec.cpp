/*
 * Implements the datagram framing on memory files: zlib compression in 16384-byte pieces, the XOR
 * scramble, the byte-sum checksum, frame building and header reading. BuildFrame scrambles,
 * compresses and checksums a datagram's payload and copies header and payload into a new file;
 * DecodeDatagram checks and undoes the steps in reverse. Both rewrite the datagram's flags and
 * payload in place, so it then describes the bytes it holds.
 */
#include "engine/core/DatagramCodec.h"

#include "engine/core/Datagram.h"
#include "engine/core/DatagramConstants.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Size of each read piece and of the zlib input and output buffers, which live on the stack.
constexpr int32_t kChunkSize = 16384;

// Reads from a memory file's start in pieces, never past its end (a read past the end is a
// logged misuse of the file).
class ChunkReader
{
public:
    // Always starts at the beginning, whatever the source's position was.
    explicit ChunkReader(MemoryFile& source) : m_source(source) { m_source.Seek(0, BaseFile::Begin); }

    int32_t Next(uint8_t* buffer)
    {
        // Clamped to the bytes left: 40000 bytes come as 16384, 16384, 7232, then 0.
        const int32_t count = std::min(kChunkSize, m_source.GetSize() - m_offset);
        if (count <= 0)
            return 0;
        const int32_t got = m_source.Read(buffer, count);
        m_offset += std::max(got, 0);
        return got;
    }

    [[nodiscard]] bool AtEnd() const { return m_offset >= m_source.GetSize(); }

private:
    MemoryFile& m_source;
    int32_t m_offset = 0;
};

bool WriteAll(MemoryFile& target, const uint8_t* bytes, int32_t count)
{
    return count <= 0 || target.Write(bytes, count) == count;
}

// Least significant byte first: 0x01020304 in 4 bytes gives 04 03 02 01.
void PutLittleEndian(uint8_t* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

int DeflateFile(MemoryFile& source, MemoryFile& target, int level)
{
    z_stream stream{};
    int result = deflateInit(&stream, level);
    if (result != Z_OK)
        return result;

    ChunkReader reader(source);
    uint8_t in[kChunkSize];
    uint8_t out[kChunkSize];
    int flush = Z_NO_FLUSH;
    do
    {
        stream.avail_in = static_cast<uInt>(reader.Next(in));
        stream.next_in = in;
        // Z_FINISH goes with the last piece; an empty source is at its end at once, so it still
        // yields a complete, empty stream.
        flush = reader.AtEnd() ? Z_FINISH : Z_NO_FLUSH;
        do
        {
            stream.avail_out = kChunkSize;
            stream.next_out = out;
            result = deflate(&stream, flush);
            if (result == Z_STREAM_ERROR)
            {
                deflateEnd(&stream);
                return result;
            }
            // avail_out counts unused output, so the difference is what this round produced; a
            // full buffer means more may be pending, hence the inner loop.
            if (!WriteAll(target, out, kChunkSize - static_cast<int32_t>(stream.avail_out)))
            {
                deflateEnd(&stream);
                return -1;
            }
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    // A finished stream ends in Z_STREAM_END; anything else becomes a stream error.
    return result == Z_STREAM_END ? 0 : Z_STREAM_ERROR;
}

int InflateFile(MemoryFile& source, MemoryFile& target)
{
    z_stream stream{};
    int result = inflateInit(&stream);
    if (result != Z_OK)
        return result;

    ChunkReader reader(source);
    uint8_t in[kChunkSize];
    uint8_t out[kChunkSize];
    do
    {
        stream.avail_in = static_cast<uInt>(reader.Next(in));
        if (stream.avail_in == 0)
            break; // the input ended before the stream did
        stream.next_in = in;
        do
        {
            stream.avail_out = kChunkSize;
            stream.next_out = out;
            result = inflate(&stream, Z_NO_FLUSH);
            // There is no preset dictionary to give, so such streams count as bad data.
            if (result == Z_NEED_DICT)
                result = Z_DATA_ERROR;
            if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
            {
                inflateEnd(&stream);
                return result;
            }
            // The inner loop also stops at Z_STREAM_END, so input after the stream's end is never
            // consumed.
            if (!WriteAll(target, out, kChunkSize - static_cast<int32_t>(stream.avail_out)))
            {
                inflateEnd(&stream);
                return -1;
            }
        } while (stream.avail_out == 0 && result != Z_STREAM_END);
    } while (result != Z_STREAM_END);
    inflateEnd(&stream);
    // Also reached through the break when the input ran out first, which is reported as
    // Z_DATA_ERROR.
    return result == Z_STREAM_END ? 0 : Z_DATA_ERROR;
}

void ScramblePayload(MemoryFile& payload, uint8_t key)
{
    uint8_t* bytes = payload.GetData();
    const int32_t size = payload.GetSize();
    for (int32_t i = 0; i < size; ++i)
        bytes[i] ^= key;
}

uint16_t ComputePayloadChecksum(const MemoryFile& payload)
{
    const uint8_t* bytes = payload.GetData();
    const int32_t size = payload.GetSize();
    uint32_t sum = 0;
    for (int32_t i = 0; i < size; ++i)
        sum += bytes[i];
    // The product wraps in 32 bits and the cast keeps its low 16 bits; an empty payload gives 0.
    return static_cast<uint16_t>(sum * kDatagramChecksumMultiplier);
}

IntrusivePtr<MemoryFile> BuildFrame(Datagram& datagram, uint8_t requested)
{
    datagram.SetMagic(Datagram::kMagic);
    // Flags are rebuilt from `requested`, so bits of an earlier framing do not carry over.
    datagram.SetFlags(0);
    if (!datagram.GetPayload())
        datagram.SetPayload(MakeIntrusive<MemoryFile>(0));
    IntrusivePtr<MemoryFile> payload = datagram.GetPayload();
    uint8_t flags = 0;

    // Skipped for an empty payload, so an empty frame never carries the scramble flag.
    if ((requested & Datagram::kFlagScrambled) && payload->GetSize() > 0)
    {
        ScramblePayload(*payload, kDatagramScrambleKey);
        flags |= Datagram::kFlagScrambled;
    }
    // A 59-byte payload travels uncompressed even when compression is requested.
    if ((requested & Datagram::kFlagCompressed) && payload->GetSize() >= Datagram::kCompressThreshold)
    {
        auto packed = MakeIntrusive<MemoryFile>(payload->GetSize() / 2 + 64);
        if (DeflateFile(*payload, *packed, kDefaultCompressionLevel) == 0)
        {
            payload = packed;
            datagram.SetPayload(payload);
            flags |= Datagram::kFlagCompressed;
        }
        else
        {
            *GetLog() << LogLevel::Warning << "DatagramManager: cannot pack datagram" << LogEnd();
        }
    }
    // Taken after compression, so the header states the bytes that actually travel.
    datagram.SetLength(static_cast<uint32_t>(payload->GetSize()));
    if (requested & Datagram::kFlagChecksum)
    {
        // Computed over the scrambled and compressed bytes, the same bytes DecodeDatagram checks
        // before undoing anything.
        datagram.SetChecksum(ComputePayloadChecksum(*payload));
        flags |= Datagram::kFlagChecksum;
    }
    if (requested & Datagram::kFlagKeepAlive)
        flags |= Datagram::kFlagKeepAlive;
    datagram.SetFlags(flags);

    uint8_t header[Datagram::kHeaderSize];
    header[0] = datagram.GetMagic();
    header[1] = flags;
    PutLittleEndian(header + 2, datagram.GetLength(), 4);
    PutLittleEndian(header + 6, datagram.GetChecksum(), 2);
    // Header and payload are copied into a new file; the datagram keeps its payload.
    auto frame = MakeIntrusive<MemoryFile>(Datagram::kHeaderSize + payload->GetSize());
    frame->Write(header, Datagram::kHeaderSize);
    WriteAll(*frame, payload->GetData(), payload->GetSize());
    return frame;
}

DatagramHeader ReadDatagramHeader(const uint8_t* bytes)
{
    DatagramHeader header;
    header.magic = bytes[0];
    header.flags = bytes[1];
    header.length = static_cast<uint32_t>(bytes[2]) | static_cast<uint32_t>(bytes[3]) << 8 |
                    static_cast<uint32_t>(bytes[4]) << 16 | static_cast<uint32_t>(bytes[5]) << 24;
    header.checksum = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
    return header;
}

DatagramDecodeResult DecodeDatagram(Datagram& datagram)
{
    IntrusivePtr<MemoryFile> payload = datagram.GetPayload();
    if (!payload)
    {
        payload = MakeIntrusive<MemoryFile>(0);
        datagram.SetPayload(payload);
    }
    if ((datagram.GetFlags() & Datagram::kFlagChecksum) && ComputePayloadChecksum(*payload) != datagram.GetChecksum())
        return DatagramDecodeResult::BadChecksum;
    if (datagram.GetFlags() & Datagram::kFlagCompressed)
    {
        auto plain = MakeIntrusive<MemoryFile>(payload->GetSize() * 4 + 64);
        if (InflateFile(*payload, *plain) != 0)
            return DatagramDecodeResult::CannotUnpack;
        payload = plain;
        datagram.SetPayload(payload);
        datagram.SetFlags(datagram.GetFlags() & ~Datagram::kFlagCompressed);
    }
    if (datagram.GetFlags() & Datagram::kFlagScrambled)
    {
        datagram.SetFlags(datagram.GetFlags() & ~Datagram::kFlagScrambled);
        ScramblePayload(*payload, kDatagramScrambleKey);
    }
    // Rewound so whoever reads the message starts at its first byte.
    payload->Seek(0, BaseFile::Begin);
    return DatagramDecodeResult::Ok;
}
