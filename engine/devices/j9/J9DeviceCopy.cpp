// Copies of J9 settings: the channel menu's copy and paste of input channels, output channels and
// whole devices through the core's J9 copy buffer, the copies a device or channel link makes from
// another J9 device, the output-channel file, and the small queries the interface asks (information
// text, meter level and clipping, the system monitor's meter rectangle).

#include "devices/j9/J9Device.h"

#include "core/Core.h"
#include "devices/common/AskingCommandLock.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/FamilyFile.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/LinkCopyParts.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/j9/J9CopyRecord.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

namespace
{

// Changes m_cCurrentSettings and m_sCurrentMemoryInfo from a copy buffer, another device or a
// file, then queues the changed parts for the unit. A menu copy leaves a snapshot in the core,
// which a later paste on this or another J9 device reads. Channel numbers count inputs from 0 and
// outputs from ulGetNumInputs(), while per-output arrays and link masks count outputs from 0.
// Pastes and file loads spread over the target's link group; link copies do not. Pastes and link
// copies fit the dynamics to this model's ceilings before the transfer is queued. The queries at
// the end only read.
constexpr int32_t J9_CHANNEL_FILE_VERSION = 1;

using J9Shared = CInOutObjectSet<CJ9ProcObjSet>;

// Both arrays are taken by reference with one shared N and T, so a source and target of different
// size or type do not compile.
template <size_t N, class T> void vCopyBands(T (&aTo)[N], const T (&aFrom)[N])
{
    std::copy(std::begin(aFrom), std::end(aFrom), std::begin(aTo));
}

// The record's bytes a copy takes from another device: all but the sample rate (140-143) and
// byte 165, which stay the target's own.
void vCopyRecordKeepingRate(J9DeviceMemoryInfo& sTo, const J9DeviceMemoryInfo& sFrom)
{
    // Both values are read before the assignment, which overwrites the whole target record, and
    // are put back after it.
    const uint32_t ulRate = sTo.ulGetSampleRate();
    const uint8_t uc165 = sTo.pGetBytes()[165];
    sTo = sFrom;
    sTo.vSetSampleRate(ulRate);
    sTo.pGetBytes()[165] = uc165;
}

} // namespace

// ---- Announcement -----------------------------------------------------------------------------------

