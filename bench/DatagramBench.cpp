// Encoding and decoding datagrams (scramble, deflate, checksum; check, inflate, unscramble) of 60 B,
// 1 KB and 16 KB payloads, against raw zlib compress/uncompress of the same payloads measured in
// the same run. The counter "ratio_to_zlib" is codec time / zlib time per round trip: the framing
// should cost little beyond zlib itself.
#include "engine/core/Datagram.h"
#include "engine/core/DatagramCodec.h"
#include "engine/core/MemoryFile.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Message-like bytes: small numbers and repeated fields, as game records are.
std::vector<uint8_t> SamplePayload(size_t size)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = 2024;
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 1664525u + 1013904223u;
        bytes[i] = (i % 16 < 8) ? static_cast<uint8_t>(state >> 27) : static_cast<uint8_t>(i / 16);
    }
    return bytes;
}

void CodecRoundTrip(const std::vector<uint8_t>& message)
{
    auto payload = MakeIntrusive<MemoryFile>(static_cast<int32_t>(message.size()));
    payload->Write(message.data(), static_cast<int32_t>(message.size()));
    auto sent = MakeIntrusive<Datagram>(payload);
    const IntrusivePtr<MemoryFile> frame = BuildFrame(*sent, Datagram::kFlagsMessage);

    const DatagramHeader header = ReadDatagramHeader(frame->GetData());
    auto received = MakeIntrusive<MemoryFile>(static_cast<int32_t>(header.length));
    received->Write(frame->GetData() + Datagram::kHeaderSize, static_cast<int32_t>(header.length));
    auto datagram = MakeIntrusive<Datagram>(received);
    datagram->SetFlags(header.flags);
    datagram->SetChecksum(header.checksum);
    if (DecodeDatagram(*datagram) != DatagramDecodeResult::Ok)
        std::abort();
    benchmark::DoNotOptimize(datagram->GetPayload()->GetData());
}

void ZlibRoundTrip(const std::vector<uint8_t>& message, std::vector<uint8_t>& packed, std::vector<uint8_t>& plain)
{
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, message.data(), message.size(), Z_DEFAULT_COMPRESSION);
    uLongf plainSize = plain.size();
    uncompress(plain.data(), &plainSize, packed.data(), packedSize);
    benchmark::DoNotOptimize(plain.data());
}

void BM_DatagramCodec(benchmark::State& state)
{
    const std::vector<uint8_t> message = SamplePayload(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> packed(compressBound(message.size()));
    std::vector<uint8_t> plain(message.size());

    double codecSeconds = 0;
    double zlibSeconds = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        CodecRoundTrip(message);
        const auto middle = Clock::now();
        ZlibRoundTrip(message, packed, plain);
        const auto end = Clock::now();
        codecSeconds += std::chrono::duration<double>(middle - start).count();
        zlibSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["ratio_to_zlib"] = zlibSeconds > 0 ? codecSeconds / zlibSeconds : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DatagramCodec)->Arg(60)->Arg(1024)->Arg(16384);

} // namespace
