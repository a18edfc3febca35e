/*
 * Maps an RZ7 parameter reference to the value it reads and the rules a change must pass. The
 * channel index becomes a channel kind; kind, object and method lead to a row with the getter or
 * processing object, the restriction, the sharing flags and the hooks. Changes on channels run
 * through these rows, while commands on channel -1 go to m_pcCommands. The hooks call back into
 * the device for links, restrictions, the preset mark and the wall remotes. One table serves all
 * RZ7 units, so hooks take the device as an argument and keep none.
 */
#include "devices/rz7/RZ7ParameterTable.h"

#include "core/Core.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7DeviceCommands.h"

#include "devices/common/ChannelFunctions.h"
#include "devices/common/DeviceRowValues.h"
#include "devices/common/InOutObjectRows.h"
#include "devices/common/LinkedChannelFanOut.h"
#include "devices/common/ParamValues.h"
#include "devices/common/WallRemoteGains.h"

#include <iterator>
#include <vector>

namespace
{
using CT = CParameterTable;
using RT = CRZ7ParameterTable;
using PV = CParamValues;

// An input the model really has: channels 0-3 on a four-input model.
constexpr uint32_t RZ7_IN = CT::ulKindBit(CT::KIND_INPUT);
// An input number the model lacks, such as channel 5 with four inputs. It is kept apart from
// RZ7_IN because its filters are readable but fixed under their own object number, and it has no
// dynamic EQ row.
constexpr uint32_t RZ7_ABSENT = CT::ulKindBit(RT::KIND_ABSENT_INPUT);
constexpr uint32_t RZ7_ANY_IN = RZ7_IN | RZ7_ABSENT;
constexpr uint32_t RZ7_OUT = CT::ulKindBit(CT::KIND_OUTPUT);
constexpr uint32_t RZ7_BOTH = RZ7_ANY_IN | RZ7_OUT;
// Adds channel numbers outside the unit. KIND_DEVICE is left out, so the catch-all rows at the
// table's end do not claim channel -1.
constexpr uint32_t RZ7_ANYWHERE = RZ7_BOTH | CT::ulKindBit(RT::KIND_ELSEWHERE);

// Meters read offline (and the channel meters during a fire-alarm mute): -200.00 dB.
constexpr int32_t RZ7_METER_SILENT = -20000;
// The unit without network channels.
constexpr int32_t RZ7_MODEL_NO_NETWORK = 508;
// Models 501-526: the GPIO and network-output tables have these many entries.
constexpr uint32_t RZ7_NETWORK_OUTPUTS = 8;

using RZ7Rows = CInOutObjectRows<CRZ7Device, CRZ7ProcObjSet, &CRZ7Device::m_cCurrentProcObjs>;

CRZ7Device& rz7Of(CDevice& d)
{
    return RZ7Rows::cDeviceOf(d);
}
CRZ7ProcObjSet& rz7Set(CDevice& d)
{
    return RZ7Rows::cSetOf(d);
}
constexpr auto ulRZ7Channel = &RZ7Rows::ulChannel;
constexpr auto ulRZ7Band = &RZ7Rows::ulBand;
constexpr auto cRZ7ObjectRow = &RZ7Rows::cObjectRow;
constexpr auto cRZ7DeviceRow = RZ7Rows::cDeviceRow;

// ---- Objects (the family's own; the shared ones are RZ7Rows') ---------------------------------------

CProcObj* pcRZ7Filter(CDevice& d, const ParamRef& r)
{
    return rz7Of(d).pcGetChannelObject(ulRZ7Channel(r), ulRZ7Band(r));
}
CProcObj* pcRZ7DEQ(CDevice& d, const ParamRef& r)
{
    return rz7Of(d).pcGetDEQBand(ulRZ7Channel(r), ulRZ7Band(r));
}
CProcObj* pcRZ7DEQMeter(CDevice& d, const ParamRef& r)
{
    const uint32_t b = ulRZ7Band(r);
    // The bands of one input lie together: input 2, band 1 is entry 2 * RZ7_DEQ_BANDS + 1. The
    // band is checked because one past the last would land on the next input's meter; the channel
    // relies on the row being for RZ7_IN only.
    return b < RZ7_DEQ_BANDS ? &rz7Set(d).m_cDEQMeter[ulRZ7Channel(r) * RZ7_DEQ_BANDS + b] : nullptr;
}
CProcObj* pcRZ7NetworkMatrix(CDevice& d, const ParamRef& r)
{
    // The output follows from the channel, the other index from ulExData2. A negative ulExData2
    // turns into a very large unsigned number here, not into a small valid one.
    return rz7Set(d).pcGetNetworkMatrixGain(static_cast<uint32_t>(r.ulExData2), RZ7Rows::ulOutput(r));
}
CProcObj* pcRZ7OutputEQGain(CDevice& d, const ParamRef& r)
{
    // There is no range check, so this may serve only rows limited to RZ7_OUT.
    return &rz7Set(d).m_cOutputEQGain[RZ7Rows::ulOutput(r)];
}

// ---- Device values ---------------------------------------------------------------------------------------

CParamValue cRZ7Off(CRZ7Device&, const ParamRef& r)
{
    // For buttons and confirmations, which hold no state to read back.
    return PV::cValue(r, PVT_ONOFF, 0);
}

CXPString strRZ7PresetName(CRZ7Device& d, uint32_t ulPreset)
{
    // ulPreset must be below RZ7_NUM_PRESETS, as nothing is checked here. Both users pass that
    // count to the shared helper together with this lookup.
    return d.m_acPresetMemInfo[ulPreset].strGetName();
}

CParamValue cRZ7PresetList(CRZ7Device& d, const ParamRef& r)
{
    return CDeviceRowValues::cPresetList(
        r, RZ7_NUM_PRESETS, d.m_abPresetUsed.data(), [&d](uint32_t p) { return strRZ7PresetName(d, p); },
        d.m_ulSelectedPreset);
}

CParamValue cRZ7LinkedNames(CRZ7Device& d, const ParamRef& r)
{
    return CDeviceRowValues::cLinkedNames(
        r, RZ7_NUM_CHANNELS, [&d](uint32_t a, uint32_t b) { return d.bIsChannelLinked(a, b); },
        [&d](uint32_t c) { return d.m_cCurrentMemInfo.strGetChannelName(c); });
}

CParamValue cRZ7ActivePresetName(CRZ7Device& d, const ParamRef& r)
{
    return CDeviceRowValues::cActivePresetName(r, d.m_cDeviceInfo.ucActivePreset, RZ7_NUM_PRESETS,
                                               [&d](uint32_t p) { return strRZ7PresetName(d, p); });
}

// Entry lIndex of a table, 0 outside it.
template <class A> uint32_t ulRZ7Entry(const A& a, int32_t lIndex)
{
    // Index -1, or one equal to the table's size, gives 0, which looks the same as a stored 0. A
    // caller that must tell the two apart tests the index itself, as the network output source row
    // does.
    return lIndex >= 0 && static_cast<size_t>(lIndex) < std::size(a) ? static_cast<uint32_t>(a[lIndex]) : 0u;
}

CParamValue cRZ7IPAddress(CRZ7Device& d, const ParamRef& r)
{
    return CDeviceRowValues::cIPAddress(r, d.m_bStaticIPSelected, d.m_cNetworkEditInfo.aucIPAddress,
                                        d.m_strIPAddress);
}

// ---- Channel values --------------------------------------------------------------------------------------

// A level meter's threshold line: an output shows its limiter threshold without the headroom.
CParamValue cRZ7MeterLine(CDevice& d, const ParamRef& r)
{
    const uint32_t c = ulRZ7Channel(r);
    // Inputs have no limiter, so their line stays at 0. This return also keeps the subtraction
    // below from wrapping: channel 10 is output 2 and takes limiter 2, but channel 3 would give a
    // huge index.
    if (c < RZ7_NUM_INPUTS)
        return PV::cLevel(r, 0);
    // The device tile reads this value as method 1 of the level meter and divides it by 100, so it
    // is in hundredths of a dB.
    return CDeviceRowValues::cThresholdLine(r, rz7Set(d).m_cLimiter[c - RZ7_NUM_INPUTS],
                                            rz7Of(d).nGetMaxGain(c));
}

} // namespace

