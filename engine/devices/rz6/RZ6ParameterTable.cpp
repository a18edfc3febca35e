/*
 * Builds the one table that says how each RZ6 parameter reference is read, locked, applied and
 * passed on, and defines the device methods a change goes through. ulExecuteCommand sends changes
 * on channel -1 to the device's own command handler and the rest to the table. A row is picked by
 * channel kind, object and method; it fetches the processing object from the current settings and
 * may act before applying, after applying or after queueing. The rows overlap, with narrow ones
 * added before the catch-alls, and that order should be kept. The table is shared, so hooks keep
 * no device and take it as an argument.
 */
#include "devices/rz6/RZ6ParameterTable.h"

#include "core/Core.h"

#include "devices/common/ChannelFunctions.h"
#include "devices/common/DeviceRowValues.h"
#include "devices/common/InOutObjectRows.h"
#include "devices/common/LinkedChannelFanOut.h"
#include "devices/common/ParamValues.h"
#include "devices/common/RestrictionWord.h"
#include "devices/common/WallRemoteGains.h"
#include "devices/rz6/RZ6Device.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <vector>

namespace
{
using CT = CParameterTable;
using RT = CRZ6ParameterTable;
using PV = CParamValues;

constexpr uint32_t RZ6_IN = CT::ulKindBit(CT::KIND_INPUT);
constexpr uint32_t RZ6_OUT = CT::ulKindBit(CT::KIND_OUTPUT);
constexpr uint32_t RZ6_BOTH = RZ6_IN | RZ6_OUT;
// Channel numbers no RZ6 has (12 and above, below -1): rows of every object still hold them, so that
// a peer's stray reference is named and nothing is read.
constexpr int32_t RZ6_KIND_ELSEWHERE = CT::KIND_FAMILY;
// KIND_DEVICE is left out, so a row with this mask does not answer channel -1.
constexpr uint32_t RZ6_ANYWHERE = RZ6_BOTH | CT::ulKindBit(RZ6_KIND_ELSEWHERE);

// Meters read offline: the level and compressor meters at the bottom of their scale, the others at 0.
constexpr int32_t RZ6_METER_OFFLINE = -20000;

// Indexed by the memory's ucRoutingMode, so the order of the texts is the mode numbering: 0 is the
// mix matrix, 7 the last entry. Insert nothing in the middle.
const char* const s_apszRZ6RoutingModes[] = {
    "Routing Mode : Mix Matrix",    "Routing Mode : Free Routing",
    "Routing Mode : 1x8 Crossover", "Routing Mode : 2x4 Crossover",
    "Routing Mode : 4x2 Crossover", "Routing Mode : 2x3 Crossover + 2 Aux",
    "Routing Mode : 2x3 Crossover", "Routing Mode : 2x2 Crossover + 2 Aux",
};

using RZ6Rows = CInOutObjectRows<CRZ6Device, CRZ6ProcObjSet, &CRZ6Device::m_cCurrentProcObjs>;

// The table's hooks are handed a plain CDevice; this gives back the RZ6 behind it, so it must be
// called only with an RZ6.
CRZ6Device& rz6Of(CDevice& d)
{
    return RZ6Rows::cDeviceOf(d);
}
// The set reached is the member named in the RZ6Rows alias, m_cCurrentProcObjs, so rows built on
// it read and change the current settings, not a stored preset.
CRZ6ProcObjSet& rz6Set(CDevice& d)
{
    return RZ6Rows::cSetOf(d);
}
// The channel functions that change a whole EQ at once leave nothing to undo.
void vRZ6ClearUndo(CDevice& d)
{
    // The device's own core comes first and the global one stands in for it; with neither there is
    // no undo list to clear.
    if (CCore* pcCore = d.m_pCore ? d.m_pCore : g_pCore)
        pcCore->vClearUndoRedo();
}
// A filter changed without being sent (by the unit, a link or a peer) redraws the EQ view while it
// shows every channel's curve: the graph draws the others' curves too, and only the changed
// channel's own controls are refreshed.
void vRedrawGlobalEQ(CDevice& d, CExecuteFlags f)
{
    CRZ6Device& r = rz6Of(d);
    IRZ6Panel* pcPanel = r.pcGetPanel();
    // View 1 is the one with the EQ graph. The panel pointer is tested before it is used, and
    // without platform services no message is posted.
    if (f.bSend || !r.m_bShowGlobalEQ || !pcPanel || !pcPanel->bIsShown() || pcPanel->nGetView() != 1 ||
        !pcGetPlatformServices())
        return;
    PostUIMessage(d.m_pCore ? d.m_pCore : g_pCore, UIMSG_REDRAW_PANEL_ALL_2,
                  reinterpret_cast<uintptr_t>(pcPanel->pcGetBasePanel()), 0);
}
// Which fields of a reference hold the channel and the band is settled in RZ6Rows; the code here
// goes through these two names and does not read the fields itself.
constexpr auto ulRZ6Channel = &RZ6Rows::ulChannel;
constexpr auto ulRZ6Band = &RZ6Rows::ulBand;

// ---- Objects (the family's own; the shared ones are RZ6Rows') -----------------------------------------

CProcObj* pcRZ6Filter(CDevice& d, const ParamRef& r)
{
    // The channel is the full number 0-11, not one counted per side, and the band runs on past the
    // PEQ into the pass filters: channel 4, band 16 is the first output's high-pass.
    return rz6Of(d).pcGetChannelObject(ulRZ6Channel(r), ulRZ6Band(r));
}
CProcObj* pcRZ6DEQ(CDevice& d, const ParamRef& r)
{
    return rz6Of(d).pcGetInputDEQBand(ulRZ6Channel(r), ulRZ6Band(r));
}
CProcObj* pcRZ6GEQ(CDevice& d, const ParamRef& r)
{
    // The band is the object's own (ulExData1); one outside the 28 names nothing here.
    return ulRZ6Band(r) < GEQ_BAND_COUNT ? rz6Of(d).pcGetInputGEQ(ulRZ6Channel(r)) : nullptr;
}
CProcObj* pcRZ6DEQMeter(CDevice& d, const ParamRef& r)
{
    // The meters lie in one flat array, input after input, so input 1 starts at index
    // RZ6_DEQ_BANDS. Without the band check a band too high would read the next input's meter. The
    // channel is not checked here: the row using this lookup is limited to inputs.
    const uint32_t b = ulRZ6Band(r);
    return b < RZ6_DEQ_BANDS ? &rz6Set(d).m_cDEQMeter[ulRZ6Channel(r) * RZ6_DEQ_BANDS + b] : nullptr;
}

// A row of processing objects on one side (or both): refused under the lock options, applied on
// the linked channels of its side where it says so.
constexpr auto cRZ6ObjectRow = &RZ6Rows::cObjectRow;
// Makes a row for channel -1. No apply function is given to it, because changes on that channel go
// to ulExecuteDeviceCommand; the row supplies the flags and, where there is one, the value.
constexpr auto cRZ6DeviceRow = RZ6Rows::cDeviceRow;

// ---- Device values ---------------------------------------------------------------------------------------

CParamValue cRZ6Off(CRZ6Device&, const ParamRef& r)
{
    // For buttons and commands that have no state to show: they read as off whatever was last done
    // with them.
    return PV::cValue(r, PVT_ONOFF, 0);
}

CXPString strRZ6PresetName(CRZ6Device& d, uint32_t ulPreset)
{
    // The index is not checked, so ulPreset must be below RZ6_NUM_PRESETS; both users pass that
    // count to the shared helper together with this lookup.
    return d.m_acPresetMemoryInfo[ulPreset].strGetName();
}

CParamValue cRZ6PresetList(CRZ6Device& d, const ParamRef& r)
{
    return CDeviceRowValues::cPresetList(
        r, RZ6_NUM_PRESETS, d.m_abPresetUsed.data(), [&d](uint32_t p) { return strRZ6PresetName(d, p); },
        d.m_ulSelectedPreset);
}

CParamValue cRZ6RecallOption(CRZ6Device& d, const ParamRef& r)
{
    return PV::cValue(
        r, PVT_ONOFF,
        d.bGetRecallOption(static_cast<uint32_t>(r.ulExData1), static_cast<uint32_t>(r.ulExData2)) ? 1 : 0);
}

CParamValue cRZ6RoutingModeText(CRZ6Device& d, const ParamRef& r)
{
    const uint32_t ulMode = d.m_cCurrentMemoryInfo.ucRoutingMode;
    // The count comes from the array itself, so a text added at the end is accepted at once. With
    // eight texts, mode 7 is the last with a name and mode 8 or above gives an empty text.
    const size_t nModes = sizeof s_apszRZ6RoutingModes / sizeof s_apszRZ6RoutingModes[0];
    return PV::cText(r, ulMode < nModes ? CXPString(s_apszRZ6RoutingModes[ulMode]) : CXPString());
}

CParamValue cRZ6LinkedNames(CRZ6Device& d, const ParamRef& r)
{
    // The shared builder knows nothing of the RZ6: the first lambda tells it which channels are
    // linked, the second gives their names from the current memory.
    return CDeviceRowValues::cLinkedNames(
        r, RZ6_NUM_CHANNELS, [&d](uint32_t a, uint32_t b) { return d.bAreChannelsLinked(a, b); },
        [&d](uint32_t c) { return d.m_cCurrentMemoryInfo.strGetChannelName(c); });
}

CParamValue cRZ6ActivePresetName(CRZ6Device& d, const ParamRef& r)
{
    return CDeviceRowValues::cActivePresetName(r, d.m_cInfo.ucActivePreset, RZ6_NUM_PRESETS,
                                               [&d](uint32_t p) { return strRZ6PresetName(d, p); });
}

CParamValue cRZ6LoadProgress(CRZ6Device& d, const ParamRef& r)
{
    // Percentage of the expected amount received, rounded down: 300 of 1200 gives 25, 2 of 3 gives
    // 66. The product is formed in 64 bits because in 32 bits it would overflow from about 43
    // million received. With nothing expected the answer is 0, which also avoids dividing by zero.
    const uint32_t ulExpected = d.m_ulLoadExpected;
    return PV::cValue(r, PVT_INTEGER,
                      ulExpected ? static_cast<uint32_t>(uint64_t(d.m_ulLoadReceived) * 100 / ulExpected)
                                 : 0);
}

CParamValue cRZ6IPAddress(CRZ6Device& d, const ParamRef& r)
{
    // Both addresses are handed over, the one being edited and the device's own, along with the
    // flag that says whether the editor is open.
    return CDeviceRowValues::cIPAddress(r, d.m_bNetworkEditorShown, d.m_cNetworkSettingsEdit.ucIPAddress,
                                        d.m_strIPAddress);
}

// ---- Channel rules ---------------------------------------------------------------------------------------

// A level meter's threshold line: an output shows its limiter threshold below the headroom.
CParamValue cRZ6MeterLine(CDevice& d, const ParamRef& r)
{
    // Inputs have no limiter and get a line at level 0. They must be dealt with first: the
    // limiters are numbered by output, so channel 4 uses limiter 0 and channel 11 limiter 7, and
    // for an input the unsigned subtraction would wrap round to a huge index.
    const uint32_t c = ulRZ6Channel(r);
    if (c < RZ6_NUM_INPUTS)
        return PV::cLevel(r, 0);
    return CDeviceRowValues::cThresholdLine(r, rz6Set(d).m_cLimiter[c - RZ6_NUM_INPUTS], RZ6_DYNAMICS_OFFSET);
}

} // namespace

