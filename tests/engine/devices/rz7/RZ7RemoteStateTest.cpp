// What a wall remote did to an RZ7 unit, mirrored: page changes (135) for this unit's presets, gains
// and source selects, written by hand from the page layouts; the control panel's state records (136,
// 139) of this model only.

#include "core/Core.h"
#include "devices/rz7/RZ7Device.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace devtest;

namespace
{

const uint8_t kMine[6] = {0x00, 0x1D, 0xC1, 0x57, 0x00, 0x31};
const uint8_t kOther[6] = {0x00, 0x1D, 0xC1, 0x57, 0x00, 0x32};

// An entry: MAC, then the words that follow it.
Bytes vecEntry(const uint8_t* pucMAC, std::initializer_list<int32_t> words)
{
    Bytes v(pucMAC, pucMAC + 6);
    for (int32_t w : words)
        vI32(v, w);
    return v;
}

// A page of the type: word 0, the type, the name area, the count at ulCountAt, the entries from
// ulCountAt + 4.
Bytes vecPage(int32_t lType, uint32_t ulCountAt, const std::vector<Bytes>& vecEntries)
{
    Bytes v;
    vI32(v, 0);
    vI32(v, lType);
    vZeros(v, ulCountAt - 8);
    vI32(v, static_cast<int32_t>(vecEntries.size()));
    for (const Bytes& e : vecEntries)
        v.insert(v.end(), e.begin(), e.end());
    return v;
}

class RZ7RemoteState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CRZ7Device(m_pcCore.get(), 501, 6, CXPString("Zone Matrix"), kMine);
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }
    void TearDown() override { m_pcCore.reset(); }
    void vPage(const Bytes& v) { m_pcDevice->vHandleDeviceMessage(135, uint32_t(v.size()), v.data()); }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CRZ7Device* m_pcDevice = nullptr; // owned by the core
};

} // namespace

TEST_F(RZ7RemoteState, PresetEntriesRecallOnlyThisUnitsUsedPresets)
{
    CRZ7Device& d = *m_pcDevice;
    d.m_abPresetUsed[4] = 1;
    vPage(vecPage(1, 68, {vecEntry(kOther, {4}), vecEntry(kMine, {7})})); // another unit; unused preset
    EXPECT_EQ(d.m_cDeviceInfo.ucActivePreset, 0);
    vPage(vecPage(1, 68, {vecEntry(kMine, {4})}));
    EXPECT_EQ(d.m_cDeviceInfo.ucActivePreset, 5);
    EXPECT_TRUE(vecTakeQueued(d).empty()); // the unit recalled it itself
}

TEST_F(RZ7RemoteState, GainsAndSourceSelects)
{
    CRZ7Device& d = *m_pcDevice;
    CRZ7ProcObjSet& s = d.m_cCurrentProcObjs;
    // A gain page: the entries name what, the value stands 8 bytes before the end.
    Bytes v = vecPage(2, 80, {vecEntry(kMine, {0, 12, 9, 2, 0}), vecEntry(kMine, {0, 0, 3, 0, 0})});
    vI32(v, -450);
    vI32(v, 0);
    vPage(v);
    EXPECT_EQ(s.m_cNetworkMatrixGain[2 * 8 + 1].m_lGain, -450);
    EXPECT_EQ(s.m_cChannelGain[3].m_lGain, -450);

    // Source select of output 2 (channel 9): only local input 3 on.
    for (CGainObj& g : s.m_cMatrixGain)
        g.m_ucFlags = 0;
    Bytes w = vecPage(4, 68, {vecEntry(kMine, {0, 1, 9, 0})});
    vI32(w, 1);
    const Bytes on = vecEntry(kMine, {0, 1, 9, 2});
    w.insert(w.end(), on.begin(), on.end());
    vPage(w);
    for (uint32_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(s.m_cMatrixGain[i * 8 + 1].m_ucFlags & 1, i == 2 ? 0 : 1) << i;
        EXPECT_EQ(s.m_cNetworkMatrixGain[i * 8 + 1].m_ucFlags & 1, 1) << i;
        EXPECT_EQ(s.m_cMatrixGain[i * 8 + 2].m_ucFlags & 1, 0) << i; // output 3 not named
    }
    EXPECT_TRUE(vecTakeQueued(d).empty());
}

TEST_F(RZ7RemoteState, ControlPanelStateOfThisModelOnly)
{
    CRZ7Device& d = *m_pcDevice;
    Bytes v;
    vI32(v, 501);
    vZeros(v, 12);
    Bytes values(16 + 64 + 64, 0);
    values[5] = 1;              // channel 5 muted
    values[16 + 3 * 8 + 6] = 1; // local: output 4, input 7
    values[80 + 7 * 8 + 0] = 1; // network: output 8, input 1
    v.insert(v.end(), values.begin(), values.end());
    Bytes other = v;
    vPutAt(other, 0, 506);
    d.vHandleControlPanelRequest(139, uint32_t(other.size()), other.data());
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[5].m_ucFlags & 1, 0);
    d.vHandleControlPanelRequest(139, uint32_t(v.size() - 1), v.data()); // cut short
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cChannelGain[5].m_ucFlags & 1, 0);
    d.vHandleControlPanelRequest(139, uint32_t(v.size()), v.data());
    const CRZ7ProcObjSet& s = d.m_cCurrentProcObjs;
    EXPECT_EQ(s.m_cChannelGain[5].m_ucFlags & 1, 1);
    EXPECT_EQ(s.m_cMatrixGain[6 * 8 + 3].m_ucFlags & 1, 1);
    EXPECT_EQ(s.m_cNetworkMatrixGain[0 * 8 + 7].m_ucFlags & 1, 1);
    EXPECT_EQ(s.m_cMatrixGain[0].m_ucFlags & 1, 0);
    EXPECT_TRUE(vecTakeQueued(d).empty());
}