void CJ9Device::vAnnounceSettingsReplaced()
{
    // The command carries no settings, only a zero. Callers queue their new data for the unit
    // before they announce, so that peers told to read the unit again come after the change.
    CParamValue v(ParamRef{m_ulDeviceId, -1, 0, J9_DEV_RESYNC, 0, 0});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = 0;
    familycore::vExecuteThroughCore(*this, v, CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
}

// ---- Channel menu -----------------------------------------------------------------------------------

void CJ9Device::vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulChannel)
{
    CCore* pcCore = pcGetCore();
    const uint32_t n = ulGetNumInputs();
    if (ulChannel >= ulGetNumChannels())
        return;
    // Whatever the kind, the snapshot holds the complete settings and record; lState and the
    // channel number say which part a paste may use. The other copy buffers are cleared first, so
    // one copy is on offer at a time. The channel number of the kind not copied is left at 0.
    const auto fnCopy = [&](int32_t lState)
    {
        if (!pcCore)
            return;
        pcCore->vClearCopyBuffers();
        auto pcRecord = std::make_shared<J9CopyRecord>();
        pcRecord->cSettings = m_cCurrentSettings;
        pcRecord->sRecord = m_sCurrentMemoryInfo;
        pcRecord->ulInputChannel = lState == J9_COPY_INPUT ? ulChannel : 0;
        pcRecord->ulOutputChannel = lState == J9_COPY_OUTPUT ? ulChannel : 0;
        pcCore->m_cJ9Copy.pcRecord = pcRecord;
        pcCore->m_cJ9Copy.ulState = lState;
    };
    // A paste takes only what the buffer holds of its kind.
    const auto pcBuffer = [&](int32_t lState) -> const J9CopyRecord*
    {
        // The pointer belongs to the core's buffer and holds only as long as that record is not
        // replaced. The cast relies on m_cJ9Copy being filled with a J9CopyRecord, as fnCopy does.
        if (!pcCore || pcCore->m_cJ9Copy.ulState != lState || !pcCore->m_cJ9Copy.pcRecord)
            return nullptr;
        return static_cast<const J9CopyRecord*>(pcCore->m_cJ9Copy.pcRecord.get());
    };
    // Commands 3, 6 and 9 act on inputs, and 1, 2, 4, 7 and 10 on outputs. One that reaches a
    // channel of the other side does nothing. 5 and 8 take the whole device, so the channel only
    // has to exist.
    switch (ulTag)
    {
    case 1:
        if (ulChannel < n)
            return;
        bLoadOutputChannelFileDlg(ulChannel);
        vAnnounceSettingsReplaced();
        return;
    case 2:
        if (ulChannel >= n)
            bSaveOutputChannelFileDlg(ulChannel);
        return;
    case 3:
        if (ulChannel < n)
            fnCopy(J9_COPY_INPUT);
        return;
    case 4:
        if (ulChannel >= n)
            fnCopy(J9_COPY_OUTPUT);
        return;
    case 5:
        fnCopy(J9_COPY_DEVICE);
        return;
    case 6:
    case 9:
        // 6 pastes the whole channel and 9 its EQ alone; 7 and 10 are the same pair for outputs.
        if (const J9CopyRecord* pc = pcBuffer(J9_COPY_INPUT); pc && ulChannel < n)
            vPasteInput(*pc, ulChannel, ulTag == 9);
        return;
    case 7:
    case 10:
        if (const J9CopyRecord* pc = pcBuffer(J9_COPY_OUTPUT); pc && ulChannel >= n)
            vPasteOutput(*pc, ulChannel, ulTag == 10);
        return;
    case 8:
        if (const J9CopyRecord* pc = pcBuffer(J9_COPY_DEVICE))
        {
            {
                // Settings and record are replaced and queued under one lock, so no other holder
                // of the lock sees the new settings beside the old record. The fit comes before
                // the queueing because the image must go out with thresholds this model accepts.
                std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
                m_cCurrentSettings = pc->cSettings;
                J9Shared::vFitDynamicsToCeilings(m_cCurrentSettings, nGetMaxCompressorThreshold());
                vCopyRecordKeepingRate(m_sCurrentMemoryInfo, pc->sRecord);
                vQueueSettingsImage(0);
            }
            // The settings are the copied device's: no preset of this unit is active.
            m_sDeviceInfo.vSetActivePreset(J9_NO_ACTIVE_PRESET);
            vSettingsPasted();
            vRedrawPanel();
            vAnnounceSettingsReplaced();
        }
        return;
    default:
        return;
    }
}

