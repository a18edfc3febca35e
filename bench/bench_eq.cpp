// libs: vantor_model
// The summed EQ response the parametric graph draws: 16 bands (parametric kinds and a crossover
// pair) recomputed from scratch at the graph's resolution, then added point by point.

#include "model/EQCurveData.h"
#include "model/EQResponse.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
void BM_SummedResponse16Bands(benchmark::State& state)
{
    const int32_t nWidth = static_cast<int32_t>(state.range(0));
    CEQResponse::CSettings cSettings;
    cSettings.lWidth = nWidth;
    struct Band
    {
        uint32_t type, freq, q;
        int32_t gain;
    };
    std::vector<Band> vecBands;
    for (uint32_t i = 0; i < 14; ++i)
        vecBands.push_back(
            {i % 9, 3000 + i * 120000, 70 + i * 40, (i % 2 ? 1 : -1) * static_cast<int32_t>(300 + i * 50)});
    vecBands.push_back({108, 5000, 0, 0});
    vecBands.push_back({211, 1800000, 0, 0});

    std::vector<std::unique_ptr<CEQCurveData>> vecCurves;
    for (size_t i = 0; i < vecBands.size(); ++i)
    {
        vecCurves.push_back(std::make_unique<CEQCurveData>());
        vecCurves.back()->vAllocatePoints(static_cast<uint32_t>(nWidth) + 1);
    }
    std::vector<double> vecMag(static_cast<size_t>(nWidth) + 1), vecPhase(static_cast<size_t>(nWidth) + 1);

    for (auto _ : state)
    {
        for (size_t b = 0; b < vecBands.size(); ++b)
        {
            const Band& c = vecBands[b];
            CEQResponse::vCalculateFilterCurve(*vecCurves[b], cSettings, c.type, c.freq, c.q, c.gain, false,
                                               false);
        }
        std::fill(vecMag.begin(), vecMag.end(), 0.0);
        std::fill(vecPhase.begin(), vecPhase.end(), 0.0);
        for (const auto& p : vecCurves)
            for (size_t i = 0; i < vecMag.size(); ++i)
            {
                vecMag[i] += p->m_pdMagnitude[i];
                vecPhase[i] += p->m_pdPhase[i];
            }
        for (double& d : vecPhase)
            d = CEQResponse::dWrapPhase(d);
        benchmark::DoNotOptimize(vecMag.data());
        benchmark::DoNotOptimize(vecPhase.data());
    }
    state.SetItemsProcessed(state.iterations() * 16 * nWidth);
}
// 520 columns: a 600-pixel graph less its 80 pixels of margins; 1200 for a wide window.
BENCHMARK(BM_SummedResponse16Bands)->Arg(520)->Arg(1200);
} // namespace
