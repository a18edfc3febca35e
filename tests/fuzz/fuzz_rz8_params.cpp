// libs: vantor_rz8 vantor_devices_common vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary parameter references to an RZ8 device, as controls, peers and wall-remote editors may
// make them: every read, every availability question and every change (not sent) must stay inside
// the device's records whatever the channel, object, method, band, slot or selector, and a change
// must leave the device one that a saved system file can hold.
//
// Byte 0 sets the scene (bit 0 online, bit 1 a settings read running, bit 2 security on, bits 3-7
// the panel's edited channel), byte 1 the panel's view, byte 2 the selected preset. Bytes 3-9 place
// a band of group slot byte 3 at pool place byte 4 of output byte 5, point way byte 6 of module byte
// 7 at output byte 8, and give preset byte 9 its usage. The rest is references of 20 bytes: channel,
// object, method, ulExData1, ulExData2 as int32, the first byte's high bits bending them towards
// small values.
#include "FuzzModelValid.h"

#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Panel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
class CFuzzRZ8ParamPanel : public IRZ8Panel
{
public:
    CBaseControlPanel* pcGetBasePanel() override { return nullptr; }
    bool bIsShown() const override { return false; }
    void vSetView(int32_t n) override { m_nView = n; }
    int32_t nGetView() const override { return m_nView; }
    void vSelectChannel(uint32_t c) override { m_nEdited = int32_t(c); }
    uint32_t ulGetSelectedChannel() const override { return uint32_t(m_nEdited); }
    int32_t nGetEditedChannel() const override { return m_nEdited; }
    int32_t nGetSelectedModule() const override { return m_nEdited - 8; }
    int32_t nGetSelectedBand() const override { return m_nEdited; }
    int32_t nGetPresetPage() const override { return m_nView & 7; }
    int32_t nGetEQGraphHighlight(int32_t n) const override { return n; }

    int32_t m_nView = 0;
    int32_t m_nEdited = -1;
};

int32_t lRead(const uint8_t* p)
{
    int32_t l = 0;
    std::memcpy(&l, p, 4);
    return l;
}

// Most references use small words; a few keep the raw ones.
int32_t lBend(int32_t l, bool bRaw)
{
    return bRaw ? l : int32_t(int8_t(l & 0xFF)) + (((l >> 9) & 1) ? 400 : 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 10)
        return 0;
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;
    static const uint8_t s_aucMAC[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    static std::unique_ptr<CRZ8Device> s_pcDevice;
    static CFuzzRZ8ParamPanel* s_pcPanel = nullptr;
    if (!s_pcDevice)
    {
        s_pcDevice = std::make_unique<CRZ8Device>(nullptr, RZ8_MODEL_GF73, 1, CXPString("fuzz"), s_aucMAC);
        auto pcPanel = std::make_unique<CFuzzRZ8ParamPanel>();
        s_pcPanel = pcPanel.get();
        s_pcDevice->m_pControlPanel = std::move(pcPanel);
    }
    CRZ8Device& d = *s_pcDevice;
    d.m_bConnected = (data[0] & 1) != 0;
    d.m_bBulkLoad = (data[0] & 2) != 0;
    d.m_cDeviceInfo.m_ulFlags = (data[0] & 4) ? 0x88u : 0x08u;
    s_pcPanel->m_nEdited = int32_t(data[0] >> 3) - 8;
    s_pcPanel->m_nView = data[1];
    d.m_ulActivePreset = data[2];
    CFilterDynObj& cBand =
        d.m_cCurrentChannels.m_acOutputs[data[5] % RZ8_NUM_OUTPUTS].m_acBands[data[4] % RZ8_PEQ_BANDS];
    cBand.vSetGroupId(int32_t(int8_t(data[3])));
    cBand.vSetBandIndex(data[3]);
    d.m_cCurrentModules[data[7] % RZ8_MODULE_SLOTS].m_ucWayOutputs[data[6] % MODULE_WAY_COUNT] = data[8];
    d.m_cCurrentModules[data[7] % RZ8_MODULE_SLOTS].m_ulNumWays = int32_t(int8_t(data[6]));
    d.m_ucPresetInUse[data[9] % RZ8_PRESET_SLOTS] = data[9] >> 6;

    for (size_t i = 10; i + 20 <= size; i += 20)
    {
        const uint8_t* p = data + i;
        const bool bRaw = (p[0] & 0x80) != 0;
        ParamRef r;
        r.ulDeviceId = d.m_ulDeviceId;
        r.ulChIdx = lBend(lRead(p), bRaw);
        r.ulObj = bRaw ? lRead(p + 4) : int32_t(int16_t(lRead(p + 4) & 0xFFFF)) % 1100;
        r.ulMthd = bRaw ? lRead(p + 8) : int32_t(int16_t(lRead(p + 8) & 0xFFFF)) % 1100;
        r.ulExData1 = lBend(lRead(p + 12), bRaw);
        r.ulExData2 = lBend(lRead(p + 16), bRaw);
        (void)d.cGetParameter(r);
        (void)d.bIsParameterEnabled(r);
        (void)d.bIsParameterHidden(r);
        (void)d.bIsParameterLocked(r);
        CParamValue v(r);
        v.ulValueType = (p[1] % 14) + 1;
        v.ulValue = uint32_t(lRead(p + 12));
        v.lValue = lRead(p + 16);
        d.ulExecuteCommand(v, CExecuteFlags{});
        fuzzvalid::vCheckSettingsValid(d, fuzzvalid::fnAfterChange(v));
    }
    // Whatever it was asked to change, the device still validates as a saved system would.
    CXPString strError;
    if (!d.bValidateLoadedSettings(strError))
        std::abort();
    return 0;
}
