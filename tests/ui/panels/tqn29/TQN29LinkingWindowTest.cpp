// The TQN29 linking window: its 136 boxes by outlet and tag, the closure rule as a table of clicks
// (two groups joined, an output taken out, the diagonal changing nothing), rows greyed for outputs
// linked with a lower one, the reset, and what reaches the device: OK with changed masks only; Cancel
// and a window closed any other way keep the device's links (a closed window used to apply them).

#include "TQN29PanelTestSupport.h"

#include "support/DeviceTestBytes.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/tqn29/TQN29LinkingWindowController.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

using namespace tqn29panel;

namespace
{
using LinkW = TQN29LinkingWindowController;

class TQN29LinkingWindowTest : public TQN29PanelTest
{
protected:
    void TearDown() override
    {
        CDialogRunner::fnSetDialogDriver({});
        TQN29PanelTest::TearDown();
    }
    void vSetDeviceMasks(const std::array<uint32_t, 16>& a)
    {
        for (size_t k = 0; k < 16; ++k)
            m_pcDevice->m_sCurrentMemoryInfo.aulLinkMask[k] = a[k];
    }
    static std::array<uint32_t, 16> aAlone()
    {
        std::array<uint32_t, 16> a{};
        for (size_t k = 0; k < 16; ++k)
            a[k] = 1u << k;
        return a;
    }
    std::array<uint32_t, 16> aDeviceMasks() const
    {
        std::array<uint32_t, 16> a{};
        for (size_t k = 0; k < 16; ++k)
            a[k] = m_pcDevice->m_sCurrentMemoryInfo.aulLinkMask[k];
        return a;
    }
    // A click on box (r, c) counted from 1.
    static void vClickBox(LinkW& w, int32_t r, int32_t c) { w.pcBox(r, c)->click(); }
};
} // namespace

TEST_F(TQN29LinkingWindowTest, BoxesCarryTheirOutletsTagsAndOrder)
{
    vSetDeviceMasks(aAlone());
    LinkW w(m_pcDevice);
    ASSERT_EQ(w.outputLinks.size(), 136u);
    EXPECT_EQ(w.outputLinks[0]->objectName(), QStringLiteral("linkCheck1_1"));
    EXPECT_EQ(w.outputLinks[15]->objectName(), QStringLiteral("linkCheck1_16"));
    EXPECT_EQ(w.outputLinks[16]->objectName(), QStringLiteral("linkCheck2_2"));
    EXPECT_EQ(w.outputLinks[31]->objectName(), QStringLiteral("linkCheck3_3"));
    EXPECT_EQ(w.outputLinks[135]->objectName(), QStringLiteral("linkCheck16_16"));
    EXPECT_EQ(w.pcBox(3, 12)->property("tag").toInt(), 30312);
    EXPECT_EQ(w.pcBox(16, 16)->property("tag").toInt(), 31616);
    EXPECT_EQ(w.pcBox(4, 3), nullptr);
    for (int32_t k = 1; k <= 16; ++k)
        EXPECT_TRUE(w.pcBox(k, k)->isChecked()) << k;
}

