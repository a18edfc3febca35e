// The parameter table and its router: which row holds a reference (and which none does), what the
// rows' flags answer, and a change's road through the router (linked channels, lock options, range
// checks, the rules around a change, the message, the preset mark), against a small stand-in family
// written out by hand. The family's rows include cases the larger family's switches hold (a link
// group's method 1 that asks whatever the object, a system group's object -3 method 9, module gains
// that link groups copy, channel methods 1005-1006 linkable on any object).

#include "devices/common/ParameterRouter.h"

#include "core/CommsMessage.h"
#include "model/GainObj.h"
#include "support/TestFamilyDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{

using CPTTable = CParameterTable;

// The stand-in family: channels 0-1 inputs, 2-3 outputs, -1 the device, -2 its module, -3 and -4
// its groups; object 0 a gain, object 7 a meter; inputs 0 and 1 are linked.
constexpr int32_t kPTDevice = 5;
// Each option is a bit of its own, so a row can name several at once: the EQ bypass row carries
// 0x1 | 0x2 = 0x3 and is refused when either option is in force.
constexpr uint32_t OPT_INPUT_GAIN = 0x1;
constexpr uint32_t OPT_OUTPUT_GAIN = 0x2;
constexpr uint32_t OPT_OUTPUT_MUTE = 0x4;

// The device the hooks and rows act on. It holds the model the router changes, the settings the
// hooks read back, and a record of what the router called, so a test can compare the state, the
// order of steps and the queued message after one bExecute.
class CTableFamilyDevice : public CTestFamilyDevice
{
public:
    CTableFamilyDevice() : CTestFamilyDevice(nullptr, 600, kPTDevice, CXPString("t"), 42) {}

    // Indexed by channel number: 0 and 1 are the inputs, 2 and 3 the outputs. The change test
    // expects untouched channels to read 0, so a new device has to start with every gain at 0.
    std::array<CGainObj, 4> acGain;
    CGainObj cModuleGain;
    // One meter serves all four channels, because the meter row's fnObject ignores the reference.
    // A report on channel 2 therefore lands here.
    CGainObj cMeter;
    // Handed to the router by fnLockOptionsInForce. A change is refused when this shares a bit
    // with the row's ulLockOptions, so OPT_OUTPUT_GAIN alone leaves an input gain free.
    uint32_t ulLockOptions = 0;
    bool bInputsLinked = true;
    std::vector<std::string> vecEvents; // hooks and rules, in the order they ran
    // Owns the messages that fnQueue was given, so their payloads can still be read after bExecute
    // has returned.
    std::vector<std::unique_ptr<CCommsMessage>> vecQueued;
};

// The downcast is unchecked, so a hook or row of this table may run only on a CTableFamilyDevice.
// Passing another CDevice would be undefined behaviour.
CTableFamilyDevice& ptDev(CDevice& d)
{
    return static_cast<CTableFamilyDevice&>(d);
}

// Builds a change with zero in the reference's last two fields. The number goes in lValue, the
// signed field, where the range and 0 dB rules look for it.
CParamValue cPTLevel(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lLevel)
{
    CParamValue v(ParamRef{kPTDevice, lChannel, lObject, lMethod, 0, 0});
    v.ulValueType = PVT_LEVEL;
    v.lValue = lLevel;
    return v;
}

// Like cPTLevel, but an on/off value travels in the unsigned ulValue, so the type tag and the
// field that is filled have to change together.
CParamValue cPTOnOff(int32_t lChannel, int32_t lObject, int32_t lMethod, uint32_t ulValue)
{
    CParamValue v(ParamRef{kPTDevice, lChannel, lObject, lMethod, 0, 0});
    v.ulValueType = PVT_ONOFF;
    v.ulValue = ulValue;
    return v;
}

