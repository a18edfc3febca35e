// The parameter query: routing by the first reference word, and the core's own answers.

#include "CommandFakes.h"

#include "core/CoreMethods.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

using namespace command_fakes;

namespace
{

// Checks what the core answers when it is asked for a parameter value, with fakes in place of
// devices, groups and panels. The fixture puts one device and two groups into a core; the tests
// then set core state or fake data, send a ParamRef through cGetParameter and compare type, value
// and echoed reference. Two kinds of nothing are kept apart: a wholly empty answer when the target
// does not exist, and a typed zero that still carries the request's reference. The factories must
// exist before the core is built, and the last test leaves them out on purpose.
class CoreQueryTest : public ::testing::Test
{
protected:
    CoreQueryTest()
    {
        m_pDevice = new CValueDevice(7);
        m_core.m_vecDevices.push_back(m_pDevice);
        m_cSystemGroup.lId = 3;
        m_cLinkGroup.lId = 3; // same id as the system group: only the routing word tells them apart
        m_core.m_vecSystemGroups.push_back(pcSystemGroup(m_cSystemGroup));
        m_core.m_vecLinkGroups.push_back(pcLinkGroup(m_cLinkGroup));
    }
    // The two groups are declared after m_core, so they are destroyed before it. Emptying the
    // lists here keeps the core from holding pointers to dead objects while its own destructor
    // runs. The same goes for links, which a test may have put there from its own stack.
    ~CoreQueryTest() override
    {
        m_core.m_vecSystemGroups.clear();
        m_core.m_vecLinkGroups.clear();
        m_core.m_vecLinks.clear();
    }

    // Takes the words in order of use, not in ParamRef order: the id comes first here but fourth
    // in the reference, after the channel and object words. Most requests need only the id and
    // perhaps the extra words, so the rest default to 0.
    CParamValue cCore(int32_t lId, int32_t lEx1 = 0, int32_t lEx2 = 0, int32_t lCh = 0, int32_t lObj = 0)
    {
        return m_core.cGetParameter(ParamRef{PARAMREF_CORE, lCh, lObj, lId, lEx1, lEx2});
    }

    // The platform and both factories stand before m_core because members are built in declaration
    // order and destroyed in reverse. The core is handed no pointer to them, so they have to be in
    // place when its constructor runs and must outlive it.
    CHeadlessPlatformServices m_cPlatform;
    CObjectFactory m_cObjects;
    CPanelFactory m_cPanels;
    CCore m_core;
    CValueDevice* m_pDevice = nullptr;
    CFakeGroup m_cSystemGroup;
    CFakeGroup m_cLinkGroup;
};

// True only if the six reference words are zero too, not just the value. An on/off answer of 0
// therefore fails this check, both by its type and by the reference it carries.
bool bIsEmptyAnswer(const CParamValue& v)
{
    return v.m_cParamRef.ulDeviceId == 0 && v.m_cParamRef.ulChIdx == 0 && v.m_cParamRef.ulObj == 0 &&
           v.m_cParamRef.ulMthd == 0 && v.m_cParamRef.ulExData1 == 0 && v.m_cParamRef.ulExData2 == 0 &&
           v.ulValueType == PVT_EMPTY && v.ulValue == 0 && v.lValue == 0 && v.llValue == 0 &&
           v.strValue.m_strString.empty();
}

} // namespace

