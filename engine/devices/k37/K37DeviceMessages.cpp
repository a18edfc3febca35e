// Device-level frames (channel -1) of a K37 device: replies to the program's requests,
// acknowledgements, the firmware transfer and the reports the device sends by itself. Runs on the
// comms thread under the device's comms mutex.
//
// Every reply is checked against its layout before a byte of it is read; an acknowledgement
// (4 bytes holding 2222) is never read as data; indexes and counts from the device are bounded by
// the records they address. A refused reply is reported on standard output and changes nothing.

#include "devices/k37/K37Device.h"

#include "devices/common/DeviceInfoReply.h"
#include "foundation/ByteOrder.h"

#include "core/Core.h"
#include "devices/common/FirmwareBlockTransfer.h"
#include "devices/common/MatchedRequestKeep.h"
#include "devices/common/MeterStatusBatch.h"
#include "devices/common/SettingsSync.h"
#include "devices/k37/K37Panel.h"
#include "devices/k37/K37ReportCheck.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

constexpr uint32_t DEVICE_INFO_REPLY_SIZE = 8 + K37_DEVICE_INFO_SIZE; // 92
// Words from 0 are four per input: level, dynamics and the equalizer bands. From 24 there is one
// limiter word per output, from 32 one level word per output, and from 40 two equalizer words per
// output.
constexpr uint32_t STATUS_METERS_SIZE = 56 * 4;                       // words 0-55
constexpr uint32_t STATUS_WORD_SIZE = 57 * 4;                         // word 56 as well
constexpr uint32_t MEMORY_INFO_REPLY_SIZE = 8 + K37_MEMORY_INFO_SIZE; // 264

// The whole reply to a section request: its head and the section it names (the head alone for a
// section beyond the table).
uint32_t ulSectionReplySize(uint32_t ulLength, const uint8_t* p)
{
    // Without a whole head the section number cannot be read, so the head size stands as the
    // minimum, which such a payload does not reach.
    if (ulLength < K37_SECTION_HEAD_SIZE || !p)
        return K37_SECTION_HEAD_SIZE;
    const int32_t lSection = lGet32(p + 4);
    if (lSection < 0 || lSection >= static_cast<int32_t>(K37_NUM_SECTIONS))
        return K37_SECTION_HEAD_SIZE;
    // The section number came from the device, so it is used for the size lookup only after the
    // range check above.
    return K37_SECTION_HEAD_SIZE + CK37ProcObjSet::ulGetSectionSize(lSection);
}
constexpr uint32_t REMOTE_VALUES_OFFSET = 16;
// A mute takes one byte per channel and per matrix point, where the gains table takes four.
constexpr uint32_t REMOTE_MUTES_SIZE = REMOTE_VALUES_OFFSET + K37_NUM_CHANNELS + K37_MATRIX_GAINS;

void vRefuse(int32_t ulMethod, const char* pszWhy, uint32_t ulLength)
{
    std::printf("K37 reply %d refused: %s (payload %u bytes)\n", ulMethod, pszWhy, ulLength);
}

// Meter word to hundredths of dB against the full-scale value; silence is the lowest level.
int32_t lMeterLevel(uint32_t ulWord, double dFullScale)
{
    return CMeterStatusBatch::lMeterLevel(ulWord, dFullScale);
}

// These are 2^23 and 2^24. Level and dynamics words are measured against the first, limiter and
// equalizer words against the second.
constexpr double FULL_SCALE_23 = 8388608.0;
constexpr double FULL_SCALE_24 = 16777216.0;

// Prepares a level word for conversion. The no-signal value has to be tested before masking,
// because the mask would turn it into 0x3FFFFFFF, a very high level. The mask drops the top two
// bits: 0xC0000010 becomes 0x10.
uint32_t ulLevelWord(uint32_t ulWord, bool bMask)
{
    if (ulWord == 0xFFFFFFFFu)
        return 0; // no signal
    return bMask ? (ulWord & 0x3FFFFFFFu) : ulWord;
}

} // namespace

// ---- Dispatch ---------------------------------------------------------------------------------------

