// The TQN29 panel's context menu: its items by the panel's view, under the restriction word of a
// restricted lock and by what the copy buffers hold, and the right press that opens it.

#include "TQN29PanelTestSupport.h"

#include "devices/tqn29/TQN29CopyRecord.h"
#include "ui/panels/tqn29/TQN29ChannelMenu.h"

#include <memory>
#include <string>
#include <vector>

using namespace tqn29panel;

namespace
{

using Titles = std::vector<std::string>;

// The tests ask the menu builder for its items for one channel and view and compare the titles in
// order, so a missing, extra or moved item fails. The lock, the copy buffers, the MAC address and
// the online flags are set on the fixture's device and core beforehand, as the items are built
// anew from that state on each call. The last test goes through the panel's own menu handler
// instead.
class TQN29ChannelMenuTest : public TQN29PanelTest
{
protected:
    Titles vecTitles(int32_t nView)
    {
        Titles v;
        for (const CChannelMenu::CItem& c : CTQN29ChannelMenu::vecItems(*m_pcDevice, 2, nView))
            v.push_back(c.strTitle);
        return v;
    }
    // Clears all the copy buffers before filling one, so two calls in a row leave only the second
    // buffer filled. State 1 stands for a copied device and 2 for a copied output.
    void vHold(CCopyBuffer& cBuffer, int32_t lState)
    {
        m_pcCore->vClearCopyBuffers();
        cBuffer.ulState = lState;
        cBuffer.pcRecord = std::make_shared<int>(0); // never read by the menu
    }
};

} // namespace

TEST_F(TQN29ChannelMenuTest, ItemsFollowViewRestrictionAndCopyBuffers)
{
    const Titles outputItems{"Load Output Channel Settings", "Save Output Channel Settings",
                             "Copy Output Channel", "Copy Device"};
    const Titles matrixItems{"Mute Whole Matrix", "Unmute Whole Matrix", "Reset Matrix Gains"};
    struct
    {
        const char* pszCase;
        bool bRestricted;
        uint32_t ulOptions;
        int32_t nView;
        int32_t lTQN29Copy, lRZ7Copy;
        Titles expected;
    } const cases[] = {
        {"outputs, nothing copied", false, 0, CTQN29ControlPanel::VIEW_OUTPUTS_1_8, 0, 0, outputItems},
        {"EQ view, an output copied",
         false,
         0,
         CTQN29ControlPanel::VIEW_EQ,
         2,
         0,
         {"Load Output Channel Settings", "Save Output Channel Settings", "Copy Output Channel",
          "Paste Output Channel", "Paste Output Channel EQ", "Copy Device"}},
        {"an RZ7 output copied",
         false,
         0,
         CTQN29ControlPanel::VIEW_ALL_OUTPUTS,
         0,
         2,
         {"Load Output Channel Settings", "Save Output Channel Settings", "Copy Output Channel",
          "Paste Output Channel", "Paste Output Channel EQ", "Copy Device"}},
        {"a device copied",
         false,
         0,
         CTQN29ControlPanel::VIEW_OUTPUTS_9_16,
         1,
         0,
         {"Load Output Channel Settings", "Save Output Channel Settings", "Copy Output Channel",
          "Copy Device", "Paste Device"}},
        {"matrix", false, 0, CTQN29ControlPanel::VIEW_MATRIX, 1, 0, matrixItems},
        {"matrix, bit 4", true, 1u << 4, CTQN29ControlPanel::VIEW_MATRIX, 0, 0, {}},
        {"matrix, bit 4 without the restricted panel", false, 1u << 4, CTQN29ControlPanel::VIEW_MATRIX, 0, 0,
         matrixItems},
        {"presets, a device copied",
         false,
         0,
         CTQN29ControlPanel::VIEW_PRESETS,
         1,
         0,
         {"Copy Device", "Paste Device"}},
        {"system, bit 5", true, 1u << 5, CTQN29ControlPanel::VIEW_SYSTEM, 1, 0, {}},
        {"outputs, bit 5, a device copied",
         true,
         1u << 5,
         CTQN29ControlPanel::VIEW_OUTPUTS_1_8,
         1,
         0,
         {"Load Output Channel Settings"}},
        {"outputs, bit 2 (EQ), an output copied",
         true,
         1u << 2,
         CTQN29ControlPanel::VIEW_OUTPUTS_1_8,
         2,
         0,
         {"Save Output Channel Settings", "Copy Output Channel", "Copy Device"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        vLock(c.bRestricted, c.ulOptions);
        // Rows with neither a restriction nor options also drop the lock code, so they run on an
        // unlocked device. The unrestricted bit 4 row keeps what vLock set.
        if (!c.bRestricted && c.ulOptions == 0)
            m_pcDevice->m_sDeviceInfo.ulLockCode = 0;
        // Rows with both states 0 never reach vHold, so a buffer filled by an earlier row has to
        // be emptied here.
        m_pcCore->vClearCopyBuffers();
        if (c.lTQN29Copy)
            vHold(m_pcCore->m_cTQN29Copy, c.lTQN29Copy);
        if (c.lRZ7Copy)
            vHold(m_pcCore->m_cRZ7Copy, c.lRZ7Copy);
        EXPECT_EQ(vecTitles(c.nView), c.expected);
    }
}

// "Replace Device" only for a device that has a MAC address and is offline while the program is online,
// and not under a restricted lock.
TEST_F(TQN29ChannelMenuTest, ReplaceDeviceOnlyForAnOfflineDeviceWithAnAddress)
{
    // The item is looked for at the end of the matrix menu. The empty check comes first because
    // back() on an empty vector is undefined.
    const auto bOffered = [&]
    {
        const Titles v = vecTitles(CTQN29ControlPanel::VIEW_MATRIX);
        return !v.empty() && v.back() == "Replace Device";
    };
    // Each step changes one condition and the next puts it back, so each refusal has a single
    // cause. The device starts offline with the core online, which is why the address alone is
    // enough for the first offer.
    EXPECT_FALSE(bOffered()); // no MAC address
    const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x29, 0x00, 0x03};
    std::copy(ucMAC, ucMAC + 6, m_pcDevice->m_ucMAC);
    EXPECT_TRUE(bOffered());
    m_pcDevice->m_bConnected = true;
    EXPECT_FALSE(bOffered());
    m_pcDevice->m_bConnected = false;
    m_pcCore->m_bOnline = false;
    EXPECT_FALSE(bOffered());
    m_pcCore->m_bOnline = true;
    // The options word is 0, so it is the restricted lock itself and not one of its bits that
    // removes the item.
    vLock(true, 0);
    EXPECT_FALSE(bOffered());
    vLock(false, 0);
    EXPECT_TRUE(bOffered());
}

// A right press on an output opens the menu of the view shown, titled as the device offers it.
TEST_F(TQN29ChannelMenuTest, RightPressOpensTheMenuOfTheViewShown)
{
    vResize(1280, 800);
    vShow(CTQN29ControlPanel::VIEW_MATRIX);
    // A fatal check, since the handler is called on the next line.
    ASSERT_TRUE(panel().m_fnChannelMenu);
    // Only a channel and a point are passed, so the matrix titles show that the handler takes the
    // view from the panel.
    panel().m_fnChannelMenu(4, CXPPoint{0, 0});
    EXPECT_EQ(m_nMenusShown, 1);
    EXPECT_EQ(m_vecMenuTitles, (Titles{"Mute Whole Matrix", "Unmute Whole Matrix", "Reset Matrix Gains"}));
}