TEST_F(CoreQueryTest, TheFirstWordRoutesTheReference)
{
    // Each target answers with a value of its own, so the route taken shows in the answer.
    m_pDevice->vSet(cValue({7, 1, 0, 1, 0, 0}, PVT_LEVEL, 0, -600));
    // The value encodes the object: object -3 gives 300 + 7 = 307 and object 100 gives 410. Adding
    // 10 before the cast keeps the number positive. Object 5 is stored as well, so its empty
    // answer below shows that the core does not route it, not that the group lacks a value.
    for (int32_t lObj : {-3, 0, 2, 3, 7, 100, 5})
        m_cSystemGroup.mapValues[tKey({PARAMREF_SYSTEM_GROUP, 3, lObj, 1, 0, 0})] =
            cValue({PARAMREF_SYSTEM_GROUP, 3, lObj, 1, 0, 0}, PVT_INTEGER, 300 + uint32_t(lObj + 10));
    // Objects 0 and -4 are stored for the same reason as object 5 above: the link group could
    // answer them, but only object 100 may reach it. Its 400 base gives 510 for that object, where
    // the system group with the same id would give 410.
    for (int32_t lObj : {100, 0, -4})
        m_cLinkGroup.mapValues[tKey({PARAMREF_LINK_GROUP, 3, lObj, 1, 0, 0})] =
            cValue({PARAMREF_LINK_GROUP, 3, lObj, 1, 0, 0}, PVT_INTEGER, 400 + uint32_t(lObj + 10));
    auto* pOdd = new CValueDevice(-7); // a device id below -4 is still a device id
    pOdd->vSet(cValue({-7, 0, 0, 0, 0, 0}, PVT_INTEGER, 77));
    m_core.m_vecDevices.push_back(pOdd);

    // With bEmpty set, the whole answer is checked and ulValue is ignored; otherwise only ulValue
    // is compared.
    struct
    {
        ParamRef r;
        bool bEmpty;
        uint32_t ulValue;
    } const cases[] = {
        {{0, 1, 0, 1, 0, 0}, true, 0},                         // nothing
        {{-1, 1, 0, 1, 0, 0}, true, 0},                        // no device has id -1
        {{8, 1, 0, 1, 0, 0}, true, 0},                         // no such device
        {{-7, 0, 0, 0, 0, 0}, false, 77},                      // a device
        {{PARAMREF_SYSTEM_GROUP, 3, -3, 1, 0, 0}, false, 307}, // system group objects -3, 0, 2, 3, 7, 100
        {{PARAMREF_SYSTEM_GROUP, 3, 0, 1, 0, 0}, false, 310},
        {{PARAMREF_SYSTEM_GROUP, 3, 2, 1, 0, 0}, false, 312},
        {{PARAMREF_SYSTEM_GROUP, 3, 3, 1, 0, 0}, false, 313},
        {{PARAMREF_SYSTEM_GROUP, 3, 7, 1, 0, 0}, false, 317},
        {{PARAMREF_SYSTEM_GROUP, 3, 100, 1, 0, 0}, false, 410},
        {{PARAMREF_SYSTEM_GROUP, 3, 5, 1, 0, 0}, true, 0},    // object 5 is not routed
        {{PARAMREF_SYSTEM_GROUP, 4, 0, 1, 0, 0}, true, 0},    // no such group
        {{PARAMREF_LINK_GROUP, 3, 100, 1, 0, 0}, false, 510}, // link group: object 100 only
        {{PARAMREF_LINK_GROUP, 3, 0, 1, 0, 0}, true, 0},
        {{PARAMREF_LINK_GROUP, 3, -4, 1, 0, 0}, true, 0},
        {{PARAMREF_LINK_GROUP, 9, 100, 1, 0, 0}, true, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "{" << c.r.ulDeviceId << ", " << c.r.ulChIdx << ", " << c.r.ulObj << "}");
        const CParamValue v = m_core.cGetParameter(c.r);
        if (c.bEmpty)
            EXPECT_TRUE(bIsEmptyAnswer(v));
        else
            EXPECT_EQ(v.ulValue, c.ulValue);
    }
    // Device 7 is checked outside the table because its level is signed and sits in lValue, which
    // the loop does not compare.
    EXPECT_EQ(m_core.cGetParameter(ParamRef{7, 1, 0, 1, 0, 0}).lValue, -600);
}

TEST_F(CoreQueryTest, TheAnswerMayBeWrittenOverItsOwnReference)
{
    // The reference passed in is a member of the answer being written. If the core cleared the
    // answer before it had finished reading the reference, it would look up a zeroed reference and
    // lose the 5.
    m_pDevice->vSet(cValue({7, 2, 0, 4, 0, 0}, PVT_INTEGER, 5));
    CParamValue v = cValue({7, 2, 0, 4, 0, 0}, PVT_TEXT, 99);
    // The old text, type and 99 must all be replaced. An integer answer that left "stale" behind
    // would show that the core writes only the fields it needs.
    v.strValue = CXPString("stale");
    m_core.cGetParameter(v, v.m_cParamRef);
    EXPECT_EQ(v.ulValue, 5u);
    EXPECT_EQ(v.ulValueType, PVT_INTEGER);
    EXPECT_TRUE(v.strValue.m_strString.empty());
}

