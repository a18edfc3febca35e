// The module channel assignment window over any device: the pop-ups' entries by the device's output
// count, the first choice filling the rows after it, a chosen channel offered in no other row, a
// module the device can never take said so with OK off, and which ends of the window reach the
// device (a device gone while the window was open is not called).

#include "DialogTestSupport.h"

#include "core/Core.h"
#include "support/TestFamilyDevice.h"
#include "ui/dialogs/ModuleChannelAssignWindowController.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace
{

using Assignment = std::array<int32_t, 6>;

// A device with a chosen number of outputs that records the module loads asked of it.
class CAssignTargetDevice : public CTestFamilyDevice
{
public:
    CAssignTargetDevice(CCore* pCore, int32_t lId, uint32_t ulOutputs)
        : CTestFamilyDevice(pCore, 201, lId, CXPString("Target"), 0), m_ulOutputs(ulOutputs)
    {
    }
    uint32_t ulGetNumOutputs() override { return m_ulOutputs; }
    bool bConfirmModuleLoad(const int32_t alAssignment[6]) override
    {
        m_vecConfirmed.push_back(aOf(alAssignment));
        return m_bConfirm;
    }
    bool bLoadModule(uint8_t* pchData, uint32_t ulSize, const int32_t alAssignment[6], bool, bool,
                     bool bUnlocked) override
    {
        m_vecLoaded.push_back(aOf(alAssignment));
        m_vecSizes.push_back(ulSize);
        m_bUnlocked = bUnlocked;
        delete[] pchData;
        return true;
    }
    static Assignment aOf(const int32_t al[6])
    {
        Assignment a{};
        std::copy(al, al + 6, a.begin());
        return a;
    }
    uint32_t m_ulOutputs;
    bool m_bConfirm = true;
    bool m_bUnlocked = false;
    std::vector<Assignment> m_vecConfirmed, m_vecLoaded;
    std::vector<uint32_t> m_vecSizes;
};

CModuleInfo cAssignModule(int32_t lWays)
{
    CModuleInfo c;
    c.m_strName = "Test module";
    c.m_ulNumWays = lWays;
    for (size_t k = 0; k < c.m_strWayNames.size(); ++k)
        c.m_strWayNames[k] = "Way " + std::to_string(k + 1);
    return c;
}

class ModuleChannelAssignWindowTest : public CDialogWindowTest
{
protected:
    CAssignTargetDevice* pcAdd(uint32_t ulOutputs)
    {
        auto* p = new CAssignTargetDevice(&m_cCore, m_lNextId++, ulOutputs);
        m_cCore.vAddDevice(p, 0, false);
        return p;
    }
    std::unique_ptr<ModuleChannelAssignWindowController> pcWindow(CDevice& d, int32_t lWays)
    {
        static const uint8_t kData[] = {1, 2, 3, 4};
        return std::make_unique<ModuleChannelAssignWindowController>(d, kData, uint32_t(sizeof kData),
                                                                     cAssignModule(lWays), true);
    }
    static QStringList texts(QComboBox* pc)
    {
        QStringList l;
        for (int i = 0; i < pc->count(); ++i)
            l << pc->itemText(i);
        return l;
    }
    CCore m_cCore;
    int32_t m_lNextId = 30;
};

} // namespace