void CK37Device::vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    // A null payload counts as empty, so the length checks further on also guard the pointer.
    if (!p)
        ulLength = 0;
    // The length test comes first so that four bytes are known to exist before they are read. Four
    // bytes with another value are data, such as a preset number.
    const bool bAck = ulLength == 4 && lGet32(p) == DEVICE_ACK_VALUE;

    switch (ulMethod)
    {
    case K37_START_FIRMWARE_LOAD:
    case K37_SEND_FIRMWARE_BLOCK:
    case K37_END_FIRMWARE_LOAD:
    case K37_FIRMWARE_LOAD_ERROR:
        m_pcFirmwareTransfer->vHandleReply(ulMethod, ulLength, p, bAck);
        return;
    case K37_DEVICE_INFO:
        if (bAck)
            return; // no information in an acknowledgement
        vHandleDeviceInfo(ulLength, p);
        return;
    case K37_STATUS_METERS:
        if (!bAck)
            vHandleStatus(ulLength, p);
        return;
    case K37_RECALL_PRESET:
        if (bAck)
        {
            std::printf("K37 Message %d ACKed\n", ulMethod);
        }
        else if (ulLength < 4)
        {
            vRefuse(ulMethod, "too short", ulLength);
        }
        else
        {
            // A recall on the unit's side: no answer to a recall of ours waiting for its acknowledgement.
            bKeepRequestPastUnitReport(*this);
            // Counted from zero here, so 0 is the first preset. Memory records count differently:
            // there 0 means the current settings and 1 the first preset.
            const int32_t lPreset = lGet32(p);
            if (lPreset < 0 || lPreset >= static_cast<int32_t>(K37_NUM_PRESETS))
                vRefuse(ulMethod, "no such preset", ulLength);
            else
                vApplyPresetRecall(static_cast<uint32_t>(lPreset));
        }
        return;
    case K37_GET_PRESET_USED:
        if (!bAck)
            vHandlePresetUsed(ulLength, p);
        return;
    case K37_GET_MEMORY_INFO:
        // A record of another preset than the one asked for (a late second answer), or one cut
        // short, leaves the request to go again; the unit's return code answers it.
        if (ulLength != 4 && bKeepRequestUnlessItemAnswered(*this, ulLength, p, 1, MEMORY_INFO_REPLY_SIZE))
            return;
        // An acknowledgement would name slot 2222.
        if (!bAck)
            vHandleMemoryInfo(ulLength, p);
        return;
    case K37_GET_SECTION:
        // A section of another preset or section than the one asked for (a late second answer), or
        // one cut short, leaves the request to go again and counts for nothing.
        if (ulLength != 4 &&
            bKeepRequestUnlessItemAnswered(*this, ulLength, p, 2, ulSectionReplySize(ulLength, p)))
            return;
        // A four-byte return code other than the acknowledgement goes in as well and is refused
        // there as too short; the count below still takes place.
        if (!bAck)
            vHandleSection(ulLength, p);
        // Every answer to a section request counts, so that a load always ends.
        m_pcSettingsTransfer->cSync().vCountLoadReply();
        return;
    case K37_SET_SECTION:
        vHandleSectionAck(ulLength, p, bAck);
        return;
    case K37_GET_CALIBRATION:
        // This record starts at byte 0 of the payload, without the 8 bytes that precede the device
        // and memory records.
        if (ulLength < K37_CALIBRATION_INFO_SIZE)
            vRefuse(ulMethod, "too short", ulLength);
        else
            m_sCalibrationInfo.vFromBytes(p);
        return;
    case K37_SET_CAL_INFO:
        if (ulLength >= 4)
            std::printf("SET_CAL_INFO retval = %d\n", lGet32(p));
        return;
    case K37_SET_AES_SETUP:
        if (bAck)
        {
            std::printf("K37 Message %d ACKed\n", ulMethod);
        }
        else if (ulLength >= 4)
        {
            // The value arrives as a 32-bit word, but the record has one byte for it, so the low
            // byte is kept.
            m_sDeviceInfo.m_ucAESSetup = static_cast<uint8_t>(ulGet32(p) & 0xFF);
            std::printf("New AES setup = %X\n", m_sDeviceInfo.m_ucAESSetup);
            if (m_pcControlPanel && m_pcControlPanel->nGetView() == 4)
                vRefreshPanelView();
        }
        return;
    case K37_SET_LOCK_CODE:
        if (bAck)
        {
            std::printf("K37 Message %d ACKed\n", ulMethod);
        }
        else if (ulLength >= 4)
        {
            // PIN and panel options share the word and are stored together. The trace splits them:
            // 0x000104D2 prints as code 1234, mode 1.
            m_sDeviceInfo.m_ulLockCode = ulGet32(p);
            std::printf("New lock code = %d, mode = %d\n", m_sDeviceInfo.m_ulLockCode & 0xFFFF,
                        m_sDeviceInfo.m_ulLockCode >> 16);
            if (m_pcControlPanel && m_pcControlPanel->nGetView() == 4)
                vRefreshPanelView();
        }
        return;
    case K37_SET_NEW_XOVER:
        // Neither the payload nor the acknowledgement flag is looked at: the arrival of the
        // message is enough to start reading back.
        vHandleNewCrossover();
        return;
    case K37_REMOTE_PAGE_CHANGE:
        if (!bAck)
            vHandlePageChange(ulLength, p);
        return;
    case K37_CONTROL_PANEL_GET_GAINS:
        if (!bAck)
            vHandleRemoteGains(ulLength, p);
        return;
    case K37_CONTROL_PANEL_GET_MUTES:
        if (!bAck)
            vHandleRemoteMutes(ulLength, p);
        return;
    case 112:
    case 113:
    case 114:
    case 116:
    case 117:
    case 121:
    case 122:
    case 123:
    case 124:
    case 125:
    case 127:
    case 133:
    case 134:
    case 148:
        // For these methods an acknowledgement is traced and any other payload is dropped without
        // a message.
        if (bAck)
            std::printf("K37 Message %d ACKed\n", ulMethod);
        return;
    default:
        return; // 105-110, 137, 138, 140-147 and everything above 148
    }
}

// Sets the panel to the view it already has and then posts the redraw as a message, because this
// code runs on the comms thread. Does nothing while no panel exists, so handlers may call it
// without a test of their own.
void CK37Device::vRefreshPanelView()
{
    if (!m_pcControlPanel)
        return;
    m_pcControlPanel->vSetView(m_pcControlPanel->nGetView());
    PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcGetControlPanel()), 0);
}

