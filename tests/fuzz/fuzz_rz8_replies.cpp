// libs: vantor_rz8 vantor_devices_common vantor_model vantor_core
// Arbitrary bytes as a datagram from an RZ8 unit: every device-level frame goes to the reply handler
// (device information, status and meters, presets in use, name records, preset sections, presets
// stored, deleted and renamed, group and link records, slots in use and cleared, I/O names, security
// settings, network input names and labels, the device record, firmware images, the event log and
// the diagnostics, the clock and display flash, the wall-remote file and its page changes). No
// handler may read outside its frame, and the device's records must stay inside their bounds:
// presets in use 0 or 1, the active preset a real one, the device name inside its field, the load
// counter never past a total it has reached, every settings image one that the system file's checks
// take, the diagnostic lists and failover sources inside their bounds, a remote file read-back never
// larger than a remote file, and an event log reply queueing no more block reads than the unit's
// flash holds. After the datagram a system holding the device is saved and opens again as it was
// (FuzzSystemRoundTrip.h).
//
// The first two bytes set the scene: byte 0 bit 0 a load running, bit 1 the panel shown, bits 2-4
// its view, bits 5-7 the firmware; byte 1 the model. The rest is the datagram.
#include "FuzzModelValid.h"
#include "FuzzRZ8Device.h"
#include "FuzzSystemRoundTrip.h"
#include "core/DeviceLink.h"
#include "core/FrameWalker.h"
#include "devices/common/RemoteFileTransfer.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Panel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

class CFuzzRZ8Panel : public IRZ8Panel
{
public:
    CBaseControlPanel* pcGetBasePanel() override { return nullptr; }
    bool bIsShown() const override { return m_bShown; }
    void vSetView(int32_t n) override { m_nView = n; }
    int32_t nGetView() const override { return m_nView; }
    void vSelectChannel(uint32_t c) override { m_ulSelected = c; }
    uint32_t ulGetSelectedChannel() const override { return m_ulSelected; }
    int32_t nGetChannelSubPage() const override { return 7; }
    int32_t nGetEditedChannel() const override { return 2; }

    bool m_bShown = false;
    int32_t m_nView = 0;
    uint32_t m_ulSelected = 2;
};

const int32_t s_alRZ8Models[8] = {319, 600, 601, 602, 611, 612, 600, 601};
const uint32_t s_aulRZ8Firmware[8] = {0, 100609, 100611, 10100850, 10200949, 10200950, 10200850, 20000000};

void vCheckRZ8(CRZ8Device& d, const CFrameView& f)
{
    for (uint8_t ucUsed : d.m_ucPresetInUse)
        if (ucUsed > 1)
            std::abort();
    if (d.m_cDeviceInfo.ulGetActivePreset() > RZ8_PRESET_SLOTS)
        std::abort();
    if (d.m_strName.m_strString.size() > 50)
        std::abort();
    if (d.m_bBulkLoad && d.m_ulLoadReceived > d.m_ulLoadExpected)
        std::abort();
    fuzzvalid::vCheckSettingsValid(d, fuzzvalid::fnAfterFrame(f));
    for (const std::vector<int32_t>* pvec : {&d.m_alTemperatures, &d.m_alFanSpeeds, &d.m_alSupplyValues})
        if (pvec->size() > RZ8_STATUS_VALUES_MAX)
            std::abort();
    for (uint8_t ucSource : d.m_ucActiveFailoverSource)
        if (ucSource >= RZ8_FAILOVER_SOURCES && ucSource != 255)
            std::abort();
    if (d.m_cRemoteFile.m_cInfo.m_lSize > int32_t(CRZ8Device::RZ8_REMOTE_FILE_MAX_SIZE) &&
        d.cGetRemoteFileTransfer().bIsFetching())
        std::abort();
}

size_t nQueued(CRZ8Device& d)
{
    std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
    return d.m_pcLink->m_vecQueue.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The handlers' diagnostic lines would cost more than the parsing.
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;

    // One device per model slot, kept between inputs (a device holds thousands of objects); the
    // state that steers the handlers is set afresh each time.
    static const uint8_t s_aucMAC[6] = {0x02, 0x56, 0x53, 0x00, 0x00, 0x08};
    // Never destroyed: the devices would outlive the life-token table their destructors write to.
    static auto* const s_apcDevices = new std::unique_ptr<CRZ8Device>[8];
    std::unique_ptr<CRZ8Device>& pcDevice = s_apcDevices[data[1] & 7];
    if (!pcDevice)
    {
        pcDevice =
            std::make_unique<CRZ8Device>(nullptr, s_alRZ8Models[data[1] & 7], 1, CXPString("fuzz"), s_aucMAC);
        pcDevice->m_pControlPanel = std::make_unique<CFuzzRZ8Panel>();
    }
    const uint8_t ucScene = data[0];
    auto* pPanel = static_cast<CFuzzRZ8Panel*>(pcDevice->m_pControlPanel.get());
    pPanel->m_bShown = (ucScene & 2) != 0;
    static const int32_t s_alViews[8] = {0, 1, 2, 3, 4, 5, 65, 143};
    pPanel->m_nView = s_alViews[(ucScene >> 2) & 7];
    pcDevice->m_cDeviceInfo.m_ulFirmwareVersion = s_aulRZ8Firmware[(ucScene >> 5) & 7];
    pcDevice->m_bBulkLoad = (ucScene & 1) != 0;
    pcDevice->m_ulLoadExpected = 6;
    pcDevice->m_ulLoadReceived = 0;
    pcDevice->m_ulNetSectionsExpected = 4;
    pcDevice->m_ulNetSectionsReceived = 0;

    // The datagram in a buffer of exactly its size, so that any read past a frame is caught.
    const size_t n = size - 2;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[n ? n : 1]);
    std::memcpy(copy.get(), data + 2, n);

    CFrameWalker walker(copy.get(), n, pcDevice->ulGetMaxChannels());
    CFrameView frame;
    while (walker.bNext(frame))
    {
        if (frame.lChannel != -1)
            continue;
        // Each frame in a record of exactly its length, as the link builds it.
        std::unique_ptr<uint8_t[]> payload(new uint8_t[frame.ulLength ? frame.ulLength : 1]);
        std::memcpy(payload.get(), frame.pchPayload, frame.ulLength);
        const size_t nBefore = nQueued(*pcDevice);
        // Gain and mute reports reach the device from the core's own port handling.
        if (frame.lMethod == 136 || frame.lMethod == 139)
            pcDevice->vHandleControlPanelRequest(frame.lMethod, frame.ulLength,
                                                 frame.ulLength ? payload.get() : nullptr);
        pcDevice->vHandleDeviceMessage(frame.lMethod, frame.ulLength,
                                       frame.ulLength ? payload.get() : nullptr);
        vCheckRZ8(*pcDevice, frame);
        if (frame.lMethod == 211 &&
            nQueued(*pcDevice) - nBefore >
                CRZ8Device::RZ8_EVENT_LOG_SECTORS * CRZ8Device::RZ8_EVENT_LOG_BLOCKS_PER_SECTOR)
            std::abort();
    }
    // What the unit reported is saved with the system and opens again.
    fuzzroundtrip::vCheckSavesAndReopens(*pcDevice, [&] { return pcFreshRZ8Device(*pcDevice); });
    pcDevice->vClearQueue();
    return 0;
}