TEST_F(ModuleChannelAssignWindowTest, TheFirstChoiceFillsTheRowsAfterItOnce)
{
    const struct
    {
        const char* pchName;
        int32_t lWays;
        uint32_t ulOutputs;
        std::vector<std::pair<size_t, int32_t>> vecChoices; // (row, channel) as the user picks them
        Assignment aAfter;
    } cases[] = {
        {"Channel 2 in the first of three rows", 3, 8, {{0, 1}}, {1, 2, 3, -1, -1, -1}},
        {"from every assigned row", 4, 8, {{0, 2}}, {2, 3, 4, 5, -1, -1}},
        {"the last channel first", 2, 8, {{0, 7}}, {7, -1, -1, -1, -1, -1}},
        {"a one-channel module", 1, 8, {{0, 5}}, {5, -1, -1, -1, -1, -1}},
        {"a later change fills nothing", 3, 8, {{1, 0}, {0, 4}}, {4, 0, 1, -1, -1, -1}},
        {"past the end of four outputs", 4, 4, {{0, 2}}, {2, 3, -1, -1, -1, -1}},
    };
    for (const auto& c : cases)
    {
        CAssignTargetDevice* pcDevice = pcAdd(c.ulOutputs);
        auto w = pcWindow(*pcDevice, c.lWays);
        for (const auto& [k, l] : c.vecChoices)
            w->vChoose(k, l);
        EXPECT_EQ(w->_channelSelections, c.aAfter) << c.pchName;
        EXPECT_EQ(w->_bRipple, c.lWays == 1) << c.pchName;
        for (size_t k = 0; k < 6; ++k)
        {
            EXPECT_EQ(w->channelCombo(k)->currentData().toInt(), c.aAfter[k]) << c.pchName << ", row " << k;
            // The rows' outlets by their names.
            const QString n = QString::number(k + 1);
            EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("ChannelAssign") + n), w->channelCombo(k));
            EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("ChannelLabel") + n), w->channelLabel(k));
        }
    }
}

TEST_F(ModuleChannelAssignWindowTest, AChosenChannelIsOfferedInNoOtherRowUntilGivenBack)
{
    auto w = pcWindow(*pcAdd(8), 3);
    EXPECT_EQ(texts(w->channelCombo(0)).first(), QStringLiteral("Unassigned"));
    EXPECT_EQ(texts(w->channelCombo(0)).last(), QStringLiteral("Channel 8"));
    EXPECT_EQ(w->channelLabel(2)->text(), QStringLiteral("Way 3"));
    for (size_t k = 3; k < 6; ++k)
        EXPECT_TRUE(w->channelCombo(k)->isHidden() && w->channelLabel(k)->isHidden()) << k;

    w->vChoose(1, 5); // rows: -1, 5, 6 (the ripple fills after assigned rows only)
    EXPECT_EQ(w->_channelSelections, (Assignment{-1, 5, 6, -1, -1, -1}));
    for (size_t k : {0u, 2u, 3u, 5u})
        EXPECT_FALSE(texts(w->channelCombo(k)).contains(QStringLiteral("Channel 6"))) << k;
    EXPECT_TRUE(texts(w->channelCombo(1)).contains(QStringLiteral("Channel 6")));
    EXPECT_FALSE(w->okButton()->isEnabled());
    w->vChoose(1, -1);
    for (size_t k = 0; k < 6; ++k)
    {
        EXPECT_TRUE(texts(w->channelCombo(k)).contains(QStringLiteral("Channel 6"))) << k;
        EXPECT_EQ(w->channelCombo(k)->count(), k == 2 ? 9 : 8) << k; // Channel 7 stays with row 3
    }
}

TEST_F(ModuleChannelAssignWindowTest, AModuleTheDeviceCanNeverTakeIsSaidSoAndOKStaysOff)
{
    const struct
    {
        const char* pchName;
        int32_t lWays;
        uint32_t ulOutputs;
        bool bFile;
        int nEntries; // channel entries in each pop-up
    } cases[] = {
        {"six channels on four outputs", 6, 4, false, 4},
        {"an output count without a list", 2, 6, false, 0},
        {"no channel at all", 0, 8, false, 8},
        {"a module file for a device that takes data only", 2, 8, true, 8},
    };
    for (const auto& c : cases)
    {
        CAssignTargetDevice* pcDevice = pcAdd(c.ulOutputs);
        std::unique_ptr<ModuleChannelAssignWindowController> w =
            c.bFile ? std::make_unique<ModuleChannelAssignWindowController>(
                          *pcDevice, std::wstring(L"/tmp/x.mod"), cAssignModule(c.lWays), true)
                    : pcWindow(*pcDevice, c.lWays);
        EXPECT_EQ(w->channelCombo(0)->count(), 1 + c.nEntries) << c.pchName;
        EXPECT_FALSE(w->bCanBeFinished()) << c.pchName;
        EXPECT_FALSE(w->messageLabel()->isHidden()) << c.pchName;
        EXPECT_FALSE(w->messageLabel()->text().isEmpty()) << c.pchName;
        // Whatever is chosen, OK stays off and reaches nothing.
        for (size_t k = 0; k < 6; ++k)
            w->vChoose(k, int32_t(k));
        EXPECT_FALSE(w->okButton()->isEnabled()) << c.pchName;
        w->okPressed();
        EXPECT_TRUE(pcDevice->m_vecConfirmed.empty()) << c.pchName;
        EXPECT_EQ(w->result(), 0) << c.pchName;
    }
    // A module that fits: no message.
    auto w = pcWindow(*pcAdd(4), 4);
    EXPECT_TRUE(w->bCanBeFinished());
    EXPECT_TRUE(w->messageLabel()->isHidden());
}

