/*
 * Checks the datagram codec against hand-built bytes and zlib's own one-shot functions. A frame is
 * an 8-byte header followed by the payload: magic 0x12, a flag byte, a 4-byte little-endian
 * payload length and a 2-byte little-endian checksum. BuildFrame scrambles, checksums and, from 60
 * bytes on, compresses the payload as asked. DecodeDatagram reverses these steps once the flags
 * and checksum from the header are set on the received payload. The helpers build rewound
 * MemoryFiles from byte vectors, read them back, parse spaced hex and make repeatable sample data.
 */
#include "engine/core/DatagramCodec.h"

#include "engine/core/Datagram.h"
#include "engine/core/DatagramConstants.h"
#include "engine/core/MemoryFile.h"
#include "tests/engine/core/LogCapture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

IntrusivePtr<MemoryFile> FileOf(const Bytes& bytes)
{
    // Rewinding leaves the file so that reading starts at its first byte.
    auto file = MakeIntrusive<MemoryFile>(0);
    if (!bytes.empty())
        file->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file->Seek(0, BaseFile::Begin);
    return file;
}

Bytes BytesOf(const MemoryFile& file)
{
    const uint8_t* data = file.GetData();
    // An empty file may have no data pointer, so it maps to an empty vector.
    return data ? Bytes(data, data + file.GetSize()) : Bytes();
}

Bytes Hex(const std::string& text)
{
    Bytes bytes;
    std::string digits;
    for (char c : text)
        if (c != ' ')
            digits += c;
    // Spaces are dropped first, and a trailing odd digit is ignored.
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Semi-random bytes that compress somewhat, like game messages: a linear congruential generator.
Bytes SampleBytes(size_t size)
{
    Bytes bytes(size);
    uint32_t state = 12345;
    for (auto& b : bytes)
    {
        state = state * 1103515245u + 12345u;
        // Taking the bits from 16 up, modulo 40, keeps byte values in 0..39, so the data repeats
        // enough to compress.
        b = static_cast<uint8_t>((state >> 16) % 40);
    }
    return bytes;
}

} // namespace

TEST(DatagramCodec, SharedConstantsAreTheServersCopies)
{
    // The test servers (tools/testserver/datagram.py) keep the same two numbers.
    EXPECT_EQ(kDatagramScrambleKey, 0x6B);
    EXPECT_EQ(kDatagramChecksumMultiplier, 0x2545F491u);
}

TEST(DatagramCodec, ChecksumMatchesHandComputedValues)
{
    // Only the multiplier's low half 0xF491 = 62609 reaches the low 16 bits of the product.
    const struct
    {
        Bytes payload;
        uint16_t expected;
    } cases[] = {
        {{}, 0x0000},
        {{0x01}, 0xF491},
        {{0x01, 0x02, 0x03}, 0xBB66},       // 6 * 0xF491 = 0x5BB66
        {{0x6A, 0x69, 0x68}, 0xEE6B},       // 315 * 62609 = 19721835 = 300 * 65536 + 61035
        {{0xFF}, 0x9C6F},                   // 255 * 62609 = 15965295 = 243 * 65536 + 40047
        {Bytes(20000, 0xFF), 0x5FE0},       // 5100000 = 77 * 65536 + 53728; 53728 * 62609 mod 65536 = 24544
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputePayloadChecksum(*FileOf(c.payload)), c.expected) << c.payload.size();
}

TEST(DatagramCodec, ScramblingXorsWithKeyAndIsItsOwnInverse)
{
    auto file = FileOf({0x00, 0x01, 0x6B, 0xFF});
    ScramblePayload(*file, kDatagramScrambleKey);
    // Each byte is XORed with 0x6B, so 00 becomes 6b, 01 becomes 6a, 6b becomes 00 and ff becomes
    // 94.
    EXPECT_EQ(BytesOf(*file), Hex("6b6a0094"));
    ScramblePayload(*file, kDatagramScrambleKey);
    EXPECT_EQ(BytesOf(*file), Hex("00016bff"));
}

