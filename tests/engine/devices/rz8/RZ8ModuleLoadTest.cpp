// Modules of an RZ8 device: loading one into assigned outputs (the modules it replaces unloaded,
// outputs left without one given a default), data that fails refused with nothing changed, the
// locks of a module with a password, the module order, module commands (delay budget, way names,
// the system view), lock editing and band stepping, and the export to a module file.

#include "RZ8ParamsSupport.h"
#include "RZ8ReplyTestSupport.h"

#include "devices/rz8/RZ8ModuleFile.h"
#include "devices/rz8/RZ8UIServices.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace rz8paramtest;

namespace
{
// The fake panel of the parameter tests, remembering the band selection and the way names.
class CRZ8ModulePanel : public CFakeRZ8ParamPanel
{
public:
    // The base panel's fields hold the latest selection and m_vecSelected keeps the whole
    // sequence, so a test can check every step of a walk. The band stored here is also what the
    // next stepping command starts from.
    void vSelectPEQBand(uint32_t ulChannel, int32_t lBand, int32_t) override
    {
        m_nEdited = int32_t(ulChannel);
        m_nBand = lBand;
        m_vecSelected.push_back(lBand);
    }
    void vFillNameCombo(const std::vector<std::string>& vecNames) override { m_vecNames = vecNames; }
    // The fake panel's m_nModule follows the device's selection, which lets a test see that a
    // command moved the panel to another slot.
    void vSelectModule(uint32_t ulSlot) override { m_nModule = int32_t(ulSlot); }

    std::vector<int32_t> m_vecSelected;
    std::vector<std::string> m_vecNames;
};

// Stands in for the dialogs and the keyboard: each question is answered at once from the public
// fields, which a test sets before it sends the command.
class CRZ8ModuleUI : public IRZ8UIServices
{
public:
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    bool bIsShiftKeyDown() override { return m_bShift; }
    // The flag is recorded before the answer is given, so a cancelled dialog (m_bExportOK false)
    // still leaves an entry. An empty m_vecPasswordShown therefore means that the dialog did not
    // come up.
    bool bRunExportModuleDialog(CRZ8Device&, bool bWithPassword, ModuleExportAnswer& cAnswer) override
    {
        m_vecPasswordShown.push_back(bWithPassword);
        cAnswer = m_cAnswer;
        return m_bExportOK;
    }
    // Acts as a user who types m_strTyped and confirms; cancelling is not played here.
    bool bRunModulePasswordDialog(CRZ8Device&, std::string& strPassword) override
    {
        strPassword = m_strTyped;
        return true;
    }

    bool m_bShift = false;
    bool m_bExportOK = true;
    ModuleExportAnswer m_cAnswer;
    std::vector<bool> m_vecPasswordShown;
    std::string m_strTyped;
};

constexpr int32_t RZ8_TEST_BIG_SLOT = 2;

class RZ8ModuleLoad : public RZ8ParamsFixture
{
protected:
    // The base SetUp has to come first, because the lines after it reach into the device it
    // provides. The result is eight outputs with one module each: slot 2 drives outputs 2, 3 and
    // 4, and slots 0, 1, 5, 6 and 7 drive the others.
    void SetUp() override
    {
        RZ8ParamsFixture::SetUp();
        auto p = std::make_unique<CRZ8ModulePanel>();
        // The raw pointer is taken before the move. The device owns the panel from then on, so
        // m_pcPanel may be used only while the device keeps that panel.
        m_pcPanel = p.get();
        dev().m_pControlPanel = std::move(p);
        // The services are set globally, so the former pointer is kept for TearDown to put back.
        m_pcPrevious = pcSetRZ8UIServices(&m_cUI);
        // A 3-way module on outputs 2-4 in slot 2; slots 3 and 4 free.
        auto& M = dev().m_cCurrentModules;
        M[2].m_strLabel = "Big 3-way";
        M[2].m_ulNumWays = 3;
        // Outputs count from 0 and 255 marks a way without an output. Entry w is the output of way
        // w, so way 1 drives output 3.
        M[2].m_ucWayOutputs = {2, 3, 4, 255, 255, 255};
        for (size_t s : {3u, 4u})
        {
            M[s] = CModuleInfo();
            M[s].m_ucWayOutputs.fill(255);
            M[s].m_cGUID = CGUID(1);
        }
        // The editor works on its own copy of the module. It starts equal to the current one, so a
        // later difference comes from the test.
        dev().m_cEditModules[2] = M[2];
        // Lists the six occupied slots and then two empty places, in step with slots 3 and 4 being
        // free.
        dev().m_sCurrentPresetInfo.ucModuleOrder = {0, 1, 2, 5, 6, 7, 255, 255};
    }
    // The services go back before the fixture is destroyed, since m_cUI is a member of it and the
    // global pointer would otherwise outlive the object it points to.
    void TearDown() override
    {
        pcSetRZ8UIServices(m_pcPrevious);
        RZ8ParamsFixture::TearDown();
    }

    // Needs the headless platform services to be installed: with any other implementation the cast
    // gives null and the dereference is invalid.
    CHeadlessPlatformServices& platform()
    {
        return *dynamic_cast<CHeadlessPlatformServices*>(pcGetPlatformServices());
    }