TEST_F(CoreQueryTest, CoreStateAnswersCarryTheRequestReference)
{
    // The values differ from one another where they can, so an answer taken from the wrong member
    // shows up. The selected link is 4 although the link list is empty: the selection is reported
    // as stored, without a check against the list.
    m_core.m_bOnline = true;
    m_core.m_bGlobalMute = true;
    m_core.m_ulSelectedLink = 4;
    m_core.m_ulSelectedSnapshot = 2;
    m_core.m_ulRemoteTargetDeviceId = 7;
    m_core.m_ulSelectedRemoteUser = 3;
    m_core.m_ulSelectedRemotePage = 5;
    m_core.m_ulSelectedPageItem = 6;
    // Making the system view the main panel is what turns the CORE_METHOD_SHOW_SYSTEM_VIEW answer
    // to 1, while the other panel questions in the table stay 0.
    m_core.m_pMainPanel = pcPanel(m_cPanels.side(SIDE_PANEL_SYSTEM_VIEW));
    m_cPanels.m_bGrid = true;
    // Only device 7 is ticked, so the two batch firmware rows, with channel words 7 and 8, expect
    // 1 and 0.
    m_cPanels.m_lTickedDevice = 7;
    m_cObjects.m_cClient.lSetting = 12;

    // lCh comes last and defaults to 0, so only the rows that name a device have to give it.
    struct
    {
        int32_t lId;
        int32_t lKind;
        uint32_t ulValue;
        int32_t lCh = 0;
    } const cases[] = {
        {CORE_METHOD_ONLINE, PVT_ONOFF, 1},
        {CORE_METHOD_GLOBAL_MUTE, PVT_ONOFF, 1},
        {CORE_METHOD_SHOW_SYSMON_PANEL, PVT_ONOFF, 0},
        {CORE_METHOD_SHOW_LINKING_PANEL, PVT_ONOFF, 0}, // no channel link
        {CORE_METHOD_SELECT_LINK, PVT_INTEGER, 4},
        {CORE_METHOD_SELECT_SNAPSHOT, PVT_INTEGER, 2},
        {CORE_METHOD_SHOW_SNAPSHOT_PANEL, PVT_ONOFF, 0},
        {CORE_METHOD_SHOW_REMOTE_FILE_PANEL, PVT_ONOFF, 0},
        {CORE_METHOD_SELECT_TARGET_DEVICE, PVT_INTEGER, 7},
        {CORE_METHOD_SELECT_USER, PVT_INTEGER, 3},
        {CORE_METHOD_SELECT_PAGE, PVT_INTEGER, 5},
        {CORE_METHOD_SELECT_ITEM, PVT_INTEGER, 6},
        {CORE_METHOD_ITEM_COLOUR, PVT_ONOFF, 1},
        {CORE_METHOD_SHOW_SYSTEM_VIEW, PVT_ONOFF, 1},
        {CORE_METHOD_SYSVIEW_FLAG1, PVT_ONOFF, 1},
        {CORE_METHOD_SYSVIEW_FLAG2, PVT_ONOFF, 0},
        {CORE_METHOD_BATCH_FIRMWARE_DEVICE, PVT_ONOFF, 1, 7},
        {CORE_METHOD_BATCH_FIRMWARE_DEVICE, PVT_ONOFF, 0, 8},
        {CORE_METHOD_SMAART_SETTING, PVT_INTEGER, 12},
        // Commands without a state of their own.
        {2, PVT_ONOFF, 0},
        {5, PVT_ONOFF, 0},
        {16, PVT_ONOFF, 0},
        {27, PVT_ONOFF, 0},
        {35, PVT_ONOFF, 0},
        {43, PVT_ONOFF, 0},
        {118, PVT_ONOFF, 0},
        {119, PVT_ONOFF, 0},
        {46, PVT_INTEGER, 0},
        {60, PVT_INTEGER, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lId);
        // The words 11, 12 and 13 mean nothing to these requests. They are nonzero and distinct so
        // that a dropped or swapped word shows in the echoed reference.
        const CParamValue v = cCore(c.lId, 11, 12, c.lCh, 13);
        EXPECT_EQ(v.ulValueType, c.lKind);
        EXPECT_EQ(v.ulValue, c.ulValue);
        // These answers use the unsigned field alone; the signed one has to stay zero.
        EXPECT_EQ(v.lValue, 0);
        const ParamRef expected{PARAMREF_CORE, c.lCh, 13, c.lId, 11, 12};
        EXPECT_TRUE(bIsSameParamRef(v.m_cParamRef, expected));
    }
}

