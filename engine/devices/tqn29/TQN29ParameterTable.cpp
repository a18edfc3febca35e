/*
 * Maps each reference to a TQN29 parameter (channel, object, method) to the functions and rules
 * that serve it, and takes a change on its way to the unit. The table is built once and shared by
 * the units; the values live in the device, which the rows' functions therefore get as an
 * argument. A change enters at ulExecuteCommand: channel -1 goes to the command set, the rest
 * mostly to the table, whose hooks supply channel kind, linked outputs, locks, queueing and the
 * preset mark. Rows for single methods come before the wide ranges that overlap them.
 */
#include "devices/tqn29/TQN29ParameterTable.h"

#include "core/Core.h"
#include "devices/common/DeviceRowValues.h"
#include "devices/common/LinkedChannelFanOut.h"
#include "devices/common/ParamValues.h"
#include "devices/common/RestrictionWord.h"
#include "devices/common/WallRemoteGains.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29DeviceCommandSet.h"
#include "devices/tqn29/TQN29Panel.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using CT = CParameterTable;
using TT = CTQN29ParameterTable;
using PV = CParamValues;

constexpr uint32_t TQN29_OUT = CT::ulKindBit(CT::KIND_OUTPUT);
// Channel numbers no TQN29 has (16 and above, below -1): the catch-all rows still hold them, so that a
// peer's stray reference is named and nothing is read.
constexpr int32_t TQN29_KIND_ELSEWHERE = CT::KIND_FAMILY;
// Takes in the outputs and the stray channel numbers, but not channel -1, which fnChannelKind
// sorts under the device.
constexpr uint32_t TQN29_ANYWHERE = TQN29_OUT | CT::ulKindBit(TQN29_KIND_ELSEWHERE);

// The cast is unchecked, so a row or hook of this table must be run with a TQN29 device and no
// other.
CTQN29Device& tqOf(CDevice& d)
{
    return static_cast<CTQN29Device&>(d);
}
// The rows hand out pointers into this set. The device owns the objects, so such a pointer must
// not outlive it.
CTQN29ProcObjSet& tqSet(CDevice& d)
{
    return tqOf(d).m_cCurrentProcObjs;
}
// Nothing is checked here: -1 would become 4294967295 and index far outside the arrays. The
// callers rely on their row having admitted channels 0-15 only.
uint32_t ulTQN29Channel(const ParamRef& r)
{
    return static_cast<uint32_t>(r.ulChIdx);
}

// ---- Objects (channel rows hold channels 0-15 only) ------------------------------------------------------

CProcObj* pcTQN29Gain(CDevice& d, const ParamRef& r)
{
    return &tqSet(d).m_cOutputGain[ulTQN29Channel(r)];
}
CProcObj* pcTQN29Delay(CDevice& d, const ParamRef& r)
{
    return &tqSet(d).m_cDelay[ulTQN29Channel(r)];
}
// ulExData1 is the filter's band on this output; the high-pass rule of the filter row compares the
// same field with TQN29_BAND_HPF.
CProcObj* pcTQN29Filter(CDevice& d, const ParamRef& r)
{
    return tqOf(d).pcGetChannelObject(ulTQN29Channel(r), static_cast<uint32_t>(r.ulExData1));
}
CProcObj* pcTQN29Limiter(CDevice& d, const ParamRef& r)
{
    return &tqSet(d).m_cLimiter[ulTQN29Channel(r)];
}
CProcObj* pcTQN29LevelMeter(CDevice& d, const ParamRef& r)
{
    return &tqSet(d).m_cOutputMeter[ulTQN29Channel(r)];
}
CProcObj* pcTQN29ReductionMeter(CDevice& d, const ParamRef& r)
{
    return &tqSet(d).m_cGainReductionMeter[ulTQN29Channel(r)];
}
// The reference's channel is the output, passed second; ulExData2 picks the input that feeds it
// and goes first. Swapping the two would address another crosspoint.
CProcObj* pcTQN29Matrix(CDevice& d, const ParamRef& r)
{
    return tqSet(d).pcGetMatrixGain(static_cast<uint32_t>(r.ulExData2), ulTQN29Channel(r));
}
CProcObj* pcTQN29OffsetGain(CDevice& d, const ParamRef& r)
{
    return &tqSet(d).m_cOffsetGain[ulTQN29Channel(r)];
}
// The row admits this channel number as an output's, but here it indexes the network input gains.
CProcObj* pcTQN29InputGain(CDevice& d, const ParamRef& r)
{
    return &tqSet(d).m_cInputGain[ulTQN29Channel(r)];
}

