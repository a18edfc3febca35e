// libs: vantor_core
// Device frames: building a parameter frame, walking a datagram of replies, and queueing with repeat
// removal at queue depths of 1, 100 and 1000 (a dragged control queues a new value of a parameter
// that is already waiting, while a settings load fills the queue).
#include "core/CommsMessage.h"
#include "core/DSPDevice.h"
#include "core/FrameWalker.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

class CBenchDevice : public CDSPDevice
{
public:
    CBenchDevice() : CDSPDevice(nullptr, 201, 1, CXPString("Bench"), nullptr) {}
    bool bValidateLoadedSettings(CXPString&) override { return true; }
    int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 0; }
    int32_t nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&) override { return 0; }
    CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
    uint32_t ulGetLatestFirmwareVersion() override { return 0; }
    std::wstring strGetLatestFirmwarePath() override { return {}; }
    void vAddCommsMessage(CCommsMessage* p) override { vQueueCommsMessage(p, eQueueAtEnd, true); }
};

CCommsMessage* pcGainMessage(int32_t lChannel, int32_t lValue)
{
    auto* p = new CCommsMessage();
    const uint8_t payload[8] = {uint8_t(lValue), uint8_t(lValue >> 8), 0, 0, 1, 0, 0, 0};
    p->vSetMessage(lChannel, 0, 1, sizeof payload, payload, true);
    return p;
}

void BM_FrameBuild(benchmark::State& state)
{
    const uint8_t payload[8] = {0x10, 0x27, 0, 0, 1, 0, 0, 0};
    for (auto _ : state)
    {
        CCommsMessage m;
        m.vSetMessage(4, 3, 0, sizeof payload, payload, true);
        benchmark::DoNotOptimize(m.m_pchBuffer.get());
    }
}
BENCHMARK(BM_FrameBuild);

void BM_FrameParse(benchmark::State& state)
{
    // A full datagram of channel replies: 4096 bytes of 24-byte frames.
    std::vector<uint8_t> datagram;
    while (datagram.size() + 24 <= 4096)
    {
        CCommsMessage m;
        const uint8_t payload[8] = {0xAE, 0x08, 0, 0, 0, 0, 0, 0};
        m.vSetMessage(int32_t(datagram.size() / 24 % 12), 3, 0, sizeof payload, payload, true);
        datagram.insert(datagram.end(), m.m_pchBuffer.get(), m.m_pchBuffer.get() + m.m_ulSize);
    }
    int64_t frames = 0;
    for (auto _ : state)
    {
        CFrameWalker walker(datagram.data(), datagram.size(), 12);
        CFrameView f;
        while (walker.bNext(f))
        {
            benchmark::DoNotOptimize(f.lMethod);
            ++frames;
        }
    }
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(datagram.size()));
}
BENCHMARK(BM_FrameParse);

void BM_QueueWithRepeatRemoval(benchmark::State& state)
{
    const int32_t depth = int32_t(state.range(0));
    CBenchDevice d;
    for (int32_t i = 0; i < depth; ++i)
        d.vAddCommsMessage(pcGainMessage(i, 0)); // one waiting change per channel
    int32_t value = 0;
    for (auto _ : state)
    {
        // A newer value of the channel in the middle: the waiting one is dropped, the depth stays.
        d.vAddCommsMessage(pcGainMessage(depth / 2, ++value));
    }
    if (d.nGetQueueLength() != size_t(depth))
        state.SkipWithError("queue depth changed");
}
BENCHMARK(BM_QueueWithRepeatRemoval)->Arg(1)->Arg(100)->Arg(1000);

} // namespace