void CJ9Device::vPasteInput(const J9CopyRecord& cBuffer, uint32_t ulChannel, bool bEQOnly)
{
    const uint32_t n = ulGetNumInputs();
    // The source is a channel number of the device copied from, which may have more inputs than
    // this one. It is therefore checked against the family's maximum and not against n.
    const uint32_t e = cBuffer.ulInputChannel;
    if (e >= J9_MAX_INPUTS)
        return;
    const CJ9ProcObjSet& s = cBuffer.cSettings;
    CJ9ProcObjSet& t = m_cCurrentSettings;
    const uint8_t ucGroup = m_sCurrentMemoryInfo.ucGetLink(ulChannel);
    for (uint32_t i = 0; i < n; ++i)
    {
        // Bit i of the group mask stands for input i. With a mask of 0b0101 and a paste on input
        // 2, inputs 0 and 2 take the copy. The second test keeps the chosen input in even when its
        // mask is 0.
        if (!(ucGroup & (1u << i)) && i != ulChannel)
            continue;
        J9Shared::vCopyInputParts(t, i, s, e, bEQOnly ? LINK_PART_EQ : J9Shared::PARTS_CHANNEL);
        if (bEQOnly)
            continue;
        m_sCurrentMemoryInfo.vSetChannelName(i, cBuffer.sRecord.strGetChannelName(e));
    }
    // The buffer may come from a model with higher ceilings.
    J9Shared::vFitDynamicsToCeilings(t, nGetMaxCompressorThreshold());
    // Channel names live in the memory record, not in the settings sections, so a full paste
    // queues the record block as well. An EQ paste leaves the record alone. When no message could
    // be built, only the sections go out.
    if (!bEQOnly)
        if (CCommsMessage* pMessage = pcBuildSectionMessage(0, CSectionTransfer::RECORD_BLOCK))
            vAddCommsMessage(pMessage);
    // Target 0 is the current settings; a stored preset p is addressed as p + 1 when a library is
    // loaded. The two flags choose the input and the output sections.
    vQueueSections(0, true, false);
    vSettingsPasted();
    vRedrawPanel();
    if (!bEQOnly)
        vAnnounceSettingsReplaced();
}

void CJ9Device::vPasteOutput(const J9CopyRecord& cBuffer, uint32_t ulChannel, bool bEQOnly)
{
    const uint32_t n = ulGetNumInputs();
    const uint32_t f = cBuffer.ulOutputChannel;
    // Outputs follow the inputs in the per-channel arrays, so output fo sits at n + fo and that
    // index has to stay below J9_ENTRIES. A channel number below n would wrap round in the
    // subtraction that follows.
    if (f < n || f - n >= J9_MAX_OUTPUTS || n + J9_MAX_OUTPUTS > J9_ENTRIES)
        return;
    const uint32_t fo = f - n;
    const CJ9ProcObjSet& s = cBuffer.cSettings;
    CJ9ProcObjSet& t = m_cCurrentSettings;
    // Output links are kept from J9_FIRST_OUTPUT_SLOT on, whatever the model's input count. With 2
    // inputs, channel 3 is output 1 and its mask is in slot J9_FIRST_OUTPUT_SLOT + 1.
    const uint8_t ucGroup = m_sCurrentMemoryInfo.ucGetLink(J9_FIRST_OUTPUT_SLOT + ulChannel - n);
    for (uint32_t o = 0; o < ulGetNumOutputs(); ++o)
    {
        if (!(ucGroup & (1u << o)) && n + o != ulChannel)
            continue;
        J9Shared::vCopyOutputParts(t, o, s, fo, bEQOnly ? LINK_PART_EQ : J9Shared::PARTS_CHANNEL, n);
        if (bEQOnly)
            continue;
        m_sCurrentMemoryInfo.vSetChannelName(J9_FIRST_OUTPUT_SLOT + o,
                                             cBuffer.sRecord.strGetChannelName(J9_FIRST_OUTPUT_SLOT + fo));
    }
    J9Shared::vFitDynamicsToCeilings(t, nGetMaxCompressorThreshold());
    if (!bEQOnly)
        if (CCommsMessage* pMessage = pcBuildSectionMessage(0, CSectionTransfer::RECORD_BLOCK))
            vAddCommsMessage(pMessage);
    vQueueSections(0, false, true);
    vSettingsPasted();
    vRedrawPanel();
    vAnnounceSettingsReplaced();
}

// ---- Copies for links -------------------------------------------------------------------------------

