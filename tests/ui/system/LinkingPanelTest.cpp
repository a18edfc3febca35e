// The Linking Manager and its link list: layout, the core's link requests as the controls make
// them, the candidate and member lists, joining members taking the first member's settings, the
// locked-device refusal, a member whose device has left the system, and renaming a link in place.

#include "../toolkit/ToolkitTestSupport.h"

#include "core/CoreMethods.h"
#include "core/DeviceFamilyRegistry.h"
#include "model/LinkInfo.h"
#include "model/ModelObjectFactory.h"
#include "platform/InPlaceTextField.h"
#include "support/LockWaitProbe.h"
#include "ui/system/LinkListControl.h"
#include "ui/system/LinkingPanel.h"
#include "ui/system/SystemSidePanels.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ChannelListControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/DeviceListControl.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

// A processor of a chosen family and channel counts that records the copies asked of it.
class CLinkableDevice : public CTableDevice
{
public:
    CLinkableDevice(int32_t lId, const char* pchName, uint32_t ulFamily, uint32_t ulInputs,
                    uint32_t ulOutputs)
        : CTableDevice(lId, ulFamily), m_ulInputs(ulInputs), m_ulOutputs(ulOutputs)
    {
        m_strName = CXPString(pchName);
    }
    uint32_t ulGetNumInputs() override { return m_ulInputs; }
    uint32_t ulGetNumOutputs() override { return m_ulOutputs; }
    uint32_t ulGetNumChannels() override { return m_ulInputs + m_ulOutputs; }
    bool bIsLocked() override { return m_bLocked; }
    CXPString strGetChannelName(uint32_t c) override { return CXPString("Ch " + std::to_string(c)); }
    void vCopySettingsFromDevice(CDevice* pSource, uint32_t ulParts) override
    {
        m_vecDeviceCopies.emplace_back(pSource, ulParts);
    }
    void vCopyChannelFromDevice(CDevice* pSource, uint32_t ulFrom, uint32_t ulTo, uint32_t ulParts) override
    {
        m_vecChannelCopies.emplace_back(pSource, ulFrom, ulTo, ulParts);
    }

    uint32_t m_ulInputs, m_ulOutputs;
    bool m_bLocked = false;
    std::vector<std::pair<CDevice*, uint32_t>> m_vecDeviceCopies;
    std::vector<std::tuple<CDevice*, uint32_t, uint32_t, uint32_t>> m_vecChannelCopies;
};

class LinkingPanelTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        m_pcPreviousPanels = pcSetSidePanelFactory(&m_cPanels);
        ToolkitTest::SetUp();
        // The toolkit's table device would be a candidate in every list.
        m_pcCore->m_vecDevices.clear();
        delete m_pcDevice;
        m_pcDevice = nullptr;
        m_pcPanel = m_pcCore->m_pLinkingPanel;
        ASSERT_NE(m_pcPanel, nullptr);
        m_pcPanel->vResize(CXPRect{0, 0, 1000, 520});
    }
    void TearDown() override
    {
        m_pcView.reset();
        ToolkitTest::TearDown();
        pcSetSidePanelFactory(m_pcPreviousPanels);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    CLinkableDevice* pcAdd(int32_t lId, const char* pchName, uint32_t ulFamily = 1, uint32_t ulIn = 2,
                           uint32_t ulOut = 2)
    {
        auto* p = new CLinkableDevice(lId, pchName, ulFamily, ulIn, ulOut);
        m_pcCore->m_vecDevices.push_back(p);
        return p;
    }
    void vRequest(int32_t nMethod, uint32_t ulValue = 0, int32_t nEx1 = 0)
    {
        std::vector<CXPRect> v;
        CParamValue c(ParamRef{PARAMREF_CORE, 0, 0, nMethod, nEx1, 0});
        c.ulValueType = PVT_INTEGER;
        c.ulValue = ulValue;
        m_pcCore->ulExecuteCommand(c, &v, m_pcPanel, EXECUTE_USER_CHANGE);
    }
    // A click in the middle of a control, through the panel as the hosting view hands it on.
    void vClick(CBaseControl* p)
    {
        const CXPRect& r = p->cGetControlRect();
        vClickAt(CXPPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    void vClickAt(CXPPoint c)
    {
        std::vector<CXPRect> v;
        m_pcPanel->vOnMouse(MOUSE_LEFT_DOWN, c, 0, v, 0);
        m_pcPanel->vOnMouse(MOUSE_LEFT_UP, c, 0, v, 0);
    }
    // Only a press on the tick box toggles it.
    void vTick(size_t nBox)
    {
        const CXPRect r = m_pcPanel->m_apcFlagBoxes[nBox]->cGetBoxRect();
        vClickAt(CXPPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    void vSelectRow(CScrollableListControl* p, uint32_t ulRow)
    {
        const CXPRect r = p->cCalcRowRect(ulRow);
        vClickAt(CXPPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    static std::vector<std::string> vecRows(CScrollableListControl* p)
    {
        std::vector<std::string> v;
        for (uint32_t i = 0; i < p->ulGetRowCount(); ++i)
            v.push_back(p->strGetRowText(i));
        return v;
    }
    CLinkInfo* pcLink(uint32_t n) { return m_pcCore->pcGetLink(n); }
    void vHost()
    {
        m_pcView = std::make_unique<CPanelHostView>();
        m_pcView->resize(1000, 520);
        m_pcView->vSetPanel(m_pcPanel);
        m_pcView->show();
        QCoreApplication::processEvents();
    }
    CInPlaceTextField* pcOpenField() const
    {
        return m_pcView ? m_pcView->findChild<CInPlaceTextField*>() : nullptr;
    }
    void vSettle()
    {
        for (int i = 0; i < 3; ++i)
        {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    CModelObjectFactory m_cObjects;
    CSystemSidePanels m_cPanels;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    ISidePanelFactory* m_pcPreviousPanels = nullptr;
    CLinkingPanel* m_pcPanel = nullptr;
    std::unique_ptr<CPanelHostView> m_pcView;
};

TEST_F(LinkingPanelTest, LayoutPlacesEveryControlWhereTheNumbersSay)
{
    EXPECT_EQ(m_pcPanel->strGetTitle().sGetString(), "Linking Panel");
    const CLinkingPanel& p = *m_pcPanel;
    struct Case
    {
        const char* pchName;
        CBaseControl* pControl;
        CXPRect cExpected;
    };
    // A panel 1,000 wide: W = 970, F = 690.
    const Case aCases[] = {
        {"Add Device Link", p.m_pcAddDeviceLinkButton, {30, 50, 150, 70}},
        {"Add Channel Link", p.m_pcAddChannelLinkButton, {30, 80, 150, 100}},
        {"Delete Link", p.m_pcDeleteLinkButton, {30, 110, 150, 130}},
        {"link list", p.m_pcLinkList, {30, 160, 165, 500}},
        {"Link All", p.m_apcFlagBoxes[0], {210, 70, 360, 85}},
        {"Link All Except", p.m_apcFlagBoxes[1], {210, 95, 360, 110}},
        {"Input Gains", p.m_apcFlagBoxes[2], {225, 120, 375, 135}},
        {"Matrix", p.m_apcFlagBoxes[8], {225, 270, 375, 285}},
        {"Output Gains", p.m_apcFlagBoxes[9], {390, 120, 540, 135}},
        {"Output DEQ", p.m_apcFlagBoxes[13], {390, 220, 540, 235}},
        {"devices in link", p.m_pcDevicesInLink, {210, 320, 555, 485}},
        {"channels in link", p.m_pcChannelsInLink, {210, 320, 555, 485}},
        {"available devices", p.m_pcAvailableDevices, {625, 320, 970, 485}},
        {"available channels", p.m_pcAvailableChannels, {625, 320, 970, 485}},
        {"<< device", p.m_pcAddDeviceButton, {575, 362, 605, 392}},
        {">> device", p.m_pcRemoveDeviceButton, {575, 412, 605, 442}},
        {"<< channel", p.m_pcAddChannelButton, {575, 362, 605, 392}},
        {">> channel", p.m_pcRemoveChannelButton, {575, 412, 605, 442}},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(c.pControl->cGetControlRect(), c.cExpected) << c.pchName;
    for (size_t i = 0; i < CLinkingPanel::FLAG_BOX_COUNT; ++i)
        EXPECT_EQ(m_pcPanel->m_apcFlagBoxes[i]->m_strCaption.sGetString(),
                  CLinkingPanel::pchGetFlagCaption(i));
    // A panel too narrow for the lists: their spans are swapped into positive ones.
    m_pcPanel->vResize(CXPRect{0, 0, 200, 520});
    const CXPRect r = p.m_pcDevicesInLink->cGetControlRect();
    EXPECT_LE(r.left, r.right);
    // Without a link no member list or arrow is shown.
    EXPECT_FALSE(p.m_pcDevicesInLink->bIsVisible());
    EXPECT_FALSE(p.m_pcAddChannelButton->bIsVisible());
}

TEST_F(LinkingPanelTest, ButtonsAddSelectAndDeleteLinksAndTheBoxesSetTheFlags)
{
    vClick(m_pcPanel->m_pcAddDeviceLinkButton);
    vClick(m_pcPanel->m_pcAddChannelLinkButton);
    ASSERT_EQ(m_pcCore->m_vecLinks.size(), 2u);
    EXPECT_EQ(vecRows(m_pcPanel->m_pcLinkList),
              (std::vector<std::string>{"Device Link 1", "Channel Link 2"}));
    EXPECT_EQ(pcLink(0)->m_ulFlags, 0x0001u);
    // The first link was refreshed into the panel: the device lists are shown.
    EXPECT_TRUE(m_pcPanel->m_pcDevicesInLink->bIsVisible());
    EXPECT_FALSE(m_pcPanel->m_pcChannelsInLink->bIsVisible());

    // A press on the second row selects it through the core; the channel lists take over.
    vSelectRow(m_pcPanel->m_pcLinkList, 1);
    EXPECT_EQ(m_pcCore->m_ulSelectedLink, 1u);
    EXPECT_EQ(m_pcPanel->m_pcLinkList->m_nSelectedRow, 1);
    EXPECT_FALSE(m_pcPanel->m_pcDevicesInLink->bIsVisible());
    EXPECT_TRUE(m_pcPanel->m_pcChannelsInLink->bIsVisible());
    EXPECT_TRUE(m_pcPanel->m_pcRemoveChannelButton->bIsVisible());

    // On the device link, "Link All Except" replaces "Link All"; a part box sets and clears its bit
    // alone (the core enables the part boxes only under "Link All Except").
    vSelectRow(m_pcPanel->m_pcLinkList, 0);
    struct Case
    {
        size_t nBox;
        uint32_t ulFlags;
    };
    const Case aCases[] = {{1, 0x0002}, {3, 0x0022}, {13, 0x1022}, {3, 0x1002}, {0, 0x1001}};
    for (const Case& c : aCases)
    {
        vTick(c.nBox);
        EXPECT_EQ(pcLink(0)->m_ulFlags, c.ulFlags) << CLinkingPanel::pchGetFlagCaption(c.nBox);
    }
    EXPECT_EQ(pcLink(1)->m_ulFlags, 0x0001u);

    // A press below the last row selects nothing and keeps the selection; it still captures.
    std::vector<CXPRect> v;
    m_pcPanel->vOnMouse(MOUSE_LEFT_DOWN, CXPPoint{60, 450}, 0, v, 0);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, m_pcPanel->m_pcLinkList);
    m_pcPanel->vOnMouse(MOUSE_LEFT_UP, CXPPoint{60, 450}, 0, v, 0);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_EQ(m_pcCore->m_ulSelectedLink, 0u);

    // Deleting both: the last deletion hides every member list and arrow.
    vClick(m_pcPanel->m_pcDeleteLinkButton);
    vClick(m_pcPanel->m_pcDeleteLinkButton);
    EXPECT_TRUE(m_pcCore->m_vecLinks.empty());
    for (CBaseControl* p : std::initializer_list<CBaseControl*>{
             m_pcPanel->m_pcDevicesInLink, m_pcPanel->m_pcAvailableDevices, m_pcPanel->m_pcAddDeviceButton,
             m_pcPanel->m_pcRemoveDeviceButton, m_pcPanel->m_pcChannelsInLink,
             m_pcPanel->m_pcAvailableChannels, m_pcPanel->m_pcAddChannelButton,
             m_pcPanel->m_pcRemoveChannelButton})
        EXPECT_FALSE(p->bIsVisible());
}

TEST_F(LinkingPanelTest, JoiningDevicesTakeTheFirstMembersSettingsAfterTheQuestion)
{
    CLinkableDevice* a = pcAdd(1, "Stage Left");
    CLinkableDevice* b = pcAdd(2, "Stage Right");
    CLinkableDevice* c = pcAdd(3, "Fill");
    pcAdd(4, "Amp Rack", 8);     // RZ8: never offered
    pcAdd(5, "Wall Remote", 4);  // wall remote: never offered
    pcAdd(6, "Other Family", 2); // offered until the link's family is fixed
    vClick(m_pcPanel->m_pcAddDeviceLinkButton);
    CLinkingPanel& p = *m_pcPanel;
    EXPECT_EQ(vecRows(p.m_pcAvailableDevices),
              (std::vector<std::string>{"Stage Left", "Stage Right", "Fill", "Other Family"}));

    // The first member needs no question and copies nothing.
    vSelectRow(p.m_pcAvailableDevices, 0);
    vClick(p.m_pcAddDeviceButton);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
    EXPECT_EQ(vecRows(p.m_pcDevicesInLink), (std::vector<std::string>{"Stage Left"}));
    EXPECT_EQ(vecRows(p.m_pcAvailableDevices), (std::vector<std::string>{"Stage Right", "Fill"}));

    // The second asks, naming the first device and then itself; Cancel changes nothing.
    vTick(1); // Link All Except
    vTick(3); // Input Delays
    m_cPlatform.vQueueAlertAnswers({1, 0});
    vSelectRow(p.m_pcAvailableDevices, 0);
    vClick(p.m_pcAddDeviceButton);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].strText,
              "This will copy current settings from Stage Left to Stage Right");
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].vecButtons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_TRUE(b->m_vecDeviceCopies.empty());
    EXPECT_EQ(pcLink(0)->m_vecMembers.size(), 1u);
    // OK: the copy carries the link's flags, then the device joins.
    vClick(p.m_pcAddDeviceButton);
    ASSERT_EQ(b->m_vecDeviceCopies.size(), 1u);
    EXPECT_EQ(b->m_vecDeviceCopies[0], (std::pair<CDevice*, uint32_t>{a, 0x0022}));
    EXPECT_EQ(vecRows(p.m_pcDevicesInLink), (std::vector<std::string>{"Stage Left", "Stage Right"}));

    // A locked device is refused with the message and nothing changes.
    c->m_bLocked = true;
    vSelectRow(p.m_pcAvailableDevices, 0);
    vClick(p.m_pcAddDeviceButton);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 3u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[2].strText,
              "Cannot add a locked device to a link - unlock the device first");
    EXPECT_TRUE(c->m_vecDeviceCopies.empty());
    EXPECT_EQ(pcLink(0)->m_vecMembers.size(), 2u);

    // A device in any device link is offered to no other device link.
    vClick(m_pcPanel->m_pcAddDeviceLinkButton);
    vRequest(CORE_METHOD_SELECT_LINK, 1);
    EXPECT_EQ(vecRows(p.m_pcAvailableDevices), (std::vector<std::string>{"Fill", "Other Family"}));

    // Removing the selected member copies nothing back.
    vRequest(CORE_METHOD_SELECT_LINK, 0);
    vSelectRow(p.m_pcDevicesInLink, 1);
    vClick(p.m_pcRemoveDeviceButton);
    EXPECT_EQ(vecRows(p.m_pcDevicesInLink), (std::vector<std::string>{"Stage Left"}));
    EXPECT_EQ(b->m_vecDeviceCopies.size(), 1u);
}

TEST_F(LinkingPanelTest, ChannelLinksOfferOnlyChannelsOfTheFirstMembersSide)
{
    CLinkableDevice* a = pcAdd(1, "A", 1, 2, 2);
    CLinkableDevice* b = pcAdd(2, "B", 1, 2, 2);
    pcAdd(3, "C", 2, 1, 1);
    vClick(m_pcPanel->m_pcAddChannelLinkButton);
    vClick(m_pcPanel->m_pcAddChannelLinkButton);
    CLinkingPanel& p = *m_pcPanel;
    EXPECT_EQ(vecRows(p.m_pcAvailableChannels).size(), 10u);

    struct Case
    {
        const char* pchName;
        uint32_t ulLink;
        uint32_t ulFirstRow; // the available row that becomes the first member
        std::vector<std::string> vecAfter;
    };
    const Case aCases[] = {
        // First member A input 1: inputs of family 1 only.
        {"input link", 0, 1, {"A - Ch 0", "B - Ch 0", "B - Ch 1"}},
        // First member A output 3: outputs of family 1 only, A's channel 1 taken by the first link.
        {"output link", 1, 2, {"A - Ch 2", "B - Ch 2", "B - Ch 3"}},
    };
    for (const Case& c : aCases)
    {
        vRequest(CORE_METHOD_SELECT_LINK, c.ulLink);
        vSelectRow(p.m_pcAvailableChannels, c.ulFirstRow);
        vClick(p.m_pcAddChannelButton);
        EXPECT_EQ(vecRows(p.m_pcAvailableChannels), c.vecAfter) << c.pchName;
    }
    EXPECT_EQ(vecRows(p.m_pcChannelsInLink), (std::vector<std::string>{"A - Ch 3"}));

    // Joining the output link: B's channel 2 takes A's channel 3 with the link's flags.
    m_cPlatform.vQueueAlertAnswers({0});
    vSelectRow(p.m_pcAvailableChannels, 1);
    vClick(p.m_pcAddChannelButton);
    ASSERT_EQ(b->m_vecChannelCopies.size(), 1u);
    EXPECT_EQ(b->m_vecChannelCopies[0],
              (std::tuple<CDevice*, uint32_t, uint32_t, uint32_t>{a, 3, 2, 0x0001}));
    EXPECT_EQ(pcLink(1)->m_vecMembers.back().ulChIdx, 2);
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].strText, "This will copy current settings from A to B");
}

// A unit's information reply sets its name on a comms thread under the core's lock and its link's:
// the question naming the two devices copies each name under its own device's locks and is asked
// after, so a reply in progress is waited for instead of naming a device by half a name.
TEST_F(LinkingPanelTest, TheCopyQuestionReadsEachNameUnderItsDevicesLocks)
{
    CLinkableDevice* a = pcAdd(1, "Stage Left");
    CLinkableDevice* b = pcAdd(2, "Stage Right");
    vClick(m_pcPanel->m_pcAddDeviceLinkButton);
    CLinkingPanel& p = *m_pcPanel;
    vSelectRow(p.m_pcAvailableDevices, 0);
    vClick(p.m_pcAddDeviceButton); // the first member: no question
    ASSERT_TRUE(m_cPlatform.vecAlerts().empty());
    const std::pair<const char*, CLinkableDevice*> aDevices[] = {{"the first member's", a},
                                                                 {"the joining device's", b}};
    for (const auto& [pszDevice, pcDevice] : aDevices)
    {
        SCOPED_TRACE(pszDevice);
        m_cPlatform.vQueueAlertAnswers({1}); // Cancel
        vSelectRow(p.m_pcAvailableDevices, 0);
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        const CLockWaitResult r = cRunWhileLockHeld(pcDevice->m_cCommsMutex, [&p] { p.vAddDeviceToLink(); });
        EXPECT_FALSE(r.bDoneWhileHeld) << "asked while a reply held the link's lock";
        EXPECT_TRUE(r.bDoneAfter);
        ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
                  "This will copy current settings from Stage Left to Stage Right");
    }
    EXPECT_TRUE(b->m_vecDeviceCopies.empty());
    EXPECT_EQ(pcLink(0)->m_vecMembers.size(), 1u);
}

// A family whose outputs start at a fixed channel whatever the model's input count (its smaller
// models leave unused input channels before them): the outputs are offered at their own channels,
// never the unused ones.
TEST_F(LinkingPanelTest, OutputsNumberedFromAFixedChannelAreOfferedAtTheirOwnChannels)
{
    constexpr uint32_t FAMILY = 5;
    struct SRestore
    {
        DeviceFamilyTraits cWas = CDeviceFamilyRegistry::cGetTraits(FAMILY);
        ~SRestore() { CDeviceFamilyRegistry::vRegisterFamily(FAMILY, cWas); }
    } cRestore;
    DeviceFamilyTraits cTraits = cRestore.cWas;
    cTraits.ulFirstOutputChannel = 4;
    CDeviceFamilyRegistry::vRegisterFamily(FAMILY, cTraits);
    pcAdd(1, "Small", FAMILY, 2, 2);
    pcAdd(2, "Large", FAMILY, 4, 2);
    vClick(m_pcPanel->m_pcAddChannelLinkButton);
    CLinkingPanel& p = *m_pcPanel;
    EXPECT_EQ(vecRows(p.m_pcAvailableChannels),
              (std::vector<std::string>{"Small - Ch 0", "Small - Ch 1", "Small - Ch 4", "Small - Ch 5",
                                        "Large - Ch 0", "Large - Ch 1", "Large - Ch 2", "Large - Ch 3",
                                        "Large - Ch 4", "Large - Ch 5"}));
    // The small model's first output as the first member: only outputs are offered after it.
    vSelectRow(p.m_pcAvailableChannels, 2);
    vClick(p.m_pcAddChannelButton);
    EXPECT_EQ(vecRows(p.m_pcChannelsInLink), (std::vector<std::string>{"Small - Ch 4"}));
    EXPECT_EQ(vecRows(p.m_pcAvailableChannels),
              (std::vector<std::string>{"Small - Ch 5", "Large - Ch 4", "Large - Ch 5"}));
}

TEST_F(LinkingPanelTest, AMemberWhoseDeviceHasGoneIsSkippedAndBlocksNewMembers)
{
    pcAdd(1, "A");
    CLinkableDevice* b = pcAdd(2, "B");
    CLinkableDevice* c = pcAdd(3, "C");
    vClick(m_pcPanel->m_pcAddDeviceLinkButton);
    // Members: a device no longer in the system (the first), then B and C.
    pcLink(0)->vAddMember(ParamRef{99, 0, 0, 0, 0, 0});
    pcLink(0)->vAddMember(ParamRef{2, 0, 0, 0, 0, 0});
    pcLink(0)->vAddMember(ParamRef{3, 0, 0, 0, 0, 0});
    m_pcPanel->vRefresh();
    CLinkingPanel& p = *m_pcPanel;
    EXPECT_EQ(vecRows(p.m_pcDevicesInLink), (std::vector<std::string>{"B", "C"}));
    // No copy source: A is not offered and, forced, adds nothing.
    EXPECT_TRUE(vecRows(p.m_pcAvailableDevices).empty());
    p.m_pcAvailableDevices->vAddDevice(m_pcCore->m_vecDevices[0]);
    p.m_pcAvailableDevices->m_nSelectedRow = 0;
    p.vAddDeviceToLink();
    EXPECT_EQ(pcLink(0)->m_vecMembers.size(), 3u);
    // Removing row 1 removes C (member 2), not B.
    vSelectRow(p.m_pcDevicesInLink, 1);
    vClick(p.m_pcRemoveDeviceButton);
    ASSERT_EQ(pcLink(0)->m_vecMembers.size(), 2u);
    EXPECT_EQ(pcLink(0)->m_vecMembers[1].ulDeviceId, 2);
    EXPECT_TRUE(b->m_vecDeviceCopies.empty());
    EXPECT_TRUE(c->m_vecDeviceCopies.empty());

    // B deleted from the system while the member list still names it: painting refreshes first.
    ASSERT_EQ(p.m_pcDevicesInLink->m_vecDevices, (std::vector<CDevice*>{b}));
    m_pcCore->m_vecDevices.erase(std::find(m_pcCore->m_vecDevices.begin(), m_pcCore->m_vecDevices.end(), b));
    delete b;
    cRenderPanel(p, 1000, 520);
    EXPECT_TRUE(p.m_pcDevicesInLink->m_vecDevices.empty());
}

TEST_F(LinkingPanelTest, DoubleClickRenamesTheCoresSelectedLinkInPlace)
{
    vHost();
    vClick(m_pcPanel->m_pcAddDeviceLinkButton);
    vClick(m_pcPanel->m_pcAddDeviceLinkButton);
    vRequest(CORE_METHOD_SELECT_LINK, 1);
    CLinkListControl* l = m_pcPanel->m_pcLinkList;
    const CXPRect rRow = l->cCalcRowRect(1);

    struct Case
    {
        const char* pchName;
        std::string strStored;
        const char* pchTyped; // null: Escape
        std::string strField;
        std::string strAfter;
    };
    const Case aCases[] = {
        {"rename", "Device Link 2", "Mains", "Device Link 2", "Mains"},
        {"escape keeps the name", "Mains", nullptr, "Mains", "Mains"},
        {"invalid UTF-8 is cut", std::string("Front\xC3", 6), "Front", "Front", "Front"},
        {"empty name stored", "Subs", "", "Subs", ""},
    };
    for (const Case& c : aCases)
    {
        pcLink(1)->m_strName = CXPString(c.strStored);
        m_cPlatform.vClearMessages();
        // Far below the rows: the field still opens over the selected link's row.
        std::vector<CXPRect> v;
        l->vOnMouse(MOUSE_DOUBLE_CLICK, CXPPoint{60, 480}, 0, v, 0);
        CInPlaceTextField* f = pcOpenField();
        ASSERT_NE(f, nullptr) << c.pchName;
        EXPECT_EQ(f->strGetText(), c.strField) << c.pchName;
        EXPECT_EQ(f->geometry(),
                  QRect(rRow.left - 1, rRow.top - 1, rRow.right - rRow.left + 2, rRow.bottom - rRow.top + 2))
            << c.pchName;
        f->selectAll();
        if (c.pchTyped)
        {
            if (*c.pchTyped)
                QTest::keyClicks(f, c.pchTyped);
            else
                QTest::keyClick(f, Qt::Key_Backspace);
            QTest::keyClick(f, Qt::Key_Return);
        }
        else
            QTest::keyClick(f, Qt::Key_Escape);
        vSettle();
        EXPECT_EQ(pcOpenField(), nullptr) << c.pchName;
        EXPECT_EQ(pcLink(1)->m_strName.sGetString(), c.strAfter) << c.pchName;
        EXPECT_EQ(pcLink(0)->m_strName.sGetString(), "Device Link 1") << c.pchName;
        if (c.pchTyped)
        {
            EXPECT_FALSE(m_cPlatform.vecMessages(UIMSG_REDRAW_MAIN_VIEW).empty()) << c.pchName;
        }
    }

    // With no link selected a rename changes nothing but still redraws the main view.
    vRequest(CORE_METHOD_DELETE_LINK);
    vRequest(CORE_METHOD_DELETE_LINK);
    vRequest(CORE_METHOD_SELECT_LINK, 0);
    vClick(m_pcPanel->m_pcDeleteLinkButton);
    ASSERT_TRUE(m_pcCore->m_vecLinks.empty());
    m_cPlatform.vClearMessages();
    l->vSetSelectedLinkName(CXPString("Ghost"));
    EXPECT_TRUE(m_pcCore->m_vecLinks.empty());
    EXPECT_FALSE(m_cPlatform.vecMessages(UIMSG_REDRAW_MAIN_VIEW).empty());
}

// A press in the list leaves the rename field open: the typed name stays the renamed link's, whether
// the user then presses Return with another link selected or double-clicks another link.
TEST_F(LinkingPanelTest, ATypedNameGoesToTheLinkWhoseRenameBegan)
{
    vHost();
    for (int i = 0; i < 3; ++i)
        vClick(m_pcPanel->m_pcAddDeviceLinkButton);
    CLinkListControl* l = m_pcPanel->m_pcLinkList;
    const auto fnMouse = [&](int32_t nType, uint32_t ulRow)
    {
        const CXPRect r = l->cCalcRowRect(ulRow);
        std::vector<CXPRect> v;
        l->vOnMouse(nType, CXPPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, 0, v, 0);
    };
    const auto fnClick = [&](uint32_t ulRow)
    {
        fnMouse(MOUSE_LEFT_DOWN, ulRow);
        fnMouse(MOUSE_LEFT_UP, ulRow);
    };
    const auto fnType = [&](const char* pchText)
    {
        CInPlaceTextField* f = pcOpenField();
        ASSERT_NE(f, nullptr);
        f->selectAll();
        QTest::keyClicks(f, pchText);
    };

    fnClick(0);
    fnMouse(MOUSE_DOUBLE_CLICK, 0);
    fnType("Mains");
    fnClick(2);
    ASSERT_NE(pcOpenField(), nullptr);
    QTest::keyClick(pcOpenField(), Qt::Key_Return);
    vSettle();
    EXPECT_EQ(pcLink(0)->m_strName.sGetString(), "Mains");
    EXPECT_EQ(pcLink(2)->m_strName.sGetString(), "Device Link 3");

    fnClick(1);
    fnMouse(MOUSE_DOUBLE_CLICK, 1);
    fnType("Fills");
    fnClick(2);
    fnMouse(MOUSE_DOUBLE_CLICK, 2);
    vSettle();
    EXPECT_EQ(pcLink(1)->m_strName.sGetString(), "Fills");
    EXPECT_EQ(pcLink(2)->m_strName.sGetString(), "Device Link 3");
    fnType("Delays");
    QTest::keyClick(pcOpenField(), Qt::Key_Return);
    vSettle();
    EXPECT_EQ(pcLink(2)->m_strName.sGetString(), "Delays");
    EXPECT_EQ(pcLink(1)->m_strName.sGetString(), "Fills");
}

// A press on the renamed link ends its field; a double click on it that comes before that field's
// commit opens the new field after it, with the name just typed. It showed the old name, and
// committing it undid the rename.
TEST_F(LinkingPanelTest, ARenameBehindAnEndedFieldShowsTheNameItCommitted)
{
    vHost();
    for (int i = 0; i < 2; ++i)
        vClick(m_pcPanel->m_pcAddDeviceLinkButton);
    CLinkListControl* l = m_pcPanel->m_pcLinkList;
    const CXPRect r = l->cCalcRowRect(0);
    const CXPPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const auto fnMouse = [&](int32_t nType)
    {
        std::vector<CXPRect> v;
        l->vOnMouse(nType, p, 0, v, 0);
    };
    vSelectRow(l, 0);
    fnMouse(MOUSE_DOUBLE_CLICK);
    ASSERT_NE(pcOpenField(), nullptr);
    pcOpenField()->selectAll();
    QTest::keyClicks(pcOpenField(), "Mains");
    fnMouse(MOUSE_LEFT_DOWN);
    fnMouse(MOUSE_LEFT_UP);
    fnMouse(MOUSE_DOUBLE_CLICK);
    vSettle();
    EXPECT_EQ(pcLink(0)->m_strName.sGetString(), "Mains");
    ASSERT_EQ(m_pcView->findChildren<CInPlaceTextField*>().size(), 1);
    EXPECT_EQ(pcOpenField()->strGetText(), "Mains");
    QTest::keyClick(pcOpenField(), Qt::Key_Return);
    vSettle();
    EXPECT_EQ(pcLink(0)->m_strName.sGetString(), "Mains");
    EXPECT_EQ(pcLink(1)->m_strName.sGetString(), "Device Link 2");
}

// The panel's buttons leave an open rename field open: the typed name goes to its own link wherever
// it stands after links were deleted, and nowhere once that link has gone (a link added since keeps
// its own name).
TEST_F(LinkingPanelTest, ATypedNameFollowsItsLinkAndIsDroppedWhenTheLinkIsDeleted)
{
    vHost();
    for (int i = 0; i < 3; ++i)
        vClick(m_pcPanel->m_pcAddDeviceLinkButton);
    CLinkListControl* l = m_pcPanel->m_pcLinkList;
    const auto fnRename = [&](uint32_t ulRow, const char* pchText)
    {
        vSelectRow(l, ulRow);
        const CXPRect r = l->cCalcRowRect(ulRow);
        std::vector<CXPRect> v;
        l->vOnMouse(MOUSE_DOUBLE_CLICK, CXPPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, 0, v, 0);
        CInPlaceTextField* f = pcOpenField();
        EXPECT_NE(f, nullptr);
        if (f)
        {
            f->selectAll();
            QTest::keyClicks(f, pchText);
        }
        return f;
    };
    const auto fnReturn = [&](CInPlaceTextField* f)
    {
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, Qt::Key_Return);
        vSettle();
    };

    // Link 3 renamed after link 1 was deleted: it is the second link now.
    CInPlaceTextField* f = fnRename(2, "Delays");
    vRequest(CORE_METHOD_SELECT_LINK, 0);
    vClick(m_pcPanel->m_pcDeleteLinkButton);
    ASSERT_EQ(m_pcCore->m_vecLinks.size(), 2u);
    ASSERT_NE(pcOpenField(), nullptr) << "the button leaves the field open";
    fnReturn(f);
    EXPECT_EQ(pcLink(0)->m_strName.sGetString(), "Device Link 2");
    EXPECT_EQ(pcLink(1)->m_strName.sGetString(), "Delays");

    // The renamed link deleted, and a link added in its place.
    f = fnRename(1, "Fills");
    vClick(m_pcPanel->m_pcDeleteLinkButton);
    vClick(m_pcPanel->m_pcAddDeviceLinkButton);
    ASSERT_EQ(m_pcCore->m_vecLinks.size(), 2u);
    const std::string strAdded = pcLink(1)->m_strName.sGetString();
    fnReturn(f);
    EXPECT_EQ(pcLink(0)->m_strName.sGetString(), "Device Link 2");
    EXPECT_EQ(pcLink(1)->m_strName.sGetString(), strAdded);
}

TEST_F(LinkingPanelTest, Gallery)
{
    pcAdd(1, "Stage Left");
    pcAdd(2, "Stage Right");
    pcAdd(3, "Delay Tower");
    vClick(m_pcPanel->m_pcAddDeviceLinkButton);
    vClick(m_pcPanel->m_pcAddChannelLinkButton);
    vRequest(CORE_METHOD_SELECT_LINK, 0);
    vSelectRow(m_pcPanel->m_pcAvailableDevices, 0);
    vClick(m_pcPanel->m_pcAddDeviceButton);
    m_pcPanel->vResize(CXPRect{0, 0, 1000, 520});
    const QImage img = cRenderPanel(*m_pcPanel, 1000, 520);
    vSaveToGallery("linking_panel", img);
    // The selected link's row in the highlight colour; the frame's white line.
    const CXPRect r = m_pcPanel->m_pcLinkList->cCalcRowRect(0);
    EXPECT_TRUE(bColourNear(img, r.left + 20, (r.top + r.bottom) / 2 + 3, QColor(0, 0x9C, 0xBE), 40));
    EXPECT_TRUE(bColourNear(img, 600, 25, QColor(200, 200, 200), 60));
}

} // namespace