const CParameterTable& CRZ7ParameterTable::cGet()
{
    // Built on the first call and kept for the life of the program. The family's prepare step
    // makes that call, and the language lets only one thread run the initializer.
    static const CT s_cTable = []
    {
        CT::Hooks h;
        // Sorts a channel number into the kinds the rows are written for. On a four-input model -1
        // is the device, 3 an input, 5 an absent input, 8 an output and 16 elsewhere.
        h.fnChannelKind = [](const CDevice& d, int32_t c) -> int32_t
        {
            if (c == -1)
                return CT::KIND_DEVICE;
            // The sign test comes before the cast, and later comparisons rely on both: from here
            // on the number is a valid channel index.
            if (c < 0 || static_cast<uint32_t>(c) >= RZ7_NUM_CHANNELS)
                return KIND_ELSEWHERE;
            if (static_cast<uint32_t>(c) >= RZ7_NUM_INPUTS)
                return CT::KIND_OUTPUT;
            // The count is asked of the device on each call, since one table serves models with
            // different numbers of inputs.
            const uint32_t ulInputs = static_cast<const CRZ7Device&>(d).ulGetModelInputCount();
            return static_cast<uint32_t>(c) < ulInputs ? CT::KIND_INPUT : KIND_ABSENT_INPUT;
        };
        h.fnLinkedChannels = [](CDevice& d, uint32_t c)
        {
            const bool bInput = c < RZ7_NUM_INPUTS;
            // The search stays on the channel's own side: channel 9 is compared with outputs 8-15
            // and channel 2 with inputs 0-7, so a change is never repeated from an input to an
            // output.
            return CLinkedChannelFanOut::vecLinkedChannels(
                c, bInput ? 0 : RZ7_NUM_INPUTS, bInput ? RZ7_NUM_INPUTS : RZ7_NUM_CHANNELS,
                [&d](uint32_t a, uint32_t b) { return rz7Of(d).bIsChannelLinked(a, b); });
        };
        h.fnLockOptionsInForce = [](const CDevice& d)
        { return static_cast<const CRZ7Device&>(d).cRestrictions().ulInForce(); };
        // Refused changes are dropped without a word to the user.
        h.fnUpdatePanels = &CChannelFunctions::vUpdatePanels;
        // The message is moved on, so the queue's owner also becomes the owner of the message.
        h.fnQueue = [](CDevice& d, std::unique_ptr<CCommsMessage> p, CExecuteFlags f)
        { d.vQueueChangeMessage(std::move(p), f); };
        // Reached by rows with MARKS_PRESET. The mute rows lack that flag.
        h.fnMarkPresetModified = [](CDevice& d) { rz7Of(d).vSetPresetModified(true); };
        h.fnUnlisted = &familyparams::vPrintUnhandled;
        CT t(std::move(h));

        // ---- Device (channel -1) ---------------------------------------------------------------------
        // The panel's own values (views, selection) are empty while the device has no panel to ask.
        const uint32_t SHARED = CT::SHARED_WITH_PEERS;
        // Opens a window first: the core runs it without its lock.
        const uint32_t ASKS = CT::ASKS_USER;
        const auto cPanelValue = [](CRZ7Device& d, const ParamRef& r) { return d.cGetPanelValue(r); };
        // In this block a row's getter answers reads, and the flags say whether peers get the
        // command and whether it asks the user. A row without a getter is a command with nothing
        // to read back; its work is done by m_pcCommands, which ulExecuteCommand picks for channel
        // -1.
        t.vAdd(cRZ7DeviceRow("panel views and selection", {0, DEV_SELECT_CHANNEL}, 0, cPanelValue));
        t.vAdd(cRZ7DeviceRow("device name", CT::ONE(DEV_NAME), SHARED,
                             [](CRZ7Device& d, const ParamRef& r) { return PV::cText(r, d.m_strName); }));
        t.vAdd(cRZ7DeviceRow("firmware update button", CT::ONE(11), ASKS, cRZ7Off));
        t.vAdd(cRZ7DeviceRow("store the selected preset", CT::ONE(13), SHARED | ASKS));
        t.vAdd(cRZ7DeviceRow("delete the selected preset", CT::ONE(15), SHARED | ASKS));
        t.vAdd(cRZ7DeviceRow("preset name", CT::ONE(17), SHARED));
        t.vAdd(cRZ7DeviceRow("preset list", CT::ONE(DEV_PRESET_LIST), 0, cRZ7PresetList));
        t.vAdd(cRZ7DeviceRow("recall options", CT::ONE(DEV_RECALL_OPTION), SHARED,
                             [](CRZ7Device& d, const ParamRef& r)
                             {
                                 return PV::cValue(
                                     r, PVT_ONOFF,
                                     d.bGetPresetRecallOption(static_cast<uint32_t>(r.ulExData1),
                                                              static_cast<uint32_t>(r.ulExData2)));
                             }));
        // The channel index is already used up by -1, so the channel being named travels in ulObj:
        // the name of channel 9 is asked for with channel -1 and object 9.
        t.vAdd(cRZ7DeviceRow(
            "channel name", CT::ONE(DEV_CHANNEL_NAME), SHARED,
            [](CRZ7Device& d, const ParamRef& r)
            { return PV::cText(r, d.m_cCurrentMemInfo.strGetChannelName(static_cast<uint32_t>(r.ulObj))); }));
        t.vAdd(cRZ7DeviceRow("routing wizard", CT::ONE(22), ASKS));
        t.vAdd(cRZ7DeviceRow("empty text", CT::ONE(23), 0,
                             [](CRZ7Device&, const ParamRef& r) { return PV::cText(r, CXPString()); }));
        // The file commands open their panels (and the password, locking and progress windows).
        t.vAdd(cRZ7DeviceRow("preset file load", CT::ONE(24), SHARED | ASKS));
        t.vAdd(cRZ7DeviceRow("preset file save", CT::ONE(25), ASKS));
        t.vAdd(cRZ7DeviceRow("reset the current settings", CT::ONE(26), SHARED | ASKS));
        t.vAdd(cRZ7DeviceRow("library file save", CT::ONE(28), ASKS));
        t.vAdd(cRZ7DeviceRow("library file load", CT::ONE(29), SHARED | ASKS));
        // Method 30 is also the firmware update of the System view.
        t.vAdd(cRZ7DeviceRow("linked channel names", CT::ONE(DEV_LINKED_NAMES), ASKS, cRZ7LinkedNames));
        t.vAdd(cRZ7DeviceRow("active preset name", CT::ONE(DEV_ACTIVE_PRESET_NAME), 0, cRZ7ActivePresetName));
        t.vAdd(cRZ7DeviceRow("lock and unlock", CT::ONE(32), SHARED | ASKS));
        t.vAdd(cRZ7DeviceRow("show global EQ", CT::ONE(DEV_SHOW_GLOBAL_EQ), 0,
                             [](CRZ7Device& d, const ParamRef& r)
                             { return PV::cValue(r, PVT_ONOFF, d.m_bShowGlobalEQ ? 1 : 0); }));
        // The channel comes in ulExData1, and one outside the array reads as off. The channel
        // function with method CH_EQ_BYPASS_ALL reads the same array, but takes the channel from
        // the reference itself.
        t.vAdd(cRZ7DeviceRow("EQ bypass-all of a channel", CT::ONE(DEV_EQ_BYPASS_ALL), SHARED,
                             [](CRZ7Device& d, const ParamRef& r) {
                                 return PV::cValue(r, PVT_ONOFF,
                                                   ulRZ7Entry(d.m_abEQBypassed, r.ulExData1) ? 1 : 0);
                             }));
        t.vAdd(cRZ7DeviceRow("PEQ reset confirmation", CT::ONE(DEV_PEQ_RESET), ASKS, cRZ7Off));
        t.vAdd(cRZ7DeviceRow("GPIO mode", CT::ONE(DEV_GPIO_MODE), SHARED,
                             [](CRZ7Device& d, const ParamRef& r) {
                                 // One configuration value holds two fields: the low three bits
                                 // are the mode and the bits above them the preset. A value of 43
                                 // is mode 3 (43 & 7) and preset 5 (43 >> 3), which the GPIO
                                 // preset row reads.
                                 return PV::cValue(r, PVT_INTEGER,
                                                   ulRZ7Entry(d.m_cDeviceInfo.aucGPIOConfig, r.ulExData1) &
                                                       0x07u);
                             }));
        t.vAdd(cRZ7DeviceRow("panel view 37", CT::ONE(DEV_VIEW_37), 0, cPanelValue));
        t.vAdd(cRZ7DeviceRow("network input failover", CT::ONE(DEV_INPUT_FAILOVER), 0,
                             [](CRZ7Device& d, const ParamRef& r) {
                                 return PV::cValue(r, PVT_ONOFF, d.m_cDeviceInfo.bDanteInputFailover ? 1 : 0);
                             }));
        t.vAdd(cRZ7DeviceRow("panel view 39", CT::ONE(DEV_VIEW_39), 0, cPanelValue));
        t.vAdd(cRZ7DeviceRow("network output channel", CT::ONE(DEV_NETWORK_OUT_CHANNEL), SHARED,
                             [](CRZ7Device& d, const ParamRef& r)
                             {
                                 // The low byte of an entry is the channel and the bits from 16 up
                                 // are the source. An entry of 0x00020005 is channel 5 of source
                                 // 2.
                                 return PV::cValue(
                                     r, PVT_INTEGER,
                                     ulRZ7Entry(d.m_cDeviceInfo.aulNetworkOutConfig, r.ulExData1) & 0xFFu);
                             }));
        t.vAdd(cRZ7DeviceRow(
            "network output source", CT::ONE(DEV_NETWORK_OUT_SOURCE), SHARED,
            [](CRZ7Device& d, const ParamRef& r)
            {
                // Here ulExData2 picks the entry and ulExData1 is the source asked about. Without
                // this test an entry outside the table would read as 0 and so appear to have
                // source 0 selected.
                const bool bInTable =
                    r.ulExData2 >= 0 && static_cast<uint32_t>(r.ulExData2) < RZ7_NETWORK_OUTPUTS;
                const uint32_t ulSource = ulRZ7Entry(d.m_cDeviceInfo.aulNetworkOutConfig, r.ulExData2) >> 16;
                return PV::cValue(r, PVT_ONOFF, bInTable && ulSource == static_cast<uint32_t>(r.ulExData1));
            }));
        t.vAdd(cRZ7DeviceRow("GPIO preset", CT::ONE(DEV_GPIO_PRESET), SHARED,
                             [](CRZ7Device& d, const ParamRef& r) {
                                 return PV::cValue(r, PVT_INTEGER,
                                                   ulRZ7Entry(d.m_cDeviceInfo.aucGPIOConfig, r.ulExData1) >>
                                                       3);
                             }));
        t.vAdd(cRZ7DeviceRow("static IP selected", CT::ONE(DEV_STATIC_IP_SELECTED), 0,
                             [](CRZ7Device& d, const ParamRef& r)
                             { return PV::cValue(r, PVT_ONOFF, d.m_bStaticIPSelected ? 1 : 0); }));
        t.vAdd(cRZ7DeviceRow("DHCP", CT::ONE(DEV_DHCP), 0,
                             [](CRZ7Device& d, const ParamRef& r) {
                                 // This is the stored setting turned round: DHCP reads as on while
                                 // bStaticIP is 0. It comes from the edited network settings,
                                 // whereas the static IP row above reads the separate
                                 // m_bStaticIPSelected.
                                 return PV::cValue(r, PVT_ONOFF, d.m_cNetworkEditInfo.bStaticIP == 0 ? 1 : 0);
                             }));
        t.vAdd(cRZ7DeviceRow("IP address", CT::ONE(DEV_IP_ADDRESS), 0, cRZ7IPAddress));
        t.vAdd(cRZ7DeviceRow("prefix length", CT::ONE(DEV_PREFIX_LENGTH), 0,
                             [](CRZ7Device& d, const ParamRef& r)
                             { return PV::cValue(r, PVT_PLAIN, d.m_cNetworkEditInfo.ucPrefixLength); }));
        t.vAdd(cRZ7DeviceRow("no network action held", CT::ONE(50), 0, cRZ7Off));
        t.vAdd(cRZ7DeviceRow("online text", CT::ONE(DEV_ONLINE_TEXT), 0,
                             [](CRZ7Device& d, const ParamRef& r)
                             { return PV::cText(r, CXPString(d.bIsConnected() ? "Online" : "Offline")); }));
        t.vAdd(cRZ7DeviceRow("measurement list shown", CT::ONE(DEV_MEASUREMENT_SHOWN), 0, cPanelValue));
        t.vAdd(cRZ7DeviceRow("network settings sent", CT::ONE(DEV_NETWORK_SEND), ASKS));
        t.vAdd(cRZ7DeviceRow("module from the library", CT::ONE(44), ASKS));
        // This range overlaps the methods listed above, so it is added after them and serves the
        // numbers they leave over.
        t.vAdd(cRZ7DeviceRow("other panel commands", {0, 54}, 0));
        t.vAddCoreRequestRows(DEV_RESYNC);

        // ---- Channel functions (object -1): no restriction refuses them -----------------------------
        {
            // One row object is filled, added, then altered for the next row. What is not set
            // again carries over, so the PEQ reset keeps the kinds, object, value kind and flags
            // of the EQ bypass.
            CT::Row r;
            r.pszName = "EQ bypass-all";
            r.ulKinds = RZ7_BOTH;
            r.cObject = CT::ONE(OBJ_CHANNEL);
            r.cMethod = CT::ONE(CH_EQ_BYPASS_ALL);
            r.lValueKind = PVT_ONOFF;
            r.ulFlags = SHARED | CT::MARKS_PRESET;
            // The array is indexed without a check; RZ7_BOTH admits only channels of the unit.
            r.fnGet = [](CDevice& d, const ParamRef& ref)
            { return PV::cValue(ref, PVT_ONOFF, rz7Of(d).m_abEQBypassed[ulRZ7Channel(ref)] ? 1 : 0); };
            r.fnApply = [](CDevice& d, const CParamValue& v, CExecuteFlags f)
            {
                // Only the channel and the flags are passed on. The value in the command is not,
                // so the new state depends on the one the channel has now.
                rz7Of(d).vToggleEQBypassAll(ulRZ7Channel(v.m_cParamRef), f);
                return true;
            };
            t.vAdd(r);
            r.pszName = "PEQ reset";
            r.cMethod = CT::ONE(CH_PEQ_RESET);
            r.fnGet = [](CDevice&, const ParamRef& ref) { return PV::cValue(ref, PVT_ONOFF, 0); };
            r.fnApply = [](CDevice& d, const CParamValue& v, CExecuteFlags)
            {
                rz7Of(d).vResetChannelPEQ(ulRZ7Channel(v.m_cParamRef));
                // On the main thread: a peer's reset arrives on the comms thread.
                d.vForgetUndoSteps();
                return true;
            };
            t.vAdd(r);
        }

        // ---- Processing objects ----------------------------------------------------------------------
        const uint32_t OBJ = CT::LOCKABLE | SHARED | CT::MARKS_PRESET | CT::LINKED_CHANNELS;
        // Mutes and polarity stay on their own channel; a mute leaves the active preset unmarked.
        const uint32_t OWN = CT::LOCKABLE | SHARED | CT::MARKS_PRESET;
        const uint32_t MUTE = CT::LOCKABLE | SHARED;
        // Tells the wall remotes about a gain change made on this side. A change that is not to be
        // sent, such as one with bSend false, is passed over, and so are methods other than GAIN,
        // which matters on the matrix rows because they take any method. It is used after
        // queueing, so the change's own message goes ahead of the remotes' gains.
        const auto fnRemoteGain = [](CDevice& d, const CParamValue& v, CExecuteFlags f)
        {
            if (f.bSend && v.m_cParamRef.ulMthd == CGainObj::GAIN)
                rz7Of(d).vNotifyWallRemotes();
        };
        const auto ulPair = [](uint32_t ulEditBit) { return CRestrictionWord::ulPair(ulEditBit); };
        const auto ulBit = [](uint32_t ulBit) { return CRestrictionWord::ulBit(ulBit); };

        // cRZ7ObjectRow returns a complete new row, so assigning it to r drops the hooks of the
        // row before. A hook has to be set after that assignment and before vAdd.
        CT::Row r = cRZ7ObjectRow("input gain", RZ7_ANY_IN, OBJ_GAIN, CT::ONE(CGainObj::GAIN),
                                  ulPair(R_INPUT_GAINS), RZ7Rows::pcGain, OBJ);
        r.fnAfterQueue = fnRemoteGain;
        t.vAdd(r);
        // Input mutes fall under the same restriction as input gains, while output mutes have
        // their own, R_OUTPUT_MUTES.
        t.vAdd(cRZ7ObjectRow("input mute", RZ7_ANY_IN, OBJ_GAIN, CT::ONE(CGainObj::FLAG_BIT0),
                             ulPair(R_INPUT_GAINS), RZ7Rows::pcGain, MUTE));
        t.vAdd(cRZ7ObjectRow("input polarity", RZ7_ANY_IN, OBJ_GAIN, CT::ONE(CGainObj::FLAG_BIT1),
                             ulBit(R_INPUT_PHASE), RZ7Rows::pcGain, OWN));
        r = cRZ7ObjectRow("output gain", RZ7_OUT, OBJ_GAIN, CT::ONE(CGainObj::GAIN), ulPair(R_OUTPUT_GAINS),
                          RZ7Rows::pcGain, OBJ);
        r.fnAfterQueue = fnRemoteGain;
        t.vAdd(r);
        t.vAdd(cRZ7ObjectRow("output mute", RZ7_OUT, OBJ_GAIN, CT::ONE(CGainObj::FLAG_BIT0),
                             ulPair(R_OUTPUT_MUTES), RZ7Rows::pcGain, MUTE));
        t.vAdd(cRZ7ObjectRow("output polarity", RZ7_OUT, OBJ_GAIN, CT::ONE(CGainObj::FLAG_BIT1),
                             ulBit(R_OUTPUT_PHASE), RZ7Rows::pcGain, OWN));
        // Takes the gain object's remaining methods, with no restriction option. It overlaps the
        // gain, mute and polarity rows, so it comes after them.
        t.vAdd(cRZ7ObjectRow("gain, other methods", RZ7_BOTH, OBJ_GAIN, CT::ANY, 0, RZ7Rows::pcGain, OBJ));

        // A matrix gain set by hand leaves the wizard's routing mode; links do not repeat it.
        r = cRZ7ObjectRow("local matrix gains of an output", RZ7_OUT, OBJ_MATRIX, CT::ANY, ulPair(R_MATRIX),
                          RZ7Rows::pcMatrix, OWN);
        // Runs before the new gain is stored, and true lets the change go on. The routing wizard
        // sets matrix gains too; it raises m_bDialogOpen around its steps so that its mode
        // survives them.
        r.fnBeforeApply = [](CDevice& d, const CParamValue& v, CExecuteFlags)
        {
            rz7Of(d).vLeaveWizardRouting(v);
            return true;
        };
        r.fnAfterQueue = fnRemoteGain;
        t.vAdd(r);
        // Model 508 has no network inputs: a change made here is refused.
        r = cRZ7ObjectRow("network matrix gains of an output", RZ7_OUT, OBJ_NETWORK_MATRIX, CT::ANY,
                          ulPair(R_NETWORK_MATRIX), pcRZ7NetworkMatrix, OWN);
        // False refuses the change. A change with bSend false still passes on model 508, so only
        // one meant for the unit is stopped.
        r.fnBeforeApply = [](CDevice& d, const CParamValue&, CExecuteFlags f)
        { return !(f.bSend && d.m_ulModelId == RZ7_MODEL_NO_NETWORK); };
        r.fnAfterQueue = fnRemoteGain;
        t.vAdd(r);

        t.vAdd(cRZ7ObjectRow("input delay", RZ7_ANY_IN, OBJ_DELAY, CT::ANY, ulPair(R_INPUT_DELAY),
                             RZ7Rows::pcDelay, OBJ));
        t.vAdd(cRZ7ObjectRow("output delay", RZ7_OUT, OBJ_DELAY, CT::ANY, ulPair(R_OUTPUT_DELAY),
                             RZ7Rows::pcDelay, OBJ));

        // Filters: an input the model lacks shows its bands but takes no change, except through
        // object 9, which names its filters there. Its object-3 number is shared like any filter's.
        r = cRZ7ObjectRow("filters of an input the model lacks", RZ7_ABSENT, OBJ_FILTER, CT::ANY,
                          ulPair(R_INPUT_EQ), pcRZ7Filter, CT::LOCKABLE | SHARED);
        // Returning false means nothing is applied, while reads still find the filter through
        // pcRZ7Filter. The row therefore needs neither the preset mark nor the repeat to linked
        // channels.
        r.fnApply = [](CDevice&, const CParamValue&, CExecuteFlags) { return false; };
        t.vAdd(r);
        // Object 9 names the filters where there is no dynamic EQ meter: a meter's number, so not
        // shared, and read as 0 offline.
        const auto cFilterAsMeter = [](CDevice& d, const ParamRef& ref)
        {
            // Connected, this reads the filter's real parameter. A band with no filter gives an
            // empty value, not a 0 that could pass for a setting.
            if (!d.bIsConnected())
                return PV::cLevel(ref, 0);
            CProcObj* pcFilter = pcRZ7Filter(d, ref);
            return pcFilter ? pcFilter->cGetParameter(ref) : CParamValue();
        };
        // Adds the filter rows twice, under the filters' own object number and under the dynamic
        // EQ meter's. The second round serves absent inputs in place of real ones, because real
        // inputs have a meter at that number.
        for (const int32_t lObject : {int32_t(OBJ_FILTER), int32_t(OBJ_DEQ_METER)})
        {
            const bool bMeter = lObject == OBJ_DEQ_METER;
            // Clears only the sharing bit; locking, the preset mark and the repeat to linked
            // channels stay as for ordinary filters.
            const uint32_t ulFlags = bMeter ? OBJ & ~SHARED : OBJ;
            r = cRZ7ObjectRow(bMeter ? "filters of an input the model lacks, as object 9" : "input filters",
                              bMeter ? RZ7_ABSENT : RZ7_IN, lObject, CT::ANY, ulPair(R_INPUT_EQ), pcRZ7Filter,
                              ulFlags);
            if (bMeter)
                r.fnGet = cFilterAsMeter;
            t.vAdd(r);
            // An automatic limiter takes its reference from the output's high-pass.
            r = cRZ7ObjectRow(bMeter ? "output filters, as object 9" : "output filters", RZ7_OUT, lObject,
                              CT::ANY, ulPair(R_OUTPUT_EQ), pcRZ7Filter, ulFlags);
            if (bMeter)
                r.fnGet = cFilterAsMeter;
            r.fnAfterApply = [](CDevice& d, const CParamValue& v, CExecuteFlags f)
            {
                const ParamRef& ref = v.m_cParamRef;
                // Bands count from 0, so number RZ7_OUTPUT_PEQ_BANDS is the first one after the
                // parametric bands: the high-pass. Only its frequency and bypass move the
                // limiter's reference. The hook runs after the change is applied, so the limiter
                // is worked out from the new values.
                if (ulRZ7Band(ref) == RZ7_OUTPUT_PEQ_BANDS &&
                    (ref.ulMthd == CFilterObj::FREQUENCY || ref.ulMthd == CFilterObj::BYPASS))
                    rz7Of(d).vFollowHighPassWithLimiter(ulRZ7Channel(ref), f.bSend, false);
            };
            t.vAdd(r);
        }
        r = cRZ7ObjectRow("output limiter", RZ7_OUT, OBJ_LIMITER, CT::ANY, ulPair(R_OUTPUT_LIMITERS),
                          RZ7Rows::pcLimiter, OBJ);
        r.fnAfterApply = [](CDevice& d, const CParamValue& v, CExecuteFlags)
        {
            // Switching automatic on takes the reference from the high-pass at once, without
            // waiting for the next filter change. Switching it off, or changing another limiter
            // parameter, does nothing more here.
            if (v.m_cParamRef.ulMthd == CLimiterObj::AUTOMATIC && v.ulValue == 1)
                rz7Of(d).vFollowHighPassWithLimiter(ulRZ7Channel(v.m_cParamRef), false, true);
        };
        t.vAdd(r);
        t.vAdd(cRZ7ObjectRow("input compressor", RZ7_ANY_IN, OBJ_COMPRESSOR, CT::ANY, ulPair(R_INPUT_COMP),
                             RZ7Rows::pcCompressor, OBJ));
        // Limited to inputs the model has, unlike the compressor row above. On an absent input
        // this object number is left to the catch-all rows at the end.
        t.vAdd(
            cRZ7ObjectRow("input dynamic EQ", RZ7_IN, OBJ_DEQ, CT::ANY, ulPair(R_INPUT_DEQ), pcRZ7DEQ, OBJ));
        // Shares the output filters' restriction, so locking an output's EQ locks its EQ gain as
        // well.
        t.vAdd(cRZ7ObjectRow("output EQ gain", RZ7_OUT, OBJ_OUTPUT_EQ_GAIN, CT::ANY, ulPair(R_OUTPUT_EQ),
                             pcRZ7OutputEQGain, OBJ));

        // ---- Meters: the model only, never sent or shared -------------------------------------------
        const uint32_t METER = CT::LOCKABLE | CT::NOT_SENT;
        // Method 1 of the level meter is a line on the scale, not a reading. It overlaps the level
        // meter row added by the loop below, which takes any method, and so precedes it.
        r = cRZ7ObjectRow("level meter threshold line", RZ7_BOTH, OBJ_LEVEL_METER, CT::ONE(1), 0,
                          RZ7Rows::pcLevelMeter, METER);
        r.fnGet = cRZ7MeterLine;
        t.vAdd(r);
        // The meters differ only in the data below, so one loop makes their rows. An output's
        // limiter meter appears under two object numbers that read differently offline: 0 under
        // its own and -200.00 dB as a dynamics meter.
        const struct
        {
            const char* pszName;
            uint32_t ulKinds;
            int32_t lObject;
            CProcObj* (*pfnObject)(CDevice&, const ParamRef&);
            // The reading given while the unit is not connected. For a limiter meter 0 means no
            // gain reduction, since the tile counts an output as limiting only below -50.
            int32_t lOffline;
            bool bFireAlarmSilences;
        } aMeters[] = {
            {"level meter", RZ7_BOTH, OBJ_LEVEL_METER, RZ7Rows::pcLevelMeter, RZ7_METER_SILENT, true},
            {"limiter meter", RZ7_OUT, OBJ_LIMITER_METER, RZ7Rows::pcLimiterMeter, 0, false},
            {"dynamic EQ meter", RZ7_IN, OBJ_DEQ_METER, pcRZ7DEQMeter, 0, false},
            {"compressor meter", RZ7_ANY_IN, OBJ_DYNAMICS_METER, RZ7Rows::pcCompressorMeter, RZ7_METER_SILENT,
             false},
            {"output limiter meter", RZ7_OUT, OBJ_DYNAMICS_METER, RZ7Rows::pcLimiterMeter, RZ7_METER_SILENT,
             false},
        };
        for (const auto& m : aMeters)
        {
            r = cRZ7ObjectRow(m.pszName, m.ulKinds, m.lObject, CT::ANY, 0, m.pfnObject, METER);
            // The entry is captured by value because the hook lives as long as the table, while
            // aMeters is gone once the table is built.
            r.fnGet = [m](CDevice& d, const ParamRef& ref)
            {
                CProcObj* pcMeter = m.pfnObject(d, ref);
                // The alarm counts only for an existing meter on a connected unit. During the mute
                // the level meters read -200.00 dB whatever was last received; other meters go on
                // showing their readings.
                if (pcMeter && d.bIsConnected() && m.bFireAlarmSilences && rz7Of(d).m_ulFireAlarmMute != 0)
                    return PV::cLevel(ref, RZ7_METER_SILENT);
                return CDeviceRowValues::cMeter(ref, pcMeter, d.bIsConnected(), m.lOffline);
            };
            t.vAdd(r);
        }

        // ---- What names nothing here but peers may still name ---------------------------------------
        r = {};
        r.pszName = "channel objects with nothing there";
        // This and the two rows after it overlap nearly all the object rows above, so they must
        // stay behind them. They reach channel numbers outside the unit too, such as 20.
        r.ulKinds = RZ7_ANYWHERE;
        // A range of objects, from the channel functions up to the dynamic EQ. It takes in a
        // dynamic EQ change for an input the model lacks, for instance.
        r.cObject = {OBJ_CHANNEL, OBJ_DEQ};
        // There is no getter, object or apply hook, only the sharing flag.
        r.ulFlags = SHARED;
        t.vAdd(r);
        r.pszName = "object 11 and the network matrix and EQ gain with nothing there";
        r.cObject = {11, OBJ_OUTPUT_EQ_GAIN};
        t.vAdd(r);
        r.pszName = "meters with nothing there";
        r.cObject = {OBJ_LEVEL_METER, OBJ_DYNAMICS_METER};
        // Clears the sharing flag carried over from the row before, because meter readings are not
        // passed to peers.
        r.ulFlags = 0;
        t.vAdd(r);
        t.vAddAnyOtherChannelRow(RZ7_ANYWHERE);
        return t;
    }();
    return s_cTable;
}