    // A two-way module: way 0 carries gain -450, gain limits up to 1200 with the mask, an own band
    // at pool 0 and a band of system group 4 at pool 3.
    static CRZ8ModuleFileData cTwoWay(const std::string& strPassword = "", uint32_t ulGainMask = 0)
    {
        CRZ8ModuleFileData d;
        d.cModule.m_strName = "Top 2-way";
        d.cModule.m_strLabel = "old label";
        d.cModule.m_ulNumWays = 2;
        // The outputs the module was saved with. A load replaces them with the assigned ones, so
        // {3, 4} turns this into outputs 3 and 4.
        d.cModule.m_ucWayOutputs = {0, 1, 255, 255, 255, 255};
        d.cModule.m_strPassword = strPassword;
        // A value a loaded module is not expected to keep: the load test finds 1 in its place.
        d.cModule.m_ulProperty108 = 9;
        // Limits and outputs run parallel to the ways, one entry for each, so index 0 belongs to
        // way 0 in both.
        d.vecLimits.resize(2);
        d.vecLimits[0].m_cGainLimit.lMaximum = 1200;
        d.vecLimits[0].m_cGainLimit.ulLockMask = ulGainMask;
        // Bits 3 to 13 of the first band, set whatever ulGainMask is, so that the password test
        // can see band locks kept or dropped as well.
        d.vecLimits[0].m_acBandLimits[0].ulLockMask = 0x3FF8;
        d.vecOutputs.resize(2);
        for (CRZ8OutputChannel& o : d.vecOutputs)
            o.vSetDefaults();
        d.vecOutputs[0].m_cGain.m_lGain = -450;
        // Both bands carry number 0, each within its own owner. Once the group's band becomes the
        // output's own the numbers would clash, which is what the renumbering check in the load
        // test relies on.
        COutputBands(d.vecOutputs[0]).own(0, 0, 120000).group(4, 0, 3, 500000);
        return d;
    }
    // The data as the library hands it over: a new[] block with the blob behind a header word.
    static uint8_t* pchData(const CRZ8ModuleFileData& d, uint32_t& ulSize)
    {
        // The length 4 is given explicitly because the text would otherwise end at the first zero
        // byte. The blob thus starts at offset 4 of the block.
        const std::string s = std::string("\x02\0\0\0", 4) + strBuildRZ8ModuleBlob(d);
        ulSize = uint32_t(s.size());
        auto* p = new uint8_t[s.size()];
        std::memcpy(p, s.data(), s.size());
        return p;
    }
    // Entry w of lAssign is the output for way w; missing entries stay -1, meaning not assigned.
    // The list may hold at most six entries, because the copy into the array is not bounded. The
    // block goes with the call and is not deleted here.
    bool bLoad(const CRZ8ModuleFileData& d, std::initializer_list<int32_t> lAssign, bool bUnlocked = true)
    {
        int32_t al[6] = {-1, -1, -1, -1, -1, -1};
        std::copy(lAssign.begin(), lAssign.end(), al);
        uint32_t ulSize = 0;
        uint8_t* p = pchData(d, ulSize);
        return dev().bLoadModule(p, ulSize, al, true, false, bUnlocked);
    }
    std::vector<rz8reply::CRZ8Queued> vecQueued() { return rz8reply::vecRZ8Queued(dev()); }
    void vClearQueue()
    {
        // The mutex is held for the whole emptying, so that no other thread holding it can touch
        // the queue between the deletes and the clear.
        std::lock_guard<std::mutex> lock(dev().m_pcLink->m_cQueueMutex);
        // The queue holds plain pointers, so each message has to be deleted before clear() drops
        // the last reference to it.
        for (CCommsMessage* p : dev().m_pcLink->m_vecQueue)
            delete p;
        dev().m_pcLink->m_vecQueue.clear();
    }
    // Sends one command through the device's normal entry point. In these tests channel -2
    // addresses modules, with the slot in lExData1, -1 addresses the panel's own commands, and 8
    // and up are the outputs, so 11 is output 3. With bSend false the value is treated as a report
    // from the unit.
    uint32_t ulExecute(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lExData1, int32_t lExData2,
                       int32_t lKind, int32_t lValue, bool bSend = true)
    {
        CParamValue v(ParamRef{id(), lChannel, lObject, lMethod, lExData1, lExData2});
        v.ulValueType = lKind;
        // Levels can be negative and travel in the signed member; every other kind used here goes
        // through the unsigned one.
        if (lKind == PVT_LEVEL)
            v.lValue = lValue;
        else
            v.ulValue = uint32_t(lValue);
        return dev().ulExecuteCommand(v, CExecuteFlags{.bSend = bSend, .bLinks = true});
    }

    CRZ8ModulePanel* m_pcPanel = nullptr;
    CRZ8ModuleUI m_cUI;
    IRZ8UIServices* m_pcPrevious = nullptr;
};

TEST_F(RZ8ModuleLoad, ConfirmationNamesTheReplacedModulesAndCancelKeepsThem)
{
    // Ways 0 and 1 go to outputs 3 and 4. The message counts from 1, hence "Channel 4" and
    // "Channel 5", and it names the module once for each output, although both lines mean the same
    // one.
    const int32_t al[6] = {3, 4, -1, -1, -1, -1};
    // Answer 1 declines the question. The later call has no answer queued and gets the default,
    // which accepts.
    platform().vQueueAlertAnswers({1});
    EXPECT_FALSE(dev().bConfirmModuleLoad(al));
    ASSERT_EQ(platform().vecAlerts().size(), 1u);
    EXPECT_EQ(platform().vecAlerts()[0].strText, "Channel 4 is currently used by: Big 3-way\n"
                                                 "Channel 5 is currently used by: Big 3-way\n"
                                                 "\nThe above modules will be unloaded and removed from any "
                                                 "system groups/links. Continue?");
    EXPECT_EQ(dev().m_cCurrentModules[2].m_strLabel, "Big 3-way");
    EXPECT_TRUE(dev().bConfirmModuleLoad(al));
    // A list that starts with -1 raises no question even though 3 and 4 follow: the alert count
    // stays at the two from the calls before.
    const int32_t alNone[6] = {-1, 3, 4, -1, -1, -1};
    EXPECT_TRUE(dev().bConfirmModuleLoad(alNone));
    EXPECT_EQ(platform().vecAlerts().size(), 2u);
}

TEST_F(RZ8ModuleLoad, LoadReplacesTheModulesOfItsOutputsAndEveryOutputKeepsOneModule)
{
    // Output 2 belongs to the module that is replaced but gets no way of the new one. The odd gain
    // makes its reset to 0 visible further down.
    dev().m_cCurrentChannels.m_acOutputs[2].m_cGain.m_lGain = -1000;
    ASSERT_TRUE(bLoad(cTwoWay(), {3, 4}));

    const auto& M = dev().m_cCurrentModules;
    // The freed slot 2 takes the module, its label its name; output 2 gets the default module in
    // the next free slot.
    EXPECT_EQ(M[2].m_strName, "Top 2-way");
    EXPECT_EQ(M[2].m_strLabel, "Top 2-way");
    EXPECT_EQ(M[2].m_ucWayOutputs, (std::array<uint8_t, 6>{3, 4, 255, 255, 255, 255}));
    EXPECT_EQ(M[2].m_ulProperty108, 1);
    EXPECT_FALSE(M[2].m_bProperty107);
    EXPECT_EQ(M[3].m_strLabel, "Module 3");
    EXPECT_EQ(M[3].m_ucWayOutputs[0], 2);
    EXPECT_TRUE(M[4].m_cGUID.bIsNil());
    // Counts the ways that point at each output across all slots. Two drivers would mean that the
    // old module was not fully unloaded, none that a freed output was left without its default
    // module.
    for (int32_t o = 0; o < 8; ++o)
    {
        int nDrivers = 0;
        for (const CModuleInfo& m : M)
            for (int32_t w = 0; w < m.m_ulNumWays; ++w)
                nDrivers += m.m_ucWayOutputs[size_t(w)] == o;
        EXPECT_EQ(nDrivers, 1) << "output " << o;
    }
    EXPECT_EQ(dev().m_cEditModules[2].m_strName, "Top 2-way");

    const CRZ8OutputChannel& o3 = dev().m_cCurrentChannels.m_acOutputs[3];
    EXPECT_EQ(o3.m_cGain.m_lGain, -450);
    // Group id -2 marks a band as the output's own. The band came in with group 4 and keeps its
    // place at pool 3.
    EXPECT_EQ(o3.m_acBands[3].lGetGroupId(), -2); // the group's band arrives as the output's own
    // numbered after the output's own band (both came as band 0, one of their owner each)
    EXPECT_EQ(o3.m_acBands[0].ucGetBandIndex(), 0);
    EXPECT_EQ(o3.m_acBands[3].ucGetBandIndex(), 1);
    EXPECT_EQ(dev().m_cCurrentLimits[3].m_cGainLimit.lMaximum, 1200);
    EXPECT_EQ(dev().m_cEditLimits[3].m_cGainLimit.lMaximum, 1200);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[2].m_cGain.m_lGain, 0); // unloaded to defaults