TEST_F(CoreQueryTest, UnknownAndOutOfRangeRequestIdsAnswerEmpty)
{
    // Ids inside the range of known commands can be unknown too. These give the wholly empty
    // answer, unlike ids such as 2 or 46 in the table above, which give a typed zero.
    for (int32_t lId : {0, -1, 128, 1000, 48, 62, 65, 104, 105, 112, 121, 122})
    {
        SCOPED_TRACE(lId);
        EXPECT_TRUE(bIsEmptyAnswer(cCore(lId, 1, 1)));
    }
}

TEST_F(CoreQueryTest, LinkFlagsOfTheSelectedLink)
{
    CFakeLink cLink;
    cLink.ulFlags = 0x6;
    m_core.m_vecLinks.push_back(pcLink(cLink));
    // One link in the list is enough for this answer to become 1; the state test above, with no
    // links, expects 0.
    EXPECT_EQ(cCore(CORE_METHOD_SHOW_LINKING_PANEL).ulValue, 1u);

    m_core.m_ulSelectedLink = 0;
    // The first extra word is a mask tested against the link's flags: 0x6 & 0x2 is nonzero and
    // gives 1, while 0x6 & 0x9 is 0.
    EXPECT_EQ(cCore(CORE_METHOD_LINK_FLAGS, 0x2).ulValue, 1u);
    EXPECT_EQ(cCore(CORE_METHOD_LINK_FLAGS, 0x9).ulValue, 0u);
    // No link at the selection: kind 4, value 0.
    m_core.m_ulSelectedLink = 1;
    // Index 1 is one past the end of a list of one. The answer still has its on/off type, so a
    // missing link reads as "flag off" and not as an unknown request.
    const CParamValue v = cCore(CORE_METHOD_LINK_FLAGS, 0x2);
    EXPECT_EQ(v.ulValueType, PVT_ONOFF);
    EXPECT_EQ(v.ulValue, 0u);
}

TEST_F(CoreQueryTest, StoreProgressIsTruncatedAndZeroWithoutTotal)
{
    struct
    {
        // Percentages are cut, not rounded: 3 of 8 is 37.5 and gives 37, 2 of 3 gives 66. A total
        // of 0 gives 0 even with 5 done. The last row needs a product wider than 32 bits:
        // 0xFFFFFFFE * 100 would wrap to 4294967096, and dividing that by the total would give 0
        // instead of 99.
        uint32_t total, done, percent;
    } const cases[] = {{8, 3, 37}, {3, 2, 66},  {0, 5, 0},
                       {5, 0, 0},  {4, 4, 100}, {0xFFFFFFFFu, 0xFFFFFFFEu, 99}};
    for (const auto& c : cases)
    {
        m_core.m_cRemoteFileLoadSaveInfo.total = c.total;
        m_core.m_cRemoteFileLoadSaveInfo.done = c.done;
        const CParamValue v = cCore(CORE_METHOD_STORE_PROGRESS);
        EXPECT_EQ(v.ulValueType, PVT_INTEGER);
        EXPECT_EQ(v.ulValue, c.percent) << c.done << "/" << c.total;
    }
}

TEST_F(CoreQueryTest, DeviceLoadProgressOfTheDeviceNamedByTheChannelWord)
{
    m_pDevice->m_ulLoadExpected = 3;
    m_pDevice->m_ulLoadReceived = 2;
    // The channel word 7 picks the device, and 2 of 3 received gives 66. The words 4, 5 and 9 are
    // only there to be echoed.
    CParamValue v = cCore(CORE_METHOD_DEVICE_LOAD_PROGRESS, 4, 5, 7, 9);
    EXPECT_EQ(v.ulValueType, PVT_INTEGER);
    EXPECT_EQ(v.ulValue, 66u);
    EXPECT_TRUE(bIsSameParamRef(v.m_cParamRef,
                                ParamRef{PARAMREF_CORE, 7, 9, CORE_METHOD_DEVICE_LOAD_PROGRESS, 4, 5}));
    m_pDevice->m_ulLoadExpected = 0; // nothing to load: 0, never a division by zero
    EXPECT_EQ(cCore(CORE_METHOD_DEVICE_LOAD_PROGRESS, 0, 0, 7).ulValue, 0u);
    // Device 8 does not exist, so the answer is wholly empty, while a known device with nothing to
    // load answers 0.
    EXPECT_TRUE(bIsEmptyAnswer(cCore(CORE_METHOD_DEVICE_LOAD_PROGRESS, 0, 0, 8)));
}