// ---- The road of a change ------------------------------------------------------------------------
// What a change does on its way from the core to the unit, kept with the rows that reach it: the
// entry the core calls, the lookups the rows' hooks ask (the restriction word, the channel links),
// the mark of the active preset and the gains table handed to the wall remotes (the gain rows' rule
// after queueing). Its message is queued by the devices' one rule (CDevice::vQueueChangeMessage).

uint32_t CRZ7Device::ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags)
{
    // The device's own commands go to the command object, and its result is returned. Changes on
    // channels go through the table and give 0 even when refused, so a caller cannot learn of a
    // refusal from this value.
    if (cValue.m_cParamRef.ulChIdx == -1)
        return m_pcCommands->ulExecute(cValue, cFlags);
    m_cParams.bExecute(cValue, cFlags);
    return 0;
}

// Made afresh from the device information at each call, so a lock or restriction that has just
// arrived counts for the next change without a cache to renew.
CRestrictionWord CRZ7Device::cRestrictions() const
{
    // The lock word keeps the mode in its high half: the restricted panel (mode bit 1) is bit 17.
    return CRestrictionWord(m_cDeviceInfo.ulLockWord(), m_cDeviceInfo.ulRestrictionFlags);
}

// Reads the link masks of the current record, which the routing wizard overwrites. The repeat of
// changes to linked channels and the linked channel names both ask here, so they agree on what is
// linked.
bool CRZ7Device::bIsChannelLinked(uint32_t a, uint32_t b) const
{
    return CChannelFunctions::bIsLinked(a, b, RZ7_NUM_INPUTS, RZ7_NUM_CHANNELS,
                                        m_cCurrentMemInfo.aucLinkMask);
}