TEST(DatagramCodec, FramesMatchHandBuiltBytes)
{
    // The flag byte shows only the steps that were applied: 0x01 for the checksum, 0x05 once
    // scrambling is added and 0x80 for keep-alive. An empty message keeps only the checksum flag.
    // In the first case the checksum 0xEE6B is taken over the scrambled bytes, not over the
    // message.
    const struct
    {
        Bytes message;
        uint8_t requested;
        Bytes frame;
    } cases[] = {
        // Scrambled 6a 69 68, checksum 0xEE6B.
        {{0x01, 0x02, 0x03}, Datagram::kFlagsMessage, Hex("12 05 03000000 6bee 6a6968")},
        // An empty payload is neither scrambled nor compressed; its checksum is 0.
        {{}, Datagram::kFlagsMessage, Hex("12 01 00000000 0000")},
        // Keep-alive.
        {{}, Datagram::kFlagKeepAlive, Hex("12 80 00000000 0000")},
        // Nothing asked: the bytes travel as they are.
        {{0x01, 0x02, 0x03}, 0, Hex("12 00 03000000 0000 010203")},
        // Checksum only: 6 * 0xF491.
        {{0x01, 0x02, 0x03}, Datagram::kFlagChecksum, Hex("12 01 03000000 66bb 010203")},
    };
    for (const auto& c : cases)
    {
        Datagram datagram(FileOf(c.message));
        EXPECT_EQ(BytesOf(*BuildFrame(datagram, c.requested)), c.frame);
    }
}

TEST(DatagramCodec, CompressesFromSixtyBytesAfterScrambling)
{
    Datagram short59(FileOf(Bytes(59, 'a')));
    const Bytes frame59 = BytesOf(*BuildFrame(short59, Datagram::kFlagsMessage));
    // 59 bytes stay uncompressed, giving flags 0x05 and the header plus 59 scrambled bytes.
    EXPECT_EQ(frame59[1], 0x05);
    EXPECT_EQ(frame59.size(), 8u + 59u);
    EXPECT_EQ(frame59[8], 'a' ^ 0x6B);

    Datagram long60(FileOf(Bytes(60, 'a')));
    const Bytes frame60 = BytesOf(*BuildFrame(long60, Datagram::kFlagsMessage));
    ASSERT_GT(frame60.size(), 8u);
    // At 60 bytes the compression flag joins, giving 0x07, and the length field counts the
    // compressed bytes.
    EXPECT_EQ(frame60[1], 0x07);
    const uint32_t length = frame60[2] | frame60[3] << 8 | frame60[4] << 16 | static_cast<uint32_t>(frame60[5]) << 24;
    ASSERT_EQ(length, frame60.size() - 8);
    // zlib's own one-shot inflate reads the payload back as the scrambled message.
    Bytes plain(100);
    uLongf plainSize = plain.size();
    // Inflating gives back scrambled bytes, which shows that scrambling happens before
    // compression.
    ASSERT_EQ(uncompress(plain.data(), &plainSize, frame60.data() + 8, length), Z_OK);
    plain.resize(plainSize);
    EXPECT_EQ(plain, Bytes(60, 'a' ^ 0x6B));
}

TEST(DatagramCodec, DeflateAndInflateRoundTripOverManyChunks)
{
    // Sizes run from empty to several times 16384 bytes, so DeflateFile and InflateFile must carry
    // state across many chunks.
    for (size_t size : {size_t(0), size_t(1), size_t(16384), size_t(100000)})
    {
        const Bytes original = SampleBytes(size);
        auto packed = MakeIntrusive<MemoryFile>(0);
        // Both directions return 0 on success.
        ASSERT_EQ(DeflateFile(*FileOf(original), *packed, kDefaultCompressionLevel), 0);
        // zlib's one-shot inflate agrees.
        Bytes check(size + 1);
        // The one spare byte gives uncompress room even in the empty case, so a size mismatch
        // shows in checkSize instead of a buffer error.
        uLongf checkSize = check.size();
        const Bytes packedBytes = BytesOf(*packed);
        ASSERT_EQ(uncompress(check.data(), &checkSize, packedBytes.data(), packedBytes.size()), Z_OK);
        EXPECT_EQ(checkSize, size);

        auto unpacked = MakeIntrusive<MemoryFile>(0);
        ASSERT_EQ(InflateFile(*packed, *unpacked), 0) << size;
        EXPECT_EQ(BytesOf(*unpacked), original) << size;
    }
}