// The way into the model for the gains and mutes that the wall-remote handlers below decode. Those
// handlers check channel numbers and table bounds but leave the value itself to the range check
// here. Without a core the value is dropped.
void CK37Device::vExecuteReported(const CParamValue& cValue)
{
    // A value out of its range never enters the model: the saved system would not open again.
    if (!bIsK37ReportedValueValid(*this, cValue))
    {
        const ParamRef& r = cValue.m_cParamRef;
        std::printf("K37 report refused: channel %d object %d method %d value %d out of range\n", r.ulChIdx,
                    r.ulObj, r.ulMthd, cValue.lValue);
        return;
    }
    if (CCore* pcCore = pcGetCore())
    {
        std::vector<CXPRect> vecRects;
        pcCore->ulExecuteReportedValue(*this, cValue, &vecRects, EXECUTE_DEVICE_REPORT);
    }
}

// Tells whether levels are worth converting for this device's own panel. The panel must exist, be
// shown and stand on view 0 or 5; vHandleStatus adds the system monitor as a second reason.
bool CK37Device::bIsMeterViewShown() const
{
    if (!m_pcControlPanel || !m_pcControlPanel->bIsShown())
        return false;
    const int32_t nView = m_pcControlPanel->nGetView();
    return nView == 0 || nView == 5;
}

// ---- Device information ---------------------------------------------------------------------------

void CK37Device::vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < DEVICE_INFO_REPLY_SIZE)
    {
        vRefuse(K37_DEVICE_INFO, "too short", ulLength);
        return;
    }
    if (CDeviceInfoReply::bRefuseOtherModel(*this, "K37", p, ulLength))
        return;
    // Decoded into a local record first, so that a reply refused for its sample rate leaves the
    // stored information as it was.
    K37DeviceInfo sInfo;
    sInfo.vFromBytes(p + 8);
    if (sInfo.m_ulSampleRate != 48000 && sInfo.m_ulSampleRate != 96000)
    {
        vRefuse(K37_DEVICE_INFO, "unknown sample rate", ulLength);
        return;
    }
    // A preset number out of range does not refuse the reply; only the flags byte is cleared. Bit
    // 7 goes with it, since a changed mark means nothing without a preset: with 30 presets, 0xA5
    // holds number 37 and becomes 0.
    if ((sInfo.m_ucPresetFlags & 0x7F) > K37_NUM_PRESETS)
    {
        std::printf("K37 device information: active preset %d dropped\n", sInfo.m_ucPresetFlags & 0x7F);
        sInfo.m_ucPresetFlags = 0;
    }

    // Has to be taken before the record is replaced, because the steps below compare the old rate
    // with the new one.
    const uint32_t ulOldRate = m_sDeviceInfo.m_ulSampleRate;
    m_sDeviceInfo = sInfo;
    // The field may be full with no terminator: the name ends at 49 bytes.
    vKeepDeviceName(m_sDeviceInfo.strGetName());

    CCore* pcCore = pcGetCore();
    CDeviceInfoReply::vFollowSampleRate(m_pcControlPanel.get(), ulOldRate, m_sDeviceInfo.m_ulSampleRate);
    if (m_sDeviceInfo.m_ulSampleRate != ulOldRate && m_pcControlPanel)
        PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcGetControlPanel()), 0);
    uint32_t aulVersion[4];
    vSplitFirmwareVersion(m_sDeviceInfo.m_ulFirmwareVersion, aulVersion);
    std::printf("Got RZ5 device info, firmware version %u.%u.%u.%u\n", aulVersion[0], aulVersion[1],
                aulVersion[2], aulVersion[3]);
    // The program's global mute wins over the unit's. Any nonzero word counts as muted, and the
    // state is sent only when the two differ, so a unit that agrees gets no extra message.
    if (pcCore && (m_sDeviceInfo.m_ulGlobalMute != 0) != pcCore->m_bGlobalMute)
        vSendGlobalMute(pcCore->m_bGlobalMute);
    PostUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
    PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    vRefreshPanelView();
}

// ---- Status and meters ----------------------------------------------------------------------------