CPTTable::Hooks cPTHooks()
{
    CPTTable::Hooks h;
    // Turns a channel number into the kind that rows are matched on. A number outside the family,
    // such as 4 or -9, gives KIND_NONE, which no row holds, so such a reference is no parameter.
    h.fnChannelKind = [](const CDevice&, int32_t c) -> int32_t
    {
        switch (c)
        {
        case -1:
            return CPTTable::KIND_DEVICE;
        case -2:
            return CPTTable::KIND_MODULE;
        case -3:
            return CPTTable::KIND_SYSTEM_GROUP;
        case -4:
            return CPTTable::KIND_LINK_GROUP;
        case 0:
        case 1:
            return CPTTable::KIND_INPUT;
        case 2:
        case 3:
            return CPTTable::KIND_OUTPUT;
        default:
            return CPTTable::KIND_NONE;
        }
    };
    // The list includes the channel that was asked about: 1 gives {0, 1} when linked and {1} when
    // not. The argument is unsigned, so a negative channel would arrive as a huge number and count
    // as unlinked.
    h.fnLinkedChannels = [](CDevice& d, uint32_t c)
    {
        if (c <= 1 && ptDev(d).bInputsLinked)
            return std::vector<uint32_t>{0, 1};
        return std::vector<uint32_t>{c};
    };
    // The device is const here and ptDev takes a non-const one, hence the separate cast.
    h.fnLockOptionsInForce = [](const CDevice& d)
    { return static_cast<const CTableFamilyDevice&>(d).ulLockOptions; };
    // The change test compares these event strings word for word, so a new wording here, or a new
    // reason text in the router, has to be matched in its cases.
    h.fnRefused = [](CDevice& d, const CParamValue& v, const char* pszReason)
    { ptDev(d).vecEvents.push_back("refused " + std::to_string(v.m_cParamRef.ulChIdx) + ": " + pszReason); };
    h.fnOutOfRange = [](CDevice& d, const CParamValue& v)
    { ptDev(d).vecEvents.push_back("out of range on " + std::to_string(v.m_cParamRef.ulChIdx)); };
    h.fnUpdatePanels = [](CDevice& d, const CParamValue& v)
    { ptDev(d).vecEvents.push_back("panels " + std::to_string(v.m_cParamRef.ulChIdx)); };
    // Takes over ownership of the message. The event is logged as well as the message kept,
    // because the log shows where queuing falls among the other steps and the message shows what
    // was sent.
    h.fnQueue = [](CDevice& d, std::unique_ptr<CCommsMessage> p, CExecuteFlags)
    {
        ptDev(d).vecEvents.push_back("queued");
        ptDev(d).vecQueued.push_back(std::move(p));
    };
    h.fnMarkPresetModified = [](CDevice& d) { ptDev(d).vecEvents.push_back("preset marked"); };
    // Does nothing and logs nothing, which is why the "unlisted: nothing" case expects an empty
    // event list.
    h.fnUnlisted = [](const ParamRef&) {};
    return h;
}

// Gives null outside 0 to 3. The sign is tested before the cast to size_t, since -1 would
// otherwise become a huge index. The result is the live object, so writing through it changes the
// device.
CProcObj* pcPTChannelGain(CDevice& d, const ParamRef& r)
{
    return r.ulChIdx >= 0 && r.ulChIdx < 4 ? &ptDev(d).acGain[static_cast<size_t>(r.ulChIdx)] : nullptr;
}

// The gain's own range check: applied to a copy, the copy stays valid.
bool bPTGainInRange(CDevice& d, const CParamValue& v)
{
    // Dereferences the channel's gain with no null test, so the reference must name channel 0 to
    // 3. The rows using this check are limited to inputs and outputs, and fnChannelKind gives
    // those kinds for no other channel. Working on a copy leaves the live gain alone: trying 2000
    // spoils only cTrial.
    CGainObj cTrial = *static_cast<CGainObj*>(pcPTChannelGain(d, v.m_cParamRef));
    cTrial.pcSetParameter(v, false);
    return cTrial.bIsValid();
}

