// The RZ6 channel context menu: its items by view, side, copy buffers, routing mode, restriction bits
// and the device's state, as the titles in menu order.

#include "RZ6PanelTestSupport.h"

#include "ui/panels/rz6/RZ6ChannelMenu.h"

#include <string>
#include <vector>

using namespace rz6panel;

namespace
{
class RZ6ChannelMenuTest : public RZ6PanelTest
{
protected:
    std::vector<std::string> vecTitles(uint32_t ulChannel, int32_t nView)
    {
        std::vector<std::string> vec;
        for (const CChannelMenu::CItem& c : CRZ6ChannelMenu::vecBuildItems(*m_pcDevice, ulChannel, nView))
            vec.push_back(c.strTitle);
        return vec;
    }
};
using Titles = std::vector<std::string>;
} // namespace

TEST_F(RZ6ChannelMenuTest, ItemsFollowTheViewTheSideAndTheCopyBuffers)
{
    m_pcCore->m_bOnline = false;
    EXPECT_EQ(vecTitles(1, 0), (Titles{"Copy Input Channel", "Copy Device"}));
    m_pcCore->m_cRZ6Copy.ulState = CRZ6ChannelMenu::COPY_INPUT_CHANNEL;
    EXPECT_EQ(vecTitles(1, 0),
              (Titles{"Copy Input Channel", "Paste Input Channel", "Paste Input Channel EQ Only",
                      "Paste Input Channel DEQ Only", "Paste Input Channel GEQ Only", "Copy Device"}));
    // An output in the main view with the mix matrix: the matrix items after the device items.
    m_pcCore->m_cRZ6Copy.ulState = 0;
    m_pcCore->m_cRZ7Copy.ulState = CRZ6ChannelMenu::COPY_OUTPUT_CHANNEL;
    EXPECT_EQ(vecTitles(5, 0), (Titles{"Load Output Channel Settings", "Save Output Channel Settings",
                                       "Copy Output Channel", "Paste Output Channel", "Copy Device",
                                       "Mute Whole Matrix", "Unmute Whole Matrix", "Reset Matrix Gains"}));
    // Another routing mode, or another view, has no matrix items.
    m_pcDevice->m_cCurrentMemoryInfo.ucRoutingMode = 2;
    EXPECT_EQ(vecTitles(5, 0).size(), 5u);
    m_pcDevice->m_cCurrentMemoryInfo.ucRoutingMode = 0;
    EXPECT_EQ(vecTitles(5, 6).size(), 5u);
    // The Presets and System views offer the device items only.
    m_pcCore->m_cK37Copy.ulState = CRZ6ChannelMenu::COPY_DEVICE;
    EXPECT_EQ(vecTitles(0, 4), (Titles{"Copy Device", "Paste Device"}));
    EXPECT_EQ(vecTitles(9, 5), (Titles{"Copy Device", "Paste Device"}));
}

TEST_F(RZ6ChannelMenuTest, RestrictionBitsLeaveTheirItemsOut)
{
    m_pcCore->m_bOnline = false;
    m_pcCore->m_cRZ6Copy.ulState = CRZ6ChannelMenu::COPY_DEVICE;
    vRestrict(1u << 10);
    EXPECT_EQ(vecTitles(5, 0), (Titles{"Load Output Channel Settings", "Save Output Channel Settings",
                                       "Copy Output Channel", "Copy Device"}));
    vRestrict(1u << 16);
    EXPECT_EQ(vecTitles(0, 0), (Titles{"Copy Input Channel", "Copy Device"}));
    // The same bits without the restricted panel take nothing away.
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        m_pcDevice->m_cInfo.ulLockCode = 1234;
    }
    EXPECT_EQ(vecTitles(0, 0), (Titles{"Copy Input Channel", "Copy Device", "Paste Device"}));
}

TEST_F(RZ6ChannelMenuTest, ReplaceDeviceOnlyForASeenUnitOfflineWhileOnline)
{
    const uint8_t aucMAC[6] = {0, 1, 2, 3, 4, 5};
    struct SCase
    {
        bool bMAC, bCoreOnline, bRestricted;
        bool bOffered;
    };
    const SCase aCases[] = {{true, true, false, true},
                            {false, true, false, false},
                            {true, false, false, false},
                            {true, true, true, false}};
    for (const SCase& c : aCases)
    {
        for (int i = 0; i < 6; ++i)
            m_pcDevice->m_ucMAC[i] = c.bMAC ? aucMAC[i] : 0;
        m_pcCore->m_bOnline = c.bCoreOnline;
        vRestrict(0);
        if (!c.bRestricted)
        {
            std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
            m_pcDevice->m_cInfo.ulLockCode = 0;
        }
        const Titles v = vecTitles(4, 4);
        EXPECT_EQ(!v.empty() && v.back() == "Replace Device", c.bOffered)
            << c.bMAC << c.bCoreOnline << c.bRestricted;
    }
    m_pcCore->m_bOnline = true;
}