void CK37Device::vHandleStatus(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < STATUS_METERS_SIZE)
    {
        vRefuse(K37_STATUS_METERS, "too short", ulLength);
        return;
    }
    // The reader does no bounds check of its own. The length test above covers words 0 to 55; word
    // 56 needs the separate test further down.
    const auto w = [p](uint32_t i) { return ulGet32(p + 4 * i); };
    CCore* pcCore = pcGetCore();
    const bool bSysMon = pcCore && pcCore->bIsMainPanel(SIDE_PANEL_SYSMON);
    // The system monitor needs levels even while this device's panel is hidden, so either of the
    // two is enough.
    const bool bLevels = bSysMon || bIsMeterViewShown();
    const bool bShown = m_pcControlPanel && m_pcControlPanel->bIsShown();
    // With no panel shown, the view is -1 and the selected channel is K37_NUM_CHANNELS. Neither
    // matches a real view or channel, so the tests in the loops fail by themselves.
    const int32_t nView = bShown ? m_pcControlPanel->nGetView() : -1;
    const uint32_t ulSelected = bShown ? m_pcControlPanel->ulGetSelectedChannel() : K37_NUM_CHANNELS;
    // The counts come from the device object; the cap keeps the word indexes inside the fixed
    // layout of the message.
    const uint32_t ulInputs = std::min(ulGetNumInputs(), K37_NUM_INPUTS);
    const uint32_t ulOutputs = std::min(ulGetNumOutputs(), K37_NUM_OUTPUTS);

    CMeterStatusBatch cMeters(m_ulDeviceId);
    for (uint32_t i = 0; i < ulInputs; ++i)
    {
        const int32_t c = static_cast<int32_t>(i);
        if (bLevels)
        {
            const int32_t lLevel = lMeterLevel(ulLevelWord(w(4 * i), true), FULL_SCALE_23);
            // Input levels are raised by 76 hundredths of a dB, so -2000 becomes -1924, while
            // output levels are lowered by the same amount. The sum is formed unsigned because
            // signed overflow is undefined.
            cMeters.vAddLevel(c, K37_OBJ_LEVEL_METER, 0,
                              static_cast<int32_t>(static_cast<uint32_t>(lLevel) + 76u));
        }
        if (bShown && nView == 0)
            cMeters.vAddLevel(c, K37_OBJ_DYNAMICS_METER, 0, lMeterLevel(w(4 * i + 1), FULL_SCALE_23));
        // Equalizer meters are sent for the selected channel alone, and only in view 2. The bands
        // follow the level and dynamics words, so band 1 of input 3 is word 4 * 3 + 2 + 1 = 15.
        if (bShown && nView == 2 && ulSelected == i)
            for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
                cMeters.vAddLevel(c, K37_OBJ_DYN_EQ_METER, static_cast<int32_t>(b),
                                  lMeterLevel(w(4 * i + 2 + b), FULL_SCALE_24));
    }
    for (uint32_t k = 0; k < ulOutputs; ++k)
    {
        // Outputs are numbered after the inputs in the channel list, while their meter words count
        // from the first output.
        const int32_t c = static_cast<int32_t>(K37_NUM_INPUTS + k);
        if (bLevels)
        {
            int32_t lLevel = lMeterLevel(ulLevelWord(w(32 + k), false), FULL_SCALE_23);
            // INT32_MIN stands for silence and has to stay as it is: taking 76 from it would
            // overflow. Other levels shift, for example from -1000 to -1076.
            if (lLevel != INT32_MIN)
                lLevel -= 76;
            cMeters.vAddLevel(c, K37_OBJ_LEVEL_METER, 0, lLevel);
            cMeters.vAddLevel(c, K37_OBJ_LIMITER_METER, 0, lMeterLevel(w(24 + k), FULL_SCALE_24));
        }
        // The selection is a channel number, so the inputs are added before comparing. Band 1 of
        // output 3 is word 40 + 2 * 3 + 1 = 47.
        if (bShown && nView == 2 && ulSelected == K37_NUM_INPUTS + k)
            for (uint32_t b = 0; b < K37_DEQ_BANDS; ++b)
                cMeters.vAddLevel(c, K37_OBJ_DYN_EQ_METER, static_cast<int32_t>(b),
                                  lMeterLevel(w(40 + 2 * k + b), FULL_SCALE_24));
    }

    // Word 56 is optional, so a shorter status message is still accepted for its meters. Comparing
    // with the stored value avoids a redraw on every message; view 4 is redrawn only when the word
    // has changed.
    if (ulLength >= STATUS_WORD_SIZE && w(56) != m_ulStatusWord)
    {
        m_ulStatusWord = w(56);
        if (bShown && nView == 4)
            PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2, reinterpret_cast<uintptr_t>(pcGetControlPanel()),
                          0);
    }

    cMeters.bPost(pcCore);
    if (bSysMon)
        PostUIMessage(pcCore, UIMSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(this), 0);
}

// ---- Presets: used flags, memory records, sections --------------------------------------------------

void CK37Device::vHandlePresetUsed(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuse(K37_GET_PRESET_USED, "too short", ulLength);
        return;
    }
    const int32_t lCount = lGet32(p);
    // Tested while still signed: as an unsigned number, -1 would be 4294967295 and pass below as a
    // large count cut to the slots.
    if (lCount < 0)
    {
        vRefuse(K37_GET_PRESET_USED, "negative count", ulLength);
        return;
    }
    // The count is bounded by the slots and by the bytes that arrived.
    const uint32_t ulCount = std::min({static_cast<uint32_t>(lCount), K37_PRESET_SLOTS, ulLength - 4});
    if (ulCount != static_cast<uint32_t>(lCount))
        std::printf("K37 preset used flags: count %d cut to %u\n", lCount, ulCount);

    if (!bFirmwareSupportsLockedPresets())
        m_cCurrentSettings.vClearLockFlags();
    // Any nonzero byte counts as used, and slots beyond the real presets are forced to 0. Flags
    // past the received count keep their earlier values, and the loop below goes by those too.
    for (uint32_t k = 0; k < ulCount; ++k)
        m_ucPresetUsed[k] = (k < K37_NUM_PRESETS && p[4 + k] != 0) ? 1 : 0;

    uint32_t ulQueued = 0;
    for (uint32_t k = 0; k < K37_NUM_PRESETS; ++k)
    {
        if (!m_ucPresetUsed[k])
            continue;
        // The index is one higher than the slot because 0 asks for the current settings. Each
        // answer then makes vHandleMemoryInfo request the sections of that preset.
        m_pcSettingsTransfer->vQueueRequest(-1, 0, K37_GET_MEMORY_INFO, static_cast<int32_t>(k + 1), true);
        ++ulQueued;
    }
    // The load is measured in section replies, not memory records: three used presets make 3 *
    // K37_NUM_SECTIONS. With nothing queued no load begins, as no reply would come to end it.
    if (ulQueued > 0)
        m_pcSettingsTransfer->cSync().vBeginLoad(K37_NUM_SECTIONS * ulQueued);
}

