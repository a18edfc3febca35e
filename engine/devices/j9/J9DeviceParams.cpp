// Parameter access of a J9 device: the family's address space as rows of the base's parameter table
// (cParameterTable), which the router (m_cParams) answers the core's command and query interface
// from, with what a change on the rows asks on its way (the entry, the link test, the active
// preset's mark, the queue, the panels told). A channel reference names one processing object of the current
// settings and that object answers; device references (channel -1) are answered by their rows' reads. The
// family has no lock options: only the objects' own lock flags (a locked preset's) hold a parameter.

#include "devices/j9/J9Device.h"

#include "core/Core.h"
#include "devices/common/DeviceRowValues.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/InOutObjectRows.h"
#include "devices/common/LinkedChannelFanOut.h"
#include "devices/common/ParamValueMakers.h"

#include <cstdio>
#include <vector>

namespace
{

using J9Rows = CInOutObjectRows<CJ9Device, CJ9ProcObjSet, &CJ9Device::m_cCurrentSettings, true>;

CJ9Device& j9Of(CDevice& d)
{
    return J9Rows::cDeviceOf(d);
}

CJ9ProcObjSet& j9Image(CDevice& d)
{
    return J9Rows::cSetOf(d);
}

// ---- Objects of a channel reference (null: nothing there) ----------------------------------------

// Filters and dynamic-EQ bands by the family's own band numbers.
CProcObj* pcJ9Object(CDevice& d, const ParamRef& r)
{
    return j9Image(d).pcGetObject(r, d.ulGetNumInputs());
}

CProcObj* pcJ9DynamicEQMeter(CDevice& d, const ParamRef& r)
{
    const uint32_t c = static_cast<uint32_t>(r.ulChIdx);
    const uint32_t b = static_cast<uint32_t>(r.ulExData1);
    if (b >= J9_DEQ_BANDS)
        return nullptr;
    const uint32_t n = d.ulGetNumInputs();
    if (c < n)
        return c < J9_MAX_INPUTS ? &j9Image(d).m_cInputDEQMeter[c][b] : nullptr;
    return c - n < J9_MAX_OUTPUTS ? &j9Image(d).m_cOutputDEQMeter[c - n][b] : nullptr;
}

// A row of processing objects (the family has no lock options).
CParameterTable::Row cJ9ObjectRow(const char* pszName, uint32_t ulKinds, int32_t lObject,
                                  CParameterTable::Range cMethods,
                                  CProcObj* (*pfnObject)(CDevice&, const ParamRef&), uint32_t ulFlags)
{
    return J9Rows::cObjectRow(pszName, ulKinds, lObject, cMethods, 0, pfnObject, ulFlags);
}

constexpr auto cJ9DeviceRow = J9Rows::cDeviceRow;

CParamValue cJ9Off(CJ9Device&, const ParamRef& r)
{
    return familyparams::cValueOf(r, PVT_ONOFF, 0);
}

CParamValue cJ9PresetList(CJ9Device& d, const ParamRef& r)
{
    const uint32_t ulIndex = static_cast<uint32_t>(r.ulExData1);
    if (r.ulExData2 != 0)
        return familyparams::cValueOf(r, PVT_ONOFF,
                                      d.bIsPresetUsed(ulIndex) && ulIndex < J9_DEVICE_PRESETS ? 1 : 0);
    if (ulIndex < J9_LISTED_PRESETS)
        return familyparams::cText(r, d.bIsPresetUsed(ulIndex) ? d.m_sPresetMemoryInfo[ulIndex].strGetName()
                                                               : CXPString("--"));
    if (ulIndex == J9_LISTED_PRESETS)
        return familyparams::cValueOf(r, PVT_INTEGER, static_cast<uint32_t>(d.m_nSelectedPreset));
    return familyparams::cValueOf(r, PVT_ONOFF, 0);
}

CParamValue cJ9ActivePresetName(CJ9Device& d, const ParamRef& r)
{
    const uint8_t ucActive = d.m_sDeviceInfo.ucGetActivePreset();
    const uint32_t ulIndex = ucActive & 0x7Fu;
    if (ucActive == J9_NO_ACTIVE_PRESET || ulIndex >= J9_DEVICE_PRESETS)
        return familyparams::cText(r, CXPString());
    CXPString str = (ucActive & J9_PRESET_MODIFIED) ? CXPString("*") : CXPString();
    str += d.m_sPresetMemoryInfo[ulIndex].strGetName();
    return familyparams::cText(r, str);
}

// Meters without a reading (a unit not connected, or none reported yet): levels at the bottom, gain
// reduction none.
CParamValue cJ9Meter(CDevice& d, const ParamRef& r, CProcObj* (*pfnObject)(CDevice&, const ParamRef&))
{
    return CDeviceRowValues::cMeter(r, pfnObject(d, r), d.m_bConnected,
                                    r.ulObj == 7 || r.ulObj == 10 ? J9_METER_SILENCE : 0);
}

} // namespace