void CJ9Device::vCopySettingsFromDevice(CDevice* pSource, uint32_t ulFlags)
{
    auto* pcSource = dynamic_cast<CJ9Device*>(pSource);
    // The cast gives null for a null pointer or a device of another family, and both are ignored,
    // as is a copy onto itself.
    if (!pcSource || pcSource == this)
        return;
    // The parts the link's flag word keeps (LinkCopyParts.h).
    const uint32_t ulInParts = ulLinkInputParts(ulFlags);
    const uint32_t ulOutParts = ulLinkOutputParts(ulFlags);
    const uint32_t n = std::min(ulGetNumInputs(), pcSource->ulGetNumInputs());
    const CJ9ProcObjSet& s = pcSource->m_cCurrentSettings;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        CJ9ProcObjSet& t = m_cCurrentSettings;
        for (uint32_t i = 0; i < n; ++i)
        {
            J9Shared::vCopyInputParts(t, i, s, i, ulInParts);
            if (ulInParts & LINK_PART_DEQ)
                vCopyBands(t.m_cInputDEQ[i], s.m_cInputDEQ[i]);
        }
        // Runs to the family's maximum and not to this model's output count, and stops early where
        // n + o would reach J9_ENTRIES.
        for (uint32_t o = 0; o < J9_MAX_OUTPUTS && n + o < J9_ENTRIES; ++o)
        {
            J9Shared::vCopyOutputParts(t, o, s, o, ulOutParts, n);
            if (ulOutParts & LINK_PART_DEQ)
                vCopyBands(t.m_cOutputDEQ[o], s.m_cOutputDEQ[o]);
        }
        // The source may be a model with higher ceilings.
        J9Shared::vFitDynamicsToCeilings(t, nGetMaxCompressorThreshold());
        // The whole record follows whatever parts the flag word keeps, so names and link groups
        // come across even when some settings do not.
        vCopyRecordKeepingRate(m_sCurrentMemoryInfo, pcSource->m_sCurrentMemoryInfo);
        vQueueSettingsImage(0);
    }
    m_sDeviceInfo.vSetActivePreset(J9_NO_ACTIVE_PRESET);
    vForgetUndoSteps();
    vRedrawPanel();
}

void CJ9Device::vCopyChannelFromDevice(CDevice* pSource, uint32_t a, uint32_t b, uint32_t ulFlags)
{
    auto* pcSource = dynamic_cast<CJ9Device*>(pSource);
    const uint32_t n = ulGetNumInputs();
    // Equal input counts let one n split both channel ranges. Input may go to input and output to
    // output: with 2 inputs, a = 1 and b = 3 is refused. The source may be this device itself,
    // which copies one of its channels to another.
    if (!pcSource || a >= pcSource->ulGetNumChannels() || b >= ulGetNumChannels() || (a < n) != (b < n) ||
        pcSource->ulGetNumInputs() != n)
        return;
    // The parts the link's flag word keeps (LinkCopyParts.h).
    const uint32_t ulInParts = ulLinkInputParts(ulFlags);
    const uint32_t ulOutParts = ulLinkOutputParts(ulFlags);
    const CJ9ProcObjSet& s = pcSource->m_cCurrentSettings;
    const bool bInput = a < n;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        CJ9ProcObjSet& t = m_cCurrentSettings;
        if (bInput)
        {
            J9Shared::vCopyInputParts(t, b, s, a, ulInParts);
            if (ulInParts & LINK_PART_DEQ)
                vCopyBands(t.m_cInputDEQ[b], s.m_cInputDEQ[a]);
        }
        else
        {
            // A single channel's copy leaves the matrix alone.
            const uint32_t ao = a - n, bo = b - n;
            J9Shared::vCopyOutputParts(t, bo, s, ao, ulOutParts & ~LINK_PART_MATRIX, n);
            if (ulOutParts & LINK_PART_DEQ)
                vCopyBands(t.m_cOutputDEQ[bo], s.m_cOutputDEQ[ao]);
        }
        J9Shared::vFitDynamicsToCeilings(t, nGetMaxCompressorThreshold());
        // Only the side that changed is queued. Names and links are not part of this copy, so no
        // record block is sent.
        vQueueSections(0, bInput, !bInput);
    }
    vRedrawPanel();
}