// Fixes the channel kind to outputs, which is what lets the object functions above index by
// channel without a check of their own.
CT::Row cTQN29ObjectRow(const char* pszName, int32_t lObject, CT::Range cMethods, uint32_t ulLockOptions,
                        CProcObj* (*pfnObject)(CDevice&, const ParamRef&), uint32_t ulFlags)
{
    return CT::cObjectRow(pszName, TQN29_OUT, lObject, cMethods, ulLockOptions, pfnObject, ulFlags);
}
// Without fnGet the row describes a command: it has flags but no value to read.
CT::Row cTQN29DeviceRow(const char* pszName, CT::Range cMethods, uint32_t ulFlags,
                        std::function<CParamValue(CTQN29Device&, const ParamRef&)> fnGet = nullptr)
{
    return CT::cDeviceRow<CTQN29Device>(pszName, cMethods, ulFlags, std::move(fnGet));
}

// ---- Meters ----------------------------------------------------------------------------------------------

CParamValue cTQN29LevelMeter(CDevice& d, const ParamRef& r)
{
    CTQN29Device& t = tqOf(d);
    if (r.ulMthd == 1)
    {
        // The limiter's threshold marker, drawn 22.00 dB below the threshold the limiter holds.
        return CDeviceRowValues::cThresholdLine(r, t.m_cCurrentProcObjs.m_cLimiter[ulTQN29Channel(r)],
                                                TQN29_LIMITER_OFFSET);
    }
    return CDeviceRowValues::cMeter(r, pcTQN29LevelMeter(d, r), t.bIsConnected() && t.m_ulFireAlarmMute == 0,
                                    TT::METER_SILENT);
}

// The idle value is 0, meaning no gain reduction, so an offline unit stays above the tile's
// limiting level of -50 and shows no limiting. Unlike the level meter, this one does not look at
// the fire alarm mute.
CParamValue cTQN29ReductionMeter(CDevice& d, const ParamRef& r)
{
    return CDeviceRowValues::cMeter(r, pcTQN29ReductionMeter(d, r), d.bIsConnected(), 0);
}

} // namespace

// Classes a parameter by its method number, and only for channel -1; on other channels the answer
// is 1. Method 24 falls in 18-27 and gives 10, method 33 gives 1, and method 28, in the gap
// between the ranges, gives 2. A new device method gets 2 unless it is added here.
uint32_t CTQN29ParameterTable::ulGetParamType(const ParamRef& r)
{
    if (r.ulChIdx != -1)
        return 1;
    const int32_t m = r.ulMthd;
    if ((m >= 11 && m <= 13) || (m >= 18 && m <= 27) || m == 29 || m == 30 || m == 34 || m == 38)
        return 10;
    if (m == 32 || m == 33)
        return 1;
    return 2;
}