TEST_F(CoreQueryTest, TheEditedWallRemoteFile)
{
    CFakeRemoteFile& file = m_cObjects.m_cRemoteFile;
    file.strName = "Lobby";
    file.lLockCode = 4711;
    CFakePage basic;
    basic.strName = "Main";
    // Bits 0 and 2 are set, so user 2 has access below and user 1 has none.
    basic.ulAccessMask = 0x5;
    CFakeItem gain;
    gain.eKind = CFakeItem::GAIN;
    gain.strText = "Level";
    // The order, as the checks below read it, is maximum, minimum, increment, offset and flags.
    gain.cGain = {1000, -1000, 50, -300, 0xA};
    CFakeItem meters;
    meters.eKind = CFakeItem::METERS;
    meters.strText = "Meters";
    meters.cMeters = {600, -4000, 1};
    basic.vecItems = {gain, meters};
    basic.cFieldValue = cValue({}, PVT_TEXT, 0);
    basic.cFieldValue.strValue = CXPString("field");
    // The second page copies the items and the field value and differs only in not being basic. An
    // empty answer for its gain item is then due to the kind of page, not to a missing item.
    CFakePage other = basic;
    other.bBasic = false;
    file.vecPages = {basic, other};

    CParamValue v = cCore(CORE_METHOD_REMOTE_FILE_NAME, 1, 2);
    EXPECT_EQ(v.ulValueType, PVT_TEXT);
    EXPECT_EQ(v.strValue.m_strString, "Lobby");
    EXPECT_TRUE(
        bIsSameParamRef(v.m_cParamRef, ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_REMOTE_FILE_NAME, 1, 2}));
    v = cCore(CORE_METHOD_REMOTE_FILE_LOCK_CODE);
    EXPECT_EQ(v.ulValueType, PVT_SIX_DIGIT);
    EXPECT_EQ(v.ulValue, 4711u);

    // Page user access: bit ulExData2 of page ulExData1; no page, empty; bits outside the word, 0.
    EXPECT_EQ(cCore(CORE_METHOD_PAGE_USER_ACCESS, 0, 2).ulValue, 1u);
    EXPECT_EQ(cCore(CORE_METHOD_PAGE_USER_ACCESS, 0, 1).ulValue, 0u);
    // A shift of a 32-bit word by 40 or by -1 is undefined in C++, so such bit numbers cannot
    // simply be shifted. They answer a typed 0, unlike a missing page, which answers empty.
    EXPECT_EQ(cCore(CORE_METHOD_PAGE_USER_ACCESS, 0, 40).ulValueType, PVT_ONOFF);
    EXPECT_EQ(cCore(CORE_METHOD_PAGE_USER_ACCESS, 0, 40).ulValue, 0u);
    EXPECT_EQ(cCore(CORE_METHOD_PAGE_USER_ACCESS, 0, -1).ulValue, 0u);
    EXPECT_TRUE(bIsEmptyAnswer(cCore(CORE_METHOD_PAGE_USER_ACCESS, 2, 0)));
    EXPECT_TRUE(bIsEmptyAnswer(cCore(CORE_METHOD_PAGE_USER_ACCESS, -1, 0)));

    EXPECT_EQ(cCore(CORE_METHOD_GET_PAGE_NAME, 0).strValue.m_strString, "Main");
    EXPECT_TRUE(bIsEmptyAnswer(cCore(CORE_METHOD_GET_PAGE_NAME, 2)));

    // Item texts come from the selected page.
    m_core.m_ulSelectedRemotePage = 0;
    // The extra word is the item index; the page comes from the core's selection, which is why
    // moving the selection to page 7 empties the same request.
    EXPECT_EQ(cCore(CORE_METHOD_GET_ITEM_TEXT, 1).strValue.m_strString, "Meters");
    m_core.m_ulSelectedRemotePage = 7;
    EXPECT_TRUE(bIsEmptyAnswer(cCore(CORE_METHOD_GET_ITEM_TEXT, 1)));

    // The selected gain-change item.
    m_core.m_ulSelectedRemotePage = 0;
    m_core.m_ulSelectedPageItem = 0;
    v = cCore(CORE_METHOD_GAIN_ITEM_MIN);
    EXPECT_EQ(v.ulValueType, PVT_LEVEL);
    EXPECT_EQ(v.lValue, -1000);
    EXPECT_EQ(cCore(CORE_METHOD_GAIN_ITEM_MAX).lValue, 1000);
    EXPECT_EQ(cCore(CORE_METHOD_GAIN_ITEM_OFFSET).lValue, -300);
    v = cCore(CORE_METHOD_GAIN_ITEM_INCREMENT);
    EXPECT_EQ(v.ulValueType, PVT_INTEGER);
    EXPECT_EQ(v.ulValue, 50u);
    EXPECT_EQ(cCore(CORE_METHOD_GAIN_ITEM_FLAG1).ulValue, 0u); // flags 0xA: bits 1 and 3
    // 0xA is binary 1010, so masks 2 and 8 answer 1 while masks 1 and 4 answer 0.
    EXPECT_EQ(cCore(CORE_METHOD_GAIN_ITEM_FLAG2).ulValue, 1u);
    EXPECT_EQ(cCore(CORE_METHOD_GAIN_ITEM_FLAG4).ulValue, 0u);
    EXPECT_EQ(cCore(CORE_METHOD_GAIN_ITEM_FLAG8).ulValue, 1u);
    // A meters item is not a gain-change item, and the reverse.
    EXPECT_TRUE(bIsEmptyAnswer(cCore(CORE_METHOD_METERS_ITEM_FLAG)));
    m_core.m_ulSelectedPageItem = 1;
    EXPECT_TRUE(bIsEmptyAnswer(cCore(CORE_METHOD_GAIN_ITEM_MIN)));
    EXPECT_EQ(cCore(CORE_METHOD_METERS_ITEM_FLAG).ulValue, 1u);
    EXPECT_EQ(cCore(CORE_METHOD_METERS_ITEM_VALUE2).lValue, -4000); // floor
    EXPECT_EQ(cCore(CORE_METHOD_METERS_ITEM_VALUE1).lValue, 600);   // top
    // A page that is not a basic page, or no page at all: empty.
    m_core.m_ulSelectedRemotePage = 1;
    m_core.m_ulSelectedPageItem = 0;
    EXPECT_TRUE(bIsEmptyAnswer(cCore(CORE_METHOD_GAIN_ITEM_MIN)));
    m_core.m_ulSelectedRemotePage = 9;
    EXPECT_TRUE(bIsEmptyAnswer(cCore(CORE_METHOD_GAIN_ITEM_MAX)));

    // Item values: page ulExData2's own answer for field ulObj, whatever its kind.
    v = m_core.cGetParameter(ParamRef{PARAMREF_CORE, 0, 4, CORE_METHOD_ITEM_VALUE, 0, 1});
    EXPECT_EQ(v.ulValueType, PVT_TEXT);
    EXPECT_EQ(v.strValue.m_strString, "field");
    // The stored field value was built with a zero reference, so object 4 in the answer comes from
    // the request. Page 1 is not basic, which shows that this request, unlike the gain ones, does
    // not need a basic page.
    EXPECT_EQ(v.m_cParamRef.ulObj, 4);
    EXPECT_TRUE(
        bIsEmptyAnswer(m_core.cGetParameter(ParamRef{PARAMREF_CORE, 0, 4, CORE_METHOD_ITEM_VALUE, 0, 2})));
}