// ---- Output-channel file ----------------------------------------------------------------------------

bool CJ9Device::bLoadOutputChannelFileDlg(uint32_t ulChannel)
{
    // An empty path means no file was chosen. The result says whether one was, not whether it
    // loaded; the loader itself tells the user of a failure.
    const std::wstring strPath = strChooseFileToOpen({"w62opc"});
    if (strPath.empty())
        return false;
    bLoadOutputChannelFile(ulChannel, strPath);
    return true;
}

bool CJ9Device::bSaveOutputChannelFileDlg(uint32_t ulChannel)
{
    const std::wstring strPath = strChooseFileToSave("w62opc");
    if (strPath.empty())
        return false;
    bSaveOutputChannelFile(ulChannel, strPath);
    return true;
}

bool CJ9Device::bSaveOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath)
{
    const uint32_t n = ulGetNumInputs();
    if (ulChannel < n || ulChannel >= ulGetNumChannels())
        return false;
    const uint32_t o = ulChannel - n;
    CJ9ProcObjSet& s = m_cCurrentSettings;
    return familyfile::bSaveFile(
        strPath,
        [&](CXPArchive& ar)
        {
            // The loader reads these objects back in exactly this order and accepts version 1
            // alone, so a change of order or content needs a new version here and a wider range
            // there. Gain and delay are indexed by channel number, the rest by output.
            ar.vWriteInt32(J9_CHANNEL_FILE_VERSION);
            s.m_cChannelGain[ulChannel].vSerialize(ar);
            s.m_cDelay[ulChannel].vSerialize(ar);
            s.m_cLimiter[o].vSerialize(ar);
            for (CFilterObj& c : s.m_cOutputPEQ[o])
                c.vSerialize(ar);
            s.m_cOutputHighPass[o].vSerialize(ar);
            s.m_cOutputLowPass[o].vSerialize(ar);
        },
        "J9");
}

bool CJ9Device::bLoadOutputChannelFile(uint32_t ulChannel, const std::wstring& strPath)
{
    const uint32_t n = ulGetNumInputs();
    if (ulChannel < n || ulChannel >= ulGetNumChannels())
        return false;
    std::vector<uint8_t> vecData;
    if (!familyfile::bReadWholeFile(strPath, vecData, "J9"))
    {
        familyfile::vTellCannotRead(strPath);
        return false;
    }
    // Read into the objects of a scratch output first: a file cut short changes nothing.
    const uint32_t o = ulChannel - n;
    // The scratch starts as a copy of the current settings because bIsValid() judges the whole
    // set, and the file fills just one output of it.
    auto pcScratch = std::make_unique<CJ9ProcObjSet>(m_cCurrentSettings);
    familyfile::CFileReader r(vecData);
    int32_t lVersion = 0;
    bool bOk = r.bHeaderOK() && familyarchive::bReadVersion(r.ar(), lVersion, 1, 1);
    bOk = bOk && familyarchive::bXferObject(r.ar(), pcScratch->m_cChannelGain[ulChannel]) &&
          familyarchive::bXferObject(r.ar(), pcScratch->m_cDelay[ulChannel]) &&
          familyarchive::bXferObject(r.ar(), pcScratch->m_cLimiter[o]);
    // Once a read has failed, bOk stops the later ones, so nothing is taken from a position that
    // no longer matches the layout.
    for (CFilterObj& c : pcScratch->m_cOutputPEQ[o])
        bOk = bOk && familyarchive::bXferObject(r.ar(), c);
    bOk = bOk && familyarchive::bXferObject(r.ar(), pcScratch->m_cOutputHighPass[o]) &&
          familyarchive::bXferObject(r.ar(), pcScratch->m_cOutputLowPass[o]) && r.bReadWhole() &&
          pcScratch->bIsValid();
    if (!bOk)
    {
        familyfile::vTellRefused(strPath, "Load Failed - Settings file corrupt",
                                 "not a whole output channel file");
        vRedrawPanel();
        return false;
    }
    // The output's link group takes the file, in ascending order.
    const uint8_t ucGroup = m_sCurrentMemoryInfo.ucGetLink(J9_FIRST_OUTPUT_SLOT + o);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        CJ9ProcObjSet& t = m_cCurrentSettings;
        for (uint32_t k = 0; k < ulGetNumOutputs(); ++k)
        {
            // With a mask of 0b0110 and a load on output 1, outputs 1 and 2 take the file. Any
            // part of PARTS_CHANNEL the file does not hold comes from output o's present settings,
            // through the scratch copy.
            if (!(ucGroup & (1u << k)) && k != o)
                continue;
            J9Shared::vCopyOutputParts(t, k, *pcScratch, o, J9Shared::PARTS_CHANNEL, n);
        }
        vQueueSections(0, false, true);
    }
    vForgetUndoSteps();
    vRedrawPanel();
    return true;
}

