// Parameter access of a K37 device: the family's address space as rows of the base's parameter table
// (cParameterTable), which the router (m_cParams) answers the core's command and query interface
// from. A channel reference names one processing object of the current settings image and that
// object answers; device references (channel -1) are answered by their rows' reads. The lock
// options of a locked device refuse the changes made here that their rows name, and take part in
// the "enabled" answer; peers share every change except meters and panel-only state.
//
// Nothing here takes the comms mutex: reads of the image race only with writers of whole images,
// which hold it themselves.

#include "devices/k37/K37Device.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "devices/common/DeviceRowValues.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/InOutObjectRows.h"
#include "devices/common/LinkedChannelFanOut.h"
#include "devices/common/ParamValueMakers.h"
#include "devices/common/RestrictionWord.h"
#include "devices/k37/K37Panel.h"
#include "devices/k37/K37ReportCheck.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// Meters of a device that is not connected.
constexpr int32_t METER_LEVEL_OFFLINE = -20000;

// Channel functions of object -1.
constexpr int32_t CHANNEL_EQ_BYPASS = 33;
// Bypass and reset carry the same numbers, 33 and 34, here and as device methods, so
// bIsParameterEnabled can pass either form through one check. Changing one pair without the other
// would make the device form answer as disabled.
constexpr int32_t CHANNEL_EQ_RESET = 34;

// Device methods (channel -1) answered here.
enum EDeviceMethod : int32_t
{
    // Device references have no channel of their own, so the methods that concern one channel
    // carry it elsewhere: this one, the channel name and the linked names in the object field, the
    // EQ bypass and reset in ExData1.
    DEV_SELECT_CHANNEL_LINKED = 6,
    DEV_NAME = 7,
    DEV_OVERVIEW_A = 8,
    DEV_OVERVIEW_B = 9,
    DEV_FIRMWARE_WINDOW = 10,
    DEV_PRESET = 17,
    DEV_RECALL_FLAG = 18,
    DEV_CHANNEL_NAME = 20,
    DEV_ROUTING_MODE = 22,
    DEV_AES_SETUP = 26,
    DEV_LINKED_NAMES = 29,
    DEV_ACTIVE_PRESET_NAME = 30,
    DEV_BAND_CURVES = 32,
    DEV_EQ_BYPASS = 33,
    DEV_EQ_RESET = 34,
    DEV_ONLINE_TEXT = 35,
    DEV_RESYNC = 1009,
};

// Lock-option bits.
constexpr uint32_t OPT_EDIT_INPUT_GAINS = 1u << 0;
// The edit bit is the lower bit of each two-bit option. bIsParameterEnabled tests these single
// bits, while the table's rows name the whole pair from the second group below.
constexpr uint32_t OPT_EDIT_INPUT_EQ = 1u << 2;
constexpr uint32_t OPT_EDIT_INPUT_DEQ = 1u << 4;
constexpr uint32_t OPT_EDIT_INPUT_DELAY = 1u << 6;
constexpr uint32_t OPT_EDIT_INPUT_COMP = 1u << 8;
constexpr uint32_t OPT_EDIT_MATRIX = 1u << 10;
constexpr uint32_t OPT_EDIT_OUTPUT_GAINS = 1u << 12;
constexpr uint32_t OPT_EDIT_OUTPUT_EQ = 1u << 14;
constexpr uint32_t OPT_EDIT_OUTPUT_DEQ = 1u << 16;
constexpr uint32_t OPT_EDIT_OUTPUT_DELAY = 1u << 18;
constexpr uint32_t OPT_EDIT_OUTPUT_LIMITERS = 1u << 20;
// The phase options are single bits with no pair, so the same constant serves both the row that
// refuses the change and the enabled answer.
constexpr uint32_t OPT_INPUT_PHASE = 1u << 22;
constexpr uint32_t OPT_OUTPUT_PHASE = 1u << 23;
constexpr uint32_t OPT_EDIT_OUTPUT_MUTES = 1u << 24;

// Lock-option pairs (edit and view bit) that refuse a change made here.
constexpr uint32_t OPT_INPUT_GAINS = 0x3u << 0;
// A pair mask covers both bits of its option: 0x3 shifted by 2 is 0xC, bits 2 and 3.
constexpr uint32_t OPT_INPUT_EQ = 0x3u << 2;
constexpr uint32_t OPT_INPUT_DEQ = 0x3u << 4;
constexpr uint32_t OPT_INPUT_DELAY = 0x3u << 6;
constexpr uint32_t OPT_INPUT_COMP = 0x3u << 8;
constexpr uint32_t OPT_MATRIX = 0x3u << 10;
constexpr uint32_t OPT_OUTPUT_GAINS = 0x3u << 12;
constexpr uint32_t OPT_OUTPUT_EQ = 0x3u << 14;
constexpr uint32_t OPT_OUTPUT_DEQ = 0x3u << 16;
constexpr uint32_t OPT_OUTPUT_DELAY = 0x3u << 18;
constexpr uint32_t OPT_OUTPUT_LIMITERS = 0x3u << 20;
constexpr uint32_t OPT_OUTPUT_MUTES = 0x3u << 24;

// Indexed directly by ucRoutingMode, so the order is fixed by the numbers stored in the memory
// info: 0 is the mix matrix, 2 the 1x8 crossover. The row that reads it compares the mode with the
// number of entries first.
const char* const s_apszRoutingModes[] = {
    "Routing Mode : Mix Matrix",    "Routing Mode : Free Routing",
    "Routing Mode : 1x8 Crossover", "Routing Mode : 2x4 Crossover",
    "Routing Mode : 4x2 Crossover", "Routing Mode : 2x3 Crossover + 2 Aux",
    "Routing Mode : 2x3 Crossover", "Routing Mode : 2x2 Crossover + 2 Aux",
};

using familyparams::cLevel;
using familyparams::cText;
using familyparams::cValueOf;
using familyparams::vPrintUnhandled;

// Relies on the meter objects being numbered without a gap from the level meter to the dynamics
// meter. The peer rules use it to tell the unit's own readings from settings, so a new object
// number inside this span would count as a meter.
bool bIsMeterObject(int32_t lObject)
{
    return lObject >= K37_OBJ_LEVEL_METER && lObject <= K37_OBJ_DYNAMICS_METER;
}

} // namespace

// ---- The address space -----------------------------------------------------------------------------