// Static, so that it can serve as the table's fnUnlisted hook as it stands; the text comes from
// the family base.
void CRZ6ParameterTable::vPrintUnhandled(const ParamRef& r)
{
    CParameterTable::vPrintUnhandled(r);
}

const CParameterTable& CRZ6ParameterTable::cGet()
{
    // Built on the first call and kept for the rest of the run; later calls return the same
    // object. The language makes this first construction safe between threads. Being const, the
    // table cannot gain rows afterwards, so all of them must be added inside this lambda.
    static const CT s_cTable = []
    {
        CT::Hooks h;
        h.fnChannelKind = [](const CDevice&, int32_t c) -> int32_t
        {
            if (c == -1)
                return CT::KIND_DEVICE;
            // The sign is tested before the cast, since a negative number would turn into a large
            // unsigned one. Channels 0-3 are inputs and 4-11 outputs; 12 or -2 falls through to
            // the kind no RZ6 has.
            if (c >= 0 && static_cast<uint32_t>(c) < RZ6_NUM_CHANNELS)
                return static_cast<uint32_t>(c) < RZ6_NUM_INPUTS ? CT::KIND_INPUT : CT::KIND_OUTPUT;
            return RZ6_KIND_ELSEWHERE;
        };
        h.fnLinkedChannels = [](CDevice& d, uint32_t c)
        {
            // The search is held to the channel's own side: input 2 looks among 0-3, output 5
            // among 4-11. A change is therefore never repeated from an input to an output.
            const bool bInput = c < RZ6_NUM_INPUTS;
            return CLinkedChannelFanOut::vecLinkedChannels(
                c, bInput ? 0 : RZ6_NUM_INPUTS, bInput ? RZ6_NUM_INPUTS : RZ6_NUM_CHANNELS,
                [&d](uint32_t a, uint32_t b) { return rz6Of(d).bAreChannelsLinked(a, b); });
        };
        // The lock state is worked out from the device on each call, so a lock or unlock takes
        // effect without touching the table.
        h.fnLockOptionsInForce = [](const CDevice& d)
        { return static_cast<const CRZ6Device&>(d).cRestrictions().ulInForce(); };
        // Refused and out-of-range changes are dropped without a word to the user.
        h.fnUpdatePanels = [](CDevice& d, const CParamValue& v) { rz6Of(d).vUpdatePanels(v); };
        // Ownership of the message moves to the device here; the pointer is empty afterwards.
        h.fnQueue = [](CDevice& d, std::unique_ptr<CCommsMessage> p, CExecuteFlags f)
        { d.vQueueChangeMessage(std::move(p), f); };
        // Asked for by rows flagged MARKS_PRESET. While m_bApplyingSettings is set, the changes
        // come from settings being applied as a whole and must not make the preset look edited.
        h.fnMarkPresetModified = [](CDevice& d)
        {
            if (!rz6Of(d).m_bApplyingSettings)
                rz6Of(d).vSetPresetModified(true);
        };
        h.fnUnlisted = &CRZ6ParameterTable::vPrintUnhandled;
        // The hooks are moved into the table, so h is not to be used below this line.
        CT t(std::move(h));

        // ---- Device (channel -1) ---------------------------------------------------------------------
        // The panel's own values (views, selection, buttons that follow it) are empty while the
        // device has no panel to ask.
        const uint32_t SHARED = CT::SHARED_WITH_PEERS;
        // Commands that open a window run outside the core's lock.
        const uint32_t ASKS = CT::ASKS_USER;
        const auto cPanelValue = [](CRZ6Device& d, const ParamRef& r) { return d.cGetPanelValue(r); };
        // A pair in braces is the first and last method of a range, here 0 to 7; CT::ONE names a
        // single method.
        t.vAdd(cRZ6DeviceRow("panel views and selection", {0, DEV_SELECT_CHANNEL}, 0, cPanelValue));
        t.vAdd(cRZ6DeviceRow("device name", CT::ONE(DEV_NAME), SHARED,
                             [](CRZ6Device& d, const ParamRef& r) { return PV::cText(r, d.m_strName); }));
        t.vAdd(cRZ6DeviceRow("routing and limiters buttons", {DEV_ROUTING_BUTTON, DEV_LIMITERS_BUTTON}, 0,
                             cPanelValue));
        t.vAdd(cRZ6DeviceRow("upgrade firmware button", CT::ONE(DEV_FIRMWARE_BUTTON), ASKS, cRZ6Off));
        // A row without a getter, like this one and several below, gives no value function: it
        // only makes the command known and carries its flags.
        t.vAdd(cRZ6DeviceRow("store the selected preset", CT::ONE(13), SHARED | ASKS));
        t.vAdd(cRZ6DeviceRow("delete the selected preset", CT::ONE(15), SHARED | ASKS));
        t.vAdd(cRZ6DeviceRow("preset name", CT::ONE(17), SHARED));
        t.vAdd(cRZ6DeviceRow("preset list", CT::ONE(DEV_PRESET_LIST), 0, cRZ6PresetList));
        t.vAdd(cRZ6DeviceRow("recall options", CT::ONE(DEV_RECALL_OPTION), SHARED, cRZ6RecallOption));
        t.vAdd(cRZ6DeviceRow("channel name", CT::ONE(DEV_CHANNEL_NAME), SHARED,
                             [](CRZ6Device& d, const ParamRef& r) {
                                 // The channel index of a device reference is already taken by -1,
                                 // so the channel whose name is wanted travels in the object
                                 // field.
                                 return PV::cText(r, d.m_cCurrentMemoryInfo.strGetChannelName(
                                                         static_cast<uint32_t>(r.ulObj)));
                             }));
        t.vAdd(cRZ6DeviceRow("routing wizard", CT::ONE(22), ASKS, cRZ6Off));
        t.vAdd(cRZ6DeviceRow("routing mode text", CT::ONE(DEV_ROUTING_MODE_TEXT), 0, cRZ6RoutingModeText));
        t.vAdd(cRZ6DeviceRow("preset file load", CT::ONE(24), SHARED | ASKS));
        t.vAdd(cRZ6DeviceRow("preset file save", CT::ONE(25), ASKS));
        t.vAdd(cRZ6DeviceRow("reset the current settings", CT::ONE(26), SHARED | ASKS));
        t.vAdd(cRZ6DeviceRow("input and output modes", CT::ONE(DEV_AES_MODE), SHARED,
                             [](CRZ6Device& d, const ParamRef& r)
                             {
                                 // ulExData1 picks one bit of ucAESSetup: with the setup at 5
                                 // (binary 101), bits 0 and 2 read 1 and bit 1 reads 0. A bit of 8
                                 // or more reads 0, which also keeps the shift within its range.
                                 const uint32_t ulBit = static_cast<uint32_t>(r.ulExData1);
                                 return PV::cValue(r, PVT_INTEGER,
                                                   ulBit < 8 ? (d.m_cInfo.ucAESSetup >> ulBit) & 1u : 0);
                             }));
        t.vAdd(cRZ6DeviceRow("library file save", CT::ONE(28), ASKS));
        t.vAdd(cRZ6DeviceRow("library file load", CT::ONE(29), SHARED | ASKS));
        t.vAdd(cRZ6DeviceRow("linked channel names", CT::ONE(DEV_LINKED_NAMES), 0, cRZ6LinkedNames));
        t.vAdd(cRZ6DeviceRow("active preset name", CT::ONE(DEV_ACTIVE_PRESET_NAME), 0, cRZ6ActivePresetName));
        t.vAdd(cRZ6DeviceRow("lock and unlock", CT::ONE(32), SHARED | ASKS));
        t.vAdd(cRZ6DeviceRow("show global EQ", CT::ONE(DEV_SHOW_GLOBAL_EQ), SHARED,
                             [](CRZ6Device& d, const ParamRef& r)
                             { return PV::cValue(r, PVT_ONOFF, d.m_bShowGlobalEQ ? 1 : 0); }));
        t.vAdd(cRZ6DeviceRow("EQ bypass-all", CT::ONE(34), SHARED));
        t.vAdd(cRZ6DeviceRow("GEQ flatten and PEQ reset confirmations", {DEV_GEQ_FLATTEN, DEV_PEQ_RESET},
                             ASKS, cRZ6Off));
        t.vAdd(cRZ6DeviceRow("FIR configuration", CT::ONE(DEV_FIR_CONFIG), SHARED | ASKS, cRZ6Off));
        t.vAdd(cRZ6DeviceRow("load progress", CT::ONE(DEV_LOAD_PROGRESS), 0, cRZ6LoadProgress));
        t.vAdd(cRZ6DeviceRow("online text", CT::ONE(DEV_ONLINE_TEXT), 0,
                             [](CRZ6Device& d, const ParamRef& r)
                             { return PV::cText(r, CXPString(d.bIsConnected() ? "Online" : "Offline")); }));
        t.vAdd(cRZ6DeviceRow("network editor shown", CT::ONE(DEV_NETWORK_EDITOR), 0,
                             [](CRZ6Device& d, const ParamRef& r)
                             { return PV::cValue(r, PVT_ONOFF, d.m_bNetworkEditorShown ? 1 : 0); }));
        t.vAdd(cRZ6DeviceRow("DHCP", CT::ONE(DEV_DHCP), 0,
                             [](CRZ6Device& d, const ParamRef& r) {
                                 // The stored flag has the opposite sense: ucStatic 0 means DHCP
                                 // is on, any other value off. This and the prefix length come
                                 // from the settings being edited.
                                 return PV::cValue(r, PVT_ONOFF,
                                                   d.m_cNetworkSettingsEdit.ucStatic == 0 ? 1 : 0);
                             }));
        t.vAdd(cRZ6DeviceRow("IP address", CT::ONE(DEV_IP_ADDRESS), 0, cRZ6IPAddress));
        t.vAdd(cRZ6DeviceRow("prefix length", CT::ONE(DEV_PREFIX_LENGTH), 0,
                             [](CRZ6Device& d, const ParamRef& r)
                             { return PV::cValue(r, PVT_PLAIN, d.m_cNetworkSettingsEdit.ucPrefixLength); }));
        t.vAdd(cRZ6DeviceRow("measurement list shown", CT::ONE(DEV_MEASUREMENT_SHOWN), 0, cPanelValue));
        t.vAdd(cRZ6DeviceRow("apply the network settings", CT::ONE(46), ASKS));
        t.vAdd(cRZ6DeviceRow("module from the library", CT::ONE(40), ASKS));
        // Takes the methods up to 49 that have no row above: 12, 14, 16, 20, 39, 47 and 49. Its
        // range covers the narrower rows too, so it stays behind them.
        t.vAdd(cRZ6DeviceRow("other panel commands", {0, 49}, 0));
        t.vAddCoreRequestRows(DEV_RESYNC);

        // ---- Channel functions (object -1) -----------------------------------------------------------
        for (const bool bInput : {true, false})
        {
            // A pair is the edit bit and the view bit after it: bits 2 and 3 for the inputs, 14
            // and 15 for the outputs.
            const uint32_t ulEQ = CRestrictionWord::ulPair(bInput ? R_INPUT_EQ : R_OUTPUT_EQ);
            CT::Row r;
            r.pszName = bInput ? "input EQ bypass-all" : "output EQ bypass-all";
            r.ulKinds = bInput ? RZ6_IN : RZ6_OUT;
            r.cObject = CT::ONE(OBJ_CHANNEL);
            r.cMethod = CT::ONE(CH_EQ_BYPASS_ALL);
            r.lValueKind = PVT_ONOFF;
            // Unlike the processing objects below, the channel functions do not carry
            // LINKED_CHANNELS: the row does not ask for the change to be repeated on linked
            // channels.
            r.ulFlags = SHARED | CT::MARKS_PRESET;
            r.ulLockOptions = ulEQ;
            r.fnGet = [](CDevice& d, const ParamRef& ref)
            { return PV::cValue(ref, PVT_ONOFF, rz6Of(d).m_abEQBypassAll[ulRZ6Channel(ref)]); };
            r.fnApply = [](CDevice& d, const CParamValue& v, CExecuteFlags f)
            {
                // Only the channel is taken from the change, not its value: the device toggles
                // from the state it holds.
                rz6Of(d).vToggleEQBypassAll(ulRZ6Channel(v.m_cParamRef), f);
                vRedrawGlobalEQ(d, f);
                return true;
            };
            t.vAdd(r);
            // The same row is used again: kinds, object, value kind, flags and lock options stay
            // as set above, and only the name, the method and the two functions change. Anything
            // added to the first row carries over to this one unless it is reset here.
            r.pszName = bInput ? "input PEQ reset" : "output PEQ reset";
            r.cMethod = CT::ONE(CH_PEQ_RESET);
            r.fnGet = [](CDevice&, const ParamRef& ref) { return PV::cValue(ref, PVT_ONOFF, 0); };
            r.fnApply = [](CDevice& d, const CParamValue& v, CExecuteFlags f)
            {
                rz6Of(d).vResetPEQToDefaults(ulRZ6Channel(v.m_cParamRef), f);
                // Cleared after the reset, so that steps recorded up to and during it are gone as
                // well.
                vRZ6ClearUndo(d);
                return true;
            };
            t.vAdd(r);
        }
        {
            CT::Row r;
            r.pszName = "input GEQ flatten";
            // Inputs only, as the outputs have no graphic EQ. The same function named on an output
            // lands in the "nothing there" row further down.
            r.ulKinds = RZ6_IN;
            r.cObject = CT::ONE(OBJ_CHANNEL);
            r.cMethod = CT::ONE(CH_GEQ_FLATTEN);
            r.lValueKind = PVT_ONOFF;
            r.ulFlags = SHARED | CT::MARKS_PRESET;
            r.ulLockOptions = CRestrictionWord::ulPair(R_INPUT_GEQ);
            r.fnGet = [](CDevice&, const ParamRef& ref) { return PV::cValue(ref, PVT_ONOFF, 0); };
            r.fnApply = [](CDevice& d, const CParamValue& v, CExecuteFlags f)
            {
                rz6Of(d).vFlattenGEQ(ulRZ6Channel(v.m_cParamRef), f);
                vRZ6ClearUndo(d);
                return true;
            };
            t.vAdd(r);
        }

        // ---- Processing objects ----------------------------------------------------------------------
        const uint32_t OBJ = CT::LOCKABLE | SHARED | CT::MARKS_PRESET | CT::LINKED_CHANNELS;
        const uint32_t MUTE = CT::LOCKABLE | SHARED | CT::LINKED_CHANNELS; // a mute leaves the mark
        const auto fnRemoteGain = [](CDevice& d, const CParamValue& v, CExecuteFlags f)
        {
            // Runs for gain changes that are being sent, not for mutes or polarity and not for
            // changes that were only taken in. It sends the whole gains table, whichever gain
            // changed.
            if (f.bSend && v.m_cParamRef.ulMthd == CGainObj::GAIN)
                rz6Of(d).vSendGainsToWallRemotes();
        };
        // Use this for locks with an edit and a view bit and ulBit for single ones. R_INPUT_GAINS
        // gives bits 0 and 1; R_INPUT_PHASE must give bit 22 alone, because bit 23 is already the
        // output polarity's lock.
        const auto ulPair = [](uint32_t ulEditBit) { return CRestrictionWord::ulPair(ulEditBit); };
        const auto ulBit = [](uint32_t ulBit) { return CRestrictionWord::ulBit(ulBit); };

        CT::Row r = cRZ6ObjectRow("input gain and mute", RZ6_IN, OBJ_GAIN, {CGainObj::GAIN, CGainObj::GAIN},
                                  ulPair(R_INPUT_GAINS), RZ6Rows::pcGain, OBJ);
        // Matches the GAIN method alone; mute and polarity follow in rows of their own because
        // their flags or lock bits differ. The hook is set before vAdd, as r is overwritten for
        // later rows.
        r.fnAfterQueue = fnRemoteGain;
        t.vAdd(r);
        t.vAdd(cRZ6ObjectRow("input mute", RZ6_IN, OBJ_GAIN, CT::ONE(CGainObj::FLAG_BIT0),
                             ulPair(R_INPUT_GAINS), RZ6Rows::pcGain, MUTE));
        t.vAdd(cRZ6ObjectRow("input polarity", RZ6_IN, OBJ_GAIN, CT::ONE(CGainObj::FLAG_BIT1),
                             ulBit(R_INPUT_PHASE), RZ6Rows::pcGain, OBJ));
        r = cRZ6ObjectRow("output gain", RZ6_OUT, OBJ_GAIN, CT::ONE(CGainObj::GAIN), ulPair(R_OUTPUT_GAINS),
                          RZ6Rows::pcGain, OBJ);
        r.fnAfterQueue = fnRemoteGain;
        t.vAdd(r);
        // Output mutes have a lock pair of their own, bits 24 and 25, and can be locked apart from
        // the output gains. Input mutes go with the input gains' pair.
        t.vAdd(cRZ6ObjectRow("output mute", RZ6_OUT, OBJ_GAIN, CT::ONE(CGainObj::FLAG_BIT0),
                             ulPair(R_OUTPUT_MUTES), RZ6Rows::pcGain, MUTE));
        t.vAdd(cRZ6ObjectRow("output polarity", RZ6_OUT, OBJ_GAIN, CT::ONE(CGainObj::FLAG_BIT1),
                             ulBit(R_OUTPUT_PHASE), RZ6Rows::pcGain, OBJ));
        // Catches the gain methods not listed above, on both sides. Lock options 0 means that no
        // restriction bit is tied to them.
        t.vAdd(cRZ6ObjectRow("gain, other methods", RZ6_BOTH, OBJ_GAIN, CT::ANY, 0, RZ6Rows::pcGain, OBJ));

        // A hand-made matrix change leaves the crossover routing modes; links do not repeat it.
        r = cRZ6ObjectRow("matrix gains of an output", RZ6_OUT, OBJ_MATRIX, CT::ANY, ulPair(R_MATRIX),
                          RZ6Rows::pcMatrix, OBJ & ~CT::LINKED_CHANNELS);
        // Runs before the gain is written, so the crossover mode has already been left when the
        // new value goes in.
        r.fnBeforeApply = [](CDevice& d, const CParamValue&, CExecuteFlags f)
        {
            rz6Of(d).vLeaveCrossoverRouting(f);
            return true;
        };
        // The wall remotes keep the matrix gains as well as the channel gains, so these follow the
        // same rule.
        r.fnAfterQueue = fnRemoteGain;
        t.vAdd(r);

        t.vAdd(cRZ6ObjectRow("input delay", RZ6_IN, OBJ_DELAY, CT::ANY, ulPair(R_INPUT_DELAY),
                             RZ6Rows::pcDelay, OBJ));
        t.vAdd(cRZ6ObjectRow("output delay", RZ6_OUT, OBJ_DELAY, CT::ANY, ulPair(R_OUTPUT_DELAY),
                             RZ6Rows::pcDelay, OBJ));
        r = cRZ6ObjectRow("input filters", RZ6_IN, OBJ_FILTER, CT::ANY, ulPair(R_INPUT_EQ), pcRZ6Filter, OBJ);
        r.fnAfterApply = [](CDevice& d, const CParamValue&, CExecuteFlags f) { vRedrawGlobalEQ(d, f); };
        t.vAdd(r);
        // An automatic limiter takes its attack from the output's high-pass.
        r = cRZ6ObjectRow("output filters", RZ6_OUT, OBJ_FILTER, CT::ANY, ulPair(R_OUTPUT_EQ), pcRZ6Filter,
                          OBJ);
        r.fnAfterApply = [](CDevice& d, const CParamValue& v, CExecuteFlags f)
        {
            // Output PEQ bands are 0-15, so the band equal to RZ6_OUTPUT_PEQ_BANDS, 16, is the
            // high-pass; the low-pass at 17 does not concern the limiter. Of the high-pass only
            // frequency and bypass count. The filter's bSend is handed on, so the limiter's change
            // is sent on the same terms as the filter's.
            const ParamRef& ref = v.m_cParamRef;
            if (ulRZ6Band(ref) == RZ6_OUTPUT_PEQ_BANDS &&
                (ref.ulMthd == CFilterObj::FREQUENCY || ref.ulMthd == CFilterObj::BYPASS))
                rz6Of(d).vFollowHighPassWithLimiter(ulRZ6Channel(ref), f.bSend);
            vRedrawGlobalEQ(d, f);
        };
        t.vAdd(r);
        r = cRZ6ObjectRow("output limiter", RZ6_OUT, OBJ_LIMITER, CT::ANY, ulPair(R_OUTPUT_LIMITERS),
                          RZ6Rows::pcLimiter, OBJ);
        r.fnAfterApply = [](CDevice& d, const CParamValue& v, CExecuteFlags)
        {
            // Switching automatic on takes over the high-pass at once, without waiting for the
            // filter's next change. Switching it off leaves the limiter's values alone. The false
            // stands where the filter row passes bSend.
            if (v.m_cParamRef.ulMthd == CLimiterObj::AUTOMATIC && v.ulValue == 1)
                rz6Of(d).vFollowHighPassWithLimiter(ulRZ6Channel(v.m_cParamRef), false);
        };
        t.vAdd(r);
        // Compressor, dynamic EQ and graphic EQ exist on inputs only; a reference to one on an
        // output ends in the "nothing there" rows.
        t.vAdd(cRZ6ObjectRow("input compressor", RZ6_IN, OBJ_COMPRESSOR, CT::ANY, ulPair(R_INPUT_COMP),
                             RZ6Rows::pcCompressor, OBJ));
        t.vAdd(
            cRZ6ObjectRow("input dynamic EQ", RZ6_IN, OBJ_DEQ, CT::ANY, ulPair(R_INPUT_DEQ), pcRZ6DEQ, OBJ));
        t.vAdd(
            cRZ6ObjectRow("input graphic EQ", RZ6_IN, OBJ_GEQ, CT::ANY, ulPair(R_INPUT_GEQ), pcRZ6GEQ, OBJ));

        // ---- Meters: the model only, never sent or shared -------------------------------------------
        const uint32_t METER = CT::LOCKABLE | CT::NOT_SENT;
        r = cRZ6ObjectRow("level meter threshold line", RZ6_BOTH, OBJ_LEVEL_METER, CT::ONE(1), 0,
                          RZ6Rows::pcLevelMeter, METER);
        // Method 1 of the level meter is its threshold line, not a reading, so it gets its own
        // getter and its row comes before the general level meter row, which takes any method.
        r.fnGet = cRZ6MeterLine;
        t.vAdd(r);
        // One entry for each kind of meter: the sides that have it, the lookup for its object and
        // the value shown while the device is not connected.
        const struct
        {
            const char* pszName;
            uint32_t ulKinds;
            int32_t lObject;
            CProcObj* (*pfnObject)(CDevice&, const ParamRef&);
            int32_t lOffline;
        } aMeters[] = {
            {"level meter", RZ6_BOTH, OBJ_LEVEL_METER, RZ6Rows::pcLevelMeter, RZ6_METER_OFFLINE},
            {"limiter meter", RZ6_OUT, OBJ_LIMITER_METER, RZ6Rows::pcLimiterMeter, 0},
            {"dynamic EQ meter", RZ6_IN, OBJ_DEQ_METER, pcRZ6DEQMeter, 0},
            {"compressor meter", RZ6_IN, OBJ_COMPRESSOR_METER, RZ6Rows::pcCompressorMeter, RZ6_METER_OFFLINE},
        };
        for (const auto& m : aMeters)
        {
            r = cRZ6ObjectRow(m.pszName, m.ulKinds, m.lObject, CT::ANY, 0, m.pfnObject, METER);
            // The lookup and the offline value are captured by copy because the getter lives on in
            // the table long after aMeters is gone; a reference to m would dangle. The lookup may
            // give null, as for a dynamic EQ band out of range, and that is passed on to cMeter.
            r.fnGet = [pfn = m.pfnObject, lOffline = m.lOffline](CDevice& d, const ParamRef& ref)
            { return CDeviceRowValues::cMeter(ref, pfn(d, ref), d.bIsConnected(), lOffline); };
            t.vAdd(r);
        }

        // ---- What names nothing here but peers may still name ---------------------------------------
        r = {};
        // The row was emptied first, so no getter or hook of the last meter row remains. It takes
        // objects -1 to 6 wherever no row above fits, for example an output's compressor, an
        // input's matrix or the gain of channel 12.
        r.pszName = "channel objects with nothing there";
        r.ulKinds = RZ6_ANYWHERE;
        r.cObject = {OBJ_CHANNEL, OBJ_DEQ};
        r.ulFlags = SHARED;
        t.vAdd(r);
        r.pszName = "graphic EQ with nothing there";
        r.cObject = CT::ONE(OBJ_GEQ);
        t.vAdd(r);
        r.pszName = "meters with nothing there";
        r.cObject = {OBJ_LEVEL_METER, OBJ_COMPRESSOR_METER};
        // The flags are cleared because SHARED would otherwise carry over from the two rows
        // before, and meters are not shared.
        r.ulFlags = 0;
        t.vAdd(r);
        // The widest row of all, for object numbers not named so far, and therefore added last.
        t.vAddAnyOtherChannelRow(RZ6_ANYWHERE);
        return t;
    }();
    return s_cTable;
}