TEST_F(ModuleChannelAssignWindowTest, OnlyAConfirmedOKLoadsAndOnlyIntoADeviceStillThere)
{
    // The device's No keeps the window open; its Yes loads with the hidden rows unassigned.
    CAssignTargetDevice* pcDevice = pcAdd(8);
    auto w = pcWindow(*pcDevice, 2);
    w->vChoose(0, 6);
    pcDevice->m_bConfirm = false;
    w->okButton()->click();
    EXPECT_EQ(pcDevice->m_vecConfirmed.size(), 1u);
    EXPECT_TRUE(pcDevice->m_vecLoaded.empty());
    EXPECT_NE(w->_moduleInfo, nullptr);
    pcDevice->m_bConfirm = true;
    w->okButton()->click();
    ASSERT_EQ(pcDevice->m_vecLoaded.size(), 1u);
    EXPECT_EQ(pcDevice->m_vecLoaded[0], (Assignment{6, 7, -1, -1, -1, -1}));
    EXPECT_EQ(pcDevice->m_vecSizes[0], 4u);
    EXPECT_TRUE(pcDevice->m_bUnlocked);
    EXPECT_EQ(w->result(), 1);
    EXPECT_EQ(w->_moduleInfo, nullptr);

    // Cancel and closing load nothing and release the module.
    const std::function<void(ModuleChannelAssignWindowController&)> ends[] = {
        [](ModuleChannelAssignWindowController& v) { v.cancelButton()->click(); },
        [](ModuleChannelAssignWindowController& v) { v.close(); },
        [](ModuleChannelAssignWindowController& v) { v.reject(); },
    };
    for (const auto& fnEnd : ends)
    {
        CAssignTargetDevice* pcOther = pcAdd(8);
        auto v = pcWindow(*pcOther, 1);
        v->vChoose(0, 0);
        CDialogRunner::fnSetDialogDriver([&](QDialog&) { fnEnd(*v); });
        CDialogRunner::vRunSheet(*v);
        EXPECT_EQ(v->result(), 0);
        EXPECT_TRUE(pcOther->m_vecConfirmed.empty() && pcOther->m_vecLoaded.empty());
        EXPECT_EQ(v->_moduleInfo, nullptr);
    }

    // A device deleted while the window is open is not called: OK ends the window with 0.
    CAssignTargetDevice* pcGone = pcAdd(8);
    auto g = pcWindow(*pcGone, 1);
    g->vChoose(0, 2);
    m_cCore.vDeleteDevice(pcGone->m_ulDeviceId, false);
    // Without an undo record the caller frees it: a window still holding the pointer would fault here.
    delete pcGone;
    g->okButton()->click();
    EXPECT_EQ(g->result(), 0);
}

TEST_F(ModuleChannelAssignWindowTest, ChannelNamesShowTheirValidUtf8LeadingPart)
{
    CModuleInfo c = cAssignModule(3);
    c.m_strWayNames[0] = "Sub\xC3";           // cut inside a character
    c.m_strWayNames[1] = "Top \xC3\xA9t\xE9"; // valid, then Latin-1
    c.m_strWayNames[2] = "\xFF";
    CAssignTargetDevice* pcDevice = pcAdd(8);
    const uint8_t aData[] = {0};
    ModuleChannelAssignWindowController w(*pcDevice, aData, 1, c, false);
    EXPECT_EQ(w.channelLabel(0)->text(), QStringLiteral("Sub"));
    EXPECT_EQ(w.channelLabel(1)->text(), QString::fromUtf8("Top \xC3\xA9t"));
    EXPECT_EQ(w.channelLabel(2)->text(), QString());
}