TEST(DatagramCodec, InflateRejectsIncompleteBrokenAndDictionaryStreams)
{
    testsupport::LogCapture capture;
    Bytes stream(200);
    uLongf streamSize = stream.size();
    const Bytes original(150, 'x');
    ASSERT_EQ(compress(stream.data(), &streamSize, original.data(), original.size()), Z_OK);
    stream.resize(streamSize);

    // Dropping the last 3 bytes cuts into the stream's trailing check value, so the stream never
    // ends.
    Bytes cut(stream.begin(), stream.end() - 3);
    Bytes garbage = Hex("0102030405");
    // A stream made with a preset dictionary.
    Bytes withDictionary(200);
    z_stream z{};
    // This stream needs a preset dictionary, and InflateFile takes none, so it must be rejected.
    ASSERT_EQ(deflateInit(&z, Z_DEFAULT_COMPRESSION), Z_OK);
    const Bytes dictionary(32, 'x');
    ASSERT_EQ(deflateSetDictionary(&z, dictionary.data(), dictionary.size()), Z_OK);
    z.next_in = const_cast<uint8_t*>(original.data());
    z.avail_in = original.size();
    z.next_out = withDictionary.data();
    z.avail_out = withDictionary.size();
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    withDictionary.resize(z.total_out);
    deflateEnd(&z);

    for (const Bytes& input : {cut, garbage, withDictionary, Bytes()})
    {
        auto out = MakeIntrusive<MemoryFile>(0);
        // Each bad input, including empty input, must report Z_DATA_ERROR rather than any other
        // zlib code.
        EXPECT_EQ(InflateFile(*FileOf(input), *out), Z_DATA_ERROR) << input.size();
    }

    // Bytes behind the end of the stream are ignored.
    Bytes trailing = stream;
    trailing.push_back(0x55);
    auto out = MakeIntrusive<MemoryFile>(0);
    // Inflating stops at the end of the zlib stream, so the extra 0x55 leaves the result intact.
    // No case writes a log message.
    EXPECT_EQ(InflateFile(*FileOf(trailing), *out), 0);
    EXPECT_EQ(BytesOf(*out), original);
    EXPECT_TRUE(capture.Messages().empty());
}

TEST(DatagramCodec, DecodingUndoesFramingAndChecksChecksum)
{
    // Covers the empty payload and sizes on both sides of the 60-byte compression threshold.
    for (size_t size : {size_t(0), size_t(3), size_t(59), size_t(60), size_t(5000)})
    {
        const Bytes message = SampleBytes(size);
        Datagram sent(FileOf(message));
        const Bytes frame = BytesOf(*BuildFrame(sent, Datagram::kFlagsMessage));
        const DatagramHeader header = ReadDatagramHeader(frame.data());
        EXPECT_EQ(header.magic, 0x12);
        EXPECT_EQ(header.length, frame.size() - 8);

        // The receiver gets only the bytes after the 8-byte header, with the flags and checksum
        // copied from that header.
        Datagram received(FileOf(Bytes(frame.begin() + 8, frame.end())));
        received.SetFlags(header.flags);
        received.SetChecksum(header.checksum);
        ASSERT_EQ(DecodeDatagram(received), DatagramDecodeResult::Ok) << size;
        EXPECT_EQ(BytesOf(*received.GetPayload()), message) << size;
        // Decoding clears the compressed and scrambled flags once it has undone those steps.
        EXPECT_EQ(received.GetFlags() & (Datagram::kFlagCompressed | Datagram::kFlagScrambled), 0);
    }
}

TEST(DatagramCodec, DecodingReportsBadChecksumOnlyWhenChecked)
{
    Datagram checked(FileOf({0x01, 0x02, 0x03}));
    checked.SetFlags(Datagram::kFlagChecksum);
    // 0xBB67 is one off the correct 0xBB66 for 01 02 03.
    checked.SetChecksum(0xBB67);
    EXPECT_EQ(DecodeDatagram(checked), DatagramDecodeResult::BadChecksum);

    Datagram unchecked(FileOf({0x01, 0x02, 0x03}));
    unchecked.SetChecksum(0xBEEF);
    // Without the checksum flag, a wrong checksum is never looked at.
    EXPECT_EQ(DecodeDatagram(unchecked), DatagramDecodeResult::Ok);

    Datagram notZlib(FileOf({0x01, 0x02, 0x03}));
    notZlib.SetFlags(Datagram::kFlagCompressed);
    // A compressed flag over bytes that are not a zlib stream gives CannotUnpack rather than a
    // checksum error.
    EXPECT_EQ(DecodeDatagram(notZlib), DatagramDecodeResult::CannotUnpack);
}