const CParameterTable& CJ9Device::cParameterTable()
{
    using CT = CParameterTable;
    static const CT s_cTable = []
    {
        CT::Hooks h;
        h.fnChannelKind = [](const CDevice& d, int32_t c) -> int32_t
        {
            auto& dev = const_cast<CDevice&>(d);
            if (c == -1)
                return CT::KIND_DEVICE;
            if (c < 0 || static_cast<uint32_t>(c) >= dev.ulGetNumChannels())
                return CT::KIND_NONE;
            return static_cast<uint32_t>(c) < dev.ulGetNumInputs() ? CT::KIND_INPUT : CT::KIND_OUTPUT;
        };
        h.fnLinkedChannels = [](CDevice& d, uint32_t c)
        {
            const uint32_t n = d.ulGetNumInputs();
            const bool bInput = c < n;
            return CLinkedChannelFanOut::vecLinkedChannels(
                c, bInput ? 0 : n, bInput ? n : d.ulGetNumChannels(),
                [&d](uint32_t a, uint32_t b) { return j9Of(d).bIsChannelLinked(a, b); });
        };
        h.fnLockOptionsInForce = [](const CDevice&) { return 0u; };
        h.fnOutOfRange = [](CDevice&, const CParamValue& v)
        {
            const ParamRef& r = v.m_cParamRef;
            std::printf("J9 change refused: channel %d object %d method %d value %d out of range\n",
                        r.ulChIdx, r.ulObj, r.ulMthd, v.lValue);
        };
        h.fnUpdatePanels = [](CDevice& d, const CParamValue& v) { j9Of(d).vUpdatePanels(v); };
        h.fnQueue = [](CDevice& d, std::unique_ptr<CCommsMessage> p, CExecuteFlags f)
        { j9Of(d).vQueueChannelMessage(std::move(p), f.bSend, f.bNoRepeatCheck); };
        h.fnMarkPresetModified = [](CDevice& d) { j9Of(d).vSetPresetModified(true); };
        h.fnUnlisted = familyparams::vPrintUnhandled;
        CT t(std::move(h));

        // ---- Device (channel -1) -------------------------------------------------------------
        const uint32_t SHARED = CT::SHARED_WITH_PEERS;
        const uint32_t ASKS = CT::ASKS_USER;
        // The panel's views and channel selection: the panel answers them (empty without one).
        t.vAdd(cJ9DeviceRow("panel views and channel selection", {0, 3}, 0,
                            [](CJ9Device& d, const ParamRef& r) { return d.cGetPanelValue(r); }));
        t.vAdd(cJ9DeviceRow("device name", CT::ONE(J9_DEV_NAME), SHARED,
                            [](CJ9Device& d, const ParamRef& r)
                            { return familyparams::cText(r, d.m_strName); }));
        t.vAdd(cJ9DeviceRow(
            "channel name", CT::ONE(J9_DEV_CHANNEL_NAME), SHARED,
            [](CJ9Device& d, const ParamRef& r)
            { return familyparams::cText(r, d.m_sCurrentMemoryInfo.strGetChannelName(uint32_t(r.ulObj))); }));
        t.vAdd(cJ9DeviceRow("firmware window", CT::ONE(J9_DEV_FIRMWARE), ASKS, cJ9Off));
        t.vAdd(cJ9DeviceRow("identify", CT::ONE(7), 0));
        t.vAdd(cJ9DeviceRow("store, recall and delete the selected preset", {8, 10}, SHARED));
        t.vAdd(cJ9DeviceRow("rename in the preset list", CT::ONE(11), 0));
        t.vAdd(cJ9DeviceRow("preset name", CT::ONE(12), SHARED));
        t.vAdd(cJ9DeviceRow("presets and the selection", CT::ONE(J9_DEV_PRESET_LIST), 0, cJ9PresetList));
        t.vAdd(cJ9DeviceRow("recall options", CT::ONE(J9_DEV_RECALL_OPTION), SHARED,
                            [](CJ9Device& d, const ParamRef& r)
                            {
                                return familyparams::cValueOf(
                                    r, PVT_ONOFF,
                                    d.bGetRecallFlag(uint32_t(r.ulExData1), uint32_t(r.ulExData2)) ? 1 : 0);
                            }));
        t.vAdd(cJ9DeviceRow("sample rate", CT::ONE(15), 0));
        t.vAdd(cJ9DeviceRow("library file save", CT::ONE(16), ASKS));
        t.vAdd(cJ9DeviceRow("library file open", CT::ONE(17), ASKS | SHARED));
        t.vAdd(cJ9DeviceRow("active preset name", CT::ONE(J9_DEV_ACTIVE_PRESET), 0, cJ9ActivePresetName));
        t.vAdd(cJ9DeviceRow("linking window and preset file save", {19, 20}, ASKS));
        t.vAdd(cJ9DeviceRow("preset file open", CT::ONE(21), ASKS | SHARED));
        t.vAdd(cJ9DeviceRow("online text", CT::ONE(J9_DEV_ONLINE_TEXT), 0,
                            [](CJ9Device& d, const ParamRef& r) {
                                return familyparams::cText(r,
                                                           CXPString(d.m_bConnected ? "Online" : "Offline"));
                            }));
        t.vAddCoreRequestRows(J9_DEV_RESYNC);

        // ---- Processing objects of the current settings -----------------------------------------
        const uint32_t IN = CT::ulKindBit(CT::KIND_INPUT);
        const uint32_t OUT = CT::ulKindBit(CT::KIND_OUTPUT);
        const uint32_t BOTH = CT::KINDS_CHANNEL;
        const uint32_t OBJ = CT::LOCKABLE | SHARED | CT::MARKS_PRESET | CT::LINKED_CHANNELS;
        // Mute and polarity stay on their own channel; a mute leaves the preset's mark.
        t.vAdd(cJ9ObjectRow("gain", BOTH, 0, CT::ONE(CGainObj::GAIN), J9Rows::pcGain, OBJ));
        t.vAdd(cJ9ObjectRow("mute", BOTH, 0, CT::ONE(CGainObj::FLAG_BIT0), J9Rows::pcGain,
                            CT::LOCKABLE | SHARED));
        t.vAdd(cJ9ObjectRow("gain, other methods", BOTH, 0, CT::ANY, J9Rows::pcGain,
                            CT::LOCKABLE | SHARED | CT::MARKS_PRESET));
        t.vAdd(cJ9ObjectRow("matrix gains into an output", OUT, 1, CT::ANY, J9Rows::pcMatrix,
                            CT::LOCKABLE | SHARED | CT::MARKS_PRESET));
        t.vAdd(cJ9ObjectRow("delay", BOTH, 2, CT::ANY, J9Rows::pcDelay, OBJ));
        t.vAdd(cJ9ObjectRow("input filters", IN, 3, CT::ANY, pcJ9Object, OBJ));
        // The automatic limiter's attack follows the output's high-pass.
        CT::Row r = cJ9ObjectRow("output filters", OUT, 3, CT::ANY, pcJ9Object, OBJ);
        r.fnAfterApply = [](CDevice& d, const CParamValue& v, CExecuteFlags f)
        {
            const ParamRef& ref = v.m_cParamRef;
            if (ref.ulExData1 == int32_t(J9_OUTPUT_HPF_BAND) &&
                (ref.ulMthd == CFilterObj::FREQUENCY || ref.ulMthd == CFilterObj::BYPASS))
                j9Of(d).vFollowHighPass(uint32_t(ref.ulChIdx), f.bSend, true);
        };
        t.vAdd(r);
        r = cJ9ObjectRow("output limiter", OUT, 4, CT::ANY, J9Rows::pcLimiter, OBJ);
        r.fnAfterApply = [](CDevice& d, const CParamValue& v, CExecuteFlags)
        {
            if (v.m_cParamRef.ulMthd == CLimiterObj::AUTOMATIC && v.ulValue == 1)
                j9Of(d).vFollowHighPass(uint32_t(v.m_cParamRef.ulChIdx), false, false);
        };
        t.vAdd(r);
        t.vAdd(cJ9ObjectRow("input compressor", IN, 5, CT::ANY, J9Rows::pcCompressor, OBJ));
        t.vAdd(cJ9ObjectRow("dynamic EQ", BOTH, 6, CT::ANY, pcJ9Object, OBJ));

        // ---- Meters: the model only, never sent or shared ----------------------------------------
        r = {};
        r.pszName = "level meter limiter line";
        r.ulKinds = BOTH;
        r.cObject = CT::ONE(7);
        r.cMethod = CT::ONE(1);
        r.ulFlags = CT::NOT_SENT;
        r.fnObject = J9Rows::pcLevelMeter;
        r.fnGet = [](CDevice& d, const ParamRef& ref)
        {
            const uint32_t n = d.ulGetNumInputs();
            const uint32_t c = uint32_t(ref.ulChIdx);
            if (c < n)
                return familyparams::cLevel(ref, 0);
            const CLimiterObj& cLimiter = j9Image(d).m_cLimiter[c - n];
            ParamRef cThresholdRef = ref;
            cThresholdRef.ulObj = 4;
            cThresholdRef.ulMthd = CLimiterObj::THRESHOLD;
            return familyparams::cLevel(ref, cLimiter.cGetParameter(cThresholdRef).lValue -
                                                 j9Of(d).nGetMaxLimiterThreshold());
        };
        t.vAdd(r);
        const struct
        {
            const char* pszName;
            uint32_t ulKinds;
            int32_t lObject;
            CProcObj* (*pfnObject)(CDevice&, const ParamRef&);
        } asMeters[] = {
            {"level meter", BOTH, 7, J9Rows::pcLevelMeter},
            {"limiter meter", OUT, 8, J9Rows::pcLimiterMeter},
            {"dynamic EQ meter", BOTH, 9, pcJ9DynamicEQMeter},
            {"compressor meter", IN, 10, J9Rows::pcCompressorMeter},
        };
        for (const auto& m : asMeters)
        {
            r = {};
            r.pszName = m.pszName;
            r.ulKinds = m.ulKinds;
            r.cObject = CT::ONE(m.lObject);
            r.ulFlags = CT::NOT_SENT;
            r.fnObject = m.pfnObject;
            r.fnGet = [pfn = m.pfnObject](CDevice& d, const ParamRef& ref) { return cJ9Meter(d, ref, pfn); };
            t.vAdd(r);
        }

        // ---- What names nothing here but peers may still name -----------------------------------
        r = {};
        r.pszName = "channel objects with nothing there";
        r.ulKinds = BOTH;
        r.cObject = {-1, 6};
        r.ulFlags = SHARED;
        t.vAdd(r);
        r.pszName = "object 11";
        r.cObject = CT::ONE(11);
        t.vAdd(r);
        r.pszName = "meters with nothing there";
        r.cObject = {7, 10};
        r.ulFlags = 0;
        t.vAdd(r);
        t.vAddAnyOtherChannelRow(BOTH);
        return t;
    }();
    return s_cTable;
}