// The family's rows. Their order is part of their meaning: the first row that holds a reference
// wins, so narrow rows have to be added before the wide ones that would swallow them.
const CPTTable& cPTTable()
{
    // Built once, on first use, and shared by the tests. That works because the hooks and rows
    // take the device as an argument and capture none, so one table can serve many devices.
    static const CPTTable s_cTable = []
    {
        CPTTable t(cPTHooks());
        const uint32_t IN = CPTTable::ulKindBit(CPTTable::KIND_INPUT);
        const uint32_t OUT = CPTTable::ulKindBit(CPTTable::KIND_OUTPUT);
        const uint32_t DEV = CPTTable::ulKindBit(CPTTable::KIND_DEVICE);
        CPTTable::Row r;

        // Clearing the row before each use matters: a hook, flag or lock option left from the row
        // before would otherwise carry over unnoticed.
        r = {};
        r.pszName = "device firmware window";
        r.ulKinds = DEV;
        r.cObject = CPTTable::ANY;
        r.cMethod = CPTTable::ONE(10);
        r.ulFlags = CPTTable::ASKS_USER;
        t.vAdd(r);

        r = {};
        r.pszName = "device name";
        r.ulKinds = DEV;
        r.cObject = CPTTable::ANY;
        r.cMethod = CPTTable::ONE(7);
        r.lValueKind = PVT_TEXT;
        r.ulFlags = CPTTable::SHARED_WITH_PEERS;
        // The name belongs to the device and not to a processing object, so the row reads it
        // itself. With no fnObject set, pcGetObject answers null for this reference while
        // cGetParameter still gives the text.
        r.fnGet = [](CDevice& d, const ParamRef& ref)
        {
            CParamValue v(ref);
            v.ulValueType = PVT_TEXT;
            v.strValue = d.m_strName;
            return v;
        };
        t.vAdd(r);

        r = {};
        r.pszName = "input gain and mute";
        r.ulKinds = IN;
        r.cObject = CPTTable::ONE(0);
        // A range with both ends included: methods 0 and 1 belong to this row, and method 2 falls
        // through to the catch-all row for channels.
        r.cMethod = {CGainObj::GAIN, CGainObj::FLAG_BIT0};
        r.lValueKind = PVT_LEVEL;
        // LINKED_CHANNELS spreads a change over the list from fnLinkedChannels: -600 sent to
        // channel 1 sets channels 0 and 1 but queues one message, for channel 1.
        r.ulFlags = CPTTable::LOCKABLE | CPTTable::SHARED_WITH_PEERS | CPTTable::MARKS_PRESET |
                    CPTTable::LINKED_CHANNELS;
        r.ulLockOptions = OPT_INPUT_GAIN;
        r.fnObject = pcPTChannelGain;
        r.fnInRange = bPTGainInRange;
        // Runs once per change, even when two linked channels took the value, and before the
        // message is queued.
        r.fnAfterApply = [](CDevice& d, const CParamValue&, CExecuteFlags)
        { ptDev(d).vecEvents.push_back("after apply"); };
        // Runs for a device report too, although nothing is queued then, so code here can't take
        // it that a message went out.
        r.fnAfterQueue = [](CDevice& d, const CParamValue&, CExecuteFlags)
        { ptDev(d).vecEvents.push_back("after queue"); };
        t.vAdd(r);

        // Has to stand before "output gain", which takes any method of the same object and would
        // otherwise answer for the mute as well. It also leaves out MARKS_PRESET, so a mute logs
        // no preset mark.
        r = {};
        r.pszName = "output mute";
        r.ulKinds = OUT;
        r.cObject = CPTTable::ONE(0);
        r.cMethod = CPTTable::ONE(CGainObj::FLAG_BIT0);
        r.ulFlags = CPTTable::LOCKABLE | CPTTable::SHARED_WITH_PEERS;
        r.ulLockOptions = OPT_OUTPUT_MUTE;
        r.fnObject = pcPTChannelGain;
        t.vAdd(r);

        r = {};
        r.pszName = "output gain";
        r.ulKinds = OUT;
        r.cObject = CPTTable::ONE(0);
        r.cMethod = CPTTable::ANY;
        r.ulFlags = CPTTable::LOCKABLE | CPTTable::SHARED_WITH_PEERS | CPTTable::MARKS_PRESET;
        r.ulLockOptions = OPT_OUTPUT_GAIN;
        r.fnObject = pcPTChannelGain;
        r.fnInRange = bPTGainInRange;
        // The unit takes an output's gain as a bare level word.
        r.fnBuildMessage = [](CDevice&, const CParamValue& v, CProcObj& o)
        {
            // The object already holds the new value when the message is built. The word is
            // written low byte first: -100 is 0xFFFFFF9C and goes out as 9C FF FF FF. That is four
            // bytes, where the rows without fnBuildMessage here send five, the last being the
            // flags.
            const auto& g = static_cast<const CGainObj&>(o);
            const uint8_t ach[4] = {uint8_t(g.m_lGain), uint8_t(g.m_lGain >> 8), uint8_t(g.m_lGain >> 16),
                                    uint8_t(g.m_lGain >> 24)};
            auto p = std::make_unique<CCommsMessage>();
            p->vSetMessage(v.m_cParamRef.ulChIdx, 0, 40, sizeof ach, ach, true);
            return p;
        };
        // Output 3 takes no gain above 0 dB.
        r.fnBeforeApply = [](CDevice& d, const CParamValue& v, CExecuteFlags)
        {
            ptDev(d).vecEvents.push_back("before apply");
            // Returning false drops the change quietly: +100 on channel 3 leaves the gain at 0,
            // with no refusal logged and no message queued, yet bExecute still returns true.
            // Channel 2 is not held to this rule.
            return !(v.m_cParamRef.ulChIdx == 3 && v.lValue > 0);
        };
        t.vAdd(r);

        r = {};
        r.pszName = "channel meter";
        r.ulKinds = IN | OUT;
        r.cObject = CPTTable::ONE(7);
        r.cMethod = CPTTable::ANY;
        // Without fnInRange or a lock option, the row takes any level that is reported. NOT_SENT
        // keeps a user's change from queuing a message.
        r.ulFlags = CPTTable::NOT_SENT;
        r.fnObject = [](CDevice& d, const ParamRef&) -> CProcObj* { return &ptDev(d).cMeter; };
        t.vAdd(r);

        r = {};
        r.pszName = "channel EQ bypass";
        r.ulKinds = IN | OUT;
        r.cObject = CPTTable::ONE(-1);
        r.cMethod = CPTTable::ONE(33);
        r.ulFlags = CPTTable::SHARED_WITH_PEERS | CPTTable::MARKS_PRESET;
        // The lock options count even though LOCKABLE is not set: with OPT_OUTPUT_GAIN in force,
        // the bypass on channel 3 is refused before fnApply runs.
        r.ulLockOptions = OPT_INPUT_GAIN | OPT_OUTPUT_GAIN;
        // Applies the change in place of an object. The log then shows the bypass and the preset
        // mark but no queued message.
        r.fnApply = [](CDevice& d, const CParamValue& v, CExecuteFlags)
        {
            ptDev(d).vecEvents.push_back("bypass " + std::to_string(v.m_cParamRef.ulChIdx));
            return true;
        };
        t.vAdd(r);

        r = {};
        r.pszName = "channel linkable methods";
        r.ulKinds = IN | OUT;
        r.cObject = CPTTable::ANY;
        // Both ends are included, so 1007 already goes to the catch-all row. The row has to stay
        // ahead of that one, or these methods would lose their LINKABLE answer.
        r.cMethod = {1005, 1006};
        r.ulFlags = CPTTable::LINKABLE;
        t.vAdd(r);

        r = {};
        r.pszName = "module gain and delay";
        r.ulKinds = CPTTable::ulKindBit(CPTTable::KIND_MODULE);
        // The row holds objects 0 and 1, but fnObject knows only 0. Object 1 thus covers a listed
        // parameter with nothing behind it: its flags still answer, reads come back empty and
        // changes alter nothing.
        r.cObject = {0, 1};
        r.cMethod = CPTTable::ANY;
        r.ulFlags = CPTTable::LINKABLE | CPTTable::SHARED_WITH_PEERS;
        r.fnObject = [](CDevice& d, const ParamRef& ref) -> CProcObj*
        { return ref.ulObj == 0 ? &ptDev(d).cModuleGain : nullptr; };
        t.vAdd(r);

        r = {};
        r.pszName = "link group out-of-sync check";
        r.ulKinds = CPTTable::ulKindBit(CPTTable::KIND_LINK_GROUP);
        r.cObject = CPTTable::ANY;
        r.cMethod = CPTTable::ONE(1);
        r.ulFlags = CPTTable::ASKS_USER;
        t.vAdd(r);

        r = {};
        r.pszName = "system group out-of-sync check";
        r.ulKinds = CPTTable::ulKindBit(CPTTable::KIND_SYSTEM_GROUP);
        // Tied to object -3, unlike the link group's row, which takes any object: method 9 on
        // object 0 of the system group is no parameter.
        r.cObject = CPTTable::ONE(-3);
        r.cMethod = CPTTable::ONE(9);
        r.ulFlags = CPTTable::ASKS_USER;
        t.vAdd(r);

        // Must stay the last channel row, since it holds every object and method of inputs and
        // outputs and would shadow any channel row added after it. It is limited to those kinds,
        // so an unknown device method such as 8 still finds no row.
        r = {};
        r.pszName = "any other channel reference";
        r.ulKinds = IN | OUT;
        r.cObject = CPTTable::ANY;
        r.cMethod = CPTTable::ANY;
        r.ulFlags = CPTTable::UNLISTED | CPTTable::SHARED_WITH_PEERS;
        t.vAdd(r);
        return t;
    }();
    return s_cTable;
}

