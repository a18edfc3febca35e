// libs: vantor_model vantor_core
// A change made on one member reaching every other member. A device link of 64 devices: the change
// goes to the other 63 devices through the core's command path and each queues its frame. A link
// group of its largest size (16 input channels): the change is copied to the 15 other members. Each
// reports its time per change as a multiple of a floor measured in the same run: the same change
// executed on the same number of devices one by one, with no link involved.
#include "../tests/engine/core/CommandFakes.h"
#include "support/HeadlessPlatformServices.cpp"
#include "support/HeadlessPlatformServices.h"
#include "core/CoreGroupLinks.h"
#include "model/LinkGroup.h"
#include "model/LinkInfo.h"
#include "model/ModelObjectFactory.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

using command_fakes::CValueDevice;
using Clock = std::chrono::steady_clock;

struct CBenchSystem
{
    explicit CBenchSystem(int nDevices) : m_pcPrevious(pcSetCoreObjectFactory(&m_cFactory))
    {
        m_pCore = std::make_unique<CCore>();
        for (int i = 1; i <= nDevices; ++i)
        {
            const uint8_t mac[6] = {0, 1, 2, 3, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)};
            auto* p = new CValueDevice(i, mac);
            p->m_bLinkable = true;
            m_pCore->m_vecDevices.push_back(p);
            m_vecDevices.push_back(p);
        }
    }
    ~CBenchSystem()
    {
        m_pCore.reset();
        pcSetCoreObjectFactory(m_pcPrevious);
    }
    size_t nQueued()
    {
        size_t n = 0;
        for (CValueDevice* p : m_vecDevices)
            n += p->nGetQueueLength();
        return n;
    }
    void vClearQueues()
    {
        for (CValueDevice* p : m_vecDevices)
        {
            p->vClearQueue();
            p->m_vecExecuted.clear();
        }
    }
    // The floor: the same value executed on every device in turn, links off.
    double dFloorSeconds(const ParamRef& r, int32_t lLevel)
    {
        const auto t0 = Clock::now();
        for (CValueDevice* p : m_vecDevices)
        {
            ParamRef t = r;
            t.ulDeviceId = p->m_ulDeviceId;
            m_pCore->ulExecuteCommand(command_fakes::cValue(t, PVT_LEVEL, 0, lLevel), nullptr, nullptr,
                                      CExecuteFlags{.bSend = true});
        }
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cFactory;
    ICoreObjectFactory* m_pcPrevious;
    std::unique_ptr<CCore> m_pCore;
    std::vector<CValueDevice*> m_vecDevices;
};

void BM_DeviceLink64Members(benchmark::State& state)
{
    CBenchSystem sys(64);
    CLinkInfo* pLink = new CLinkInfo(LINK_KIND_DEVICE);
    pLink->m_ulFlags = LINK_FLAG_ALL_EXCEPT;
    for (CValueDevice* p : sys.m_vecDevices)
        pLink->vAddMember(ParamRef{p->m_ulDeviceId, 0, 0, 0, 0, 0});
    sys.m_pCore->m_vecLinks.push_back(pLink); // owned by the core
    const ParamRef gain{1, 5, 0, 0, 0, 0};
    int32_t lLevel = 0;
    double dLinked = 0, dFloor = 0;
    size_t nFrames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        sys.vClearQueues();
        ++lLevel;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        sys.m_pCore->ulExecuteCommand(command_fakes::cValue(gain, PVT_LEVEL, 0, lLevel), nullptr, nullptr,
                                      EXECUTE_USER_CHANGE);
        dLinked += std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        nFrames = sys.nQueued();
        if (nFrames != 64)
            state.SkipWithError("a member did not queue its frame");
        sys.vClearQueues();
        dFloor += sys.dFloorSeconds(gain, -lLevel);
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(nFrames);
    state.counters["time_over_floor"] = dFloor > 0 ? dLinked / dFloor : 0;
}
BENCHMARK(BM_DeviceLink64Members)->Unit(benchmark::kMicrosecond);

void BM_LinkGroup16Inputs(benchmark::State& state)
{
    CBenchSystem sys(16);
    CLinkGroup* pGroup =
        pcFindOrCreateLinkGroup(*sys.m_pCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 112, 0, 0}), false);
    for (CValueDevice* p : sys.m_vecDevices)
        pGroup->vAddInputMember(p->m_ulDeviceId, p->m_ucMAC, 1);
    const ParamRef gain{1, 1, 0, 0, 0, 0};
    int32_t lLevel = 0;
    double dLinked = 0, dFloor = 0;
    size_t nReached = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        sys.vClearQueues();
        ++lLevel;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        sys.m_pCore->ulExecuteCommand(command_fakes::cValue(gain, PVT_LEVEL, 0, lLevel), nullptr, nullptr,
                                      EXECUTE_USER_CHANGE);
        dLinked += std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        nReached = 0;
        for (CValueDevice* p : sys.m_vecDevices)
            nReached += p->m_vecExecuted.size();
        if (nReached != 16)
            state.SkipWithError("a member was not reached");
        sys.vClearQueues();
        dFloor += sys.dFloorSeconds(gain, -lLevel);
        state.ResumeTiming();
    }
    state.counters["members_reached"] = static_cast<double>(nReached);
    state.counters["time_over_floor"] = dFloor > 0 ? dLinked / dFloor : 0;
}
BENCHMARK(BM_LinkGroup16Inputs)->Unit(benchmark::kMicrosecond);

} // namespace