// The rows' preset mark ends here. The call also passes on whether values from the device are
// being applied, a test for an open panel and the method number of the active preset's name.
void CRZ7Device::vSetPresetModified(bool bModified)
{
    CT::vMarkActivePreset(
        *this, m_cDeviceInfo.ucActivePreset, bModified, m_bApplyingDeviceValues,
        [](CDevice& d) { return rz7Of(d).pcFamilyPanel() != nullptr; }, RT::DEV_ACTIVE_PRESET_NAME);
}

const SWallRemoteGains& CRZ7ParameterTable::sWallRemoteGains()
{
    // Static like the table that names it, so the matrix list is still there when the returned
    // reference is used later.
    static constexpr int32_t s_alMatrices[] = {OBJ_MATRIX, OBJ_NETWORK_MATRIX};
    static constexpr SWallRemoteGains s_sGains{RZ7_NUM_CHANNELS, RZ7_NUM_INPUTS, RZ7_NUM_OUTPUTS,
                                               RZ7_NUM_INPUTS,   OBJ_GAIN,       s_alMatrices};
    return s_sGains;
}

// Sends from the whole gains description, not just the changed gain. Rows reach it through their
// after-queue hook.
void CRZ7Device::vNotifyWallRemotes()
{
    wallremote::vSendGains(*this, RT::sWallRemoteGains());
}