    const auto& order = dev().m_sCurrentPresetInfo.ucModuleOrder;
    // Slot 2 leaves the order and the rest closes up to 0, 1, 5, 6, 7. The loaded module in slot 2
    // is then added at the end, followed by slot 3 with the default module.
    EXPECT_EQ(order, (std::array<uint8_t, 8>{0, 1, 5, 6, 7, 2, 3, 255}));

    std::vector<std::pair<int32_t, int32_t>> vecSent; // method, first payload word
    for (const rz8reply::CRZ8Queued& q : vecQueued())
        vecSent.emplace_back(q.lMethod, q.payload.size() >= 4 ? int32_t(q.payload[0]) : -1);
    // Method 178 is expected for slots 2 and 3, method 182 for channels 11 and 12, which are
    // outputs 3 and 4 (8 + 3 and 8 + 4). The search ignores order and other messages, so extra
    // traffic does not fail the test.
    for (const auto& want :
         std::vector<std::pair<int32_t, int32_t>>{{178, 2}, {178, 3}, {182, 11}, {182, 12}})
        EXPECT_NE(std::find(vecSent.begin(), vecSent.end(), want), vecSent.end())
            << want.first << " " << want.second;
}

TEST_F(RZ8ModuleLoad, DataThatFailsIsRefusedAndTheDeviceKeepsItsModules)
{
    // A full copy taken before the first row. Every row is compared with it, so a refused load
    // that changed a label would also show in the rows after it.
    const auto cBefore = dev().m_cCurrentModules;
    struct Row
    {
        const char* pszCase;
        std::string strData;
        std::vector<int32_t> vecAssign;
        bool bAlert;
    };
    std::string strGood = std::string("\x02\0\0\0", 4) + strBuildRZ8ModuleBlob(cTwoWay());
    std::string strCut = strGood.substr(0, strGood.size() - 3);
    std::string strFormat = strGood;
    // Byte 8 is byte 4 of the blob, since the header word takes the first four. Changing it gives
    // the version message and not the corrupt one.
    strFormat[8] = 2;
    // The first two rows damage the data and expect an alert. The other three have good data with
    // an unusable assignment and expect a silent refusal: {3} leaves way 1 at -1, {3, 3} uses an
    // output twice, and 9 lies beyond outputs 0 to 7.
    const Row rows[] = {
        {"cut short", strCut, {3, 4}, true},
        {"format 2", strFormat, {3, 4}, true},
        {"a way left without an output", strGood, {3}, false},
        {"one output for both ways", strGood, {3, 3}, false},
        {"an output the device does not have", strGood, {3, 9}, false},
    };
    for (const Row& r : rows)
    {
        vClearQueue();
        platform().vClearMessages();
        // The baseline is read after the messages are cleared, so the check counts only what this
        // row raises.
        const size_t nAlerts = platform().vecAlerts().size();
        int32_t al[6] = {-1, -1, -1, -1, -1, -1};
        std::copy(r.vecAssign.begin(), r.vecAssign.end(), al);
        auto* p = new uint8_t[r.strData.size()];
        std::memcpy(p, r.strData.data(), r.strData.size());
        EXPECT_FALSE(dev().bLoadModule(p, uint32_t(r.strData.size()), al, true, false, true)) << r.pszCase;
        for (size_t s = 0; s < 8; ++s)
            EXPECT_EQ(dev().m_cCurrentModules[s].m_strLabel, cBefore[s].m_strLabel) << r.pszCase;
        // A refusal must come before anything is queued, or the unit and the program would hold
        // different modules.
        EXPECT_TRUE(vecQueued().empty()) << r.pszCase;
        EXPECT_EQ(platform().vecAlerts().size(), nAlerts + (r.bAlert ? 1 : 0)) << r.pszCase;
        if (r.bAlert)
        {
            // The case name is compared as a std::string, because comparing the two char pointers
            // would compare addresses and not text.
            EXPECT_EQ(platform().vecAlerts().back().strText, r.pszCase == std::string("format 2")
                                                                 ? RZ8_MODULE_LOAD_VERSION
                                                                 : RZ8_MODULE_LOAD_CORRUPT);
        }
    }
}