namespace
{

using K37Rows = CInOutObjectRows<CK37Device, CK37ProcObjSet, &CK37Device::m_cCurrentSettings>;

CK37Device& k37Of(CDevice& d)
{
    return K37Rows::cDeviceOf(d);
}

CK37ProcObjSet& k37Image(CDevice& d)
{
    return K37Rows::cSetOf(d);
}

// Channel kinds of the family: -1 the device, 0-3 inputs, 4-11 outputs; any other number names no
// channel of the unit and holds nothing, but peers may still name it.
constexpr int32_t K37_KIND_ELSEWHERE = CParameterTable::KIND_FAMILY;
// Each kind becomes one bit, so that a single row can serve several kinds at once. The last of
// these masks adds the numbers that name no channel of the unit, and is used only by the closing
// rows of the table.
constexpr uint32_t K37_IN = CParameterTable::ulKindBit(CParameterTable::KIND_INPUT);
constexpr uint32_t K37_OUT = CParameterTable::ulKindBit(CParameterTable::KIND_OUTPUT);
constexpr uint32_t K37_CHANNELS = K37_IN | K37_OUT;
constexpr uint32_t K37_ANY_CHANNEL = K37_CHANNELS | CParameterTable::ulKindBit(K37_KIND_ELSEWHERE);

constexpr auto ulChannelOf = &K37Rows::ulChannel;
constexpr uint32_t (*ulOutputOf)(const ParamRef&) = &K37Rows::ulOutput;
constexpr auto ulBandOf = &K37Rows::ulBand;

// What the accessors of channel rows answer: channel numbers are checked by the kind already.
constexpr auto pcK37Gain = &K37Rows::pcGain;
constexpr auto pcK37Matrix = &K37Rows::pcMatrix;
constexpr auto pcK37Delay = &K37Rows::pcDelay;
constexpr auto pcK37Limiter = &K37Rows::pcLimiter;
constexpr auto pcK37Compressor = &K37Rows::pcCompressor;
constexpr auto pcK37LevelMeter = &K37Rows::pcLevelMeter;
// Outputs share the limiter's gain-reduction meter between objects 8 and 10.
constexpr auto pcK37LimiterMeter = &K37Rows::pcLimiterMeter;
constexpr auto pcK37CompressorMeter = &K37Rows::pcCompressorMeter;
CProcObj* pcK37Filter(CDevice& d, const ParamRef& r)
{
    return k37Image(d).pcGetFilter(ulChannelOf(r), ulBandOf(r));
}
CProcObj* pcK37DynEQ(CDevice& d, const ParamRef& r)
{
    return k37Image(d).pcGetDynEQ(ulChannelOf(r), ulBandOf(r));
}
// The meters of all inputs lie in one flat array, a channel's bands side by side: channel 2, band
// 1 is entry 2 * K37_DEQ_BANDS + 1. Without the band check, a band that is too high would land in
// the next channel's meters or past the end.
CProcObj* pcK37InputDynEQMeter(CDevice& d, const ParamRef& r)
{
    const uint32_t b = ulBandOf(r);
    return b < K37_DEQ_BANDS ? &k37Image(d).m_cInputDynEQMeter[ulChannelOf(r) * K37_DEQ_BANDS + b] : nullptr;
}
// Same layout as for the inputs, but counted by output number instead of channel number. The null
// for a band that does not exist ends as an empty value in the read built by fnMeter.
CProcObj* pcK37OutputDynEQMeter(CDevice& d, const ParamRef& r)
{
    const uint32_t b = ulBandOf(r);
    return b < K37_DEQ_BANDS ? &k37Image(d).m_cOutputDynEQMeter[ulOutputOf(r) * K37_DEQ_BANDS + b] : nullptr;
}

bool bK37InRange(CDevice& d, const CParamValue& v)
{
    return bIsK37ReportedValueValid(k37Of(d), v);
}

// A level step, the commonest change, tried on a copy of its channel's gain alone: what the check of
// a reported frame does for a single gain value, without gathering a frame's worth of copies.
bool bK37GainLevelInRange(CDevice& d, const CParamValue& v)
{
    const uint32_t c = ulChannelOf(v.m_cParamRef);
    // The model may have fewer channels than the image has room for, so the smaller of the two is
    // the limit. A channel the table accepts as an input or output can still be refused here.
    if (c >= std::min(k37Of(d).ulGetModelChannels(), K37_NUM_CHANNELS))
        return false;
    return bChangeKeepsInRange(k37Image(d).m_cChannelGain[c], v);
}

// No live meters without a connection, nor from a meter the unit has not reported into: levels show
// the floor, gain reduction none.
CParamValue cK37Meter(CDevice& d, const ParamRef& r, CProcObj& cMeter)
{
    // The offline value depends on the object asked for, not on the meter object passed in: level
    // and dynamics meters answer -20000, the limiter, compressor-side and dynamic EQ numbers that
    // are not among these two answer 0.
    const bool bLevel = r.ulObj == K37_OBJ_LEVEL_METER || r.ulObj == K37_OBJ_DYNAMICS_METER;
    return CDeviceRowValues::cMeter(r, &cMeter, d.m_bConnected, bLevel ? METER_LEVEL_OFFLINE : 0);
}

constexpr auto cDeviceRow = K37Rows::cDeviceRow;

// A channel row of processing objects on one side (or both); a change sent to the unit is taken
// only when it is in range.
CParameterTable::Row cObjectRow(const char* pszName, uint32_t ulKinds, int32_t lObject,
                                CParameterTable::Range cMethods, uint32_t ulLockOptions,
                                CProcObj* (*pfnObject)(CDevice&, const ParamRef&), uint32_t ulFlags)
{
    CParameterTable::Row r =
        K37Rows::cObjectRow(pszName, ulKinds, lObject, cMethods, ulLockOptions, pfnObject, ulFlags);
    // Rows marked NOT_SENT, which are the meters, get no range check. The check set here is only
    // the default: the gain level rows replace it after this function returns.
    if (!(ulFlags & CParameterTable::NOT_SENT))
        r.fnInRange = bK37InRange;
    return r;
}

// The method number is the view number itself, so of the methods 0 to 5 only the one equal to the
// panel's current view answers 1. Without an open panel the answer is an empty value, not 0.
CParamValue cView(CK37Device& d, const ParamRef& r)
{
    IK37Panel* pcPanel = d.m_pcControlPanel.get();
    return pcPanel ? cValueOf(r, PVT_ONOFF, pcPanel->nGetView() == r.ulMthd ? 1 : 0) : CParamValue();
}

// The panel's overview mode is compared with the method number directly, so the panel must use 8
// and 9 as its mode numbers. Both methods answer 0 as soon as a view other than view 0 is shown.
CParamValue cOverview(CK37Device& d, const ParamRef& r)
{
    IK37Panel* pcPanel = d.m_pcControlPanel.get();
    if (!pcPanel)
        return CParamValue();
    return cValueOf(
        r, PVT_ONOFF,
        pcPanel->nGetView() == 0 && pcPanel->ulGetOverviewMode() == static_cast<uint32_t>(r.ulMthd) ? 1 : 0);
}

// One method with several questions, told apart by the two extra fields. With ExData2 0, ExData1
// picks a preset's name, or "--" for an unused slot, and the number just past the last preset asks
// for the selection. With another ExData2, a valid preset number asks whether that slot is used.
// The order of the tests matters, as the later ones do not look at ExData2 again.
CParamValue cPresetListValue(CK37Device& d, const ParamRef& r)
{
    const uint32_t ulExData1 = static_cast<uint32_t>(r.ulExData1);
    const uint32_t ulExData2 = static_cast<uint32_t>(r.ulExData2);
    if (ulExData2 == 0 && ulExData1 < K37_NUM_PRESETS)
        return cText(r, d.m_ucPresetUsed[ulExData1] ? d.m_sPresetMemoryInfo[ulExData1].strGetName()
                                                    : CXPString("--"));
    if (ulExData2 == 0 && ulExData1 == K37_NUM_PRESETS)
        return cValueOf(r, PVT_INTEGER, d.m_ulSelectedPreset);
    if (ulExData1 < K37_NUM_PRESETS)
        return cValueOf(r, PVT_ONOFF, d.m_ucPresetUsed[ulExData1] ? 1 : 0);
    return cValueOf(r, PVT_ONOFF, d.bGetPresetRecallFlag(ulExData1, ulExData2) ? 1 : 0);
}

// Walks the channels in ascending order and joins the linked ones' names with a backslash between
// them; bFirst keeps the separator from leading the text. A channel number out of range gives an
// empty text, because bIsChannelLinked answers false for each k. The channel itself is listed when
// its own bit is set in its link mask.
CParamValue cLinkedNames(CK37Device& d, const ParamRef& r)
{
    const uint32_t ulChannel = static_cast<uint32_t>(r.ulObj);
    CXPString strNames;
    bool bFirst = true;
    for (uint32_t k = 0; k < K37_NUM_CHANNELS; ++k)
    {
        if (!d.bIsChannelLinked(ulChannel, k))
            continue;
        if (!bFirst)
            strNames += CXPString(" \\ ");
        strNames += d.m_sCurrentMemoryInfo.strGetChannelName(k);
        bFirst = false;
    }
    return cText(r, strNames);
}

CParamValue cActivePresetName(CK37Device& d, const ParamRef& r)
{
    // The low seven bits hold the active preset counted from 1, with 0 for none, and the top bit
    // is the modified mark. 0x81 therefore reads as "*" followed by the name in entry 0. A number
    // above K37_NUM_PRESETS gives an empty text instead of an index past the array.
    const uint32_t ulActive = d.m_sDeviceInfo.m_ucPresetFlags & 0x7Fu;
    if (ulActive == 0 || ulActive > K37_NUM_PRESETS)
        return cText(r, CXPString());
    CXPString strName = (d.m_sDeviceInfo.m_ucPresetFlags & 0x80u) ? CXPString("*") : CXPString();
    strName += d.m_sPresetMemoryInfo[ulActive - 1].strGetName();
    return cText(r, strName);
}

// For commands that hold no state: a read answers 0.
CParamValue cOff(CK37Device&, const ParamRef& r)
{
    return cValueOf(r, PVT_ONOFF, 0);
}

} // namespace