// Takes the memory record of the current settings (index 0) or of a preset (index 1 and up). A
// preset's record is the middle step of a load: vHandlePresetUsed asked for it, and its arrival
// queues the requests whose answers go to vHandleSection.
void CK37Device::vHandleMemoryInfo(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < MEMORY_INFO_REPLY_SIZE)
    {
        vRefuse(K37_GET_MEMORY_INFO, "too short", ulLength);
        return;
    }
    const int32_t lIndex = lGet32(p);
    // The upper bound is included because preset indexes start at 1: with 30 presets, 30 is the
    // last valid index and lands in array element 29.
    if (lIndex < 0 || lIndex > static_cast<int32_t>(K37_NUM_PRESETS))
    {
        vRefuse(K37_GET_MEMORY_INFO, "no such settings index", ulLength);
        return;
    }

    if (lIndex == 0)
    {
        // The old mode is saved before the record is overwritten, since a changed routing mode is
        // what calls for a panel refresh here.
        const uint8_t ucOldMode = m_sCurrentMemoryInfo.ucRoutingMode;
        m_sCurrentMemoryInfo.vFromBytes(p + 8);
        if (m_sCurrentMemoryInfo.ucRoutingMode != ucOldMode)
            vRefreshPanelView();
        return;
    }

    const uint32_t n = static_cast<uint32_t>(lIndex);
    K37DeviceMemoryInfo& sRecord = m_sPresetMemoryInfo[n - 1];
    sRecord.vFromBytes(p + 8);
    std::printf("Preset %d, recall flags = %x, MemVersion=%d\n", lIndex, sRecord.ulRecallFlags,
                sRecord.ucMemVersion);
    for (int32_t lSection = 0; lSection < static_cast<int32_t>(K37_NUM_SECTIONS); ++lSection)
    {
        uint8_t chPayload[8] = {};
        const uint32_t ulPreset = n - 1;
        for (int b = 0; b < 4; ++b)
        {
            // Both numbers are written low byte first, whatever the byte order of the host. The
            // preset counts from zero again: preset index 6 and section 2 give 05 00 00 00 02 00
            // 00 00.
            chPayload[b] = static_cast<uint8_t>(ulPreset >> (8 * b));
            chPayload[4 + b] = static_cast<uint8_t>(static_cast<uint32_t>(lSection) >> (8 * b));
        }
        auto* pMessage = new CCommsMessage();
        pMessage->vSetMessage(-1, 0, K37_GET_SECTION, sizeof chPayload, chPayload, true);
        // The requests of this loop share channel, object and method and differ only in payload.
        // The flag is set before the message is handed to the queue, and the message is not
        // touched afterwards.
        pMessage->m_bNoRepeatCheck = true;
        vAddCommsMessage(pMessage);
    }
    if (m_pcControlPanel && m_pcControlPanel->nGetView() == 3)
        vRefreshPanelView();
}

// Stores one section in the image of its preset; the current settings are not touched. The section
// number is checked before its size is looked up, and the preset number before it indexes the
// images. A refusal here does not hold up a load, because the dispatcher counts the reply after
// this returns.
void CK37Device::vHandleSection(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < K37_SECTION_HEAD_SIZE)
    {
        vRefuse(K37_GET_SECTION, "too short", ulLength);
        return;
    }
    const int32_t lPreset = lGet32(p);
    const int32_t lSection = lGet32(p + 4);
    const int32_t lDataLength = lGet32(p + 8);
    if (lSection < 0 || lSection >= static_cast<int32_t>(K37_NUM_SECTIONS))
    {
        vRefuse(K37_GET_SECTION, "no such section", ulLength); // not a section of ours
        return;
    }
    if (lPreset < 0 || lPreset >= static_cast<int32_t>(K37_NUM_PRESETS))
    {
        vRefuse(K37_GET_SECTION, "no such preset", ulLength);
        return;
    }
    const uint32_t ulSize = CK37ProcObjSet::ulGetSectionSize(lSection);
    // Both the announced length and the bytes that really arrived must cover the section; more
    // than needed is accepted. For a section of 100 bytes, 100 announced with 90 present is
    // refused. A negative length fails the signed comparison, and the subtraction cannot wrap
    // because the head was checked above.
    if (lDataLength < static_cast<int32_t>(ulSize) || ulLength - K37_SECTION_HEAD_SIZE < ulSize)
    {
        vRefuse(K37_GET_SECTION, "section cut short", ulLength);
        return;
    }
    CK37ProcObjSet& cImage = m_cPresetSettings[lPreset];
    if (!cImage.bUnpackSection(lSection, p + K37_SECTION_HEAD_SIZE, ulLength - K37_SECTION_HEAD_SIZE))
    {
        vRefuse(K37_GET_SECTION, "values out of range", ulLength);
        return;
    }
    // Runs after the unpacking, so that lock flags set by this section are cleared as well on
    // firmware without locked presets.
    if (lSection == K37_SECTION_OUTPUT_DYNAMICS && !bFirmwareSupportsLockedPresets())
        cImage.vClearLockFlags();
}