// ---- The core's commands and queries ----------------------------------------------------------------

uint32_t CJ9Device::ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags)
{
    if (cValue.m_cParamRef.ulChIdx == -1)
    {
        if (bAsksUser(cValue.m_cParamRef))
            vExecuteAskingCommand(cValue);
        else
            vExecuteDeviceCommand(cValue, cFlags.bSend);
    }
    else
        m_cParams.bExecute(cValue, cFlags);
    return 0;
}

void CJ9Device::vUpdatePanels(const CParamValue& cValue)
{
    if (CCore* pcCore = pcGetCore())
    {
        std::vector<CXPRect> vecRects;
        pcCore->vUpdatePanelsForParameter(cValue, vecRects, nullptr);
    }
}

// The family's queue form: it leaves out the cross-point rule of the devices' change rule
// (CDevice::vQueueChangeMessage).
void CJ9Device::vQueueChannelMessage(std::unique_ptr<CCommsMessage> pcMessage, bool bSend, bool bNoRepeat)
{
    if (!pcMessage || !bSend)
        return;
    // Offline changes live in the model and reach the unit when it next goes online.
    const CCore* pcCore = pcGetCore();
    if (!pcCore || !pcCore->m_bOnline)
        return;
    if (bNoRepeat)
        pcMessage->m_bNoRepeatCheck = true;
    vAddCommsMessage(pcMessage.release());
}