TEST(CoreQueryWithoutObjects, GroupsAndTheRemoteFileAreAbsentWithoutTheirLibraries)
{
    // No object factory: there are no groups, no remote file and no measurement client to ask.
    CHeadlessPlatformServices platform;
    // Built with a platform but no factories, so the groups, the remote file and the client have
    // nothing behind them, and each request has to end in an answer all the same.
    CCore core;
    EXPECT_TRUE(bIsEmptyAnswer(core.cGetParameter(ParamRef{PARAMREF_SYSTEM_GROUP, 0, 0, 1, 0, 0})));
    EXPECT_TRUE(bIsEmptyAnswer(core.cGetParameter(ParamRef{PARAMREF_LINK_GROUP, 0, 100, 1, 0, 0})));
    EXPECT_TRUE(bIsEmptyAnswer(
        core.cGetParameter(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_REMOTE_FILE_NAME, 0, 0})));
    EXPECT_TRUE(
        bIsEmptyAnswer(core.cGetParameter(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_GAIN_ITEM_MIN, 0, 0})));
    EXPECT_TRUE(
        bIsEmptyAnswer(core.cGetParameter(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SMAART_SETTING, 0, 0})));
    // No side panels: the panel questions answer "no".
    const CParamValue v =
        core.cGetParameter(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SHOW_SYSMON_PANEL, 0, 0});
    // The type tells this apart from the requests above: a panel that does not exist is simply not
    // shown, so the answer is a real "off" and not an empty one.
    EXPECT_EQ(v.ulValueType, PVT_ONOFF);
    EXPECT_EQ(v.ulValue, 0u);
}