TEST_F(TQN29LinkingWindowTest, ClicksJoinAndSeparateGroups)
{
    struct
    {
        const char* pszName;
        std::vector<std::pair<uint32_t, uint32_t>> vecStart; // output (from 0), mask
        std::vector<std::pair<int32_t, int32_t>> vecClicks;  // boxes from 1
        std::vector<std::pair<uint32_t, uint32_t>> vecWanted;
    } const aCases[] = {
        {"1 joins the group of 2 and 3", {{1, 0x6}, {2, 0x6}}, {{1, 2}}, {{0, 0x7}, {1, 0x7}, {2, 0x7}}},
        {"3 leaves the group of 1, 2, 3",
         {{0, 0x7}, {1, 0x7}, {2, 0x7}},
         {{1, 3}},
         {{0, 0x3}, {1, 0x3}, {2, 0x4}}},
        {"5 with 16, then with 9", {}, {{5, 16}, {5, 9}}, {{4, 0x8110}, {8, 0x8110}, {15, 0x8110}}},
        {"the diagonal changes nothing", {{0, 0x3}, {1, 0x3}}, {{1, 1}}, {{0, 0x3}, {1, 0x3}}},
        // A record from the unit or a file may leave an output's own bit out: such outputs could
        // not be linked at all (their joined mask stayed 0).
        {"outputs without their own bit are linked", {{0, 0}, {1, 0}}, {{1, 2}}, {{0, 0x3}, {1, 0x3}}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        auto a = aAlone();
        for (const auto& [o, m] : c.vecStart)
            a[o] = m;
        vSetDeviceMasks(a);
        LinkW w(m_pcDevice);
        for (const auto& [r, col] : c.vecClicks)
            vClickBox(w, r, col);
        for (const auto& [o, m] : c.vecWanted)
            EXPECT_EQ(w._ucLinking[o], m) << "output " << o + 1;
        // The diagonal box is ticked again by the refresh.
        EXPECT_TRUE(w.pcBox(1, 1)->isChecked());
    }
}

TEST_F(TQN29LinkingWindowTest, OnlyTheRowOfAGroupsLowestOutputIsEditable)
{
    auto a = aAlone();
    a[1] = a[3] = 0xA; // outputs 2 and 4
    vSetDeviceMasks(a);
    LinkW w(m_pcDevice);
    for (int32_t c = 4; c <= 16; ++c)
        EXPECT_FALSE(w.pcBox(4, c)->isEnabled()) << c;
    for (int32_t c = 2; c <= 16; ++c)
        EXPECT_TRUE(w.pcBox(2, c)->isEnabled()) << c;
    vClickBox(w, 5, 16);
    EXPECT_FALSE(w.pcBox(16, 16)->isEnabled());
}

TEST_F(TQN29LinkingWindowTest, OnlyOKWithChangedMasksReachesTheDevice)
{
    auto a = aAlone();
    a[0] = a[1] = 0x3;
    const auto fnOK = [](LinkW& w) { w.okButton()->click(); };
    struct
    {
        const char* pszName;
        std::function<void(LinkW&)> fnDrive;
        uint32_t ulResult;
        bool bApplied;
    } const aCases[] = {
        {"OK after a reset", [&](LinkW& w) { w.pcResetButton()->click(), fnOK(w); }, 1, true},
        {"Cancel after a reset", [](LinkW& w) { w.pcResetButton()->click(), w.cancelButton()->click(); }, 0,
         false},
        {"closed after a reset", [](LinkW& w) { w.pcResetButton()->click(), w.reject(); }, 0xFFFFFFFFu,
         false},
        {"OK unchanged", fnOK, 1, false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        vSetDeviceMasks(a);
        devtest::vecTakeQueued(*m_pcDevice);
        LinkW w(m_pcDevice);
        CDialogRunner::fnSetDialogDriver([&](QDialog&) { c.fnDrive(w); });
        CDialogRunner::vRunSheet(w);
        EXPECT_EQ(w.result(), c.ulResult);
        EXPECT_EQ(aDeviceMasks(), c.bApplied ? aAlone() : a);
        const std::vector<int32_t> vecMethods = devtest::vecMethodsOf(devtest::vecTakeQueued(*m_pcDevice));
        EXPECT_EQ(std::count(vecMethods.begin(), vecMethods.end(), 127), c.bApplied ? 1 : 0);
    }
}

TEST_F(TQN29LinkingWindowTest, MasksWithoutTheirOwnBitShowTickedAndOKUnchangedSendsNothing)
{
    auto a = aAlone();
    a[0] = 0;
    a[5] = 0x10020; // output 6 with a stray bit beyond the outputs
    vSetDeviceMasks(a);
    devtest::vecTakeQueued(*m_pcDevice);
    LinkW w(m_pcDevice);
    EXPECT_TRUE(w.pcBox(1, 1)->isChecked());
    EXPECT_EQ(w._ucLinking[0], 0x1u);
    EXPECT_EQ(w._ucLinking[5], 0x20u);
    EXPECT_FALSE(w.linkingChanged());
    CDialogRunner::fnSetDialogDriver([&](QDialog&) { w.okButton()->click(); });
    CDialogRunner::vRunSheet(w);
    EXPECT_EQ(aDeviceMasks(), a);
    const std::vector<int32_t> vecMethods = devtest::vecMethodsOf(devtest::vecTakeQueued(*m_pcDevice));
    EXPECT_EQ(std::count(vecMethods.begin(), vecMethods.end(), 127), 0);
}