// The table is built once, on the first call, and shared by all devices of the family. For that
// reason no hook or row may capture a device: each gets it as an argument and casts it with k37Of.
// State that differs between devices belongs in CK37Device, not in a lambda here.
const CParameterTable& CK37Device::cParameterTable()
{
    using CT = CParameterTable;
    static const CT s_cTable = []
    {
        CT::Hooks h;
        h.fnChannelKind = [](const CDevice&, int32_t c) -> int32_t
        {
            if (c == -1)
                return CT::KIND_DEVICE;
            // The sign is tested before the cast, since a negative number turned unsigned would be
            // huge.
            if (c >= 0 && static_cast<uint32_t>(c) < K37_NUM_CHANNELS)
                return bIsK37Input(static_cast<uint32_t>(c)) ? CT::KIND_INPUT : CT::KIND_OUTPUT;
            // Numbers outside the unit get a kind of their own instead of an error, which lets the
            // closing rows of the table take them for the peers' sake.
            return K37_KIND_ELSEWHERE;
        };
        // The channels linked with c on its side, ascending; c itself always.
        h.fnLinkedChannels = [](CDevice& d, uint32_t c)
        {
            // The search is limited to the channel's own side: with inputs 0 to 3 and outputs 4 to
            // 11, channel 5 is compared with 4 to 11 only. bIsChannelLinked refuses a pair across
            // the sides as well.
            const bool bInput = bIsK37Input(c);
            return CLinkedChannelFanOut::vecLinkedChannels(
                c, bInput ? 0 : K37_NUM_INPUTS, bInput ? K37_NUM_INPUTS : K37_NUM_CHANNELS,
                [&d](uint32_t a, uint32_t b) { return k37Of(d).bIsChannelLinked(a, b); });
        };
        h.fnLockOptionsInForce = [](const CDevice& d)
        {
            // While no lock is in force the answer is 0, so stored option bits have no effect on
            // their own and no row's mask can match.
            const auto& k = static_cast<const CK37Device&>(d);
            return k.bIsLockInForce() ? k.m_sDeviceInfo.m_ulLockOptions : 0u;
        };
        h.fnRefused = [](CDevice& d, const CParamValue& v, const char* pszReason)
        { k37Of(d).m_cRefusedChanges.vAdd(d, v, pszReason); };
        h.fnOutOfRange = [](CDevice&, const CParamValue& v)
        {
            const ParamRef& r = v.m_cParamRef;
            std::printf("K37 change refused: channel %d object %d method %d value %d out of range\n",
                        r.ulChIdx, r.ulObj, r.ulMthd, v.lValue);
        };
        h.fnUpdatePanels = [](CDevice& d, const CParamValue& v) { k37Of(d).vUpdatePanels(v); };
        h.fnQueue = [](CDevice& d, std::unique_ptr<CCommsMessage> p, CExecuteFlags f)
        { d.vQueueChangeMessage(std::move(p), f); };
        // The device's own applying (read-backs, a recall's mutes) leaves the mark alone.
        h.fnMarkPresetModified = [](CDevice& d)
        {
            // Checked here for changes that pass through the table. vSetPresetModified tests the
            // same flag again before it sets the mark, so both places have to agree on what counts
            // as the device's own applying.
            if (!k37Of(d).m_bApplyingReadBack)
                k37Of(d).vSetPresetModified(true);
        };
        h.fnUnlisted = vPrintUnhandled;
        CT t(std::move(h));

        // ---- Device (channel -1) -------------------------------------------------------------
        const uint32_t SHARED = CT::SHARED_WITH_PEERS;
        const uint32_t ASKS = CT::ASKS_USER;
        // The range covers methods 0 to 5, which cView reads as view numbers.
        t.vAdd(cDeviceRow("panel views", {0, 5}, 0, cView));
        t.vAdd(cDeviceRow("channel linked with the selected", CT::ONE(DEV_SELECT_CHANNEL_LINKED), 0,
                          [](CK37Device& d, const ParamRef& r)
                          {
                              IK37Panel* pcPanel = d.m_pcControlPanel.get();
                              if (!pcPanel)
                                  return CParamValue();
                              return cValueOf(r, PVT_ONOFF,
                                              d.bIsChannelLinked(static_cast<uint32_t>(r.ulObj),
                                                                 pcPanel->ulGetSelectedChannel())
                                                  ? 1
                                                  : 0);
                          }));
        t.vAdd(cDeviceRow("device name", CT::ONE(DEV_NAME), SHARED,
                          [](CK37Device& d, const ParamRef& r) { return cText(r, d.m_strName); }));
        t.vAdd(cDeviceRow("overview modes", {DEV_OVERVIEW_A, DEV_OVERVIEW_B}, 0, cOverview));
        t.vAdd(cDeviceRow("firmware window", CT::ONE(DEV_FIRMWARE_WINDOW), ASKS, cOff));
        // A row without a read function names a pure command. What it does is decided by the
        // device's command functions, reached from ulExecuteCommand, and not by this row.
        t.vAdd(cDeviceRow("identify", CT::ONE(11), 0));
        t.vAdd(cDeviceRow("store the selected preset", CT::ONE(12), ASKS | SHARED));
        t.vAdd(cDeviceRow("recall the selected preset", CT::ONE(13), SHARED));
        t.vAdd(cDeviceRow("delete the selected preset", CT::ONE(14), ASKS | SHARED));
        t.vAdd(cDeviceRow("rename in the preset list", CT::ONE(15), 0));
        t.vAdd(cDeviceRow("preset name", CT::ONE(16), SHARED));
        t.vAdd(cDeviceRow("presets and the selection", CT::ONE(DEV_PRESET), 0, cPresetListValue));
        t.vAdd(cDeviceRow("recall options", CT::ONE(DEV_RECALL_FLAG), SHARED,
                          [](CK37Device& d, const ParamRef& r)
                          {
                              return cValueOf(r, PVT_ONOFF,
                                              d.bGetPresetRecallFlag(static_cast<uint32_t>(r.ulExData1),
                                                                     static_cast<uint32_t>(r.ulExData2))
                                                  ? 1
                                                  : 0);
                          }));
        t.vAdd(cDeviceRow("sample rate", CT::ONE(19), ASKS));
        t.vAdd(cDeviceRow(
            "channel name", CT::ONE(DEV_CHANNEL_NAME), SHARED,
            [](CK37Device& d, const ParamRef& r)
            { return cText(r, d.m_sCurrentMemoryInfo.strGetChannelName(static_cast<uint32_t>(r.ulObj))); }));
        t.vAdd(cDeviceRow("routing wizard", CT::ONE(21), ASKS));
        // The header's text; with ExData1 1 the mode's number, which an undo step of a matrix change
        // that left a crossover mode records and sets back.
        t.vAdd(cDeviceRow("routing mode", CT::ONE(DEV_ROUTING_MODE), 0,
                          [](CK37Device& d, const ParamRef& r)
                          {
                              const uint32_t ulMode = d.m_sCurrentMemoryInfo.ucRoutingMode;
                              if (r.ulExData1 == K37_ROUTING_MODE_NUMBER)
                                  return cValueOf(r, PVT_INTEGER, ulMode);
                              // The mode comes from the memory info and is not limited there, so a
                              // number past the last text answers an empty text instead of reading
                              // beyond the array.
                              const size_t nModes = sizeof s_apszRoutingModes / sizeof s_apszRoutingModes[0];
                              return cText(r, ulMode < nModes ? CXPString(s_apszRoutingModes[ulMode])
                                                              : CXPString());
                          }));
        t.vAdd(cDeviceRow("preset file load", CT::ONE(23), ASKS | SHARED));
        t.vAdd(cDeviceRow("preset file save", CT::ONE(24), ASKS));
        t.vAdd(cDeviceRow("reset the current settings", CT::ONE(25), ASKS | SHARED));
        t.vAdd(cDeviceRow("AES setup", CT::ONE(DEV_AES_SETUP), SHARED,
                          [](CK37Device& d, const ParamRef& r)
                          {
                              // ExData1 picks one bit of the setup byte: with the byte at 0x05,
                              // bits 0 and 2 answer 1 and bit 1 answers 0. Numbers from 8 up
                              // answer 0 without shifting.
                              const uint32_t ulBit = static_cast<uint32_t>(r.ulExData1);
                              return cValueOf(r, PVT_INTEGER,
                                              ulBit < 8 ? (d.m_sDeviceInfo.m_ucAESSetup >> ulBit) & 1u : 0);
                          }));
        t.vAdd(cDeviceRow("library file save", CT::ONE(27), ASKS));
        t.vAdd(cDeviceRow("library file load", CT::ONE(28), ASKS | SHARED));
        t.vAdd(cDeviceRow("linked channel names", CT::ONE(DEV_LINKED_NAMES), 0, cLinkedNames));
        t.vAdd(cDeviceRow("active preset name", CT::ONE(DEV_ACTIVE_PRESET_NAME), 0, cActivePresetName));
        t.vAdd(cDeviceRow("lock and unlock", CT::ONE(31), ASKS | SHARED));
        t.vAdd(cDeviceRow("band curves", CT::ONE(DEV_BAND_CURVES), 0,
                          [](CK37Device& d, const ParamRef& r)
                          { return cValueOf(r, PVT_ONOFF, d.m_bShowBandCurves ? 1 : 0); }));
        // Names no channel.
        t.vAdd(cDeviceRow("EQ bypass", CT::ONE(DEV_EQ_BYPASS), SHARED, cOff));
        // A command that is always executed.
        t.vAdd(cDeviceRow("PEQ reset", CT::ONE(DEV_EQ_RESET), ASKS, cOff));
        t.vAdd(cDeviceRow("online text", CT::ONE(DEV_ONLINE_TEXT), 0,
                          [](CK37Device& d, const ParamRef& r)
                          { return cText(r, CXPString(d.m_bConnected ? "Online" : "Offline")); }));
        t.vAddCoreRequestRows(DEV_RESYNC);

        // ---- Channel functions (object -1) ----------------------------------------------------
        for (const bool bInput : {true, false})
        {
            // One row variable serves both functions of a side. The reset row is the bypass row
            // with a new name, method, read and apply, and keeps the kinds, object, flags and lock
            // options set before. A field changed for the bypass alone has to be set back before
            // the second vAdd.
            const uint32_t ulSide = bInput ? K37_IN : K37_OUT;
            const uint32_t ulEQ = bInput ? OPT_INPUT_EQ : OPT_OUTPUT_EQ;
            CT::Row r;
            r.pszName = bInput ? "input EQ bypass" : "output EQ bypass";
            r.ulKinds = ulSide;
            r.cObject = CT::ONE(K37_OBJ_CHANNEL);
            r.cMethod = CT::ONE(CHANNEL_EQ_BYPASS);
            r.lValueKind = PVT_ONOFF;
            r.ulFlags = SHARED | CT::MARKS_PRESET;
            r.ulLockOptions = ulEQ;
            r.fnGet = [](CDevice& d, const ParamRef& ref)
            { return cValueOf(ref, PVT_ONOFF, k37Of(d).m_bEQBypassed[ulChannelOf(ref)]); };
            r.fnApply = [](CDevice& d, const CParamValue& v, CExecuteFlags f)
            {
                // The commanded value is not passed on, only the channel and whether to send.
                k37Of(d).vToggleEQBypass(ulChannelOf(v.m_cParamRef), f.bSend);
                return true;
            };
            t.vAdd(r);
            r.pszName = bInput ? "input PEQ reset" : "output PEQ reset";
            r.cMethod = CT::ONE(CHANNEL_EQ_RESET);
            r.fnGet = [](CDevice&, const ParamRef& ref) { return cValueOf(ref, PVT_ONOFF, 0); };
            r.fnApply = [](CDevice& d, const CParamValue& v, CExecuteFlags)
            {
                k37Of(d).vResetLinkedEQ(ulChannelOf(v.m_cParamRef));
                return true;
            };
            t.vAdd(r);
        }

        // ---- Processing objects ---------------------------------------------------------------
        const uint32_t OBJ = CT::LOCKABLE | SHARED | CT::MARKS_PRESET | CT::LINKED_CHANNELS;
        // Differs from OBJ by MARKS_PRESET alone, so a mute still reaches the linked channels and
        // the peers and is still subject to the lock.
        const uint32_t MUTE = CT::LOCKABLE | SHARED | CT::LINKED_CHANNELS; // a mute leaves the preset's mark
        // A gain level step hands its row of the gains table to the wall remotes.
        const auto fnRemoteGain = [](CDevice& d, const CParamValue& v, CExecuteFlags f)
        {
            // Only a change meant for the unit and made to the level counts; mutes, phase and
            // values applied without sending leave the wall remotes' table as it is.
            // vNotifyRemoteGains itself returns early when no wall remote is there.
            if (f.bSend && v.m_cParamRef.ulMthd == CGainObj::GAIN)
                k37Of(d).vNotifyRemoteGains();
        };
        // Some rows overlap: a row for one method stands before a row for the same object with any
        // method. This works only if the earlier row wins, so a new special case belongs above the
        // general row of its object.
        CT::Row r = cObjectRow("input gain", K37_IN, K37_OBJ_GAIN, CT::ONE(CGainObj::GAIN), OPT_INPUT_GAINS,
                               pcK37Gain, OBJ);
        r.fnAfterQueue = fnRemoteGain;
        // Replaces the default check, so it has to be set after cObjectRow has returned.
        r.fnInRange = bK37GainLevelInRange;
        t.vAdd(r);
        // An input's mute falls under the input gain options, while an output's mute has options
        // of its own. bIsParameterEnabled draws the same distinction and has to change together
        // with these rows.
        t.vAdd(cObjectRow("input mute", K37_IN, K37_OBJ_GAIN, CT::ONE(CGainObj::FLAG_BIT0), OPT_INPUT_GAINS,
                          pcK37Gain, MUTE));
        t.vAdd(cObjectRow("input phase", K37_IN, K37_OBJ_GAIN, CT::ONE(CGainObj::FLAG_BIT1), OPT_INPUT_PHASE,
                          pcK37Gain, OBJ));
        r = cObjectRow("output gain", K37_OUT, K37_OBJ_GAIN, CT::ONE(CGainObj::GAIN), OPT_OUTPUT_GAINS,
                       pcK37Gain, OBJ);
        r.fnAfterQueue = fnRemoteGain;
        r.fnInRange = bK37GainLevelInRange;
        t.vAdd(r);
        t.vAdd(cObjectRow("output mute", K37_OUT, K37_OBJ_GAIN, CT::ONE(CGainObj::FLAG_BIT0),
                          OPT_OUTPUT_MUTES, pcK37Gain, MUTE));
        t.vAdd(cObjectRow("output phase", K37_OUT, K37_OBJ_GAIN, CT::ONE(CGainObj::FLAG_BIT1),
                          OPT_OUTPUT_PHASE, pcK37Gain, OBJ));
        // Takes what the gain, mute and phase rows above leave over. Its option mask is 0, so no
        // lock option refuses these methods.
        t.vAdd(cObjectRow("gain, other methods", K37_CHANNELS, K37_OBJ_GAIN, CT::ANY, 0, pcK37Gain, OBJ));

        // A hand-made matrix change leaves the crossover routing modes; the unit applies no links to it.
        r = cObjectRow("matrix gains of an output", K37_OUT, K37_OBJ_MATRIX, CT::ANY, OPT_MATRIX, pcK37Matrix,
                       OBJ & ~CT::LINKED_CHANNELS);
        // The routing mode is added to the undo step only while this change would leave a
        // crossover mode; otherwise undoing a matrix gain has no mode to set back. The mode must
        // be read before fnBeforeApply has left it, or the step would record the new mode instead
        // of the old one.
        r.fnUndoCompanions = [](CDevice& d, const ParamRef&, std::vector<ParamRef>& vecRefs)
        {
            CK37Device& k = k37Of(d);
            if (k.bLeavesCrossoverRouting())
                vecRefs.push_back(
                    ParamRef{d.m_ulDeviceId, -1, 0, DEV_ROUTING_MODE, K37_ROUTING_MODE_NUMBER, 0});
        };
        // The crossover mode is left first and the gain changed after, with the same choice about
        // sending, so a change applied without sending does not send the change of mode either.
        r.fnBeforeApply = [](CDevice& d, const CParamValue&, CExecuteFlags f)
        {
            k37Of(d).vLeaveCrossoverRouting(f.bSend);
            return true;
        };
        // The wall remotes' table also holds the matrix gains, behind the channel gains, so a
        // matrix level step has to refresh it as well.
        r.fnAfterQueue = fnRemoteGain;
        t.vAdd(r);

        t.vAdd(cObjectRow("input delay", K37_IN, K37_OBJ_DELAY, CT::ANY, OPT_INPUT_DELAY, pcK37Delay, OBJ));
        t.vAdd(
            cObjectRow("output delay", K37_OUT, K37_OBJ_DELAY, CT::ANY, OPT_OUTPUT_DELAY, pcK37Delay, OBJ));
        t.vAdd(cObjectRow("input filters", K37_IN, K37_OBJ_FILTER, CT::ANY, OPT_INPUT_EQ, pcK37Filter, OBJ));
        // The limiter attack follows the output's crossover high-pass.
        r = cObjectRow("output filters", K37_OUT, K37_OBJ_FILTER, CT::ANY, OPT_OUTPUT_EQ, pcK37Filter, OBJ);
        // The parametric bands are numbered from 0, so the band equal to their count is the first
        // one after them, the crossover high-pass. Only its frequency and bypass matter; a change
        // to another band or method leaves the limiter alone.
        r.fnAfterApply = [](CDevice& d, const CParamValue& v, CExecuteFlags f)
        {
            const ParamRef& ref = v.m_cParamRef;
            if (ulBandOf(ref) == K37_OUTPUT_PEQ_BANDS &&
                (ref.ulMthd == CFilterObj::FREQUENCY || ref.ulMthd == CFilterObj::BYPASS))
                k37Of(d).vCoupleLimiterAttack(ulChannelOf(ref), f.bSend);
        };
        t.vAdd(r);
        r = cObjectRow("output limiter", K37_OUT, K37_OBJ_LIMITER, CT::ANY, OPT_OUTPUT_LIMITERS, pcK37Limiter,
                       OBJ);
        r.fnAfterApply = [](CDevice& d, const CParamValue& v, CExecuteFlags)
        {
            // Switching the automatic on calls for the attack at once, because the high-pass may
            // have moved while it was off. Switching it off keeps the attack as it stands. Unlike
            // the filter row, this passes false for sending whatever the command's own flags say.
            if (v.m_cParamRef.ulMthd == CLimiterObj::AUTOMATIC && v.ulValue == 1)
                k37Of(d).vCoupleLimiterAttack(ulChannelOf(v.m_cParamRef), false);
        };
        t.vAdd(r);
        t.vAdd(cObjectRow("input compressor", K37_IN, K37_OBJ_COMPRESSOR, CT::ANY, OPT_INPUT_COMP,
                          pcK37Compressor, OBJ));
        t.vAdd(
            cObjectRow("input dynamic EQ", K37_IN, K37_OBJ_DYN_EQ, CT::ANY, OPT_INPUT_DEQ, pcK37DynEQ, OBJ));
        t.vAdd(cObjectRow("output dynamic EQ", K37_OUT, K37_OBJ_DYN_EQ, CT::ANY, OPT_OUTPUT_DEQ, pcK37DynEQ,
                          OBJ));

        // ---- Meters: the model only, never sent or shared ------------------------------------
        const uint32_t METER = CT::LOCKABLE | CT::NOT_SENT;
        // The threshold line of a level meter: an output shows its limiter threshold below the
        // model's headroom, an input shows none.
        r = cObjectRow("level meter threshold line", K37_CHANNELS, K37_OBJ_LEVEL_METER, CT::ONE(1), 0,
                       pcK37LevelMeter, METER);
        // Replaces the meter object's own answer for method 1. This row has to stay above the
        // general level meter row, which accepts the same method.
        r.fnGet = [](CDevice& d, const ParamRef& ref)
        {
            const uint32_t c = ulChannelOf(ref);
            if (bIsK37Input(c))
                return cLevel(ref, 0);
            // A copy of the reference keeps the device and channel and changes only the object and
            // method, so that the limiter recognises the question as one for its threshold. The
            // answer still goes out under the original reference.
            ParamRef cLimiterRef = ref;
            cLimiterRef.ulObj = K37_OBJ_LIMITER;
            cLimiterRef.ulMthd = CLimiterObj::THRESHOLD;
            const CParamValue cThreshold =
                k37Image(d).m_cLimiter[c - K37_NUM_INPUTS].cGetParameter(cLimiterRef);
            // The line is drawn relative to the model's largest input gain: a threshold of 500
            // with a largest gain of 2000 is shown at -1500.
            return cLevel(ref, cThreshold.lValue - k37Of(d).nGetMaxInputGain());
        };
        t.vAdd(r);
        // Builds a row's read from its accessor. The function pointer is captured by value because
        // the lambda lives on in the static table long after the loop has ended. A null meter,
        // such as a dynamic EQ band that does not exist, gives an empty value.
        const auto fnMeter = [](CProcObj* (*pfn)(CDevice&, const ParamRef&))
        {
            return [pfn](CDevice& d, const ParamRef& ref)
            {
                CProcObj* pcMeter = pfn(d, ref);
                return pcMeter ? cK37Meter(d, ref, *pcMeter) : CParamValue();
            };
        };
        const struct
        {
            const char* pszName;
            uint32_t ulKinds;
            int32_t lObject;
            CProcObj* (*pfnObject)(CDevice&, const ParamRef&);
        } aMeters[] = {
            {"level meter", K37_CHANNELS, K37_OBJ_LEVEL_METER, pcK37LevelMeter},
            {"output limiter meter", K37_OUT, K37_OBJ_LIMITER_METER, pcK37LimiterMeter},
            {"input dynamic EQ meter", K37_IN, K37_OBJ_DYN_EQ_METER, pcK37InputDynEQMeter},
            {"output dynamic EQ meter", K37_OUT, K37_OBJ_DYN_EQ_METER, pcK37OutputDynEQMeter},
            {"input compressor meter", K37_IN, K37_OBJ_DYNAMICS_METER, pcK37CompressorMeter},
            {"output dynamics meter", K37_OUT, K37_OBJ_DYNAMICS_METER, pcK37LimiterMeter},
        };
        for (const auto& m : aMeters)
        {
            r = cObjectRow(m.pszName, m.ulKinds, m.lObject, CT::ANY, 0, m.pfnObject, METER);
            // Puts the connection-aware read in place of the object's own, so a meter's last level
            // is not shown once the device is offline.
            r.fnGet = fnMeter(m.pfnObject);
            t.vAdd(r);
        }

        // ---- What names nothing here but peers may still name -----------------------------------
        r = {};
        // The row variable was cleared just above, as the callbacks of the last meter row would
        // otherwise carry over. These rows have no object and no read. They cover object numbers
        // already listed above and so must stay behind those rows, or they would hide them.
        r.pszName = "channel objects with nothing there";
        r.ulKinds = K37_ANY_CHANNEL;
        r.cObject = {K37_OBJ_CHANNEL, K37_OBJ_DYN_EQ};
        r.ulFlags = SHARED;
        t.vAdd(r);
        r.pszName = "object 11";
        r.cObject = CT::ONE(11);
        // Still carries the SHARED flag of the row before it; only the name and object have
        // changed.
        t.vAdd(r);
        r.pszName = "meters with nothing there";
        r.cObject = {K37_OBJ_LEVEL_METER, K37_OBJ_DYNAMICS_METER};
        // Clears the shared flag, since meter readings belong to each unit and are not passed to
        // peers.
        r.ulFlags = 0;
        t.vAdd(r);
        // Has to be the last row, as it takes whatever channel reference nothing above has
        // claimed.
        t.vAddAnyOtherChannelRow(K37_ANY_CHANNEL);
        return t;
    }();
    return s_cTable;
}