// Counts one reply of a settings send, whether it is an acknowledgement or data. The function
// passed along receives the progress in percent and only prints it; -1 stands for a preset or
// section that the reply does not name.
void CK37Device::vHandleSectionAck(uint32_t ulLength, const uint8_t* p, bool bAck)
{
    m_pcSettingsTransfer->cSync().vCountSendReply(
        [&](uint32_t ulPercent)
        {
            // An acknowledgement names no section; a data reply echoes the section head.
            const bool bHead = !bAck && ulLength >= 8;
            std::printf("Set preset data block %d, %d - %d\n", bHead ? lGet32(p) : -1,
                        bHead ? lGet32(p + 4) : -1, static_cast<int32_t>(ulPercent));
        });
}

// Reads the state back from the unit instead of taking it from the message. Index 0 asks for the
// record of the current settings, whose answer queues no section requests, and the channel values
// are queued after it.
void CK37Device::vHandleNewCrossover()
{
    std::printf("Received SET_NEW_XOVER\n");
    m_pcSettingsTransfer->vQueueRequest(-1, 0, K37_GET_MEMORY_INFO, 0);
    m_pcSettingsTransfer->vQueueChannelReadBacks();
}

// ---- Wall-remote reports -------------------------------------------------------------------------------

void CK37Device::vHandlePageChange(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 8)
    {
        vRefuse(K37_REMOTE_PAGE_CHANGE, "too short", ulLength);
        return;
    }
    const int32_t lType = lGet32(p + 4);
    // Page lists can hold entries for several units; each entry begins with six MAC bytes, and
    // those of other units are skipped without a message.
    const auto bOurs = [this](const uint8_t* pchMAC) { return std::memcmp(pchMAC, m_ucMAC, 6) == 0; };
    const uint32_t ulInputs = std::min(ulGetNumInputs(), K37_NUM_INPUTS);
    const uint32_t ulChannels = std::min(ulGetNumChannels(), K37_NUM_CHANNELS);
    // Output channels run from the input count up to the channel count: with 4 inputs and 12
    // channels, 4 to 11.
    const auto bIsOutput = [&](int32_t c)
    { return c >= static_cast<int32_t>(ulInputs) && c < static_cast<int32_t>(ulChannels); };

    // Entries of a list: how many of the announced ones arrived whole.
    const auto ulEntries = [&](uint32_t ulCountAt, uint32_t ulFirst, uint32_t ulSize,
                               uint32_t& ulCount) -> bool
    {
        // The count and the start of the list must lie inside the payload before anything is read
        // or subtracted. A list at byte 72 with 10-byte entries in a 95-byte payload holds (95 -
        // 72) / 10 = 2 whole entries, so an announced 3 is cut to 2. A count of zero is valid and
        // gives an empty list.
        if (ulLength < ulCountAt + 4 || ulLength < ulFirst)
            return false;
        const int32_t lCount = lGet32(p + ulCountAt);
        if (lCount < 0)
            return false;
        const uint32_t ulFit = (ulLength - ulFirst) / ulSize;
        ulCount = std::min(static_cast<uint32_t>(lCount), ulFit);
        if (ulCount != static_cast<uint32_t>(lCount))
            std::printf("K37 page change: %d entries announced, %u present\n", lCount, ulCount);
        return true;
    };

    uint32_t ulCount = 0;
    // A case that has handled its page returns. One whose list cannot be read breaks out and
    // reaches the refusal after the switch.
    switch (lType)
    {
    case K37_PAGE_PRESETS:
        if (!ulEntries(68, 72, 10, ulCount))
            break;
        for (uint32_t e = 0; e < ulCount; ++e)
        {
            const uint8_t* pe = p + 72 + 10 * e;
            if (!bOurs(pe))
                continue;
            // An entry is the MAC followed directly by the zero-based preset number. A bad number
            // refuses this entry, and the loop goes on with the next.
            const int32_t lPreset = lGet32(pe + 6);
            if (lPreset >= 0 && lPreset < static_cast<int32_t>(K37_NUM_PRESETS))
                vApplyPresetRecall(static_cast<uint32_t>(lPreset));
            else
                vRefuse(K37_REMOTE_PAGE_CHANGE, "no such preset", ulLength);
        }
        return;
    case HB_PAGE_TYPE_GAIN:
    {
        if (!ulEntries(80, 84, 26, ulCount))
            break;
        // One gain applies to all entries of the page and sits 8 bytes before the end of the
        // payload. The list check has already required 84 bytes, so the offset cannot go below
        // zero.
        const int32_t lGain = lGet32(p + ulLength - 8);
        for (uint32_t e = 0; e < ulCount; ++e)
        {
            const uint8_t* pe = p + 84 + 26 * e;
            if (!bOurs(pe))
                continue;
            const int32_t lKind = lGet32(pe + 10);
            const int32_t lChannel = lGet32(pe + 14);
            const int32_t lInput = lGet32(pe + 18);
            CParamValue cValue;
            cValue.ulValueType = PVT_LEVEL;
            cValue.lValue = lGain;
            // Kind 0 addresses the gain of a channel, input or output. Kind 1 addresses a matrix
            // point, where the channel must be an output and the last field of the reference names
            // the input.
            if (lKind == 0 && lChannel >= 0 && lChannel < static_cast<int32_t>(ulChannels))
            {
                cValue.m_cParamRef = ParamRef{m_ulDeviceId, lChannel, K37_OBJ_GAIN, 0, 0, 0};
                vExecuteReported(cValue);
                std::printf("HB_PAGE_TYPE_GAIN DeviceID = %d, gain = %d\n", m_ulDeviceId, lGain);
            }
            else if (lKind == 1 && bIsOutput(lChannel) && lInput >= 0 &&
                     lInput < static_cast<int32_t>(ulInputs))
            {
                cValue.m_cParamRef =
                    ParamRef{m_ulDeviceId, lChannel, K37_OBJ_MATRIX, 0, m_ulDeviceId, lInput};
                vExecuteReported(cValue);
                std::printf("HB_PAGE_TYPE_GAIN DeviceID = %d, matrix gain = %d\n", m_ulDeviceId, lGain);
            }
            else if (lKind == 0 || lKind == 1)
            {
                // A known kind with a bad channel is reported, while entries of other kinds are
                // passed over silently.
                vRefuse(K37_REMOTE_PAGE_CHANGE, "no such channel", ulLength);
            }
        }
        return;
    }
    case HB_PAGE_TYPE_ROUTING:
        if (!ulEntries(68, 72, 26, ulCount))
            break;
        for (uint32_t e = 0; e < ulCount; ++e)
        {
            const uint8_t* pe = p + 72 + 26 * e;
            if (!bOurs(pe))
                continue;
            const int32_t lKind = lGet32(pe + 10);
            const int32_t lChannel = lGet32(pe + 14);
            const int32_t lInput = lGet32(pe + 18);
            // Unlike the gain page, each entry carries its own value here.
            const int32_t lMute = lGet32(pe + 22);
            CParamValue cValue;
            cValue.ulValueType = PVT_ONOFF;
            cValue.ulValue = static_cast<uint32_t>(lMute);
            if (lKind == 0 && lChannel >= 0 && lChannel < static_cast<int32_t>(ulChannels))
            {
                // The fourth field selects what is set on the object: 1 for the mute, where the
                // gain page uses 0 for the level.
                cValue.m_cParamRef = ParamRef{m_ulDeviceId, lChannel, K37_OBJ_GAIN, 1, 0, 0};
                vExecuteReported(cValue);
                std::printf("HB_PAGE_TYPE_ROUTING DeviceID = %d, mute = %d\n", m_ulDeviceId, lMute);
            }
            else if (lKind == 1 && bIsOutput(lChannel) && lInput >= 0 &&
                     lInput < static_cast<int32_t>(ulInputs))
            {
                cValue.m_cParamRef =
                    ParamRef{m_ulDeviceId, lChannel, K37_OBJ_MATRIX, 1, m_ulDeviceId, lInput};
                vExecuteReported(cValue);
                std::printf("HB_PAGE_TYPE_ROUTING DeviceID = %d, op=%d, ip=%d, matrix mute = %d\n",
                            m_ulDeviceId, lChannel, lInput, lMute);
            }
            else if (lKind == 0 || lKind == 1)
            {
                vRefuse(K37_REMOTE_PAGE_CHANGE, "no such channel", ulLength);
            }
        }
        return;
    case PXR_SOURCE_SELECT_ITEM:
    {
        uint32_t ulOnStates = 0;
        if (!ulEntries(68, 72, 22, ulCount))
            break;
        // The second list starts right behind the entries accepted from the first. With two
        // outputs its count is at 72 + 2 * 22 = 116 and its first entry at 120.
        const uint32_t ulOnCountAt = 72 + 22 * ulCount;
        if (!ulEntries(ulOnCountAt, ulOnCountAt + 4, 22, ulOnStates))
            break;
        std::printf("PXR_SOURCE_SELECT_ITEM numOutputs = %u\n", ulCount);
        std::printf("PXR_SOURCE_SELECT_ITEM numOnStates = %u\n", ulOnStates);
        const uint8_t* pOn = p + ulOnCountAt + 4;
        for (uint32_t e = 0; e < ulCount; ++e)
        {
            const uint8_t* pe = p + 72 + 22 * e;
            if (!bOurs(pe))
                continue;
            const int32_t lOutput = lGet32(pe + 14);
            if (!bIsOutput(lOutput))
            {
                vRefuse(K37_REMOTE_PAGE_CHANGE, "no such output", ulLength);
                continue;
            }
            // The second list names only the open points, so every input of the output is gone
            // through and those not listed are muted. With four inputs and entries for 0 and 2,
            // the mutes become 0, 1, 0, 1.
            for (uint32_t k = 0; k < ulInputs; ++k)
            {
                bool bOpen = false;
                for (uint32_t s = 0; s < ulOnStates && !bOpen; ++s)
                {
                    const uint8_t* ps = pOn + 22 * s;
                    // An open point must match in unit, output and input, because the list covers
                    // all the outputs of the page.
                    bOpen =
                        bOurs(ps) && lGet32(ps + 14) == lOutput && lGet32(ps + 18) == static_cast<int32_t>(k);
                }
                CParamValue cValue(ParamRef{m_ulDeviceId, lOutput, K37_OBJ_MATRIX, 1, m_ulDeviceId,
                                            static_cast<int32_t>(k)});
                cValue.ulValueType = PVT_ONOFF;
                // The model stores a mute, the opposite of an open point.
                cValue.ulValue = bOpen ? 0 : 1;
                vExecuteReported(cValue);
                std::printf(
                    "PXR_SOURCE_SELECT_ITEM routing change DeviceID = %d, op=%d, ip=%u, matrix mute = %u\n",
                    m_ulDeviceId, lOutput, k, cValue.ulValue);
            }
        }
        return;
    }
    default:
        return; // other page types carry nothing for a processor
    }
    vRefuse(K37_REMOTE_PAGE_CHANGE, "page cut short", ulLength);
}

