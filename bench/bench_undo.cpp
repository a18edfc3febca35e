// libs: vantor_model vantor_core
// Undo and redo of 10 000 parameter changes: each change records the value before it (one record
// per gesture) and goes through the command path to the device's send queue; then every step is
// undone and redone, each applying its value through the same path and building its inverse.
#include "../tests/engine/core/CommandFakes.h"
#include "model/UndoRedoObject.h"

#include <benchmark/benchmark.h>

namespace
{

// The model's records behind the core's factory.
class CBenchObjects : public command_fakes::CObjectFactory
{
public:
    CUndoRedoObject* pcCreateValuesUndoRecord(CCore&, int32_t lType, CBaseControlPanel* p,
                                              const std::vector<CParamValue>& v) override
    {
        return CUndoRedoObject::pcCreateWithValues(static_cast<unsigned>(lType), p, v);
    }
    bool bGetUndoRecordFields(CUndoRedoObject* p, CUndoRecordFields& f) override
    {
        return CUndoRedoObject::bGetFields(p, f);
    }
    void vClearUndoRedoObject(CUndoRedoObject* p) override { p->vClear(false); }
    void vDestroyUndoRedoObject(CUndoRedoObject* p) override { delete p; }
    void vDeleteUndoRedoObject(CUndoRedoObject* p) override
    {
        p->vClear(false);
        delete p;
    }
};

constexpr int kChanges = 10000;

void BM_UndoRedo10000Changes(benchmark::State& state)
{
    CBenchObjects objects;
    CCore core;
    auto* pDevice = new command_fakes::CValueDevice(7);
    core.m_vecDevices.push_back(pDevice);
    const ParamRef gain{7, 4, 1, 2, 0, 0};
    for (auto _ : state)
    {
        state.PauseTiming();
        core.vClearUndoRedo();
        for (int i = 0; i < kChanges; ++i)
        {
            core.vRecordUndoValues(nullptr, {gain});
            core.ulExecuteCommand(command_fakes::cValue(gain, PVT_LEVEL, 0, i + 1), nullptr, nullptr,
                                  EXECUTE_USER_CHANGE);
        }
        state.ResumeTiming();
        core.vUndo(kChanges);
        core.vRedo(kChanges);
        benchmark::DoNotOptimize(core.m_vecUndo.size());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kChanges);
}
BENCHMARK(BM_UndoRedo10000Changes)->Unit(benchmark::kMillisecond);

void BM_Record10000Changes(benchmark::State& state)
{
    CBenchObjects objects;
    CCore core;
    auto* pDevice = new command_fakes::CValueDevice(7);
    core.m_vecDevices.push_back(pDevice);
    const ParamRef gain{7, 4, 1, 2, 0, 0};
    for (auto _ : state)
    {
        for (int i = 0; i < kChanges; ++i)
        {
            core.vRecordUndoValues(nullptr, {gain});
            core.ulExecuteCommand(command_fakes::cValue(gain, PVT_LEVEL, 0, i + 1), nullptr, nullptr,
                                  EXECUTE_USER_CHANGE);
        }
        state.PauseTiming();
        core.vClearUndoRedo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_Record10000Changes)->Unit(benchmark::kMillisecond);

} // namespace