// ---- Resolution ---------------------------------------------------------------------------------

CFilterObj* CK37Device::pcGetChannelObject(uint32_t ulChannel, uint32_t ulBand)
{
    return m_cCurrentSettings.pcGetFilter(ulChannel, ulBand);
}

CDEQObj* CK37Device::pcGetChannelDynEQ(uint32_t ulChannel, uint32_t ulBand)
{
    return m_cCurrentSettings.pcGetDynEQ(ulChannel, ulBand);
}

// Asks the router instead of the image, so the rows decide which object a reference names. The
// result can be null and callers have to test it, as bIsParameterEnabled does.
CProcObj* CK37Device::pcResolveObject(const ParamRef& cRef)
{
    return m_cParams.pcGetObject(cRef);
}

bool CK37Device::bIsChannelLinked(uint32_t ulChannelA, uint32_t ulChannelB) const
{
    if (ulChannelA >= K37_NUM_CHANNELS || ulChannelB >= K37_NUM_CHANNELS)
        return false;
    if (bIsK37Input(ulChannelA) != bIsK37Input(ulChannelB))
        return false;
    // Each channel has its own mask, whose bits count from 0 on the channel's side. With four
    // inputs, channels 4 and 6 are linked when bit 2 of ucLinks[4] is set. Only the mask of the
    // first channel is read, so the answer is the same both ways round only while both masks are
    // kept in step.
    const uint32_t ulBit = bIsK37Input(ulChannelB) ? ulChannelB : ulChannelB - K37_NUM_INPUTS;
    return (m_sCurrentMemoryInfo.ucLinks[ulChannelA] >> ulBit) & 1u;
}