// Gives the row's name instead of its pointer, so a failed comparison says which row answered.
// "none" stands for a null result.
std::string strPTRowOf(const CParameterRouter& cRouter, const ParamRef& r)
{
    const CPTTable::Row* p = cRouter.pcFind(r);
    return p ? p->pszName : "none";
}

} // namespace

TEST(ParameterTable, TheFirstRowThatHoldsAReferenceAnswersAndOthersAreNoParameter)
{
    CTableFamilyDevice d;
    const CParameterRouter cRouter(cPTTable(), d);
    struct Case
    {
        ParamRef cRef;
        const char* pszRow;
    };
    const Case cases[] = {
        {{kPTDevice, -1, 0, 10, 0, 0}, "device firmware window"},
        {{kPTDevice, -1, 55, 7, 0, 0}, "device name"}, // any object
        {{kPTDevice, -1, 0, 8, 0, 0}, "none"},         // a device method no row names
        {{kPTDevice, 0, 0, 0, 0, 0}, "input gain and mute"},
        {{kPTDevice, 1, 0, 1, 0, 0}, "input gain and mute"},
        {{kPTDevice, 1, 0, 2, 0, 0}, "any other channel reference"}, // past the row's methods
        {{kPTDevice, 2, 0, 1, 0, 0}, "output mute"},                 // before the row of the rest
        {{kPTDevice, 3, 0, 0, 0, 0}, "output gain"},
        {{kPTDevice, 3, 0, -7, 0, 0}, "output gain"},
        {{kPTDevice, 2, 7, 3, 0, 0}, "channel meter"},
        {{kPTDevice, 0, -1, 33, 0, 0}, "channel EQ bypass"},
        {{kPTDevice, 0, -1, 34, 0, 0}, "any other channel reference"},
        {{kPTDevice, 3, 12, 1006, 0, 0}, "channel linkable methods"},
        {{kPTDevice, 2, 12, 1007, 0, 0}, "any other channel reference"},
        {{kPTDevice, -2, 1, 4, 0, 0}, "module gain and delay"},
        {{kPTDevice, -2, 2, 0, 0, 0}, "none"},
        {{kPTDevice, -4, 99, 1, 0, 0}, "link group out-of-sync check"},
        {{kPTDevice, -4, 99, 2, 0, 0}, "none"},
        {{kPTDevice, -3, -3, 9, 0, 0}, "system group out-of-sync check"},
        {{kPTDevice, -3, 0, 9, 0, 0}, "none"},
        {{kPTDevice, 4, 0, 0, 0, 0}, "none"}, // past the channels
        {{kPTDevice, -9, 0, 0, 0, 0}, "none"},
        {{kPTDevice, INT32_MIN, INT32_MIN, INT32_MAX, 0, 0}, "none"},
        {{kPTDevice, 0, INT32_MAX, INT32_MIN, 0, 0}, "any other channel reference"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strPTRowOf(cRouter, c.cRef), c.pszRow)
            << "channel " << c.cRef.ulChIdx << " object " << c.cRef.ulObj << " method " << c.cRef.ulMthd;

    // Every kind, object and method of a grid finds what a walk of the rows themselves, in their order,
    // finds: the objects with lists of their own, those around them and the extremes.
    const CPTTable& t = cPTTable();
    for (int32_t lKind = 0; lKind <= CPTTable::KIND_LAST; ++lKind)
        for (int32_t lObject :
             {INT32_MIN, -1000, -5, -4, -3, -2, -1, 0, 1, 2, 7, 12, 29, 30, 31, 32, 55, 99, INT32_MAX})
            for (int32_t lMethod :
                 {INT32_MIN, -7, -1, 0, 1, 2, 3, 4, 7, 8, 9, 10, 33, 34, 1006, 1007, INT32_MAX})
            {
                // The channel stays 0 because the kind is passed straight to the table, so
                // fnChannelKind has no part in this check.
                const ParamRef r{kPTDevice, 0, lObject, lMethod, 0, 0};
                const CPTTable::Row* pcWalked = nullptr;
                for (size_t n = 0; n < t.nRows() && !pcWalked; ++n)
                    if (t.cRow(n).bHolds(lKind, r))
                        pcWalked = &t.cRow(n);
                // Compares addresses, so pcFind has to return the very row in the table, not an
                // equal one, and null exactly when the walk finds none. The grid has 19 objects by
                // 17 methods, 323 references for each kind.
                ASSERT_EQ(t.pcFind(lKind, r), pcWalked)
                    << "kind " << lKind << " object " << lObject << " method " << lMethod;
            }

    // Kinds outside the mask's range find nothing, whatever the rows hold.
    EXPECT_EQ(cPTTable().pcFind(CPTTable::KIND_NONE, ParamRef{kPTDevice, 0, 0, 0, 0, 0}), nullptr);
    // Shifting a 32-bit value by 32, or by a negative count, is undefined in C++, so such a kind
    // has to be turned away before it is made into a mask bit.
    EXPECT_EQ(cPTTable().pcFind(32, ParamRef{kPTDevice, 0, 0, 0, 0, 0}), nullptr);
    EXPECT_EQ(cPTTable().pcFind(-7, ParamRef{kPTDevice, 0, 0, 0, 0, 0}), nullptr);
}

TEST(ParameterTable, FlagsAnswerTheCoresQuestions)
{
    CTableFamilyDevice d;
    const CParameterRouter cRouter(cPTTable(), d);
    // No lock option is in force here, so the lock comes from the object's own byte alone. Bit 1
    // locks the mute of channel 2; the gain of that channel and the mute of channel 3 stay
    // unlocked.
    d.acGain[2].m_ucLockByte = 0x02; // output 1's mute locked in its preset
    struct Case
    {
        ParamRef cRef;
        bool bAsks, bLinkable, bLocked, bShared;
    };
    const Case cases[] = {
        {{kPTDevice, -1, 0, 10, 0, 0}, true, false, false, false},
        {{kPTDevice, -1, 0, 7, 0, 0}, false, false, false, true},
        {{kPTDevice, -1, 0, 8, 0, 0}, false, false, false, false},
        {{kPTDevice, 2, 0, CGainObj::FLAG_BIT0, 0, 0}, false, false, true, true},
        {{kPTDevice, 2, 0, CGainObj::GAIN, 0, 0}, false, false, false, true},
        {{kPTDevice, 3, 0, CGainObj::FLAG_BIT0, 0, 0}, false, false, false, true},
        {{kPTDevice, 2, 7, 0, 0, 0}, false, false, false, false},
        {{kPTDevice, 1, 40, 1005, 0, 0}, false, true, false, false},
        {{kPTDevice, -2, 0, 0, 0, 0}, false, true, false, true},
        {{kPTDevice, -2, 1, 0, 0, 0}, false, true, false, true}, // linkable, though no object there
        {{kPTDevice, -4, 3, 1, 0, 0}, true, false, false, false},
        {{kPTDevice, -3, -3, 9, 0, 0}, true, false, false, false},
        {{kPTDevice, -3, -3, 8, 0, 0}, false, false, false, false},
        {{kPTDevice, 5, 0, 0, 0, 0}, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("channel " + std::to_string(c.cRef.ulChIdx) + " object " + std::to_string(c.cRef.ulObj) +
                     " method " + std::to_string(c.cRef.ulMthd));
        EXPECT_EQ(cRouter.bAsksUser(c.cRef), c.bAsks);
        EXPECT_EQ(cRouter.bIsLinkable(c.cRef), c.bLinkable);
        EXPECT_EQ(cRouter.bIsLocked(c.cRef), c.bLocked);
        EXPECT_EQ(cRouter.bIsSharedWithPeers(c.cRef), c.bShared);
    }
}

TEST(ParameterTable, ReadsComeFromTheRowsReadOrItsObjectAndNothingElse)
{
    CTableFamilyDevice d;
    const CParameterRouter cRouter(cPTTable(), d);
    d.acGain[3].m_lGain = -1250;
    const CParamValue cName = cRouter.cGetParameter(ParamRef{kPTDevice, -1, 0, 7, 0, 0});
    EXPECT_EQ(cName.ulValueType, PVT_TEXT);
    EXPECT_EQ(cName.strValue, CXPString("t"));
    const CParamValue cGain = cRouter.cGetParameter(ParamRef{kPTDevice, 3, 0, 0, 0, 0});
    EXPECT_EQ(cGain.ulValueType, PVT_LEVEL);
    EXPECT_EQ(cGain.lValue, -1250);
    EXPECT_EQ(cGain.m_cParamRef.ulChIdx, 3);
    // No object there, no read, no row: empty answers.
    EXPECT_EQ(cRouter.cGetParameter(ParamRef{kPTDevice, -2, 1, 0, 0, 0}).ulValueType, PVT_EMPTY);
    EXPECT_EQ(cRouter.cGetParameter(ParamRef{kPTDevice, 0, 50, 0, 0, 0}).ulValueType, PVT_EMPTY);
    EXPECT_EQ(cRouter.cGetParameter(ParamRef{kPTDevice, 9, 0, 0, 0, 0}).ulValueType, PVT_EMPTY);
    // The address has to match: callers get the device's own object, not a copy.
    EXPECT_EQ(cRouter.pcGetObject(ParamRef{kPTDevice, 1, 0, 0, 0, 0}), &d.acGain[1]);
    EXPECT_EQ(cRouter.pcGetObject(ParamRef{kPTDevice, -1, 0, 7, 0, 0}), nullptr);
}

// Each case starts one change on a new device and checks the gains, the order of hooks and rules,
// and the payload. Linked channels stand or fall together: 2000 on channel 1 is reported out of
// range for 0 and 1, neither gain moves, and one refusal names channel 1. In the payloads, -600 is
// 0xFFFFFDA8, hence A8 FD FF FF, followed by the flags byte.
TEST(ParameterTable, AChangeTakesTheSameRoadForEveryRow)
{
    struct Case
    {
        const char* pszWhat;
        CParamValue cValue;
        CExecuteFlags cFlags;
        uint32_t ulLockOptions;
        bool bLinked;
        std::array<int32_t, 4> alGainsAfter; // channels' gain words
        std::vector<std::string> vecEvents;
        std::vector<uint8_t> vecPayload; // of the one queued message, or none
    };
    const CExecuteFlags SEND = EXECUTE_USER_CHANGE;
    const CExecuteFlags REPORT = EXECUTE_DEVICE_REPORT;
    const Case cases[] = {
        {"a linked input: the named channel sends, the other follows",
         cPTLevel(1, 0, 0, -600),
         SEND,
         0,
         true,
         {-600, -600, 0, 0},
         {"panels 0", "after apply", "queued", "after queue", "preset marked"},
         {0xA8, 0xFD, 0xFF, 0xFF, 0x00}},
        {"unlinked",
         cPTLevel(1, 0, 0, -600),
         SEND,
         0,
         false,
         {0, -600, 0, 0},
         {"after apply", "queued", "after queue", "preset marked"},
         {0xA8, 0xFD, 0xFF, 0xFF, 0x00}},
        {"reported: no message, no lock",
         cPTLevel(0, 0, 0, 300),
         REPORT,
         OPT_INPUT_GAIN,
         true,
         {300, 300, 0, 0},
         {"panels 1", "after apply", "after queue", "preset marked"},
         {}},
        {"the lock refuses every linked input and tells of the named one",
         cPTLevel(0, 0, 0, 300),
         SEND,
         OPT_INPUT_GAIN,
         true,
         {0, 0, 0, 0},
         {"refused 0: the parameter is locked"},
         {}},
        {"another side's lock option refuses nothing here",
         cPTLevel(0, 0, 0, 300),
         SEND,
         OPT_OUTPUT_GAIN,
         false,
         {300, 0, 0, 0},
         {"after apply", "queued", "after queue", "preset marked"},
         {0x2C, 0x01, 0x00, 0x00, 0x00}},
        {"out of range",
         cPTLevel(1, 0, 0, 2000),
         SEND,
         0,
         true,
         {0, 0, 0, 0},
         {"out of range on 0", "out of range on 1", "refused 1: the value is out of range"},
         {}},
        // A channel its links leave alone takes the change straight from its row: refused as the
        // fan-out refuses, and told of once.
        {"out of range, unlinked",
         cPTLevel(1, 0, 0, 2000),
         SEND,
         0,
         false,
         {0, 0, 0, 0},
         {"out of range on 1", "refused 1: the value is out of range"},
         {}},
        {"locked, unlinked",
         cPTLevel(1, 0, 0, 300),
         SEND,
         OPT_INPUT_GAIN,
         false,
         {0, 0, 0, 0},
         {"refused 1: the parameter is locked"},
         {}},
        {"a mute does not mark the preset",
         cPTOnOff(2, 0, CGainObj::FLAG_BIT0, 1),
         SEND,
         0,
         true,
         {0, 0, 0, 0},
         {"queued"},
         {0x00, 0x00, 0x00, 0x00, 0x01}},
        {"the output gain's own message and its rule",
         cPTLevel(2, 0, 0, -100),
         SEND,
         0,
         true,
         {0, 0, -100, 0},
         {"before apply", "queued", "preset marked"},
         {0x9C, 0xFF, 0xFF, 0xFF}},
        {"the rule drops the change",
         cPTLevel(3, 0, 0, 100),
         SEND,
         0,
         true,
         {0, 0, 0, 0},
         {"before apply"},
         {}},
        {"a channel function",
         cPTOnOff(3, -1, 33, 1),
         SEND,
         0,
         true,
         {0, 0, 0, 0},
         {"bypass 3", "preset marked"},
         {}},
        {"a channel function locked",
         cPTOnOff(3, -1, 33, 1),
         SEND,
         OPT_OUTPUT_GAIN,
         true,
         {0, 0, 0, 0},
         {"refused 3: the parameter is locked"},
         {}},
        {"a meter: the model only", cPTLevel(2, 7, 0, -2000), SEND, 0, true, {0, 0, 0, 0}, {}, {}},
        {"no object there", cPTLevel(-2, 1, 0, -100), SEND, 0, true, {0, 0, 0, 0}, {}, {}},
        {"unlisted: nothing", cPTLevel(2, 50, 0, -100), SEND, 0, true, {0, 0, 0, 0}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // A new device for each case, so gains, events and messages from one case can't leak into
        // the next.
        CTableFamilyDevice d;
        d.ulLockOptions = c.ulLockOptions;
        d.bInputsLinked = c.bLinked;
        CParameterRouter cRouter(cPTTable(), d);
        // True means that a row holds the reference, not that the value was taken: locked,
        // out-of-range, dropped and unlisted changes return true as well.
        EXPECT_TRUE(cRouter.bExecute(c.cValue, c.cFlags));
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(d.acGain[k].m_lGain, c.alGainsAfter[k]) << "channel " << k;
        EXPECT_EQ(d.vecEvents, c.vecEvents);
        // An ASSERT and not an EXPECT, because the next lines index vecQueued[0] and must not run
        // when the queue is empty.
        ASSERT_EQ(d.vecQueued.size(), c.vecPayload.empty() ? 0u : 1u);
        if (!c.vecPayload.empty())
        {
            const CCommsMessage& m = *d.vecQueued[0];
            EXPECT_EQ(m.m_lChannel, c.cValue.m_cParamRef.ulChIdx);
            EXPECT_EQ(std::vector<uint8_t>(m.pchGetPayload(), m.pchGetPayload() + m.m_ulLength),
                      c.vecPayload);
        }
    }
    CTableFamilyDevice d;
    CParameterRouter cRouter(cPTTable(), d);
    // These two return false because no row holds them: device method 8 is not listed, and channel
    // 7 has no kind.
    EXPECT_FALSE(cRouter.bExecute(cPTLevel(-1, 0, 8, 1), EXECUTE_USER_CHANGE));
    EXPECT_FALSE(cRouter.bExecute(cPTLevel(7, 0, 0, 1), EXECUTE_USER_CHANGE));
    EXPECT_EQ(d.cMeter.m_lGain, 0);
    cRouter.bExecute(cPTLevel(2, 7, 0, -2000), EXECUTE_DEVICE_REPORT);
    EXPECT_EQ(d.cMeter.m_lGain, -2000);
}

TEST(ParameterTable, AnObjectOutOfRangeTakesAnyChangeSoThatItCanBeMended)
{
    CTableFamilyDevice d;
    CParameterRouter cRouter(cPTTable(), d);
    // Set directly on the object, since the router would refuse to bring a gain from a valid value
    // to 5000.
    d.acGain[2].m_lGain = 5000;
    // 4000 is still out of range and bPTGainInRange rejects it, yet the change is taken because
    // the object was already out of range. The exception lies in the router, not in the row's
    // check.
    EXPECT_TRUE(cRouter.bExecute(cPTLevel(2, 0, 0, 4000), EXECUTE_USER_CHANGE));
    EXPECT_EQ(d.acGain[2].m_lGain, 4000);
    EXPECT_TRUE(cRouter.bExecute(cPTLevel(2, 0, 0, -200), EXECUTE_USER_CHANGE));
    EXPECT_EQ(d.acGain[2].m_lGain, -200);
    // The gain came back into range with -200, so the same 4000 that was taken before is now
    // refused. Only the gain shows this, as bExecute returns true both times.
    EXPECT_TRUE(cRouter.bExecute(cPTLevel(2, 0, 0, 4000), EXECUTE_USER_CHANGE));
    EXPECT_EQ(d.acGain[2].m_lGain, -200);
}

// An object row tries a value on a copy of its object unless the family says otherwise: a level out of
// the gain's range is refused, one in range taken; a meter row (NOT_SENT) takes whatever units report.
TEST(ParameterTable, AnObjectRowTakesAValueOnlyWhenItsObjectStaysInRange)
{
    CTableFamilyDevice d;
    const CPTTable::Row r =
        CPTTable::cObjectRow("gain", CPTTable::KINDS_CHANNEL, 0, CPTTable::ANY, 0, pcPTChannelGain, 0);
    ASSERT_TRUE(r.fnInRange);
    EXPECT_FALSE(r.fnInRange(d, cPTLevel(1, 0, CGainObj::GAIN, 900000)));
    EXPECT_FALSE(r.fnInRange(d, cPTLevel(1, 0, CGainObj::GAIN, INT32_MIN)));
    EXPECT_TRUE(r.fnInRange(d, cPTLevel(1, 0, CGainObj::GAIN, -1200)));
    EXPECT_EQ(d.acGain[1].m_lGain, 0); // only a copy was tried
    EXPECT_FALSE(CPTTable::cObjectRow("meter", CPTTable::KINDS_CHANNEL, 7, CPTTable::ANY, 0, pcPTChannelGain,
                                      CPTTable::NOT_SENT)
                     .fnInRange);
}

TEST(ParameterTable, AShadowedRowIsNamed)
{
    // Guards the order of the family's own rows: a row added behind a wider one would show up here
    // by name.
    EXPECT_TRUE(cPTTable().vecShadowedRows().empty());
    CPTTable t;
    // This row is deliberately not cleared between additions, so each one keeps what it doesn't
    // set. Object 0 carries on into the second and third rows, and method 0 into the third and
    // fourth.
    CPTTable::Row r;
    r.pszName = "all gains";
    r.ulKinds = CPTTable::KINDS_CHANNEL;
    r.cObject = CPTTable::ONE(0);
    t.vAdd(r);
    r.pszName = "input gain (never reached)";
    // Inputs are among KINDS_CHANNEL, and the first row left its methods at the default, which
    // covers method 0, so nothing is left for this row to answer.
    r.ulKinds = CPTTable::ulKindBit(CPTTable::KIND_INPUT);
    r.cMethod = CPTTable::ONE(0);
    t.vAdd(r);
    r.pszName = "module gain";
    // Same object and method as the row before, but a kind that no earlier row covers, so it is
    // not reported.
    r.ulKinds = CPTTable::ulKindBit(CPTTable::KIND_MODULE);
    t.vAdd(r);
    r.pszName = "empty range";
    // The low end lies above the high end, so the range holds no object. The row is reported
    // although no earlier row covers it, since it could never answer either.
    r.cObject = {3, 2};
    t.vAdd(r);
    EXPECT_EQ(t.vecShadowedRows(), (std::vector<std::string>{"input gain (never reached)", "empty range"}));
}