TEST_F(RZ8ModuleLoad, PasswordLocksStayUnlessThePasswordWasGiven)
{
    const std::filesystem::path cFile = platform().cGetRoot() / "locked.QVLmod";
    const CRZ8ModuleFileData cLocked = cTwoWay("pw", 0x0E);
    // The file holds the blob alone, without the header word that pchData puts in front of data
    // from the library.
    ASSERT_TRUE(bWriteRZ8ModuleFile(cFile.wstring(), strBuildRZ8ModuleBlob(cLocked)));
    struct Row
    {
        const char* pszCase;
        bool bFromFile, bUnlocked;
        int32_t lGainMax;
        uint32_t ulGainMask, ulBandMask;
        // The four rows run on the same device, so each load after the first replaces the module
        // of the row before. Without the password the stored 1200, 0x0E and 0x3FF8 come through
        // unchanged. With it the masks go to 0, and the maximum rises to 1500 for library data but
        // stays at 1200 for a file.
        uint8_t ucUnlocked;
    } rows[] = {
        {"data with the password: full ranges, no locks", false, true, 1500, 0x00, 0x0000, 1},
        {"file with the password: ranges stay, locks go", true, true, 1200, 0x00, 0x0000, 1},
        {"data without the password", false, false, 1200, 0x0E, 0x3FF8, 0},
        {"file without the password", true, false, 1200, 0x0E, 0x3FF8, 0},
    };
    for (const Row& r : rows)
    {
        const int32_t al[6] = {3, 4, -1, -1, -1, -1};
        if (r.bFromFile)
            dev().vLoadModuleByPath(cFile.wstring(), al, r.bUnlocked);
        else
            ASSERT_TRUE(bLoad(cLocked, {3, 4}, r.bUnlocked)) << r.pszCase;
        // The slot is looked up by output number and not assumed, since the module may land in any
        // slot that is free at that moment.
        const int32_t s = dev().nGetModuleOfChannel(3);
        ASSERT_GE(s, 0) << r.pszCase;
        const CRZ8ChannelLimits& L = dev().m_cCurrentLimits[3];
        EXPECT_EQ(L.m_cGainLimit.lMaximum, r.lGainMax) << r.pszCase;
        EXPECT_EQ(L.m_cGainLimit.ulLockMask, r.ulGainMask) << r.pszCase;
        EXPECT_EQ(L.m_acBandLimits[0].ulLockMask, r.ulBandMask) << r.pszCase;
        EXPECT_EQ(dev().m_bModuleUnlocked[size_t(s)], r.ucUnlocked) << r.pszCase;
        // The unit is told the limits the program holds.
        const auto q = vecQueued();
        // Searched from the back to find the newest limits message for channel 11, as the
        // unloading of the former module may queue messages of its own.
        const auto it = std::find_if(q.rbegin(), q.rend(),
                                     [](const rz8reply::CRZ8Queued& m) {
                                         return m.lMethod == 182 && !m.payload.empty() && m.payload[0] == 11;
                                     });
        ASSERT_NE(it, q.rend()) << r.pszCase;
        // Emptied at the end of each row, otherwise the next row could be satisfied by this row's
        // message.
        vClearQueue();
    }
}

TEST_F(RZ8ModuleLoad, LocksOfALoadedModuleRefuseChanges)
{
    // The mask 0x02 applies to way 0 alone, so output 3 is locked in gain and output 4 is not. The
    // load is made without the password, because an unlocked load would drop the mask.
    ASSERT_TRUE(bLoad(cTwoWay("pw", 0x02), {3, 4}, false));
    ulExecute(11, 0, 0, 0, 0, PVT_LEVEL, -100);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[3].m_cGain.m_lGain, -450);
    // The unit's own report still applies.
    ulExecute(11, 0, 0, 0, 0, PVT_LEVEL, -100, false);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[3].m_cGain.m_lGain, -100);
    // Output 4 carries no lock.
    ulExecute(12, 0, 0, 0, 0, PVT_LEVEL, -200);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[4].m_cGain.m_lGain, -200);
}

TEST_F(RZ8ModuleLoad, ModuleOrderPacksFromTheFront)
{
    auto& order = dev().m_sCurrentPresetInfo.ucModuleOrder;
    order = {2, 0, 5, 255, 255, 255, 255, 255};
    vClearQueue();
    dev().vRemoveModuleFromOrder(2);
    EXPECT_EQ(order, (std::array<uint8_t, 8>{0, 5, 255, 255, 255, 255, 255, 255}));
    dev().vAddModuleToOrder(7);
    EXPECT_EQ(order, (std::array<uint8_t, 8>{0, 5, 7, 255, 255, 255, 255, 255}));
    dev().vRemoveModuleFromOrder(4); // not in the list
    EXPECT_EQ(order, (std::array<uint8_t, 8>{0, 5, 7, 255, 255, 255, 255, 255}));
    // All eight places are taken by a valid slot, so there is no empty place to write to and the
    // last one must stay 1.
    order.fill(1);
    dev().vAddModuleToOrder(7); // a full list takes nothing
    EXPECT_EQ(order[7], 1);
    // Four calls give four messages of method 125: the order is sent even when the call changed
    // nothing, as with slot 4 and with the full list.
    EXPECT_EQ(rz8reply::vecRZ8Methods(vecQueued()), (std::vector<int32_t>{125, 125, 125, 125}));
}

// A damaged order (a file's or a unit's): any byte at or above the slot count is an empty place,
// and a slot standing twice leaves both places when it is freed.
TEST_F(RZ8ModuleLoad, ModuleOrderTreatsEveryByteBeyondTheSlotsAsAnEmptyPlace)
{
    using Order = std::array<uint8_t, 8>;
    struct Row
    {
        const char* pchCase;
        Order aucBefore;
        // A value of -1 skips that step; the guards in the loop test for it before the cast to an
        // unsigned slot number.
        int32_t lRemove, lAdd;
        Order aucAfter;
    };
    // Removing slot 7 where it is not listed moves nothing, so in the second row the 8 is still in
    // place 1 and the add writes 7 there. In the third row both 3s go and the rest closes up to
    // {0, 1}. In the last row slot 3 is already listed and is not added again.
    const Row aRows[] = {
        {"200 in the last place", {0, 1, 2, 3, 4, 5, 6, 200}, 7, 7, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"8 in a place", {0, 8, 1, 255, 255, 255, 255, 255}, 7, 7, {0, 7, 1, 255, 255, 255, 255, 255}},
        {"slot twice, freed", {0, 3, 3, 1, 255, 255, 255, 255}, 3, -1, {0, 1, 255, 255, 255, 255, 255, 255}},
        {"slot already placed",
         {0, 3, 1, 255, 255, 255, 255, 255},
         -1,
         3,
         {0, 3, 1, 255, 255, 255, 255, 255}},
    };
    for (const Row& r : aRows)
    {
        SCOPED_TRACE(r.pchCase);
        auto& order = dev().m_sCurrentPresetInfo.ucModuleOrder;
        order = r.aucBefore;
        if (r.lRemove >= 0)
            dev().vRemoveModuleFromOrder(uint32_t(r.lRemove));
        if (r.lAdd >= 0)
            dev().vAddModuleToOrder(uint32_t(r.lAdd));
        EXPECT_EQ(order, r.aucAfter);
    }
}