bool CK37Device::bGetPresetRecallFlag(uint32_t ulPreset, uint32_t ulFlag) const
{
    // An unused slot answers false for each flag, before its stored word is read. Without this, a
    // word of 0 would show flags 0 to 3 as on.
    if (ulPreset >= K37_NUM_PRESETS || !m_ucPresetUsed[ulPreset])
        return false;
    const uint32_t ulFlags = m_sPresetMemoryInfo[ulPreset].ulRecallFlags;
    // Flags 0 to 3 are on when their bit is clear, flag 4 when its bit is set. A word of 0x12 has
    // bits 1 and 4 set, so flags 0, 2, 3 and 4 answer true and flag 1 false. Code that writes
    // these flags has to keep the same mix.
    if (ulFlag <= 3)
        return (ulFlags & (1u << ulFlag)) == 0; // stored inverted
    if (ulFlag == 4)
        return (ulFlags & 0x10u) != 0;
    return false;
}

bool CK37Device::bIsLockInForce() const
{
    // The word is built anew from the lock code and options at each call, so an answer follows at
    // once when the device info changes and there is no copy to keep up to date.
    return CRestrictionWord(m_sDeviceInfo.m_ulLockCode, m_sDeviceInfo.m_ulLockOptions).bIsRestrictedMode();
}