// Bit 7 of the active preset: the mark a change of the settings leaves.
void CJ9Device::vSetPresetModified(bool bModified)
{
    const uint8_t ucActive = m_sDeviceInfo.ucGetActivePreset();
    if (ucActive == J9_NO_ACTIVE_PRESET)
        return;
    if (!bModified)
    {
        m_sDeviceInfo.vSetActivePreset(ucActive & 0x7F);
        return;
    }
    if (m_bSuppressPresetModified || (ucActive & J9_PRESET_MODIFIED))
        return;
    m_sDeviceInfo.vSetActivePreset(ucActive | J9_PRESET_MODIFIED);
    // The controls showing the active preset's name now show its mark.
    vUpdatePanels(cGetParameter(ParamRef{m_ulDeviceId, -1, 0, J9_DEV_ACTIVE_PRESET, 0, 0}));
}

bool CJ9Device::bIsParameterEnabled(const ParamRef& cRef)
{
    if (cRef.ulChIdx == -1)
        return true;
    CProcObj* pcObject = m_cParams.pcGetObject(cRef);
    return pcObject && cRef.ulObj <= 10 && pcObject->bIsParameterEnabled(cRef);
}

bool CJ9Device::bIsParameterHidden(const ParamRef& cRef)
{
    // Objects 7-10 never hide; the others as their object says.
    return !(cRef.ulObj >= 7 && cRef.ulObj <= 10) && CParameterTableDevice::bIsParameterHidden(cRef);
}

