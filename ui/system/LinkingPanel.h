#pragma once
// The "Linking Manager": lists the system's device and channel links, adds and deletes them, picks
// the parts of the settings a link carries (its flags) and moves devices or channels in and out of
// the selected link. A device or channel joining a link with members first takes the settings of the
// link's first member. The links and the selected link live in the core, which runs every request
// the controls make; the panel rebuilds its four lists from the core on every refresh.
//
// Main thread only.

#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <array>
#include <vector>

class CButtonControl;
class CChannelListControl;
class CCheckBoxControl;
class CDevice;
class CDeviceListControl;
class CLinkInfo;
class CLinkListControl;

class CLinkingPanel : public CBaseControlPanel
{
public:
    static constexpr uint32_t HIGHLIGHT_COLOUR = 0xFF009CBE;
    static constexpr size_t FLAG_BOX_COUNT = 14;

    explicit CLinkingPanel(CCore* pCore);
    ~CLinkingPanel() override;

    CXPString strGetTitle() override { return CXPString("Linking Panel"); }
    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vResize(const CXPRect& cRect) override;

    // Rebuilds the member and candidate lists for the core's selected link.
    void vRefresh();
    // The arrow buttons: "<<" adds the selected candidate, ">>" removes the selected member.
    void vAddDeviceToLink();
    void vRemoveSelectedDeviceMember();
    void vAddChannelToLink();
    void vRemoveSelectedChannelMember();

    // The core's selected link, or null.
    CLinkInfo* pcGetSelectedLink() const;
    // The join rules of the candidate lists (pLink null: no link selected).
    static bool bIsLinkableFamily(uint32_t ulFamily);
    bool bMayJoinDevice(CDevice* pDevice, const CLinkInfo* pLink) const;
    bool bMayJoinChannel(CDevice* pDevice, uint32_t ulChannel, const CLinkInfo* pLink) const;
    // The flag bit of check box n (table order).
    static uint32_t ulGetFlagBit(size_t n);
    static const char* pchGetFlagCaption(size_t n);

    // ---- Members, in order
    CButtonControl* m_pcAddDeviceLinkButton;
    CButtonControl* m_pcAddChannelLinkButton;
    CButtonControl* m_pcDeleteLinkButton;
    CLinkListControl* m_pcLinkList;
    std::array<CCheckBoxControl*, FLAG_BOX_COUNT> m_apcFlagBoxes{};
    CDeviceListControl* m_pcDevicesInLink;
    CDeviceListControl* m_pcAvailableDevices;
    CChannelListControl* m_pcChannelsInLink;
    CChannelListControl* m_pcAvailableChannels;
    CButtonControl* m_pcAddDeviceButton;
    CButtonControl* m_pcRemoveDeviceButton;
    CButtonControl* m_pcAddChannelButton;
    CButtonControl* m_pcRemoveChannelButton;
    CXPTextStyle m_cTextStyle;
    // The member index of each row of the two member lists: a member whose device has left the
    // system has no row, so rows and members need not line up.
    std::vector<uint32_t> m_vecDeviceRowMember;
    std::vector<uint32_t> m_vecChannelRowMember;

private:
    // Asks before a joining member takes the settings of the link's first member; false when the
    // user cancels or there is nothing to copy from.
    bool bConfirmCopy(CDevice* pSource, CDevice* pTarget) const;
    // Some list still names a device the core no longer has.
    bool bListsHoldGoneDevice() const;
    // The device of the link's first member, or null (no members, or the device has gone).
    CDevice* pcGetFirstMemberDevice(const CLinkInfo* pLink) const;
};
