// The lists that show a device's names (its own, its channels', its gain, mute and source items)
// read them as they draw each row, on the main thread, while a read-back writes them on a comms
// thread under the core's lock and the device's link's. Each row copies them out under the same two,
// so a row drawn during a read-back waits for it instead of showing a torn name. The trees the
// wall-remote editors build keep a copy of the device's name (and, in the GF channel tree, of its
// channels' and modules') from the build, taken under the same locks.

#include "ListTestSupport.h"

#include "support/LockWaitProbe.h"
#include "ui/toolkit/ChannelListControl.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceGainTreeviewControl.h"
#include "ui/toolkit/DeviceListControl.h"
#include "ui/toolkit/DeviceMuteListControl.h"
#include "ui/toolkit/DeviceMuteTreeviewControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/GFSeriesSourcesEnabledListControl.h"
#include "ui/toolkit/TreeListItem.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

const CXPRect NAMES_LIST_RECT{10, 20, 210, 320};

// A device whose mute items name it, as the families' do.
class CMutedDevice : public CNamedDevice
{
public:
    using CNamedDevice::CNamedDevice;
    // Reads the name without taking a lock, so any waiting seen in the tests has to come from the
    // list that calls it.
    CXPString strGetMuteItemText(uint32_t ulChannel, uint32_t, int32_t) override
    {
        return CXPString(m_strName.sGetString() + " mute " + std::to_string(ulChannel));
    }
};

class ListNameLocks : public ListTest
{
protected:
    // A case is split in two steps: fnMake builds and fills the list with no lock held, and the
    // function it returns reads one row and is the part run against the held lock.
    struct SCase
    {
        const char* pszList;
        // Makes the list over the device and answers one row's text.
        std::function<std::function<std::string()>()> fnMake;
        std::string strRow;
    };

    CMutedDevice* m_pcNamed = nullptr;
    // Keeps the lists alive until the test ends, because the returned row functions hold
    // references to them.
    std::vector<std::unique_ptr<CScrollableListControl>> m_vecLists;

    void SetUp() override
    {
        ListTest::SetUp();
        m_pcNamed = new CMutedDevice(11, "Amp", 2, 4);
        m_pcNamed->m_setModuleSlots = {1};
        m_pcCore->m_vecDevices.push_back(m_pcNamed);
    }
    // The lists go first: they were made on the panel and refer to the core's device, which belong
    // to the base fixture's set-up.
    void TearDown() override
    {
        m_vecLists.clear();
        ListTest::TearDown();
    }
    // Takes ownership and gives the list back in its own type, so a case can still call its adding
    // methods. The reference stays good when the vector grows, since only the pointers move, not
    // the lists.
    template <class L> L& cList(L* p)
    {
        m_vecLists.emplace_back(p);
        return *p;
    }
};