TEST_F(RZ8ModuleLoad, ModuleDelayKeepsToTheBudgetAndAFreeSlotTakesNothing)
{
    // The output's own delay counts against the module's. With 1000000 on the output, a request
    // for 500000 is cut to 300000, so the two together stop at 1300000.
    dev().m_cCurrentChannels.m_acOutputs[1].m_cDelay.m_ulDelay = 1000000;
    dev().m_cCurrentModules[1].m_cDelay.m_ulDelay = 0;
    ulExecute(-2, 2, 0, 1, 0, PVT_DELAY, 500000);
    EXPECT_EQ(dev().m_cCurrentModules[1].m_cDelay.m_ulDelay, 300000u);
    ulExecute(-2, 2, 0, 1, 0, PVT_DELAY, 100000); // a decrease is never limited
    EXPECT_EQ(dev().m_cCurrentModules[1].m_cDelay.m_ulDelay, 100000u);

    // A free slot must keep its defaults, otherwise a later module in that slot could start with a
    // leftover gain.
    ulExecute(-2, 0, 0, 4, 0, PVT_LEVEL, -600); // slot 4 is free
    EXPECT_EQ(dev().m_cCurrentModules[4].m_cGain.m_lGain, 0);
    ulExecute(-2, 0, 0, 1, 0, PVT_LEVEL, -600);
    EXPECT_EQ(dev().m_cCurrentModules[1].m_cGain.m_lGain, -600);
    ulExecute(-2, 0, 0, 9, 0, PVT_LEVEL, -600); // no such slot: nothing, no crash
}

TEST_F(RZ8ModuleLoad, WayNameOfTheEditCopyIsTheWayOfTheShownOutput)
{
    // Channel 11 is output 3, found at index 1 of the way outputs {2, 3, 4}. The command names
    // slot 2 but no way; the way comes from the panel.
    m_pcPanel->m_nEdited = 11; // output 3, way 1 of the module
    CParamValue v(ParamRef{id(), -2, 101, 103, 2, 0});
    v.ulValueType = PVT_TEXT;
    v.strValue = CXPString("Mid");
    dev().ulExecuteCommand(v, CExecuteFlags{.bSend = true});
    EXPECT_EQ(dev().m_cEditModules[2].m_strWayNames[1], "Mid");
    // The panel's name list is filled again after the change, one entry for each of the three
    // ways. Way 2 has no name and appears as an empty text.
    EXPECT_EQ(m_pcPanel->m_vecNames, (std::vector<std::string>{"Output 3", "Mid", ""}));
    m_pcPanel->m_nEdited = 15; // output 7 is no way of the module: way 0
    v.strValue = CXPString("Low");
    dev().ulExecuteCommand(v, CExecuteFlags{.bSend = true});
    EXPECT_EQ(dev().m_cEditModules[2].m_strWayNames[0], "Low");
    EXPECT_TRUE(dev().m_cCurrentModules[2].m_strWayNames[1].empty()); // the current module is left
}

TEST_F(RZ8ModuleLoad, AGroupedModuleKeepsItsSystemViewObjectUnlessForced)
{
    vUseSystemSlot(0, 2);
    dev().m_cCurrentModules[2].m_bProperty107 = true;
    // The second extra value is 0 here, so the grouped module refuses to give up the flag. The
    // same command with 1 goes through.
    ulExecute(-2, 100, 107, 2, 0, PVT_ONOFF, 0);
    EXPECT_TRUE(dev().m_cCurrentModules[2].m_bProperty107);
    ulExecute(-2, 100, 107, 2, 1, PVT_ONOFF, 0);
    EXPECT_FALSE(dev().m_cCurrentModules[2].m_bProperty107);
}

TEST_F(RZ8ModuleLoad, LockEditingSetsAndClearsTheOutputsMasks)
{
    // Output 3: own bands at pool 0, 1, 2, 4, 6 and bands of system group 3 at pool 3 and 5.
    COutputBands(dev().m_cCurrentChannels.m_acOutputs[3])
        .own(0, 0, 100000)
        .own(1, 1, 200000)
        .own(2, 2, 300000)
        .group(3, 0, 3, 400000)
        .own(3, 4, 500000)
        .group(3, 1, 5, 600000)
        .own(4, 6, 700000);
    m_pcPanel->m_nEdited = 11;
    CRZ8ChannelLimits& L = dev().m_cEditLimits[3];
    // Bits 0 and 7 of the gain, bit 0 of the high pass and the mask of unused band 9 are set
    // beforehand, to show that setting and clearing leave foreign bits alone.
    L.m_cGainLimit.ulLockMask = 0x81;
    L.m_cHighPassLimit.ulLockMask = 0x01;
    L.m_acBandLimits[9].ulLockMask = 0x4007;

    // Command 49 adds its bits to what is there: for the gain 0x81 | 0x0E = 0x8F. On the output's
    // own bands it sets bits 3 to 7.
    ulExecute(-1, 0, 49, 0, 0, PVT_ONOFF, 1);
    EXPECT_EQ(L.m_cGainLimit.ulLockMask, 0x8Fu);
    EXPECT_EQ(L.m_cDelayLimit.ulLockMask, 0x02u);
    EXPECT_EQ(L.m_cLimiterLimit.ulLockMask, 0x7FFCu);
    EXPECT_EQ(L.m_cLowPassLimit.ulLockMask, 0x0Eu);
    for (size_t b : {0u, 1u, 2u, 4u, 6u})
        EXPECT_EQ(L.m_acBandLimits[b].ulLockMask, 0xF8u) << b;
    for (size_t b : {3u, 5u, 7u})
        EXPECT_EQ(L.m_acBandLimits[b].ulLockMask, 0u) << b; // the group's bands are not the module's

    // Command 50 adds a second set: the gain goes from 0x8F to 0xFF and the limiter from bits 2-14
    // to bits 2-27. Its bits 8 to 13 reach pool places 0 to 6, including the group's bands at 3
    // and 5, but not the unused place 7.
    ulExecute(-1, 0, 50, 0, 0, PVT_ONOFF, 1);
    EXPECT_EQ(L.m_cGainLimit.ulLockMask, 0xFFu);
    EXPECT_EQ(L.m_cLimiterLimit.ulLockMask, 0x0FFFFFFCu);
    for (size_t b = 0; b < 7; ++b)
        EXPECT_EQ(L.m_acBandLimits[b].ulLockMask & 0x3F00u, 0x3F00u) << b;
    EXPECT_EQ(L.m_acBandLimits[7].ulLockMask, 0u);

    // Command 51 clears what the other two set and nothing more: the gain drops from 0xFF by 0x7E
    // back to 0x81, the value it had before the first command.
    ulExecute(-1, 0, 51, 0, 0, PVT_ONOFF, 1);
    EXPECT_EQ(L.m_cGainLimit.ulLockMask, 0x81u);
    EXPECT_EQ(L.m_cHighPassLimit.ulLockMask, 0x01u);
    EXPECT_EQ(L.m_cDelayLimit.ulLockMask, 0u);
    EXPECT_EQ(L.m_cLimiterLimit.ulLockMask, 0u);
    for (size_t b = 0; b < 7; ++b)
        EXPECT_EQ(L.m_acBandLimits[b].ulLockMask, 0u) << b;
    EXPECT_EQ(L.m_acBandLimits[9].ulLockMask, 0x4007u);
    EXPECT_EQ(dev().m_cCurrentLimits[3].m_cGainLimit.ulLockMask, 0u); // the current limits are left

    // Cancel takes the working copies from the current settings again.
    L.m_cDelayLimit.ulLockMask = 0x06;
    m_pcPanel->m_nModule = 2;
    dev().m_cEditModules[2].m_strNotes = "edited";
    // Command 53 restores both copies, the limits and the module record of the slot shown on the
    // panel, which is why m_nModule is set first.
    ulExecute(-1, 0, 53, 0, 0, PVT_ONOFF, 1);
    EXPECT_EQ(L.m_cDelayLimit.ulLockMask, 0u);
    EXPECT_EQ(dev().m_cEditModules[2].m_strNotes, dev().m_cCurrentModules[2].m_strNotes);
}