// ---- The road of a change ------------------------------------------------------------------------
// What a change does on its way from the core to the unit, kept with the rows that reach it: the
// entry the core calls, the lookups the rows' hooks ask (the restriction word, the channel links),
// the mark of the active preset and the gains table handed to the wall remotes (the gain rows' rule
// after queueing). Its message is queued by the devices' one rule (CDevice::vQueueChangeMessage).

uint32_t CRZ6Device::ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags)
{
    // Device commands hand back their own result. For a channel change the table's outcome is not
    // passed on: the answer is 0 whether or not a row took it.
    if (cValue.m_cParamRef.ulChIdx == -1)
        return ulExecuteDeviceCommand(cValue, cFlags);
    m_cParams.bExecute(cValue, cFlags);
    return 0;
}

CRestrictionWord CRZ6Device::cRestrictions() const
{
    // Made afresh from the lock code and flags in m_cInfo, so a copy kept by a caller does not
    // follow later changes.
    return CRestrictionWord(m_cInfo.ulLockCode, m_cInfo.ulRestrictionFlags);
}

bool CRZ6Device::bAreChannelsLinked(uint32_t a, uint32_t b) const
{
    // The links are part of the current memory, so they change with the settings and are not fixed
    // for a device. The input count tells the shared test where one side ends and the other
    // begins.
    return CChannelFunctions::bIsLinked(a, b, RZ6_NUM_INPUTS, RZ6_NUM_CHANNELS, m_cCurrentMemoryInfo.ucLinks);
}