TEST_F(ListNameLocks, EachRowReadsTheNamesUnderTheDevicesLocks)
{
    // The order matters: a case is made and read before the next one is made. The channel list
    // expects "Ch 2" because channel 1 has no name yet; the GF channel tree case then names it
    // "Vocal", and the last case relies on that name.
    const SCase aCases[] = {
        {"device list",
         [this]
         {
             auto& l = cList(new CDeviceListControl(m_pcPanel.get(), NAMES_LIST_RECT, ParamRef{}, 0));
             l.vAddDevice(m_pcNamed);
             return std::function<std::string()>([&l] { return l.strGetRowText(0); });
         },
         "Amp"},
        {"channel list",
         [this]
         {
             auto& l = cList(new CChannelListControl(m_pcPanel.get(), NAMES_LIST_RECT, ParamRef{}, 0));
             l.vAddChannel(m_pcNamed, 1);
             return std::function<std::string()>([&l] { return l.strGetRowText(0); });
         },
         "Amp - Ch 2"},
        {"gain target list",
         [this]
         {
             auto& l = cList(new CDeviceGainListControl(m_pcPanel.get(), NAMES_LIST_RECT, ParamRef{}, 0));
             l.vAddTarget(cTarget(11, 0, 5, 1));
             return std::function<std::string()>([&l] { return l.strGetRowText(0); });
         },
         "1. Amp gain 5/1/0"},
        {"mute target list",
         [this]
         {
             auto& l = cList(new CDeviceMuteListControl(m_pcPanel.get(), NAMES_LIST_RECT, ParamRef{}, 0, 0));
             l.vAddTarget(cTarget(11, 0, 3));
             return std::function<std::string()>([&l] { return l.strGetRowText(0); });
         },
         "1. Amp mute 3"},
        {"gain tree, a gain",
         [this]
         {
             auto& l =
                 cList(new CDeviceGainTreeviewControl(m_pcPanel.get(), NAMES_LIST_RECT, ParamRef{}, 0x1));
             l.vBuildTree(cTarget(11, 0, 1));
             uint32_t ulLeaf = 0;
             // The leaf's place depends on the groups built above it, so it is searched for; the
             // last leaf found is the one read. The tree takes an item index here, not a visible
             // row.
             for (int32_t i = 0; i < l.nGetItemCount(); ++i)
                 if (l.pcGetItem(i)->bIsLeaf())
                     ulLeaf = static_cast<uint32_t>(i);
             return std::function<std::string()>([&l, ulLeaf] { return l.strGetRowText(ulLeaf); });
         },
         "Amp gain 1/0/0"},
        {"mute tree, a mute",
         [this]
         {
             auto& l = cList(new CDeviceMuteTreeviewControl(m_pcPanel.get(), NAMES_LIST_RECT, ParamRef{}, 0));
             l.vAddTarget(cTarget(11, 0, 1));
             uint32_t ulMute = 0;
             // The same search by item type, as the text of a mute is asked for by its item index.
             for (uint32_t i = 0; i < l.m_vecItems.size(); ++i)
                 if (l.m_vecItems[i]->m_nType == CDeviceMuteTreeviewControl::MUTE_ITEM_MUTE)
                     ulMute = i;
             return std::function<std::string()>([&l, ulMute] { return l.strGetItemText(ulMute); });
         },
         "Amp mute 1"},
        {"GF channel tree, a channel",
         [this]
         {
             auto& l =
                 cList(new CGFSeriesDSPChannelListControl(m_pcPanel.get(), NAMES_LIST_RECT, ParamRef{}, 0));
             // The target is added before the channel gets its name, so the copy taken at the
             // build cannot hold "Vocal". Reading "Vocal" from item 3 shows that the row asks the
             // device again.
             l.vAddTarget(cTarget(11, 1, 0));
             m_pcNamed->m_mapChannelNames[1] = "Vocal";
             // Items: the device, "Input Processing", then its channels.
             return std::function<std::string()>([&l] { return l.strGetRowText(3); });
         },
         "Vocal"},
        {"GF sources enabled list",
         [this]
         {
             auto& l = cList(
                 new CGFSeriesSourcesEnabledListControl(m_pcPanel.get(), NAMES_LIST_RECT, ParamRef{}, 0));
             l.vAddTarget(cTarget(11, 1, 0, 1, 0)); // channel 2, named above
             return std::function<std::string()>([&l] { return l.strGetRowText(0); });
         },
         "1. Amp - Vocal - Source 1: From In 0"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszList);
        // Made before the lock is held, because filling a tree reads names under the same locks
        // and would otherwise be what waits.
        const std::function<std::string()> fnRow = c.fnMake();
        std::string strRead;
        // The read must not finish while the link's lock is held, and must finish once it is
        // released. Both are needed: the first shows that it waits, the second that it does not
        // hang, and strRead is compared only after that.
        const CLockWaitResult r = cRunWhileLockHeld(m_pcNamed->m_cCommsMutex, [&] { strRead = fnRow(); });
        EXPECT_FALSE(r.bDoneWhileHeld) << "read while a read-back held the link's lock";
        EXPECT_TRUE(r.bDoneAfter);
        EXPECT_EQ(strRead, c.strRow);
    }
}