TEST_F(RZ8ModuleLoad, BandSteppingWrapsAtEitherEnd)
{
    // Four own bands lie at pool places 0, 1, 3 and 4, with a band of group 3 between them at
    // place 2. Stepping goes by the number of the own band and not by its place, so the walk is 0,
    // 1, 2, 3 and passes over the group's band.
    COutputBands(dev().m_cCurrentChannels.m_acOutputs[3])
        .own(0, 0, 100000)
        .own(1, 1, 200000)
        .group(3, 0, 2, 400000)
        .own(2, 3, 300000)
        .own(3, 4, 500000);
    m_pcPanel->m_nEdited = 11;
    // -1 means that no band is selected. From there next goes to the first band and previous to
    // the last one, 3; five steps over four bands show the wrap.
    m_pcPanel->m_nBand = -1;
    for (int i = 0; i < 5; ++i)
        ulExecute(-1, 0, 46, 0, 0, PVT_ONOFF, 1);
    EXPECT_EQ(m_pcPanel->m_vecSelected, (std::vector<int32_t>{0, 1, 2, 3, 0}));
    m_pcPanel->m_vecSelected.clear();
    m_pcPanel->m_nBand = -1;
    for (int i = 0; i < 5; ++i)
        ulExecute(-1, 0, 47, 0, 0, PVT_ONOFF, 1);
    EXPECT_EQ(m_pcPanel->m_vecSelected, (std::vector<int32_t>{3, 2, 1, 0, 3}));

    // Input 1 has no bands of its own: next selects band 0, previous none.
    m_pcPanel->m_vecSelected.clear();
    m_pcPanel->m_nBand = -1;
    ulExecute(-1, 1, 62, 0, 0, PVT_ONOFF, 1);
    m_pcPanel->m_nBand = -1;
    ulExecute(-1, 1, 63, 0, 0, PVT_ONOFF, 1);
    EXPECT_EQ(m_pcPanel->m_vecSelected, (std::vector<int32_t>{0, -1}));

    // Channel 11 and output 3 are the same output, addressed in two ways. Without the last flag
    // the four own bands are counted; with it the group's band is added, which makes 5.
    EXPECT_EQ(dev().ulCountChannelFilters(11, 0, false), 4u);
    EXPECT_EQ(dev().ulCountChannelFilters(3, 0, true), 5u);
}

TEST_F(RZ8ModuleLoad, ModuleEditWithShiftOpensTheLockPage)
{
    COutputBands(dev().m_cCurrentChannels.m_acOutputs[3]).own(0, 0, 100000);
    // Changed after SetUp took its copy, so finding "MF" in the edit module shows that opening the
    // page takes a fresh one.
    dev().m_cCurrentModules[2].m_strWayNames = {"LF", "MF", "HF", "", "", ""};
    // Outputs 5 and 6 are not among the module's outputs 2 to 4. Their values must still arrive in
    // the edit copies, so the copying covers more than the module being edited.
    dev().m_cCurrentChannels.m_acOutputs[5].m_cFIR.m_ulFlags = 1;
    dev().m_cCurrentLimits[6].m_cGainLimit.lMaximum = 900;
    m_pcPanel->m_nModule = 2;
    m_pcPanel->m_nEdited = 11;
    m_cUI.m_bShift = true;
    ulExecute(-1, 0, 41, 0, 0, PVT_ONOFF, 1);
    EXPECT_EQ(m_pcPanel->m_nView, 44);
    EXPECT_EQ(m_pcPanel->m_vecNames, (std::vector<std::string>{"LF", "MF", "HF"}));
    EXPECT_EQ(m_pcPanel->m_nBand, 0);
    EXPECT_EQ(dev().m_cEditModules[2].m_strWayNames[1], "MF");
    EXPECT_EQ(dev().m_aulEditFIRFlags[5], 1u);
    EXPECT_EQ(dev().m_cEditLimits[6].m_cGainLimit.lMaximum, 900);

    // Choosing output 4 (no own bands) edits it with no band selected.
    ulExecute(-1, 0, 45, 0, 0, PVT_INTEGER, 4);
    EXPECT_EQ(m_pcPanel->m_nEdited, 12);
    EXPECT_EQ(m_pcPanel->m_nBand, -1);
}