void CRZ6Device::vSetPresetModified(bool bModified)
{
    // The table's hook already stays away while settings are applied; the flag is handed on as
    // well, for calls that do not come through that hook. The last argument names the value that
    // shows the active preset.
    CT::vMarkActivePreset(
        *this, m_cInfo.ucActivePreset, bModified, m_bApplyingSettings,
        [](CDevice& d) { return rz6Of(d).pcGetControlPanel() != nullptr; }, RT::DEV_ACTIVE_PRESET_NAME);
}

const SWallRemoteGains& CRZ6ParameterTable::sWallRemoteGains()
{
    // Both constants are static, so the returned reference, and the matrix list the struct was
    // built from, last for the whole run.
    static constexpr int32_t s_alMatrices[] = {OBJ_MATRIX};
    static constexpr SWallRemoteGains s_sGains{RZ6_NUM_CHANNELS, RZ6_NUM_INPUTS, RZ6_NUM_OUTPUTS,
                                               RZ6_NUM_INPUTS,   OBJ_GAIN,       s_alMatrices};
    return s_sGains;
}

void CRZ6Device::vSendGainsToWallRemotes()
{
    // The layout tells the shared sender where the gains lie: 12 channel gains and 4 times 8
    // matrix gains.
    wallremote::vSendGains(*this, RT::sWallRemoteGains());
}