// The static is filled by the lambda on the first call, and C++ makes other threads wait until it
// is done. The family's prepare step calls this to have the table built ahead of its first use.
// Later calls return the same object, so the rows must keep no state of a single unit.
const CParameterTable& CTQN29ParameterTable::cGet()
{
    static const CParameterTable s_cTable = []
    {
        CT::Hooks h;
        // Channel 15 is an output, while 16 and -2 are elsewhere. The test for c >= 0 comes before
        // the cast, which would turn a negative number into a large one.
        h.fnChannelKind = [](const CDevice&, int32_t c) -> int32_t
        {
            if (c == -1)
                return CT::KIND_DEVICE;
            if (c >= 0 && static_cast<uint32_t>(c) < TQN29_NUM_OUTPUTS)
                return CT::KIND_OUTPUT;
            return TQN29_KIND_ELSEWHERE;
        };
        // Bit r of output o's link mask: output r takes o's changes. Output o takes its own whether
        // or not its mask carries its bit (a unit's record or a file may leave it out).
        h.fnLinkedChannels = [](CDevice& d, uint32_t o)
        {
            return CLinkedChannelFanOut::vecLinkedChannels(o, 0, TQN29_NUM_OUTPUTS,
                                                           [&d](uint32_t a, uint32_t b)
                                                           { return tqOf(d).bIsOutputLinked(a, b); });
        };
        // Read from the device at the time of the call, so a lock set or lifted later takes effect
        // without touching the table.
        h.fnLockOptionsInForce = [](const CDevice& d)
        { return static_cast<const CTQN29Device&>(d).cRestrictions().ulInForce(); };
        // Refused and out-of-range changes are dropped without a word to the user.
        h.fnUpdatePanels = [](CDevice& d, const CParamValue& v) { tqOf(d).vUpdatePanels(v); };
        // The message's ownership moves on to the device's queue; the hook must not touch p
        // afterwards.
        h.fnQueue = [](CDevice& d, std::unique_ptr<CCommsMessage> p, CExecuteFlags f)
        { d.vQueueChangeMessage(std::move(p), f); };
        // The suppress flag is tested here because vSetPresetModified does not test it. Code that
        // calls that method directly has to do the same.
        h.fnMarkPresetModified = [](CDevice& d)
        {
            if (!tqOf(d).m_bSuppressPresetModified)
                tqOf(d).vSetPresetModified(true);
        };
        h.fnUnlisted = &CParameterTable::vPrintUnhandled;
        // The hooks are moved into the table, so h must be complete by now; a hook set on it after
        // this line would not reach the table.
        CT t(std::move(h));

        // ---- Device (channel -1) ---------------------------------------------------------------------
        const uint32_t SHARED = CT::SHARED_WITH_PEERS;
        t.vAdd(cTQN29DeviceRow("device name", CT::ONE(DEV_NAME), SHARED,
                               [](CTQN29Device& d, const ParamRef& r) { return PV::cText(r, d.m_strName); }));
        t.vAdd(cTQN29DeviceRow("output name", CT::ONE(DEV_OUTPUT_NAME), SHARED,
                               [](CTQN29Device& d, const ParamRef& r) {
                                   return PV::cText(r, d.m_sCurrentMemoryInfo.strGetOutputName(
                                                           static_cast<uint32_t>(r.ulObj)));
                               }));
        t.vAdd(cTQN29DeviceRow(
            "switch bits", CT::ONE(DEV_AES_SETUP), 0,
            [](CTQN29Device& d, const ParamRef& r)
            {
                // One bit of the setup byte per ulExData1: with 0x05, bits 0 and 2 read 1 and bit
                // 1 reads 0. A number of 8 or more reads 0, as does a negative one, which the cast
                // makes large.
                const auto ulBit = static_cast<uint32_t>(r.ulExData1);
                return PV::cValue(r, PVT_INTEGER, ulBit < 8 ? (d.m_sDeviceInfo.ucAESSetup >> ulBit) & 1u : 0);
            }));
        // One byte holds both settings of a contact input: the function in bits 0-2, the preset in
        // bits 3-7. For example 0x2A gives function 2 and preset 5. An index past the last contact
        // input reads as 0 for both.
        const auto fnGPIO = [](CTQN29Device& d, const ParamRef& r, bool bPreset)
        {
            const auto i = static_cast<uint32_t>(r.ulExData1);
            const uint8_t uc = i < TQN29_GPIO_COUNT ? d.m_sDeviceInfo.ucGPIOConfig[i] : 0;
            return PV::cValue(r, PVT_INTEGER, bPreset ? uc >> 3 : uc & 0x07u);
        };
        // fnGPIO is captured by value because the row outlives the building lambda; a captured
        // reference would dangle once the table is returned.
        t.vAdd(cTQN29DeviceRow("contact input function", CT::ONE(DEV_GPIO_FUNCTION), SHARED,
                               [fnGPIO](CTQN29Device& d, const ParamRef& r) { return fnGPIO(d, r, false); }));
        t.vAdd(cTQN29DeviceRow("contact input preset", CT::ONE(DEV_GPIO_PRESET), SHARED,
                               [fnGPIO](CTQN29Device& d, const ParamRef& r) { return fnGPIO(d, r, true); }));
        t.vAdd(cTQN29DeviceRow("online text", CT::ONE(DEV_ONLINE_TEXT), 0,
                               [](CTQN29Device& d, const ParamRef& r)
                               { return PV::cText(r, CXPString(d.bIsConnected() ? "Online" : "Offline")); }));
        // What the panel's buttons and texts show.
        t.vAdd(cTQN29DeviceRow("view shown", {0, 6}, 0,
                               [](CTQN29Device& d, const ParamRef& r)
                               {
                                   // Methods 0-6 double as view numbers: with view 3 open, method
                                   // 3 reads on and the other six read off. While there is no
                                   // panel the answer is an empty value, not off.
                                   const ITQN29Panel* pc = d.pcFamilyPanel();
                                   return pc ? PV::cValue(r, PVT_ONOFF, pc->nGetView() == r.ulMthd)
                                             : CParamValue();
                               }));
        t.vAdd(cTQN29DeviceRow("linked with the selected output", CT::ONE(7), 0,
                               [](CTQN29Device& d, const ParamRef& r)
                               {
                                   const ITQN29Panel* pc = d.pcFamilyPanel();
                                   if (!pc)
                                       return CParamValue();
                                   const uint32_t ulOutput = static_cast<uint32_t>(r.ulObj);
                                   const uint32_t ulSelected = pc->ulGetSelectedChannel();
                                   // Looks in the link mask of output ulObj for the bit of the
                                   // selected output, not the other way round. The two directions
                                   // are separate bits.
                                   return PV::cValue(r, PVT_ONOFF, d.bIsOutputLinked(ulOutput, ulSelected));
                               }));
        t.vAdd(cTQN29DeviceRow(
            "preset list", CT::ONE(16), 0,
            [](CTQN29Device& d, const ParamRef& r)
            {
                // One method gives three kinds of answer. With ulExData2 at 0, a slot number gives
                // the preset's name, or "--" for an unused slot, and the number just past the last
                // slot gives the selected preset. The remaining references ask whether the slot is
                // in use; numbers out of range read off, and the bounds test comes first so that
                // the array is not read there.
                const uint32_t ulSlot = static_cast<uint32_t>(r.ulExData1);
                if (r.ulExData2 == 0 && ulSlot < TQN29_NUM_PRESETS)
                    return PV::cText(r, d.m_abPresetUsed[ulSlot] == 1
                                            ? d.m_acPresetMemInfo[ulSlot].strGetName()
                                            : CXPString("--"));
                if (r.ulExData2 == 0 && ulSlot == TQN29_NUM_PRESETS)
                    return PV::cValue(r, PVT_INTEGER, static_cast<uint32_t>(d.m_nSelectedPreset));
                return PV::cValue(r, PVT_ONOFF, ulSlot < TQN29_NUM_PRESETS && d.m_abPresetUsed[ulSlot] == 1);
            }));
        t.vAdd(cTQN29DeviceRow("header text", CT::ONE(21), 0,
                               [](CTQN29Device&, const ParamRef& r) { return PV::cText(r, CXPString("")); }));
        // Method 28 is also the second firmware button's command, which opens the firmware window.
        t.vAdd(cTQN29DeviceRow("linked output names, firmware window", CT::ONE(28), CT::ASKS_USER,
                               [](CTQN29Device& d, const ParamRef& r)
                               {
                                   const uint32_t ulOutput = static_cast<uint32_t>(r.ulObj);
                                   std::string strNames;
                                   if (ulOutput < TQN29_NUM_OUTPUTS)
                                       for (uint32_t k = 0; k < TQN29_NUM_OUTPUTS; ++k)
                                           if (d.bIsOutputLinked(ulOutput, k))
                                               strNames +=
                                                   (strNames.empty() ? "" : " \\ ") +
                                                   d.m_sCurrentMemoryInfo.strGetOutputName(k).sGetString();
                                   return PV::cText(r, CXPString(strNames));
                               }));
        t.vAdd(cTQN29DeviceRow(
            "current preset name", CT::ONE(DEV_ACTIVE_PRESET_NAME), 0,
            [](CTQN29Device& d, const ParamRef& r)
            {
                // The low seven bits number the active preset from 1, with 0 for none, and bit 7
                // marks it as modified. So 0x83 is preset 3, whose name is in entry 2, shown with
                // a "*" in front. The range test must precede the lookup, as 0 would index before
                // the array.
                const uint32_t ulActive = d.m_sDeviceInfo.ucActivePreset & 0x7Fu;
                if (ulActive == 0 || ulActive > TQN29_NUM_PRESETS)
                    return PV::cText(r, CXPString(""));
                const std::string strName = d.m_acPresetMemInfo[ulActive - 1].strGetName().sGetString();
                return PV::cText(r,
                                 CXPString(((d.m_sDeviceInfo.ucActivePreset & 0x80u) ? "*" : "") + strName));
            }));
        t.vAdd(cTQN29DeviceRow("global EQ shown", CT::ONE(31), 0,
                               [](CTQN29Device& d, const ParamRef& r)
                               { return PV::cValue(r, PVT_ONOFF, d.m_bShowGlobalEQ); }));
        t.vAdd(cTQN29DeviceRow("recall button lit", CT::ONE(37), SHARED,
                               [](CTQN29Device& d, const ParamRef& r)
                               {
                                   // ulExData1 counts from 0, the active preset from 1. The whole
                                   // byte is compared, including the modified bit: 0x03 lights
                                   // button 2, but 0x83 is 131 and no longer does.
                                   return PV::cValue(r, PVT_ONOFF,
                                                     static_cast<int32_t>(d.m_sDeviceInfo.ucActivePreset) ==
                                                         r.ulExData1 + 1);
                               }));
        t.vAdd(cTQN29DeviceRow("network editor open", CT::ONE(41), 0,
                               [](CTQN29Device& d, const ParamRef& r)
                               { return PV::cValue(r, PVT_ONOFF, d.m_bStaticIPSelected); }));
        t.vAdd(cTQN29DeviceRow("IP address", CT::ONE(42), 0,
                               [](CTQN29Device& d, const ParamRef& r)
                               {
                                   // The bytes are packed with the first one on top, in bits
                                   // 31-24. Each is widened to 32 bits before its shift, so that a
                                   // first byte of 128 or more does not shift into the sign bit of
                                   // an int.
                                   const uint8_t* p = d.m_sEditDeviceInfo.aucIPAddress;
                                   const uint32_t ulAddress = (uint32_t{p[0]} << 24) |
                                                              (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) |
                                                              p[3];
                                   // While the network editor is open the edited bytes are shown,
                                   // so that typing is visible at once. Otherwise the device's
                                   // address text is used, and a zero address stands in while that
                                   // text is empty.
                                   if (d.m_bStaticIPSelected)
                                       return PV::cValue(r, PVT_IPV4, ulAddress);
                                   if (!d.m_strIPAddress.sGetString().empty())
                                       return PV::cText(r, d.m_strIPAddress);
                                   return PV::cValue(r, PVT_IPV4, 0);
                               }));
        // The record stores the opposite, a static address flag, so DHCP reads on when that byte
        // is 0.
        t.vAdd(cTQN29DeviceRow("DHCP", CT::ONE(43), 0,
                               [](CTQN29Device& d, const ParamRef& r)
                               { return PV::cValue(r, PVT_ONOFF, d.m_sEditDeviceInfo.ucStaticIP == 0); }));
        t.vAdd(cTQN29DeviceRow("prefix length", CT::ONE(44), 0,
                               [](CTQN29Device& d, const ParamRef& r)
                               { return PV::cValue(r, PVT_PLAIN, d.m_sEditDeviceInfo.ucPrefixLength); }));
        t.vAdd(cTQN29DeviceRow("measurement shown", CT::ONE(49), 0,
                               [](CTQN29Device& d, const ParamRef& r)
                               {
                                   const ITQN29Panel* pc = d.pcFamilyPanel();
                                   return pc ? PV::cValue(r, PVT_ONOFF, pc->bIsMeasurementShown())
                                             : CParamValue();
                               }));
        // Commands that open a window first (a question, the PIN, the firmware or linking window)
        // run without the core's lock.
        const uint32_t ASKS = CT::ASKS_USER;
        // These commands have no getter here. Their work is done by the command set, to which
        // ulExecuteCommand passes channel -1; the rows tell the core whether to share them with
        // peers and whether they may open a window.
        t.vAdd(cTQN29DeviceRow("store preset", CT::ONE(11), SHARED | ASKS));
        t.vAdd(cTQN29DeviceRow("delete preset", CT::ONE(13), SHARED | ASKS));
        t.vAdd(cTQN29DeviceRow("preset name", CT::ONE(15), SHARED));
        t.vAdd(cTQN29DeviceRow("recall option", CT::ONE(17), SHARED,
                               [](CTQN29Device& d, const ParamRef& r)
                               {
                                   // An unused preset, a slot out of range or an option above 4
                                   // reads off before the inversion below is reached. With flags
                                   // 0x12, bits 1 and 4 are set: option 0 reads on, option 1 off
                                   // and option 4 on.
                                   const uint32_t p = static_cast<uint32_t>(r.ulExData1);
                                   const uint32_t k = static_cast<uint32_t>(r.ulExData2);
                                   if (p >= TQN29_NUM_PRESETS || d.m_abPresetUsed[p] != 1 || k > 4)
                                       return PV::cValue(r, PVT_ONOFF, 0);
                                   // Options 0-3 are stored inverted (a set bit turns them off), option 4 as
                                   // it is.
                                   const bool bBit = (d.m_acPresetMemInfo[p].ulRecallFlags >> k) & 1u;
                                   return PV::cValue(r, PVT_ONOFF, k == 4 ? bBit : !bBit);
                               }));
        t.vAdd(cTQN29DeviceRow("open preset file", CT::ONE(22), SHARED | ASKS));
        t.vAdd(cTQN29DeviceRow("save preset file", CT::ONE(23), ASKS));
        t.vAdd(cTQN29DeviceRow("reset current settings", CT::ONE(24), SHARED | ASKS));
        t.vAdd(cTQN29DeviceRow("save library file", CT::ONE(26), ASKS));
        t.vAdd(cTQN29DeviceRow("open library file", CT::ONE(27), SHARED | ASKS));
        t.vAdd(cTQN29DeviceRow("lock or unlock", CT::ONE(30), SHARED | ASKS));
        t.vAdd(cTQN29DeviceRow("shared panel commands", CT::ONE(32), SHARED));
        t.vAdd(cTQN29DeviceRow("lock or unlock", CT::ONE(36), SHARED | ASKS));
        t.vAdd(cTQN29DeviceRow("firmware windows", CT::ONE(9), ASKS));
        t.vAdd(cTQN29DeviceRow("linking window", CT::ONE(20), ASKS));
        t.vAdd(cTQN29DeviceRow("force flat", CT::ONE(33), ASKS));
        t.vAdd(cTQN29DeviceRow("network settings apply", CT::ONE(45), ASKS));
        t.vAdd(cTQN29DeviceRow("module from the library", CT::ONE(40), ASKS));
        // This range overlaps many single methods above, so it must stay behind them, and a new
        // method with its own getter or flags belongs ahead of it.
        t.vAdd(cTQN29DeviceRow("other panel commands", {0, 50}, 0));
        t.vAddCoreRequestRows(DEV_RESYNC);

        // ---- Output functions (object -1): no restriction refuses them ----------------------------------
        {
            CT::Row f;
            f.pszName = "EQ bypass switch";
            f.ulKinds = TQN29_OUT;
            f.cObject = CT::ONE(OBJ_CHANNEL);
            f.cMethod = CT::ONE(CH_EQ_BYPASS);
            f.lValueKind = PVT_ONOFF;
            f.ulFlags = SHARED | CT::MARKS_PRESET;
            f.fnGet = [](CDevice& d, const ParamRef& ref)
            { return PV::cValue(ref, PVT_ONOFF, tqOf(d).m_abEQBypassed[ulTQN29Channel(ref)] ? 1 : 0); };
            f.fnApply = [](CDevice& d, const CParamValue& v, CExecuteFlags fl)
            {
                // Only the output and the flags are passed on; the value that came with the change
                // is not used.
                tqOf(d).vToggleEQBypass(ulTQN29Channel(v.m_cParamRef), fl);
                return true;
            };
            t.vAdd(f);
            // The row is reused: channel kind, object, value kind and flags carry over from the EQ
            // bypass switch, so force flat is shared and marks the preset as well. Name, method
            // and both functions must be replaced.
            f.pszName = "force flat";
            f.cMethod = CT::ONE(CH_FORCE_FLAT);
            // Force flat is an action without a state, so its button reads off whatever the EQ
            // holds.
            f.fnGet = [](CDevice&, const ParamRef& ref) { return PV::cValue(ref, PVT_ONOFF, 0); };
            f.fnApply = [](CDevice& d, const CParamValue& v, CExecuteFlags fl)
            {
                tqOf(d).vResetOutputEQ(ulTQN29Channel(v.m_cParamRef), fl.bSend);
                // On the main thread: a peer's or the unit's force flat arrives on the comms thread.
                d.vForgetUndoSteps();
                return true;
            };
            t.vAdd(f);
        }

        // ---- Processing objects ----------------------------------------------------------------------
        const uint32_t OBJ = CT::LOCKABLE | SHARED | CT::MARKS_PRESET | CT::LINKED_CHANNELS;
        const auto ulPair = [](uint32_t ulEditBit) { return CRestrictionWord::ulPair(ulEditBit); };

        // A gain set here goes to the wall remotes too.
        const auto fnRemoteGains = [](CDevice& d, const CParamValue& v, CExecuteFlags f)
        {
            // Only a gain applied with bSend triggers the table for the wall remotes. Other
            // methods, such as a matrix crosspoint's, pass through without it.
            if (f.bSend && v.m_cParamRef.ulMthd == CGainObj::GAIN)
                tqOf(d).vSendGainsToWallRemotes();
        };
        // The gain method has its own row because of this follow-up. It must precede the row for
        // the other gain methods, which covers the whole object.
        CT::Row r = cTQN29ObjectRow("output gain", OBJ_GAIN, CT::ONE(CGainObj::GAIN), ulPair(R_OUTPUT_GAINS),
                                    pcTQN29Gain, OBJ);
        r.fnAfterQueue = fnRemoteGains;
        t.vAdd(r);
        // Mute and polarity stay per output; a mute leaves the active preset unmarked.
        t.vAdd(cTQN29ObjectRow("output mute", OBJ_GAIN, CT::ONE(CGainObj::FLAG_BIT0), ulPair(R_OUTPUT_MUTES),
                               pcTQN29Gain, CT::LOCKABLE | SHARED));
        // Polarity asks for the single restriction bit, where the neighbouring rows use a pair.
        t.vAdd(cTQN29ObjectRow("output polarity", OBJ_GAIN, CT::ONE(CGainObj::FLAG_BIT1),
                               CRestrictionWord::ulBit(R_OUTPUT_POLARITY), pcTQN29Gain,
                               CT::LOCKABLE | SHARED | CT::MARKS_PRESET));
        t.vAdd(cTQN29ObjectRow("gain, other methods", OBJ_GAIN, CT::ANY, 0, pcTQN29Gain, OBJ));
        t.vAdd(
            cTQN29ObjectRow("output delay", OBJ_DELAY, CT::ANY, ulPair(R_OUTPUT_DELAY), pcTQN29Delay, OBJ));
        // An automatic limiter takes its attack from its output's high-pass.
        r = cTQN29ObjectRow("output filters", OBJ_FILTER, CT::ANY, ulPair(R_OUTPUT_EQ), pcTQN29Filter, OBJ);
        r.fnAfterApply = [](CDevice& d, const CParamValue& v, CExecuteFlags f)
        {
            const ParamRef& ref = v.m_cParamRef;
            // Only the high-pass band's frequency and bypass concern the limiter; changes of other
            // bands or methods skip this step. The redraw below runs for all filter changes.
            if (ref.ulExData1 == TQN29_BAND_HPF &&
                (ref.ulMthd == CFilterObj::FREQUENCY || ref.ulMthd == CFilterObj::BYPASS))
                tqOf(d).vFollowHighPass(ulTQN29Channel(ref), f.bSend);
            tqOf(d).vRedrawGlobalEQ(f);
        };
        t.vAdd(r);
        r = cTQN29ObjectRow("output limiter", OBJ_LIMITER, CT::ANY, ulPair(R_OUTPUT_LIMITERS), pcTQN29Limiter,
                            OBJ);
        r.fnAfterApply = [](CDevice& d, const CParamValue& v, CExecuteFlags)
        {
            // Switching the automatic on adjusts the limiter at once instead of at the next
            // high-pass change. Switching it off calls nothing.
            if (v.m_cParamRef.ulMthd == CLimiterObj::AUTOMATIC && v.ulValue == 1)
                tqOf(d).vFollowLimiterAuto(ulTQN29Channel(v.m_cParamRef));
        };
        t.vAdd(r);
        // Governed by the same restriction as the output's filters, so locking the EQ covers both.
        t.vAdd(cTQN29ObjectRow("offset gain", OBJ_OFFSET_GAIN, CT::ANY, ulPair(R_OUTPUT_EQ),
                               pcTQN29OffsetGain, OBJ));
        // The matrix and the network input gains are not repeated on linked outputs.
        r = cTQN29ObjectRow("matrix gains of an output", OBJ_MATRIX, CT::ANY, ulPair(R_MATRIX), pcTQN29Matrix,
                            CT::LOCKABLE | SHARED | CT::MARKS_PRESET);
        // Matrix gains are part of the table the wall remotes get, hence the same follow-up as for
        // the output gain. The network input gains below have none.
        r.fnAfterQueue = fnRemoteGains;
        t.vAdd(r);
        t.vAdd(cTQN29ObjectRow("network input gain", OBJ_INPUT_GAIN, CT::ANY, ulPair(R_MATRIX),
                               pcTQN29InputGain, CT::LOCKABLE | SHARED | CT::MARKS_PRESET));

        // ---- Meters: the model only, never sent or shared -------------------------------------------
        const uint32_t METER = CT::LOCKABLE | CT::NOT_SENT;
        r = cTQN29ObjectRow("output level meter", OBJ_LEVEL_METER, CT::ANY, 0, pcTQN29LevelMeter, METER);
        // Replaces the plain read of the meter object, which knows neither the threshold line nor
        // the offline and fire alarm rule.
        r.fnGet = cTQN29LevelMeter;
        t.vAdd(r);
        r = cTQN29ObjectRow("gain reduction meter", OBJ_REDUCTION_METER, CT::ANY, 0, pcTQN29ReductionMeter,
                            METER);
        r.fnGet = cTQN29ReductionMeter;
        t.vAdd(r);

        // ---- What names nothing here but peers may still name ---------------------------------------
        r = {};
        // r was emptied first, so that no getter, object function or flag of the meter rows stays
        // in these. They name a reference but have nothing to read or apply.
        r.pszName = "meters and objects the family has not";
        r.ulKinds = TQN29_ANYWHERE;
        r.cObject = {5, 11};
        t.vAdd(r);
        r.pszName = "channel objects with nothing there";
        // The range runs over objects that have real rows above, so it only serves what those
        // leave over. Name and flags are set anew; the channel kinds stay from the row before.
        r.cObject = {OBJ_CHANNEL, OBJ_INPUT_GAIN};
        r.ulFlags = SHARED;
        t.vAdd(r);
        t.vAddAnyOtherChannelRow(TQN29_ANYWHERE);
        return t;
    }();
    return s_cTable;
}