// "Export Module" of the context menu: on the output view it is opened on the edited channel (8-15)
// and exports the module that view edits; on the Modules view it is opened on a module slot.
TEST_F(RZ8ModuleLoad, ExportModuleOfTheContextMenuOpensTheExportForItsModule)
{
    constexpr uint32_t ulExportModule = 15;
    m_cUI.m_bExportOK = false; // the window is cancelled: only whether it came up matters here
    struct Row
    {
        const char* pszCase;
        int32_t nView;
        uint32_t ulPosition;
        int32_t nModuleAfter; // the panel's module when the export window came up, or -1: none
    } rows[] = {
        {"output view, output 4 of the 3-way module", 2, 12, 2},
        {"Modules view, slot 1", 5, 1, 1},
        {"Modules view, no slot 9", 5, 9, -1},
    };
    for (const Row& r : rows)
    {
        m_cUI.m_vecPasswordShown.clear();
        m_pcPanel->m_nView = r.nView;
        // Set again for each row, because the Modules view row moves the panel to slot 1 and the
        // next row must not start from there.
        m_pcPanel->m_nModule = 2;
        m_pcPanel->m_nEdited = 12;
        dev().vHandleDeviceMenuCommand(ulExportModule, r.ulPosition);
        if (r.nModuleAfter < 0)
        {
            EXPECT_TRUE(m_cUI.m_vecPasswordShown.empty()) << r.pszCase;
            continue;
        }
        // One entry holding false: the dialog came up exactly once and without the password
        // option.
        EXPECT_EQ(m_cUI.m_vecPasswordShown, std::vector<bool>{false}) << r.pszCase;
        EXPECT_EQ(m_pcPanel->m_nModule, r.nModuleAfter) << r.pszCase;
    }
}

TEST_F(RZ8ModuleLoad, ExportWritesTheEditCopyAsANewModule)
{
    const std::filesystem::path cDir = platform().cGetRoot() / "UserModules";
    std::filesystem::create_directories(cDir);
    core().m_cAppPrefs.m_strUserModuleDirectory = cDir.wstring();
    m_pcPanel->m_nModule = 2;
    dev().m_cEditModules[2].m_strNotes = "edited notes";
    dev().m_cEditModules[2].m_ulProperty106 = 4;
    dev().m_cEditLimits[3].m_cGainLimit.ulLockMask = 0x02;
    // Output 3 is way 1 of the module, so its bands and limits are expected at index 1 of the
    // file's vectors. One band is its own and one belongs to group 5, to tell apart what is
    // exported and what is left out.
    COutputBands(dev().m_cCurrentChannels.m_acOutputs[3]).own(0, 0, 100000).group(5, 0, 1, 300000);
    // The slash cannot stand in a file name: the file is called Sub_Low while the module inside
    // keeps "Sub/Low".
    m_cUI.m_cAnswer = {"Sub/Low", "pw", "notes"};

    auto cRead = [&](CRZ8ModuleFileData& d)
    {
        std::string strError;
        return bReadRZ8ModuleFile((cDir / "Sub_Low.QVLmod").wstring(), d, strError);
    };
    dev().vExportModule(true);
    CRZ8ModuleFileData d1;
    ASSERT_TRUE(cRead(d1));
    EXPECT_EQ(d1.cModule.m_strName, "Sub/Low");
    EXPECT_EQ(d1.cModule.m_strPassword, "pw");
    // The dialog answered "notes", yet the text of the edit copy is what the file holds.
    EXPECT_EQ(d1.cModule.m_strNotes, "edited notes");
    EXPECT_EQ(d1.cModule.m_ulProperty106, 5);
    ASSERT_EQ(d1.vecOutputs.size(), 3u);
    EXPECT_EQ(d1.vecLimits[1].m_cGainLimit.ulLockMask, 0x02u);
    EXPECT_EQ(d1.vecOutputs[1].m_acBands[0].lGetGroupId(), -2);
    EXPECT_TRUE(d1.vecOutputs[1].m_acBands[1].bIsFree()); // the group's band stays with the group
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[3].m_acBands[1].lGetGroupId(), 5);
    // Exporting also makes the edited limits and the new name current on the device, and the
    // module counts as locked afterwards.
    EXPECT_EQ(dev().m_cCurrentLimits[3].m_cGainLimit.ulLockMask, 0x02u);
    EXPECT_EQ(dev().m_bModuleUnlocked[2], 0);
    EXPECT_EQ(dev().m_cCurrentModules[2].m_strName, "Sub/Low");

    // A second export overwrites after the question, with the next revision and a new identity.
    dev().m_cEditModules[2] = dev().m_cCurrentModules[2];
    dev().vExportModule(true);
    CRZ8ModuleFileData d2;
    ASSERT_TRUE(cRead(d2));
    EXPECT_EQ(d2.cModule.m_ulProperty106, d1.cModule.m_ulProperty106 + 1);
    EXPECT_NE(d2.cModule.m_cGUID, d1.cModule.m_cGUID);
    EXPECT_EQ(platform().vecAlerts().back().strText,
              "Module Already Exists, do you want to overwrite this module?");

    // Cancel writes nothing.
    m_cUI.m_bExportOK = false;
    // The file of the earlier exports is removed first; otherwise its presence would hide whether
    // the cancelled export wrote anything.
    std::filesystem::remove(cDir / "Sub_Low.QVLmod");
    dev().vExportModule(false);
    EXPECT_FALSE(std::filesystem::exists(cDir / "Sub_Low.QVLmod"));
}

// The module keeps 63 bytes of its name, never part of a character, and its file is named after
// what it keeps: the file opens again under that name, and a second module whose name differs only
// past the limit is the same module file (the overwrite question).
TEST_F(RZ8ModuleLoad, ALongNameIsKeptWholeCharactersAndNamesTheFile)
{
    const std::filesystem::path cDir = platform().cGetRoot() / "UserModules";
    std::filesystem::create_directories(cDir);
    core().m_cAppPrefs.m_strUserModuleDirectory = cDir.wstring();
    m_pcPanel->m_nModule = 2;
    // 62 letters, then a two-byte letter across the 63rd byte.
    const std::string strKept(62, 'a');
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and "be" would be read as part of it. The letter fills bytes 63 and 64, so a limit of 63
    // bytes would cut it in half and it is dropped whole, leaving 62.
    m_cUI.m_cAnswer = {strKept + "\xC3\xBC"
                                 "ber Long Name",
                       "", std::string(300, 'n')};
    dev().vExportModule(false);
    std::vector<std::filesystem::path> vecFiles;
    for (const auto& e : std::filesystem::directory_iterator(cDir))
        vecFiles.push_back(e.path());
    ASSERT_EQ(vecFiles.size(), 1u);
    EXPECT_EQ(vecFiles[0].filename().string(), strKept + ".QVLmod");
    CRZ8ModuleFileData d;
    std::string strError;
    ASSERT_TRUE(bReadRZ8ModuleFile(vecFiles[0].wstring(), d, strError)) << strError;
    EXPECT_EQ(d.cModule.m_strName, strKept);
    EXPECT_EQ(dev().m_cCurrentModules[2].m_strName, strKept);
    // The 300 letters of the notes are cut to 255.
    EXPECT_EQ(d.cModule.m_strNotes, std::string(255, 'n'));

    dev().m_cEditModules[2] = dev().m_cCurrentModules[2];
    const size_t nAlerts = platform().vecAlerts().size();
    // Differs from the first name only in the second byte of the two-byte letter and in what
    // follows. Both names are cut to the same 62 letters and so lead to the same file.
    m_cUI.m_cAnswer = {strKept + "\xC3\xA4"
                                 "nother",
                       "", "notes"};
    dev().vExportModule(false);
    ASSERT_EQ(platform().vecAlerts().size(), nAlerts + 1);
    EXPECT_EQ(platform().vecAlerts().back().strText,
              "Module Already Exists, do you want to overwrite this module?");
}