bool CK37Device::bIsLockOptionSet(uint32_t ulMask) const
{
    return CRestrictionWord(m_sDeviceInfo.m_ulLockCode, m_sDeviceInfo.m_ulLockOptions).bAny(ulMask);
}

// ---- Enabled ------------------------------------------------------------------------------------

bool CK37Device::bIsParameterEnabled(const ParamRef& cRef)
{
    // Channel functions (EQ bypass and reset): the channel's EQ edit option decides.
    const auto bChannelFunctionEnabled = [this](uint32_t c, int32_t lMethod)
    {
        if (lMethod != CHANNEL_EQ_BYPASS && lMethod != CHANNEL_EQ_RESET)
            return false;
        // The device form passes ExData1 as the channel. A negative number becomes a very large
        // one in the cast, fails this test and answers disabled.
        if (c >= K37_NUM_CHANNELS)
            return false;
        return !bIsLockOptionSet(bIsK37Input(c) ? OPT_EDIT_INPUT_EQ : OPT_EDIT_OUTPUT_EQ);
    };

    if (cRef.ulChIdx == -1)
    {
        if (cRef.ulMthd == DEV_EQ_BYPASS || cRef.ulMthd == DEV_EQ_RESET)
            return bChannelFunctionEnabled(static_cast<uint32_t>(cRef.ulExData1), cRef.ulMthd);
        return true;
    }

    const uint32_t c = static_cast<uint32_t>(cRef.ulChIdx);
    // Has to come before the resolving below: the rows of the channel functions name no processing
    // object, so bypass and reset would otherwise always be disabled.
    if (cRef.ulObj == K37_OBJ_CHANNEL)
        return bChannelFunctionEnabled(c, cRef.ulMthd);

    // Also filters out references to channels or bands that do not exist. Past this point the
    // reference names a real object, and its side can be taken from the channel number.
    CProcObj* pcObject = pcResolveObject(cRef);
    if (!pcObject)
        return false;
    const bool bInput = bIsK37Input(c);

    // Only the lock's edit options are looked at here; each case leaves early when its option is
    // set and otherwise falls through to the object's own answer. A new lockable object needs a
    // case here as well as options in its table row.
    switch (cRef.ulObj)
    {
    case K37_OBJ_GAIN:
        if (bInput)
        {
            if ((cRef.ulMthd == 0 || cRef.ulMthd == 1) && bIsLockOptionSet(OPT_EDIT_INPUT_GAINS))
                return false;
            if (cRef.ulMthd == 2 && bIsLockOptionSet(OPT_INPUT_PHASE))
                return false;
        }
        else
        {
            // Outputs split what the inputs keep together: method 0 follows the gain option and
            // method 1 the mute option, so a lock can hold the levels while the mutes stay usable.
            if (cRef.ulMthd == 0 && bIsLockOptionSet(OPT_EDIT_OUTPUT_GAINS))
                return false;
            if (cRef.ulMthd == 2 && bIsLockOptionSet(OPT_OUTPUT_PHASE))
                return false;
            if (cRef.ulMthd == 1 && bIsLockOptionSet(OPT_EDIT_OUTPUT_MUTES))
                return false;
        }
        break;
    case K37_OBJ_MATRIX:
        if (bIsLockOptionSet(OPT_EDIT_MATRIX))
            return false;
        break;
    case K37_OBJ_DELAY:
        if (bIsLockOptionSet(bInput ? OPT_EDIT_INPUT_DELAY : OPT_EDIT_OUTPUT_DELAY))
            return false;
        break;
    case K37_OBJ_FILTER:
        if (bIsLockOptionSet(bInput ? OPT_EDIT_INPUT_EQ : OPT_EDIT_OUTPUT_EQ))
            return false;
        break;
    case K37_OBJ_LIMITER:
        if (bIsLockOptionSet(OPT_EDIT_OUTPUT_LIMITERS))
            return false;
        break;
    case K37_OBJ_COMPRESSOR:
        if (bIsLockOptionSet(OPT_EDIT_INPUT_COMP))
            return false;
        break;
    case K37_OBJ_DYN_EQ:
        if (bIsLockOptionSet(bInput ? OPT_EDIT_INPUT_DEQ : OPT_EDIT_OUTPUT_DEQ))
            return false;
        break;
    default: // meters: no lock rule
        break;
    }
    // The lock can only take a parameter away. When it does not, the object still decides by its
    // own state.
    return pcObject->bIsParameterEnabled(cRef);
}