// ---- The road of a change ------------------------------------------------------------------------
// What a change does on its way from the core to the unit, kept with the rows that reach it: the
// entry the core calls, the mark of the active preset and the gains table handed to the wall remotes
// (the gain rows' rule after queueing). Its message is queued by the devices' one rule
// (CDevice::vQueueChangeMessage).

uint32_t CTQN29Device::ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags)
{
    const ParamRef& r = cValue.m_cParamRef;
    // Device-wide commands return the command set's own result. The paths below return 0 in each
    // case, including when the table's bExecute reports something else.
    if (r.ulChIdx == -1)
        return m_pcCommands->ulExecute(cValue, cFlags);
    // On the volume model an output's gain goes to vApplyVolume instead of straight to the table.
    // The channel is tested here since no row has checked it yet. Mute, polarity and the other
    // objects take the normal way on this model too.
    if (m_ulModelId == TQN29_VOLUME_MODEL && r.ulObj == TT::OBJ_GAIN && r.ulMthd == CGainObj::GAIN &&
        r.ulChIdx >= 0 && static_cast<uint32_t>(r.ulChIdx) < TQN29_NUM_OUTPUTS)
    {
        vApplyVolume(cValue, cFlags);
        return 0;
    }
    m_cParams.bExecute(cValue, cFlags);
    return 0;
}