TEST_F(ListNameLocks, EachTreeCopiesTheNamesUnderTheDevicesLocksAsItIsBuilt)
{
    // Named before the build this time, since the trees are checked for the copy they take while
    // being built.
    m_pcNamed->m_mapChannelNames[1] = "Vocal";
    struct STreeCase
    {
        const char* pszTree;
        // Makes the tree, returns what builds it from the device and what reads the rows built.
        std::function<std::pair<std::function<void()>, std::function<std::vector<std::string>()>>()> fnMake;
        std::vector<std::string> vecNames;
    };
    const STreeCase aCases[] = {
        {"gain tree",
         [this]
         {
             auto& l =
                 cList(new CDeviceGainTreeviewControl(m_pcPanel.get(), NAMES_LIST_RECT, ParamRef{}, 0x1));
             // The function types are spelled out because the return type is deduced, and the bare
             // lambdas would not give the pair that fnMake declares.
             return std::pair{std::function<void()>([&l] { l.vBuildTree(cTarget(11, 0, 1)); }),
                              std::function<std::vector<std::string>()>(
                                  [&l] { return std::vector{l.pcGetItem(0)->m_strName}; })};
         },
         {"Amp"}},
        {"mute tree",
         [this]
         {
             auto& l = cList(new CDeviceMuteTreeviewControl(m_pcPanel.get(), NAMES_LIST_RECT, ParamRef{}, 0));
             return std::pair{std::function<void()>([&l] { l.vAddTarget(cTarget(11, 0, 1)); }),
                              std::function<std::vector<std::string>()>(
                                  [&l] { return std::vector{l.pcGetItem(0)->m_strName}; })};
         },
         {"Amp"}},
        {"GF channel tree",
         [this]
         {
             auto& l =
                 cList(new CGFSeriesDSPChannelListControl(m_pcPanel.get(), NAMES_LIST_RECT, ParamRef{}, 0));
             return std::pair{std::function<void()>([&l] { l.vAddTarget(cTarget(11, 1, 0)); }),
                              std::function<std::vector<std::string>()>(
                                  [&l]
                                  {
                                      // The device, its two input channels, then its module (slot 1).
                                      std::vector<std::string> vec;
                                      // Picks the items whose names come from the device and skips
                                      // the group headings and the sources. They are gathered in
                                      // item order, so "Ch 1", which has no name, comes before
                                      // "Vocal".
                                      for (int32_t i = 0; i < l.nGetItemCount(); ++i)
                                      {
                                          const CTreeListItem& c = *l.pcGetItem(i);
                                          if (c.m_nType == CTreeListItem::TYPE_DEVICE ||
                                              c.m_nType == CTreeListItem::TYPE_CHANNEL ||
                                              c.m_nType == CTreeListItem::TYPE_MODULE)
                                              vec.push_back(c.m_strName);
                                      }
                                      return vec;
                                  })};
         },
         {"Amp", "Ch 1", "Vocal", "Module 1"}},
    };
    for (const STreeCase& c : aCases)
    {
        SCOPED_TRACE(c.pszTree);
        const auto [fnBuild, fnNames] = c.fnMake();
        // Only the build runs here. A tree that copied the names without the link's lock would
        // finish while it is held and fail the next check.
        const CLockWaitResult r = cRunWhileLockHeld(m_pcNamed->m_cCommsMutex, fnBuild);
        EXPECT_FALSE(r.bDoneWhileHeld) << "built while a read-back held the link's lock";
        EXPECT_TRUE(r.bDoneAfter);
        // Reads m_strName of the items rather than the row text, because a row may ask the device
        // again and would hide a wrong copy.
        EXPECT_EQ(fnNames(), c.vecNames);
    }
}

} // namespace