// ---- Peers --------------------------------------------------------------------------------------

void CK37Device::vApplyPeerParameter(const CParamValue& cValue)
{
    // These are device method numbers, the same as in the parameter table: 7 the device name, 16
    // the preset name, 20 a channel name. Each number stands in one list only, which decides how a
    // peer's change is followed up. A new shared device method has to be considered here too.
    static constexpr int32_t s_alTaken[] = {7, 16, 18, 20, 26, 32, 33, 1003, 1004, 1005, 1006};
    // Store, delete and library load: commands that touch the stored presets.
    static constexpr int32_t s_alPresetsChanged[] = {12, 14, 28};
    // Preset recall, preset file load and reset, which can replace the current settings as a
    // whole.
    static constexpr int32_t s_alAllChanged[] = {13, 23, 25};
    static constexpr int32_t s_alLockChanged[] = {31};
    // The rules are static like the lists they refer to, so they are set up once and the lists
    // outlive them. Meters count as the unit's own, and the listed objects are those from the
    // channel functions to the dynamic EQ, plus object 11, matching the shared rows of the table.
    static const CPeerParameterRules s_cRules{
        .fnIsUnitsOwn = [](int32_t lObject) { return bIsMeterObject(lObject); },
        .fnIsListedObject = [](int32_t lObject)
        { return (lObject >= K37_OBJ_CHANNEL && lObject <= K37_OBJ_DYN_EQ) || lObject == 11; },
        .aTaken = s_alTaken,
        .aPresetsChanged = s_alPresetsChanged,
        .aAllChanged = s_alAllChanged,
        .aLockChanged = s_alLockChanged,
    };
    vApplyPeerParameterByRules(cValue, s_cRules);
}