// Applies a full table of gains, one 32-bit value each: first the channels, then the matrix row by
// row. The whole table must be present even when the unit has fewer channels, because the
// positions are fixed.
void CK37Device::vHandleRemoteGains(uint32_t ulLength, const uint8_t* p)
{
    constexpr uint32_t REMOTE_GAINS_SIZE = REMOTE_VALUES_OFFSET + (K37_NUM_CHANNELS + K37_MATRIX_GAINS) * 4;
    if (ulLength < REMOTE_GAINS_SIZE)
    {
        vRefuse(K37_CONTROL_PANEL_GET_GAINS, "too short", ulLength);
        return;
    }
    // The table starts with the model and the MAC of the unit it describes. One that belongs to
    // another unit is no error, so it is skipped without a message.
    if (lGet32(p) != m_ulModelId || std::memcmp(p + 4, m_ucMAC, 6) != 0)
        return; // another device's table
    const uint8_t* pv = p + REMOTE_VALUES_OFFSET;
    const uint32_t ulChannels = std::min(ulGetNumChannels(), K37_NUM_CHANNELS);
    for (uint32_t c = 0; c < ulChannels; ++c)
    {
        CParamValue cValue(ParamRef{m_ulDeviceId, static_cast<int32_t>(c), K37_OBJ_GAIN, 0, 0, 0});
        cValue.ulValueType = PVT_LEVEL;
        cValue.lValue = lGet32(pv + 4 * c);
        vExecuteReported(cValue);
    }
    // Steps over all channel places of the layout, not just those the unit has; otherwise the
    // matrix would be read from the wrong position.
    pv += 4 * K37_NUM_CHANNELS;
    // The second condition ends the loop at the last output that the unit has.
    for (uint32_t o = 0; o < K37_NUM_OUTPUTS && K37_NUM_INPUTS + o < ulChannels; ++o)
    {
        for (uint32_t i = 0; i < K37_NUM_INPUTS; ++i)
        {
            CParamValue cValue(ParamRef{m_ulDeviceId, static_cast<int32_t>(K37_NUM_INPUTS + o),
                                        K37_OBJ_MATRIX, 0, m_ulDeviceId, static_cast<int32_t>(i)});
            cValue.ulValueType = PVT_LEVEL;
            // Each output has a row with one value per input: with four inputs, output 2 and input
            // 3 give value 2 * 4 + 3 = 11, at byte 44 of the matrix part.
            cValue.lValue = lGet32(pv + 4 * (o * K37_NUM_INPUTS + i));
            vExecuteReported(cValue);
        }
    }
}