// With preset 3 active, the byte goes from 0x03 to 0x83 when marked and back to 0x03 when cleared.
// The function passed along tells whether the unit has a panel.
void CTQN29Device::vSetPresetModified(bool bModified)
{
    // Bit 7 of the active-preset byte; nothing while no preset is active. The first change after a
    // store or recall redraws the header's preset name with its "*". The callers test the suppress flag.
    CT::vMarkActivePreset(
        *this, m_sDeviceInfo.ucActivePreset, bModified, false,
        [](CDevice& d) { return tqOf(d).pcFamilyPanel() != nullptr; }, TT::DEV_ACTIVE_PRESET_NAME);
}

// Describes where the gains for the wall remotes are found. Both constants are static because the
// layout refers to the array and the caller gets a reference; as locals they would be gone on
// return.
const SWallRemoteGains& CTQN29ParameterTable::sWallRemoteGains()
{
    // The outputs are channels 0-15; the matrix's inputs are the network inputs.
    static constexpr int32_t s_alMatrices[] = {OBJ_MATRIX};
    static constexpr SWallRemoteGains s_sGains{
        TQN29_NUM_OUTPUTS, TQN29_NUM_NETWORK_INPUTS, TQN29_NUM_OUTPUTS, 0, OBJ_GAIN, s_alMatrices};
    return s_sGains;
}

// Runs after a gain or matrix gain was queued with bSend. It uses the same layout as
// vecWallRemoteGains, so the table sent and the table asked for list the gains alike.
void CTQN29Device::vSendGainsToWallRemotes()
{
    wallremote::vSendGains(*this, TT::sWallRemoteGains());
}

// Returns the table as bytes to the caller instead of sending it.
std::vector<uint8_t> CTQN29Device::vecWallRemoteGains()
{
    return wallremote::vecGains(*this, TT::sWallRemoteGains());
}
