// libs: vantor_model
// Processing objects: building each class's change message, the transform at the sizes the
// response graphs use, and the archive round trip of a full output channel's objects.

#include "foundation/XPArchive.h"
#include "model/AVLProcObj.h"
#include "model/CompressorObj.h"
#include "model/DBLimiterObj.h"
#include "model/DEQObj.h"
#include "model/DelayObj.h"
#include "model/FilterDynObj.h"
#include "model/FilterObj.h"
#include "model/FourierTransform.h"
#include "model/GEQObj.h"
#include "model/GainObj.h"
#include "model/LimiterObj.h"
#include "model/SignalGenerator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
// Each change is addressed to the same place, device 1, channel 5, object 3, so the benchmarks
// differ only in object class, method number, value and band. The band travels in ulExData1 and
// stays 0 when the caller gives none.
CParamValue cValue(int32_t lMethod, int32_t lValue, int32_t lBand = 0)
{
    ParamRef ref;
    ref.ulDeviceId = 1;
    ref.ulChIdx = 5;
    ref.ulObj = 3;
    ref.ulMthd = lMethod;
    ref.ulExData1 = lBand;
    CParamValue v(ref);
    v.lValue = lValue;
    // The unsigned field gets the same number modulo 2^32: -600 becomes 4294966696.
    v.ulValue = static_cast<uint32_t>(lValue);
    return v;
}

// The object and the change are made by the caller, outside the timed loop. The returned message
// goes out of scope at the end of each pass, so its release is timed along with its building.
template <typename T> void vBenchMessage(benchmark::State& state, T& obj, const CParamValue& v)
{
    for (auto _ : state)
    {
        auto msg = obj.pcSetParameter(v, true);
        benchmark::DoNotOptimize(msg.get());
    }
}

void BM_MessageGain(benchmark::State& s)
{
    CGainObj o(GAIN_LAYOUT_1);
    vBenchMessage(s, o, cValue(0, -600));
}
void BM_MessageDelay(benchmark::State& s)
{
    CDelayObj o;
    vBenchMessage(s, o, cValue(0, 1000));
}
void BM_MessageFilter(benchmark::State& s)
{
    CFilterObj o;
    vBenchMessage(s, o, cValue(2, 50000, 2));
}
void BM_MessageGroupBand(benchmark::State& s)
{
    CFilterDynObj o;
    vBenchMessage(s, o, cValue(1, 300, 4));
}
void BM_MessageLimiter(benchmark::State& s)
{
    CLimiterObj o;
    vBenchMessage(s, o, cValue(0, -600));
}
void BM_MessageDualLimiter(benchmark::State& s)
{
    CDBLimiterObj o;
    vBenchMessage(s, o, cValue(5, 2000));
}
void BM_MessageCompressor(benchmark::State& s)
{
    CCompressorObj o;
    vBenchMessage(s, o, cValue(1, 4));
}
void BM_MessageGraphicEQBand(benchmark::State& s)
{
    CGEQObj o;
    vBenchMessage(s, o, cValue(0, 300, 7));
}
void BM_MessageGraphicEQFlatten(benchmark::State& s)
{
    CGEQObj o;
    // No band is passed here, unlike the band benchmark above, which selects band 7.
    vBenchMessage(s, o, cValue(2, 0));
}
void BM_MessageDynamicEQ(benchmark::State& s)
{
    CDEQObj o;
    vBenchMessage(s, o, cValue(6, 4, 1));
}
void BM_MessageSignalGenerator(benchmark::State& s)
{
    CSignalGenerator o;
    vBenchMessage(s, o, cValue(0, -1000));
}
void BM_MessageLevelControl(benchmark::State& s)
{
    CAVLProcObj o;
    vBenchMessage(s, o, cValue(2, -1000));
}