// Walks a table ordered like that of vHandleRemoteGains, but with one byte per value, so the
// indexes are byte offsets. The references use 1 in place of 0 to address the mute instead of the
// level.
void CK37Device::vHandleRemoteMutes(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < REMOTE_MUTES_SIZE)
    {
        vRefuse(K37_CONTROL_PANEL_GET_MUTES, "too short", ulLength);
        return;
    }
    if (lGet32(p) != m_ulModelId || std::memcmp(p + 4, m_ucMAC, 6) != 0)
        return;
    const uint8_t* pv = p + REMOTE_VALUES_OFFSET;
    const uint32_t ulChannels = std::min(ulGetNumChannels(), K37_NUM_CHANNELS);
    for (uint32_t c = 0; c < ulChannels; ++c)
    {
        CParamValue cValue(ParamRef{m_ulDeviceId, static_cast<int32_t>(c), K37_OBJ_GAIN, 1, 0, 0});
        cValue.ulValueType = PVT_ONOFF;
        // The byte is passed on as it came, not reduced to 0 or 1; vExecuteReported decides
        // whether it is in range.
        cValue.ulValue = pv[c];
        vExecuteReported(cValue);
    }
    // One byte per channel place, so the step is not multiplied by four as it is for the gains.
    pv += K37_NUM_CHANNELS;
    for (uint32_t o = 0; o < K37_NUM_OUTPUTS && K37_NUM_INPUTS + o < ulChannels; ++o)
    {
        for (uint32_t i = 0; i < K37_NUM_INPUTS; ++i)
        {
            CParamValue cValue(ParamRef{m_ulDeviceId, static_cast<int32_t>(K37_NUM_INPUTS + o),
                                        K37_OBJ_MATRIX, 1, m_ulDeviceId, static_cast<int32_t>(i)});
            cValue.ulValueType = PVT_ONOFF;
            cValue.ulValue = pv[o * K37_NUM_INPUTS + i];
            vExecuteReported(cValue);
        }
    }
}