TEST_F(RZ8ModuleLoad, FIRDisplayChoicesReachTheSavedModuleAndTheUnit)
{
    const std::filesystem::path cDir = platform().cGetRoot() / "UserModules";
    std::filesystem::create_directories(cDir);
    core().m_cAppPrefs.m_strUserModuleDirectory = cDir.wstring();
    m_pcPanel->m_nModule = 2;
    m_pcPanel->m_nEdited = 11;
    dev().m_cCurrentChannels.m_acOutputs[3].m_cFIR.m_ulFlags = 1;
    m_cUI.m_bShift = true;
    ulExecute(-1, 0, 41, 0, 0, PVT_ONOFF, 1); // the edit copies are taken
    // Hide FIR Curve (4) and Lock FIR(s) (6) on output 3 (channel 11); Hide FIR Name (5) set and
    // cleared again.
    for (const auto& [lMethod, lValue] : {std::pair{4, 1}, {6, 1}, {5, 1}, {5, 0}})
        ulExecute(11, 18, lMethod, 0, 0, PVT_ONOFF, lValue);
    ASSERT_EQ(m_pcPanel->m_nView, 44); // the module channel editor shows the choices
    // While the editor is open the choices are read back through the normal parameter query, so
    // the panel shows the edited state before anything is exported.
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), 11, 18, 4, 0, 0}).ulValue, 1u);
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), 11, 18, 5, 0, 0}).ulValue, 0u);
    EXPECT_EQ(dev().cGetParameter(ParamRef{id(), 11, 18, 6, 0, 0}).ulValue, 1u);

    // Emptied so that the header found below can only come from the export.
    vClearQueue();
    m_cUI.m_cAnswer = {"Horn", "", "notes"};
    dev().vExportModule(true);
    // Bits 1 and 3 beside bit 0 (coefficients present): the flags word of the output's FIR header.
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[3].m_cFIR.m_ulFlags, 0xBu);
    bool bHeader = false;
    for (const rz8reply::CRZ8Queued& q : vecQueued())
        if (q.lChannel == 11 && q.lObject == 18 && q.lMethod == 1)
        {
            // The size is asserted before the read, since the flags are the last four bytes of the
            // 80, at offset 76.
            ASSERT_EQ(q.payload.size(), 80u);
            EXPECT_EQ(devtest::ulAt(q.payload.data(), 76), 0xBu);
            bHeader = true;
        }
    // The checks inside the loop run only if a header is found; without this line an export that
    // sent none would pass.
    EXPECT_TRUE(bHeader);
}

TEST_F(RZ8ModuleLoad, PasswordCheckTellsAWrongPassword)
{
    m_cUI.m_strTyped = "secret";
    // The argument is the module's password and the fake dialog supplies the typed one. The
    // comparison minds upper and lower case, and a match raises no alert.
    EXPECT_TRUE(dev().bCheckModulePassword("secret"));
    EXPECT_TRUE(platform().vecAlerts().empty());
    EXPECT_FALSE(dev().bCheckModulePassword("Secret"));
    ASSERT_EQ(platform().vecAlerts().size(), 1u);
    EXPECT_EQ(platform().vecAlerts()[0].strText, "Load Failed - Password incorrect");
}
} // namespace

namespace
{
TEST(RZ8ModuleRecord, AClearedRecordIsFreeAndEqualityLeavesTheStateValueOut)
{
    CModuleInfo a;
    a.m_strName = "Top";
    a.m_ulNumWays = 2;
    a.m_cGain.m_lGain = -300;
    // A cleared record is what the device takes for a free slot: nil identity, no ways, and 255
    // rather than 0 in the outputs, because 0 is a real output.
    a.vClear();
    EXPECT_TRUE(a.m_cGUID.bIsNil());
    EXPECT_EQ(a.m_ulNumWays, 0);
    EXPECT_EQ(a.m_ucWayOutputs, (std::array<uint8_t, 6>{255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(a.m_cGain.m_lGain, 0);

    CModuleInfo b = a;
    b.m_ulProperty108 = 1;                   // the state value is not compared
    // Five bytes starting with a zero count as an empty text, so bytes left behind the end of a
    // text do not make two records differ.
    b.m_strLabel = std::string("\0junk", 5); // texts end at their first zero
    EXPECT_TRUE(CModuleInfo::bIsEqual(a, b));
    struct Row
    {
        const char* pszCase;
        void (*fnChange)(CModuleInfo&);
    } rows[] = {
        {"way name", [](CModuleInfo& m) { m.m_strWayNames[5] = "x"; }},
        {"way output", [](CModuleInfo& m) { m.m_ucWayOutputs[3] = 2; }},
        {"revision", [](CModuleInfo& m) { m.m_ulProperty106 = 1; }},
        {"position", [](CModuleInfo& m) { m.m_llProperty119 = 1; }},
        {"delay", [](CModuleInfo& m) { m.m_cDelay.m_ulDelay = 10; }},
        {"password", [](CModuleInfo& m) { m.m_strPassword = "p"; }},
        {"spare word", [](CModuleInfo& m) { m.m_ulSpare = 1; }},
    };
    for (const Row& r : rows)
    {
        // A fresh copy for each row, so that an earlier change cannot be the reason for the
        // difference.
        CModuleInfo c = a;
        r.fnChange(c);
        EXPECT_FALSE(CModuleInfo::bIsEqual(a, c)) << r.pszCase;
    }
}
} // namespace