BENCHMARK(BM_MessageGain);
BENCHMARK(BM_MessageDelay);
BENCHMARK(BM_MessageFilter);
BENCHMARK(BM_MessageGroupBand);
BENCHMARK(BM_MessageLimiter);
BENCHMARK(BM_MessageDualLimiter);
BENCHMARK(BM_MessageCompressor);
BENCHMARK(BM_MessageGraphicEQBand);
BENCHMARK(BM_MessageGraphicEQFlatten);
BENCHMARK(BM_MessageDynamicEQ);
BENCHMARK(BM_MessageSignalGenerator);
BENCHMARK(BM_MessageLevelControl);

// FIR responses: 1024 taps, and the longer zero-padded lengths a finer graph would take.
void BM_FastFourierTransform(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<std::complex<double>> taps(n);
    // A decaying cosine fills at most the first 1024 entries; the vector's own initialisation
    // leaves the rest zero. For n = 4096 that is 1024 taps and 3072 zeros. The envelope has
    // dropped to about 1e-7 at the last tap, so the padding starts without a noticeable step.
    for (size_t i = 0; i < n && i < 1024; ++i)
        taps[i] = std::exp(-static_cast<double>(i) / 64.0) * std::cos(0.1 * static_cast<double>(i));
    for (auto _ : state)
    {
        auto spectrum = vFastFourierTransform(taps.data(), taps.size());
        benchmark::DoNotOptimize(spectrum.data());
    }
    // Padding counts as items too: one pass at 4096 adds 4096, which makes the rates of different
    // lengths comparable per point.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_FastFourierTransform)->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8192);

// One output channel of a settings image: gain, delay, eight EQ bands, the crossover pair, two
// dynamic-EQ bands, the limiter and the four matrix gains feeding it.
struct SOutputChannel
{
    CGainObj cGain{GAIN_LAYOUT_1};
    CDelayObj cDelay;
    std::array<CFilterObj, 8> acBands;
    CFilterObj cHighPass;
    CFilterObj cLowPass;
    std::array<CDEQObj, 2> acDynamic;
    CLimiterObj cLimiter;
    // All four elements are written out so that each gets GAIN_LAYOUT_1; a shorter list would
    // leave the remainder without that argument.
    std::array<CGainObj, 4> acMatrix{CGainObj(GAIN_LAYOUT_1), CGainObj(GAIN_LAYOUT_1),
                                     CGainObj(GAIN_LAYOUT_1), CGainObj(GAIN_LAYOUT_1)};

    // One routine serves both directions, depending on the archive passed in. No tags are written
    // between the 19 objects here, so the call order is the stream's layout and storing and
    // loading must share it.
    void vSerialize(CXPArchive& ar)
    {
        cGain.vSerialize(ar);
        cDelay.vSerialize(ar);
        for (CFilterObj& f : acBands)
            f.vSerialize(ar);
        cHighPass.vSerialize(ar);
        cLowPass.vSerialize(ar);
        for (CDEQObj& d : acDynamic)
            d.vSerialize(ar);
        cLimiter.vSerialize(ar);
        for (CGainObj& g : acMatrix)
            g.vSerialize(ar);
    }
};

void BM_ChannelArchiveRoundTrip(benchmark::State& state)
{
    SOutputChannel cSource;
    cSource.cHighPass.vSetHighPassDefaults();
    cSource.cLowPass.vSetLowPassDefaults();
    cSource.cLimiter.vSetThresholdOffset(2200);
    SOutputChannel cTarget;
    // The target's limiter gets the source's offset by hand, whereas its crossover filters are not
    // given the source's defaults.
    cTarget.cLimiter.vSetThresholdOffset(2200);
    int64_t llBytes = 0;
    for (auto _ : state)
    {
        CXPArchive store;
        cSource.vSerialize(store);
        int32_t lLength = 0;
        // The call fills lLength and hands over an array that the caller must release, which
        // happens only after the load has finished.
        uint8_t* pBlob = store.pchCopyStreamData(lLength);
        CXPArchive load(pBlob, lLength);
        cTarget.vSerialize(load);
        delete[] pBlob;
        // The blob's length is added once per round trip, though the bytes are both stored and
        // loaded.
        llBytes += lLength;
    }
    state.SetBytesProcessed(llBytes);
}
BENCHMARK(BM_ChannelArchiveRoundTrip);
} // namespace
