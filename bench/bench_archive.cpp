// libs: vantor_foundation
// Store and load of about 1 MB through the archive: int32 runs and short strings, as a system file
// with many processing objects is made of.
#include "foundation/XPArchive.h"
#include "foundation/XPString.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace
{
constexpr int kRecords = 16 * 1024; // 16 int32s and 2 strings each: about 1 MB in all

// Defines the record layout that BM_ArchiveLoad reads back by hand: 16 int32s, then name, then
// text. Change the order or a count in both places, or the load no longer matches the blob.
void vStoreRecords(CXPArchive& ar, CXPString& name, std::string& text)
{
    for (int i = 0; i < kRecords; ++i)
    {
        for (int j = 0; j < 16; ++j)
            ar.vWriteInt32(i * 16 + j);
        name.vSerialize(ar);
        vArchiveWriteString(ar, text);
    }
}

// Sets len to the blob's size; the caller owns the returned array, which outlives the local
// archive.
std::unique_ptr<uint8_t[]> pchMakeBlob(int32_t& len)
{
    CXPString name("Output channel 1");
    std::string text(32, 'x');
    CXPArchive ar;
    vStoreRecords(ar, name, text);
    return std::unique_ptr<uint8_t[]>(ar.pchCopyStreamData(len));
}

void BM_ArchiveStore(benchmark::State& state)
{
    CXPString name("Output channel 1");
    std::string text(32, 'x');
    int64_t bytes = 0;
    for (auto _ : state)
    {
        // Built inside the loop, so each iteration also times the archive's construction and
        // destruction.
        CXPArchive ar;
        vStoreRecords(ar, name, text);
        bytes += ar.ulGetPosition();
        std::unique_ptr<uint8_t[]> p(ar.pchGetBuffer(ar.ulGetPosition(), 0));
        benchmark::DoNotOptimize(p.get());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ArchiveStore)->Unit(benchmark::kMillisecond);

void BM_ArchiveLoad(benchmark::State& state)
{
    int32_t len = 0;
    // Made before the loop, so storing stays out of the load time.
    const std::unique_ptr<uint8_t[]> blob = pchMakeBlob(len);
    for (auto _ : state)
    {
        CXPArchive ar(blob.get(), len);
        // 64 bits are needed: the values 0 to 262143 add up to 34,359,607,296, beyond int32.
        int64_t sum = 0;
        CXPString name;
        std::string text;
        for (int i = 0; i < kRecords; ++i)
        {
            for (int j = 0; j < 16; ++j)
            {
                int32_t v = 0;
                ar.bReadInt32(v);
                sum += v;
            }
            name.vSerialize(ar);
            vArchiveReadString(ar, text);
        }
        // Checked once after all reads; leftover bytes count as failure too, which catches a
        // reader that consumes less than was stored.
        if (!ar.bIsGood() || ar.ullGetRemaining() != 0)
            state.SkipWithError("blob did not load back whole");
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * len);
}
BENCHMARK(BM_ArchiveLoad)->Unit(benchmark::kMillisecond);
} // namespace
