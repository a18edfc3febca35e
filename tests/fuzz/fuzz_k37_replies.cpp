// libs: vantor_k37 vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as a datagram from a K37 device: every frame goes to the device-level or channel
// handler. No handler may read outside its frame, and the device's records must stay inside their
// bounds: preset slots only 0-29 used and 0 or 1, the active preset a real one, the read-back flags
// clear after each frame, and every settings image one that the system file's reader takes; after
// the datagram a system holding the device is saved and opens again as it was (FuzzSystemRoundTrip.h).
//
// The first two bytes set the scene: byte 0 bit 0 a firmware transfer running, bit 1 the panel
// shown, bits 2-4 its view, bits 5-7 old firmware; byte 1 the model. The rest is the datagram.
#include "FuzzSystemRoundTrip.h"
#include "FuzzDeviceFrames.h"
#include "FuzzModelValid.h"
#include "core/FrameWalker.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37Panel.h"
#include "devices/k37/K37UIServices.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

class CFuzzPanel : public IK37Panel
{
public:
    CBaseControlPanel* pcGetBasePanel() override { return nullptr; }
    bool bIsShown() const override { return m_bShown; }
    void vSetView(int32_t n) override { m_nView = n; }
    int32_t nGetView() const override { return m_nView; }
    void vSetOverviewMode(uint32_t) override {}
    uint32_t ulGetOverviewMode() const override { return 8; }
    void vSelectChannel(uint32_t c) override { m_ulSelected = c; }
    uint32_t ulGetSelectedChannel() const override { return m_ulSelected; }
    void vSetSampleRate(uint32_t) override {}
    void vInvalidateEQGraphs() override {}
    void vInvalidateMatrixEQGraph() override {}
    void vInvalidateCompressorGraphs() override {}
    void vShowEQBandCurves(bool) override {}
    void vBeginPresetRename() override {}

    bool m_bShown = false;
    int32_t m_nView = 0;
    uint32_t m_ulSelected = 6;
};

class CFuzzUI : public IK37UIServices
{
public:
    IK37Panel* pcCreateControlPanel(CDevice&, CCore*) override { return new CFuzzPanel(); }
    bool bSetProgressDialogValue(CDevice&, int32_t n) override
    {
        if (n < 0 || n > 10000)
            std::abort();
        return true;
    }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return true; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return true; }
};

const int32_t s_alModels[8] = {201, 202, 206, 210, 216, 224, 239, 243};

void vCheck(CK37Device& d)
{
    for (uint32_t k = 0; k < K37_PRESET_SLOTS; ++k)
        if (d.m_ucPresetUsed[k] > 1 || (k >= K37_NUM_PRESETS && d.m_ucPresetUsed[k] != 0))
            std::abort();
    if (d.nGetActivePreset() >= static_cast<int32_t>(K37_NUM_PRESETS))
        std::abort();
    if (d.m_bApplyingReadBack || d.m_bKeepRoutingMode)
        std::abort();
    if (d.m_strName.m_strString.size() > K37_DEVICE_NAME_MAX)
        std::abort();
    // Whatever a unit reports, the device stays one that a saved system file can hold.
    CXPString strError;
    if (!d.bValidateLoadedSettings(strError))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static CFuzzUI s_cUI;
    pcSetK37UIServices(&s_cUI);
    // The handlers' diagnostic lines would cost more than the parsing.
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;

    // One device per model, kept between inputs (building one costs thousands of objects); the
    // state that steers the handlers is set afresh each time.
    static const uint8_t s_aucMAC[6] = {0x02, 0x56, 0x53, 0x00, 0x00, 0x21}; // the seeds' wall-remote entries
    // Never destroyed: the devices would outlive the life-token table their destructors write to.
    static auto* const s_apcDevices = new std::unique_ptr<CK37Device>[8];
    std::unique_ptr<CK37Device>& pcDevice = s_apcDevices[data[1] & 7];
    if (!pcDevice)
        pcDevice =
            std::make_unique<CK37Device>(nullptr, s_alModels[data[1] & 7], 1, CXPString("fuzz"), s_aucMAC);
    const uint8_t ucScene = data[0];
    pcDevice->m_bFirmwareLoading = (ucScene & 1) != 0;
    if (auto* pPanel = static_cast<CFuzzPanel*>(pcDevice->pcGetPanel()))
    {
        pPanel->m_bShown = (ucScene & 2) != 0;
        pPanel->m_nView = (ucScene >> 2) & 7;
    }
    pcDevice->m_sDeviceInfo.m_ulFirmwareVersion = (ucScene & 0xE0) ? 500000 : 600372;
    std::memset(pcDevice->m_ucPresetUsed, 0, sizeof pcDevice->m_ucPresetUsed);
    pcDevice->m_ucPresetUsed[1] = 1;
    pcDevice->m_sDeviceInfo.m_ucPresetFlags = 0;
    pcDevice->m_ulNetSectionsExpected = 4;
    pcDevice->m_ulNetSectionsReceived = 0;
    pcDevice->m_cHostDataFile.vClear();
    pcDevice->m_bBulkLoad = true;
    pcDevice->m_ulLoadExpected = 8;
    pcDevice->m_ulLoadReceived = 0;

    vForEachFuzzedFrame(data, size, pcDevice->ulGetMaxChannels(),
                        [&](const CFrameView& frame, CCommsMessage& cMessage)
                        {
                            if (frame.lChannel == -1 || frame.lChannel == -5)
                                pcDevice->vHandleDeviceMessage(frame.lMethod, frame.ulLength,
                                                               cMessage.pchGetPayload());
                            else if (frame.lChannel >= 0)
                                (void)pcDevice->bHandleChannelMessage(&cMessage, frame.ulLength);
                            vCheck(*pcDevice);
                            fuzzvalid::vCheckObjectsValid(*pcDevice, frame);
                        });
    // What the unit reported is saved with the system and opens again.
    fuzzroundtrip::vCheckSavesAndReopens(
        *pcDevice,
        [&] { return std::make_unique<CK37Device>(nullptr, s_alModels[data[1] & 7], 1, CXPString("fuzz")); });
    pcDevice->vClearQueue();
    return 0;
}