void CK37Device::vAskLockAgain()
{
    // The lock code and options are part of the device info, so asking for that block brings the
    // lock up to date without reading the channels.
    m_pcSettingsTransfer->vQueueRequest(-1, 0, K37_DEVICE_INFO, 0);
}

void CK37Device::vRequestAllSettings()
{
    // The device info is asked for first, then the memory info with the names, links and routing
    // mode, and the channels last. These calls only queue the requests, so the members still hold
    // their old values when the function returns.
    m_pcSettingsTransfer->vQueueRequest(-1, 0, K37_DEVICE_INFO, 0);
    m_pcSettingsTransfer->vQueueRequest(-1, 0, K37_GET_MEMORY_INFO, 0);
    m_pcSettingsTransfer->vQueueChannelReadBacks();
}

uint32_t CK37Device::ulGetParamType(const ParamRef& cRef)
{
    if (cRef.ulChIdx != -1)
        return 1;
    const int32_t m = cRef.ulMthd;
    // Settles everything outside 12 to 34, so the tests below need no lower limit of their own.
    // Method 22 then gives 10, method 33 gives 1 and method 29 falls through to 2.
    if (m < 12 || m > 34)
        return 2;
    if (m <= 14 || (m >= 19 && m <= 28) || m == 30 || m == 31)
        return 10;
    if (m == 33 || m == 34)
        return 1;
    return 2; // 15-18, 29, 32
}

// ---- The road of a change ------------------------------------------------------------------------
// What a change does on its way from the core to the unit, kept with the rows that reach it: the
// entry the core calls, the mark of the active preset and the gains table handed to the wall remotes
// (the gain rows' rule after queueing). Its message is queued by the devices' one rule
// (CDevice::vQueueChangeMessage).

uint32_t CK37Device::ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags)
{
    // The test for asking commands comes first because many of them are device commands too; with
    // the order reversed they would run without the question. The flags are not passed on in this
    // case.
    if (bAsksUser(cValue.m_cParamRef))
        vExecuteAskingCommand(cValue);
    else if (cValue.m_cParamRef.ulChIdx == -1)
        vExecuteDeviceCommand(cValue, cFlags.bSend);
    else
        m_cParams.bExecute(cValue, cFlags); // the parameter table's rows (above)
    // Always 0, even when the table refuses the change. The result of bExecute is dropped here; a
    // refusal shows through the table's fnRefused and fnOutOfRange hooks instead.
    return 0;
}

void CK37Device::vAddCommsMessage(CCommsMessage* pMessage)
{
    vQueueCommsMessage(pMessage, eQueueAtEndUnlessBulk, true);
}

void CK37Device::vQueueChannelMessage(std::unique_ptr<CCommsMessage> pcMessage, bool bSend,
                                      bool bNoRepeatCheck)
{
    vQueueChangeMessage(std::move(pcMessage),
                        CExecuteFlags{.bSend = bSend, .bNoRepeatCheck = bNoRepeatCheck});
}

void CK37Device::vSetPresetModified(bool bModified)
{
    uint8_t& ucFlags = m_sDeviceInfo.m_ucPresetFlags;
    if (!bModified)
    {
        // Clears only the top bit and keeps the preset number: 0x83 becomes 0x03. This path
        // ignores m_bApplyingReadBack and does not update the panels, so a caller that needs the
        // name redrawn has to see to it.
        ucFlags &= 0x7Fu;
        return;
    }
    // No mark while read-backs are applied, and none without an active preset, as there would be
    // nothing to mark. The last test ends early when the mark is already set, so dragging a fader
    // updates the panel's preset name once and not at every step.
    if (m_bApplyingReadBack || (ucFlags & 0x7Fu) == 0 || (ucFlags & 0x80u) != 0)
        return;
    // The bit is set before the name is read back through method 30, because cActivePresetName
    // takes the "*" from it.
    ucFlags |= 0x80u;
    // The active preset's name shows the mark.
    if (m_pcControlPanel)
        vUpdatePanels(cGetParameter(ParamRef{m_ulDeviceId, -1, 0, 30, 0, 0}));
}

void CK37Device::vNotifyRemoteGains()
{
    // Nothing is built while no wall remote is there to take the table. A level step changes one
    // gain: the table kept from the last time is written again where the settings now differ from
    // it (the step's own row; every row after a recall, a file or a section read, or after steps
    // made while no wall remote was there), reading the gain objects directly instead of asking for
    // each parameter.
    const CCore* pcCore = pcGetCore();
    if (!pcCore || !pcCore->bHasWallRemotes())
        return;
    // The empty table of the first call gets the full build. Later calls take the branch below,
    // which relies on the layout vBuildRemoteGainsTable has written, so both have to change
    // together.
    if (m_vecRemoteGains.size() != REMOTE_GAINS_SIZE)
    {
        m_vecRemoteGains.assign(REMOTE_GAINS_SIZE, 0);
        vBuildRemoteGainsTable(m_vecRemoteGains.data());
    }
    else
    {
        // The table starts with the model number in bytes 0 to 3 and the MAC in 4 to 9; the gains
        // begin at byte 16. Bytes 10 to 15 are not touched here and keep what the full build put
        // there.
        uint8_t* pchTable = m_vecRemoteGains.data();
        vPut32(pchTable, static_cast<uint32_t>(m_ulModelId));
        std::memcpy(pchTable + 4, m_ucMAC, 6);
        const auto vRow = [](uint8_t* p, int32_t lGain)
        {
            if (static_cast<int32_t>(ulGet32(p)) != lGain)
                vPut32(p, static_cast<uint32_t>(lGain));
        };
        // One pointer runs through both loops. With 12 channels of 4 bytes each, the channel gains
        // fill bytes 16 to 63 and the matrix starts at 64.
        uint8_t* p = pchTable + 16;
        for (uint32_t c = 0; c < K37_NUM_CHANNELS; ++c, p += 4)
            vRow(p, m_cCurrentSettings.m_cChannelGain[c].m_lGain);
        // The table goes output by output, while the image stores the matrix input by input, hence
        // the swapped index. Output 2 with input 1 is written at byte 64 + (2 * 4 + 1) * 4 = 100
        // and read from entry 1 * 8 + 2 = 10.
        for (uint32_t o = 0; o < K37_NUM_OUTPUTS; ++o)
            for (uint32_t k = 0; k < K37_NUM_INPUTS; ++k, p += 4)
                vRow(p, m_cCurrentSettings.m_cMatrixGain[k * K37_NUM_OUTPUTS + o].m_lGain);
    }
    // The whole table is handed over each time, even if no row differed, so a wall remote that has
    // just appeared gets all gains and not only the last change.
    vHandRemoteGainsToCore(m_vecRemoteGains.data(), REMOTE_GAINS_SIZE);
}

// Stand-in until the core passes gain tables to the wall-remote devices: nothing to hand them to.
void CK37Device::vHandRemoteGainsToCore(const uint8_t* pchTable, uint32_t ulLength)
{
    // The core takes the length before the table, the reverse of this function's own order.
    if (CCore* pcCore = pcGetCore())
        pcCore->vNotifyWallRemotes(ulLength, pchTable);
}