void CJ9Device::vApplyPeerParameter(const CParamValue& cValue)
{
    static constexpr int32_t s_alTaken[] = {4, 5, 12, 14, 1003, 1004, 1005, 1006};
    // 8 and 10 (and 9): the other copy stored, recalled or deleted the preset selected in its own
    // list, which this copy does not know (the selection is no shared parameter), and told the unit
    // itself: doing it here would store, recall or delete this copy's selection on the unit as well.
    // The unit is read again instead, its presets too when they changed.
    static constexpr int32_t s_alPresetsChanged[] = {17, 8, 10};
    static constexpr int32_t s_alAllChanged[] = {21, 9};
    static const CPeerParameterRules s_cRules{
        .fnIsUnitsOwn = [](int32_t lObject) { return lObject >= 7 && lObject <= 10; },
        .fnIsListedObject = [](int32_t lObject) { return lObject >= -1 && (lObject <= 6 || lObject == 11); },
        .aTaken = s_alTaken,
        .aPresetsChanged = s_alPresetsChanged,
        .aAllChanged = s_alAllChanged,
    };
    vApplyPeerParameterByRules(cValue, s_cRules);
}

void CJ9Device::vRequestAllSettings()
{
    vQueueJ9Request(-1, 0, J9_DEVICE_INFO, 0);
    m_pcSections->vRequestRecord(0);
    vQueueChannelReads();
}

bool CJ9Device::bGetRecallFlag(uint32_t ulPreset, uint32_t ulOption) const
{
    if (ulPreset >= J9_LISTED_PRESETS || !bIsPresetUsed(ulPreset) || ulOption > 3)
        return false;
    const uint32_t ulFlags = m_sPresetMemoryInfo[ulPreset].ulGetRecallFlags();
    const bool bBit = (ulFlags >> ulOption) & 1u;
    return ulOption == 0 ? bBit : !bBit; // options 1-3 are stored inverted
}

void CJ9Device::vSetRecallFlag(uint32_t ulPreset, uint32_t ulOption, bool bOn)
{
    if (ulPreset >= J9_LISTED_PRESETS || !bIsPresetUsed(ulPreset) || ulOption > 3)
        return;
    J9DeviceMemoryInfo& s = m_sPresetMemoryInfo[ulPreset];
    const bool bBit = ulOption == 0 ? bOn : !bOn;
    const uint32_t ulMask = 1u << ulOption;
    s.vSetRecallFlags(bBit ? (s.ulGetRecallFlags() | ulMask) : (s.ulGetRecallFlags() & ~ulMask));
}

bool CJ9Device::bIsChannelLinked(uint32_t a, uint32_t b) const
{
    const uint32_t n = m_ulModelInputs;
    const uint32_t nChannels = n + m_ulModelOutputs;
    if (a >= nChannels || b >= nChannels || (a < n) != (b < n))
        return false;
    const uint32_t ulBit = b < n ? b : b - n;
    return (m_sCurrentMemoryInfo.ucGetLink(ulNameSlot(a)) >> ulBit) & 1u;
}

uint32_t CJ9Device::ulNameSlot(uint32_t ulChannel) const
{
    return ulChannel < m_ulModelInputs ? ulChannel : J9_FIRST_OUTPUT_SLOT + (ulChannel - m_ulModelInputs);
}

CXPString CJ9Device::strGetChannelName(uint32_t ulChannel)
{
    if (ulChannel >= m_ulModelInputs + m_ulModelOutputs)
        return CXPString();
    return m_sCurrentMemoryInfo.strGetChannelName(ulNameSlot(ulChannel));
}

CFilterObj* CJ9Device::pcGetFilter(uint32_t ulChannel, uint32_t ulBand)
{
    return m_cCurrentSettings.pcGetFilter(ulChannel, ulGetNumInputs(), ulBand);
}

CDEQObj* CJ9Device::pcGetDynamicEQ(uint32_t ulChannel, uint32_t ulBand)
{
    return m_cCurrentSettings.pcGetDynamicEQ(ulChannel, ulGetNumInputs(), ulBand);
}