// ---- Small queries ----------------------------------------------------------------------------------

CXPString CJ9Device::strGetDeviceInfoText()
{
    const uint8_t* m = m_sDeviceInfo.pGetMAC();
    // The version is one decimal number with fields of two, two and three digits after the first:
    // 12034005 is shown as 1.20.34.5.
    const uint32_t v = m_sDeviceInfo.ulGetFirmwareVersion();
    char chText[256];
    std::snprintf(chText, sizeof chText,
                  "IP : %s\nMAC : %d:%d:%d:%d:%d:%d /%02X:%02X:%02X:%02X:%02X:%02X\nSample Rate : %d\n"
                  "Firmware Version : %d.%d.%d.%d\n",
                  m_strIPAddress.m_strString.c_str(), m[0], m[1], m[2], m[3], m[4], m[5], m[0], m[1], m[2],
                  m[3], m[4], m[5], int(m_sDeviceInfo.ulGetSampleRate()), int(v / 10000000),
                  int(v % 10000000 / 100000), int(v % 100000 / 1000), int(v % 1000));
    return CXPString(chText);
}

float CJ9Device::fGetMeterLevel(uint32_t ulChannel)
{
    // Tested before the channel number, so a disconnected device answers -200 even for a channel
    // it lacks. Readings are in hundredths: -2050 gives -20.5.
    if (!m_bConnected)
        return -200.0f;
    if (ulChannel >= ulGetNumChannels())
        return 0.0f;
    return float(m_cCurrentSettings.m_cChannelMeter[ulChannel].lGetReading(CMeterObj::SILENCE)) / 100.0f;
}

bool CJ9Device::bIsChannelClipping(uint32_t ulChannel)
{
    // A channel the model lacks reads 0 dB; it never clips.
    return ulChannel < ulGetNumChannels() && fGetMeterLevel(ulChannel) > -1.0f;
}

CXPRect CJ9Device::cGetSysMonItemRect(const CXPRect& rcTile)
{
    constexpr double s = 8.0;
    CXPRect rc;
    // The width grows by 12 for each channel. With 8 channels the right edge is (1.5 * 8 + 3) * 8
    // = 120 from the tile's left and the left edge is 20, which leaves 100.
    rc.left = rcTile.left + int32_t(2.5 * s);
    rc.top = rcTile.top + 10;
    rc.right = rcTile.left + int32_t((1.5 * (ulGetNumInputs() + ulGetNumOutputs()) + 3) * s);
    // The margins are 10 above and 30 below, so a tile of height 40 or less has no room and gets a
    // rectangle of no height; one of 41 gets a height of 1.
    rc.bottom = rcTile.bottom - rcTile.top > 40 ? rcTile.bottom - 30 : rc.top;
    if (rc.right < rc.left)
        std::swap(rc.left, rc.right);
    if (rc.bottom < rc.top)
        std::swap(rc.top, rc.bottom);
    return rc;
}
