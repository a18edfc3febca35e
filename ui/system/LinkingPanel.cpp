/*
 * Builds the link editor out of core-bound controls and keeps its lists in step with the core. The
 * constructor makes the controls at the origin with only a size, and vResize gives them their
 * places and then calls vRefresh, which refills the member and candidate lists from the selected
 * link. The add and remove methods read a list's selection, change the link in the core, mark the
 * system modified and call vRefresh again. The lists hold plain device pointers, so painting and
 * adding first check for devices the core has dropped and rebuild before using them. No link is
 * kept in the panel: each method looks the selected one up afresh.
 */
#include "ui/system/LinkingPanel.h"

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "core/Device.h"
#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceModelLock.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "model/LinkInfo.h"
#include "ui/system/LinkListControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ChannelListControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/DeviceListControl.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// One row per check box. A row's position decides where the box goes and its bit decides what the
// box switches, so the two can change independently.
struct CLinkFlagBox
{
    const char* pchCaption;
    // Not derived from the row: "Input GEQ" is row 7 but carries 0x2000. The fourteen rows use
    // fourteen different bits, 0x0001 to 0x2000, so no two boxes switch the same flag.
    uint32_t ulBit;
};

// Table order is layout order: the two modes, the input column (up to "Matrix"), the output column.
constexpr CLinkFlagBox s_aLinkFlagBoxes[CLinkingPanel::FLAG_BOX_COUNT] = {
    {"Link All", 0x0001},     {"Link All Except", 0x0002},   {"Input Gains", 0x0004},
    {"Input Delays", 0x0020}, {"Input Compressors", 0x0008}, {"Input EQ", 0x0010},
    {"Input DEQ", 0x0040},    {"Input GEQ", 0x2000},         {"Matrix", 0x0080},
    {"Output Gains", 0x0100}, {"Output Delays", 0x0800},     {"Output Limiters", 0x0200},
    {"Output EQ", 0x0400},    {"Output DEQ", 0x1000},
};
// These three are positions in the table above: 2 is "Input Gains", 8 is "Matrix" and 9 is "Output
// Gains". Moving or inserting a row means adjusting them, and FLAG_BOX_COUNT too when the number
// of rows changes; a count larger than the table would leave rows with a null caption.
constexpr size_t LINKING_FIRST_INPUT_BOX = 2;
constexpr size_t LINKING_MATRIX_BOX = 8;
constexpr size_t LINKING_FIRST_OUTPUT_BOX = 9;

// Addresses the core itself instead of a device. The extra value tells apart controls that share a
// method: the fourteen flag boxes differ only in the bit they pass here.
ParamRef cLinkingRequest(int32_t nMethod, int32_t nExData1 = 0)
{
    return ParamRef{PARAMREF_CORE, 0, 0, nMethod, nExData1, 0};
}

// Moves a rectangle to x, y and keeps its width and height, so a control's size is set once, in
// the constructor, and vResize only places it.
CXPRect cLinkingSized(int32_t x, int32_t y, const CXPRect& r)
{
    return CXPRect{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
}

// Puts the corners in order, because the edges worked out for a narrow window can cross: a span
// from 210 to 160 becomes 160 to 210 and not a rectangle of negative width.
CXPRect cLinkingSpan(int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    return CXPRect{l, t, r, b};
}

void vPlaceLinkArrows(CButtonControl* pAdd, CButtonControl* pRemove, const CXPRect& rLeftList)
{
    const int32_t cx = rLeftList.right + iScale(35);
    const int32_t mid = rLeftList.top + (rLeftList.bottom - rLeftList.top) / 2;
    const CXPRect& a = pAdd->cGetControlRect();
    const CXPRect& b = pRemove->cGetControlRect();
    // Both sizes are taken before either button is moved, so the calls below don't depend on
    // rectangles they are changing.
    const int32_t wa = a.right - a.left, ha = a.bottom - a.top;
    const int32_t wb = b.right - b.left, hb = b.bottom - b.top;
    // The right edge is the left edge plus the full width, not cx plus half of it, so an odd width
    // doesn't lose a pixel.
    pAdd->vSetRect(CXPRect{cx - wa / 2, mid - iScale(10) - ha, cx - wa / 2 + wa, mid - iScale(10)});
    pRemove->vSetRect(CXPRect{cx - wb / 2, mid + iScale(10), cx - wb / 2 + wb, mid + iScale(10) + hb});
}
} // namespace

CLinkingPanel::CLinkingPanel(CCore* pCore)
    : CBaseControlPanel(pCore), m_cTextStyle("Oxygen", CXPColour(0xFFFFFFFF), 8.0f)
{
    // A font size of 0 leaves the button's own default in place, as the four arrow buttons do.
    auto pcButton = [this](const char* pchCaption, int32_t nMethod, int32_t w, int32_t h, int32_t nFont)
    {
        auto* p = new CButtonControl(this, CXPRect{0, 0, iScale(w), iScale(h)}, cLinkingRequest(nMethod),
                                     nullptr, nullptr, HIGHLIGHT_COLOUR, 2);
        p->m_strCaption = CXPString(pchCaption);
        if (nFont)
            p->m_iFontSize = nFont;
        return p;
    };
    m_pcAddDeviceLinkButton = pcButton("Add Device Link", CORE_METHOD_ADD_DEVICE_LINK, 120, 20, 9);
    m_pcAddChannelLinkButton = pcButton("Add Channel Link", CORE_METHOD_ADD_CHANNEL_LINK, 120, 20, 9);
    m_pcDeleteLinkButton = pcButton("Delete Link", CORE_METHOD_DELETE_LINK, 120, 20, 9);
    m_pcLinkList = new CLinkListControl(this, CXPRect{0, 0, iScale(200), iScale(250)},
                                        cLinkingRequest(CORE_METHOD_SELECT_LINK), 0);
    m_pcLinkList->vSetSelectionColour(HIGHLIGHT_COLOUR);
    for (size_t i = 0; i < FLAG_BOX_COUNT; ++i)
        m_apcFlagBoxes[i] = new CCheckBoxControl(
            this, CXPString(s_aLinkFlagBoxes[i].pchCaption),
            cLinkingRequest(CORE_METHOD_LINK_FLAGS, static_cast<int32_t>(s_aLinkFlagBoxes[i].ulBit)),
            CXPRect{0, 0, iScale(150), iScale(15)}, 0x440000);
    auto pcDevices = [this]
    {
        auto* p =
            new CDeviceListControl(this, CXPRect{0, 0, iScale(180), iScale(200)}, cLinkingRequest(18), 0);
        p->vSetSelectionColour(HIGHLIGHT_COLOUR);
        return p;
    };
    auto pcChannels = [this]
    {
        auto* p =
            new CChannelListControl(this, CXPRect{0, 0, iScale(180), iScale(200)}, cLinkingRequest(32), 0);
        p->vSetSelectionColour(HIGHLIGHT_COLOUR);
        return p;
    };
    m_pcDevicesInLink = pcDevices();
    m_pcAvailableDevices = pcDevices();
    m_pcChannelsInLink = pcChannels();
    m_pcAvailableChannels = pcChannels();
    m_pcAddDeviceButton = pcButton("<<", CORE_METHOD_LINK_ADD_MEMBER, 30, 30, 0);
    m_pcRemoveDeviceButton = pcButton(">>", CORE_METHOD_LINK_REMOVE_MEMBER, 30, 30, 0);
    m_pcAddChannelButton = pcButton("<<", CORE_METHOD_LINK_ADD_MEMBER2, 30, 30, 0);
    m_pcRemoveChannelButton = pcButton(">>", CORE_METHOD_LINK_REMOVE_MEMBER2, 30, 30, 0);

    // A control missing from m_vecControls is unknown to the base panel, so a new control has to
    // be added here as well as to its own member.
    m_vecControls = {m_pcAddDeviceLinkButton, m_pcAddChannelLinkButton, m_pcDeleteLinkButton, m_pcLinkList};
    m_vecControls.insert(m_vecControls.end(), m_apcFlagBoxes.begin(), m_apcFlagBoxes.end());
    for (CBaseControl* p : std::initializer_list<CBaseControl*>{
             m_pcDevicesInLink, m_pcAvailableDevices, m_pcChannelsInLink, m_pcAvailableChannels,
             m_pcAddDeviceButton, m_pcRemoveDeviceButton, m_pcAddChannelButton, m_pcRemoveChannelButton})
        m_vecControls.push_back(p);
}

CLinkingPanel::~CLinkingPanel()
{
    // Runs in this destructor's body, while the panel the controls were given as their parent is
    // still whole.
    vDeleteControls();
}

uint32_t CLinkingPanel::ulGetFlagBit(size_t n)
{
    // Past the end of the table the answer is 0, a mask that selects no flag.
    return n < FLAG_BOX_COUNT ? s_aLinkFlagBoxes[n].ulBit : 0;
}

const char* CLinkingPanel::pchGetFlagCaption(size_t n)
{
    return n < FLAG_BOX_COUNT ? s_aLinkFlagBoxes[n].pchCaption : "";
}

// Reads the selection through the same request the link list is bound to, then has the core turn
// that value into a link. Nothing is cached, so a link deleted or newly selected in the core shows
// up on the next call, and callers must expect null.
CLinkInfo* CLinkingPanel::pcGetSelectedLink() const
{
    if (!m_pcCore)
        return nullptr;
    return m_pcCore->pcGetLink(CBaseControl::cReadValue(cLinkingRequest(CORE_METHOD_SELECT_LINK)).ulValue);
}

bool CLinkingPanel::bIsLinkableFamily(uint32_t ulFamily)
{
    // K37, RZ6, J9, RZ7 and TQN29; wall remotes, the RZ8 and peers never join.
    return ulFamily == 1 || ulFamily == 2 || ulFamily == 3 || ulFamily == 5 || ulFamily == 6;
}

// The first member speaks for the whole link: its family decides who may join and its settings are
// what a newcomer receives. Null covers no link, no members, no core and a first member whose
// device has gone.
CDevice* CLinkingPanel::pcGetFirstMemberDevice(const CLinkInfo* pLink) const
{
    if (!pLink || pLink->m_vecMembers.empty() || !m_pcCore)
        return nullptr;
    return m_pcCore->pcGetDevice(pLink->m_vecMembers.front().ulDeviceId);
}

// With no link or an empty one, a linkable family is enough; after that the family must equal the
// first member's. If that first member's device has gone, nobody can join, even when later members
// are still present.
bool CLinkingPanel::bMayJoinDevice(CDevice* pDevice, const CLinkInfo* pLink) const
{
    if (!pDevice || !bIsLinkableFamily(pDevice->ulGetDeviceFamily()))
        return false;
    if (!pLink || pLink->m_vecMembers.empty())
        return true;
    // A first member whose device has left the system has no family to match.
    CDevice* pFirst = pcGetFirstMemberDevice(pLink);
    return pFirst && pFirst->ulGetDeviceFamily() == pDevice->ulGetDeviceFamily();
}

// Adds to the device rule that inputs link only with inputs and outputs only with outputs. Take a
// family with 4 inputs and 8 outputs starting at channel 4: if the link's first member is channel
// 2, channel 1 may join and channel 6 may not.
bool CLinkingPanel::bMayJoinChannel(CDevice* pDevice, uint32_t ulChannel, const CLinkInfo* pLink) const
{
    if (!pDevice || !bIsLinkableFamily(pDevice->ulGetDeviceFamily()))
        return false;
    // The channel number is not checked on this path; vRefresh offers only channels the device
    // has.
    if (!pLink || pLink->m_vecMembers.empty())
        return true;
    CDevice* pFirst = pcGetFirstMemberDevice(pLink);
    if (!pFirst || pFirst->ulGetDeviceFamily() != pDevice->ulGetDeviceFamily())
        return false;
    // A negative index turns into a huge unsigned value, so it counts neither as an input here nor
    // as an output below.
    const uint32_t m = static_cast<uint32_t>(pLink->m_vecMembers.front().ulChIdx);
    const bool bFirstIsInput = m < pFirst->ulGetNumInputs();
    const uint32_t ulFirstOutput = ulFirstOutputChannel(*pDevice);
    const uint32_t ulOutputsEnd = ulFirstOutput + pDevice->ulGetNumOutputs();
    if (ulChannel < pDevice->ulGetNumInputs())
        return bFirstIsInput;
    // The first member's index is also held against the joining device's output range, so an index
    // beyond its last output matches nothing.
    if (ulChannel >= ulFirstOutput && ulChannel < ulOutputsEnd)
        return !bFirstIsInput && m < ulOutputsEnd;
    // Reached for a channel in the gap between inputs and outputs, or past the last output.
    return false;
}

// Starts from empty lists and row maps each time, so rows and maps are always built together.
// Without a core it stops there, with the lists empty and the controls' visibility unchanged.
void CLinkingPanel::vRefresh()
{
    m_pcDevicesInLink->vRemoveAll();
    m_pcAvailableDevices->vRemoveAll();
    m_pcChannelsInLink->vRemoveAll();
    m_pcAvailableChannels->vRemoveAll();
    m_vecDeviceRowMember.clear();
    m_vecChannelRowMember.clear();
    if (!m_pcCore)
        return;
    CLinkInfo* pLink = pcGetSelectedLink();
    auto vShowDevices = [this](bool bShow)
    {
        for (CBaseControl* p : std::initializer_list<CBaseControl*>{
                 m_pcDevicesInLink, m_pcAvailableDevices, m_pcAddDeviceButton, m_pcRemoveDeviceButton})
            p->vSetVisible(bShow);
    };
    auto vShowChannels = [this](bool bShow)
    {
        for (CBaseControl* p : std::initializer_list<CBaseControl*>{
                 m_pcChannelsInLink, m_pcAvailableChannels, m_pcAddChannelButton, m_pcRemoveChannelButton})
            p->vSetVisible(bShow);
    };
    if (!pLink)
    {
        vShowDevices(false);
        vShowChannels(false);
    }
    else if (pLink->m_ulKind == LINK_KIND_DEVICE)
    {
        // The row map is pushed only when a row is added. With members 0, 1 and 2 and the device
        // of member 1 gone, the map is {0, 2}, so row 1 stands for member 2.
        for (uint32_t i = 0; i < pLink->m_vecMembers.size(); ++i)
            if (CDevice* p = m_pcCore->pcGetDevice(pLink->m_vecMembers[i].ulDeviceId))
            {
                m_pcDevicesInLink->vAddDevice(p);
                m_vecDeviceRowMember.push_back(i);
            }
        vShowDevices(true);
        vShowChannels(false);
    }
    else if (pLink->m_ulKind == LINK_KIND_CHANNEL)
    {
        for (uint32_t i = 0; i < pLink->m_vecMembers.size(); ++i)
            if (CDevice* p = m_pcCore->pcGetDevice(pLink->m_vecMembers[i].ulDeviceId))
            {
                m_pcChannelsInLink->vAddChannel(p, pLink->m_vecMembers[i].ulChIdx);
                m_vecChannelRowMember.push_back(i);
            }
        vShowDevices(false);
        vShowChannels(true);
    }

    // Searches every link of the kind, the selected one included, so a device or channel belongs
    // to at most one link of that kind and current members drop out of the candidates. A device
    // link matches on the device alone, while a channel link needs the channel too, so other
    // channels of the same device stay available.
    auto bInLinkOfKind = [this](int32_t lKind, const CDevice* pDevice, int32_t lChannel)
    {
        for (const CLinkInfo* p : m_pcCore->m_vecLinks)
        {
            if (!p || p->m_ulKind != lKind)
                continue;
            for (const ParamRef& m : p->m_vecMembers)
                if (m.ulDeviceId == pDevice->m_ulDeviceId &&
                    (lKind == LINK_KIND_DEVICE || m.ulChIdx == lChannel))
                    return true;
        }
        return false;
    };
    // Both candidate lists are filled whichever kind is selected, even with no link at all; the
    // visibility set above decides which one the user sees.
    for (CDevice* pDevice : m_pcCore->m_vecDevices)
        if (!bInLinkOfKind(LINK_KIND_DEVICE, pDevice, 0) && bMayJoinDevice(pDevice, pLink))
            m_pcAvailableDevices->vAddDevice(pDevice);
    for (CDevice* pDevice : m_pcCore->m_vecDevices)
    {
        // Inputs from channel 0; outputs from the family's first output channel, which follows the
        // inputs or, for a family that numbers outputs from a fixed index, may leave a gap.
        const uint32_t ulFirstOutput = ulFirstOutputChannel(*pDevice);
        // With 4 inputs, 8 outputs and a first output of 8, this holds 0 to 3 and then 8 to 15,
        // skipping 4 to 7.
        std::vector<uint32_t> vecChannels;
        for (uint32_t c = 0; c < pDevice->ulGetNumInputs(); ++c)
            vecChannels.push_back(c);
        for (uint32_t o = 0; o < pDevice->ulGetNumOutputs(); ++o)
            vecChannels.push_back(ulFirstOutput + o);
        for (uint32_t c : vecChannels)
            if (!bInLinkOfKind(LINK_KIND_CHANNEL, pDevice, static_cast<int32_t>(c)) &&
                bMayJoinChannel(pDevice, c, pLink))
                m_pcAvailableChannels->vAddChannel(pDevice, static_cast<int32_t>(c));
    }
    // Comes last, since the scroll range depends on the final number of rows.
    m_pcDevicesInLink->vClampScroll();
    m_pcAvailableDevices->vClampScroll();
    m_pcChannelsInLink->vClampScroll();
    m_pcAvailableChannels->vClampScroll();
}

bool CLinkingPanel::bConfirmCopy(CDevice* pSource, CDevice* pTarget) const
{
    // A unit's information reply sets its name on a comms thread under these: each name is copied
    // out under its own device's, and the question is asked with no lock held. The link manager's
    // commands run on the main thread, where no link's lock is held alone.
    const auto strName = [](CDevice* pDevice)
    {
        // Held until the lambda returns, after the returned name has been made. The two calls run
        // one after the other, so the two devices' locks are never held together.
        const CDeviceModelLock cLock = cLockDeviceModel(*pDevice);
        return pDevice->m_strName.sGetString();
    };
    std::string strText = "This will copy current settings from ";
    strText += strName(pSource);
    strText += " to ";
    strText += strName(pTarget);
    return bShowMessageBox(CXPString(strText), 1);
}

void CLinkingPanel::vAddDeviceToLink()
{
    // Must come before the selection is read: the calls below dereference the selected device, and
    // a stale list could still hand out one the core no longer has.
    if (bListsHoldGoneDevice())
        vRefresh();
    CDevice* pDevice = m_pcAvailableDevices->pcGetSelectedDevice();
    if (!pDevice)
        return;
    if (pDevice->bIsLocked())
    {
        bShowMessageBox(CXPString("Cannot add a locked device to a link - unlock the device first"), 0);
        return;
    }
    CLinkInfo* pLink = pcGetSelectedLink();
    if (!pLink)
        return;
    // A device link's member has channel 0, which the kind check in vRefresh ignores.
    const ParamRef cMember{pDevice->m_ulDeviceId, 0, 0, 0, 0, 0};
    // The first device to join an empty link is asked nothing and keeps its settings, which later
    // members then take over.
    if (!pLink->m_vecMembers.empty())
    {
        // Without the first member's device there is nothing to take the link's settings from.
        CDevice* pFirst = pcGetFirstMemberDevice(pLink);
        if (!pFirst || !bConfirmCopy(pFirst, pDevice))
            return;
        // Reached only after the user agrees, and only the parts chosen by the link's flags are
        // requested. The member is added afterwards, so cancelling leaves both device and link as
        // they were.
        pDevice->vCopySettingsFromDevice(pFirst, pLink->m_ulFlags);
    }
    pLink->vAddMember(cMember);
    m_pcCore->vSetModified();
    vRefresh();
}

void CLinkingPanel::vAddChannelToLink()
{
    if (bListsHoldGoneDevice())
        vRefresh();
    CDevice* pDevice = m_pcAvailableChannels->pcGetSelectedDevice();
    if (!pDevice)
        return;
    const int32_t nChannel = m_pcAvailableChannels->nGetSelectedChannel();
    if (pDevice->bIsLocked())
    {
        bShowMessageBox(CXPString("Cannot add a locked device to a link - unlock the device first"), 0);
        return;
    }
    CLinkInfo* pLink = pcGetSelectedLink();
    if (!pLink)
        return;
    const ParamRef cMember{pDevice->m_ulDeviceId, nChannel, 0, 0, 0, 0};
    if (!pLink->m_vecMembers.empty())
    {
        CDevice* pFirst = pcGetFirstMemberDevice(pLink);
        if (!pFirst || !bConfirmCopy(pFirst, pDevice))
            return;
        // The source is the first member's channel and the target the chosen one: with channel 2
        // leading the link and channel 5 selected, 2 is copied onto 5. Both may be on the same
        // device.
        pDevice->vCopyChannelFromDevice(pFirst, static_cast<uint32_t>(pLink->m_vecMembers.front().ulChIdx),
                                        static_cast<uint32_t>(nChannel), pLink->m_ulFlags);
    }
    pLink->vAddMember(cMember);
    m_pcCore->vSetModified();
    vRefresh();
}

void CLinkingPanel::vRemoveSelectedDeviceMember()
{
    // With no row selected, an index of -1 becomes 4294967295 and fails the size check below, so
    // one comparison covers both ends.
    const uint32_t ulRow = static_cast<uint32_t>(m_pcDevicesInLink->m_nSelectedRow);
    CLinkInfo* pLink = pcGetSelectedLink();
    if (!pLink || ulRow >= m_vecDeviceRowMember.size())
        return;
    // Goes through the row map, because the row number itself would name the wrong member once an
    // earlier member has lost its device.
    pLink->vRemoveMember(m_vecDeviceRowMember[ulRow]);
    m_pcCore->vSetModified();
    vRefresh();
}

void CLinkingPanel::vRemoveSelectedChannelMember()
{
    const uint32_t ulRow = static_cast<uint32_t>(m_pcChannelsInLink->m_nSelectedRow);
    CLinkInfo* pLink = pcGetSelectedLink();
    if (!pLink || ulRow >= m_vecChannelRowMember.size())
        return;
    // Only the link's member list changes; this method copies no settings back to the channel.
    pLink->vRemoveMember(m_vecChannelRowMember[ulRow]);
    m_pcCore->vSetModified();
    vRefresh();
}

void CLinkingPanel::vResize(const CXPRect& r)
{
    // Link buttons down the left.
    int32_t y = iScale(50);
    for (CButtonControl* p : {m_pcAddDeviceLinkButton, m_pcAddChannelLinkButton, m_pcDeleteLinkButton})
    {
        p->vSetRect(cLinkingSized(iScale(30), y, p->cGetControlRect()));
        // Reads the placed rectangle back, so each control follows the real height of the one
        // above. At scale 1 the 20-high buttons start at 50, 80 and 110, and the link list starts
        // at 160.
        y = p->cGetControlRect().bottom + iScale(10);
    }
    m_pcLinkList->vSetRect(cLinkingSpan(iScale(30),
                                        m_pcDeleteLinkButton->cGetControlRect().bottom + iScale(30),
                                        iScale(180 - 15), iScale(500)));

    // The flag boxes: the two modes, then an input and an output column.
    const int32_t x0 = iScale(180 + 2 * 15);
    m_apcFlagBoxes[0]->vSetRect(cLinkingSized(x0, iScale(70), m_apcFlagBoxes[0]->cGetControlRect()));
    m_apcFlagBoxes[1]->vSetRect(cLinkingSized(x0, m_apcFlagBoxes[0]->cGetControlRect().bottom + iScale(10),
                                              m_apcFlagBoxes[1]->cGetControlRect()));
    y = m_apcFlagBoxes[1]->cGetControlRect().bottom + iScale(10);
    // Both columns start at this height; the input column moves y, so the output column needs the
    // saved value.
    const int32_t yColumns = y;
    for (size_t i = LINKING_FIRST_INPUT_BOX; i <= LINKING_MATRIX_BOX; ++i)
    {
        m_apcFlagBoxes[i]->vSetRect(cLinkingSized(iScale(225), y, m_apcFlagBoxes[i]->cGetControlRect()));
        y = m_apcFlagBoxes[i]->cGetControlRect().bottom + iScale(10);
    }
    const int32_t xOut = m_apcFlagBoxes[LINKING_MATRIX_BOX]->cGetControlRect().right + iScale(15);
    y = yColumns;
    for (size_t i = LINKING_FIRST_OUTPUT_BOX; i < FLAG_BOX_COUNT; ++i)
    {
        m_apcFlagBoxes[i]->vSetRect(cLinkingSized(xOut, y, m_apcFlagBoxes[i]->cGetControlRect()));
        y = m_apcFlagBoxes[i]->cGetControlRect().bottom + iScale(10);
    }

    // Member lists on the left, candidates on the right, with the arrows in the 70-wide gap.
    const int32_t W = r.right - r.left - iScale(30);
    // What the two lists share once the left margin of 210 and the gap of 70 are taken off. At
    // scale 1, a width of 1030 gives W 1000 and F 720: the left list spans 210 to 570, the right
    // one 640 to 1000. Below a width of 310 F is negative, and cLinkingSpan reorders the edges.
    const int32_t F = W - iScale(280);
    const CXPRect rLeft = cLinkingSpan(iScale(210), iScale(320), iScale(210) + F / 2, iScale(500 - 15));
    const CXPRect rRight = cLinkingSpan(W - F / 2, iScale(320), W, iScale(500 - 15));
    // Device and channel lists share the same two places, which works because vRefresh shows at
    // most one pair.
    m_pcDevicesInLink->vSetRect(rLeft);
    m_pcChannelsInLink->vSetRect(rLeft);
    m_pcAvailableDevices->vSetRect(rRight);
    m_pcAvailableChannels->vSetRect(rRight);
    vPlaceLinkArrows(m_pcAddDeviceButton, m_pcRemoveDeviceButton, m_pcDevicesInLink->cGetControlRect());
    vPlaceLinkArrows(m_pcAddChannelButton, m_pcRemoveChannelButton, m_pcChannelsInLink->cGetControlRect());

    // Follows the placement, since the refresh also clamps the scroll positions, which depend on
    // the lists' new heights.
    vRefresh();
    CBaseControlPanel::vResize(r);
}

// Compares pointers only and never follows them, so it can be asked about a device that has
// already been freed. Rows of all four lists are checked, hidden ones included.
bool CLinkingPanel::bListsHoldGoneDevice() const
{
    if (!m_pcCore)
        return false;
    const auto& v = m_pcCore->m_vecDevices;
    auto bGone = [&](const std::vector<CDevice*>& vecListed)
    {
        return std::any_of(vecListed.begin(), vecListed.end(),
                           [&](CDevice* p) { return std::find(v.begin(), v.end(), p) == v.end(); });
    };
    return bGone(m_pcDevicesInLink->m_vecDevices) || bGone(m_pcAvailableDevices->m_vecDevices) ||
           bGone(m_pcChannelsInLink->m_vecDevices) || bGone(m_pcAvailableChannels->m_vecDevices);
}

void CLinkingPanel::vPaint(IGraphicsContext& c, const CXPRect& rDirty)
{
    // A device deleted while another page was shown must not be drawn from the old lists.
    if (bListsHoldGoneDevice())
        vRefresh();
    const CXPColour cWhite(0xFFFFFFFF);
    // Keeps the gradient's length above zero before the view has a size; a view 600 high gives
    // 602.
    const double dHeight = m_cViewSize.y < 1 ? 2.0 : m_cViewSize.y + 2.0;
    c.vSaveGState();
    c.vClipToRect(cGfxRect(rDirty));
    c.vDrawLinearGradient({{0.0, CGfxColour{0.2, 0.2, 0.2, 1.0}},
                           {0.5, CGfxColour{0.0, 93.0 / 255.0, 114.0 / 255.0, 1.0}},
                           {1.0, CGfxColour{0.2, 0.2, 0.2, 1.0}}},
                          CGfxPoint{0.0, 0.0}, CGfxPoint{0.0, dHeight}, 0);
    c.vRestoreGState();

    vDrawText(c, CXPRect{iScale(30), iScale(20), iScale(250), iScale(40)}, CXPString("Oxygen"), 14,
              CXPString("Linking Manager"), 33, cWhite);
    const CXPRect rFrame{iScale(180 + 15), iScale(25), m_cViewSize.x - iScale(15), iScale(500)};
    if (CBaseControl::bRectsMeet(rFrame, rDirty))
        vStrokeRoundedRectColour(c, rFrame, 5, 1, cWhite);
    vDrawText(c,
              CXPRect{rFrame.left + iScale(15), rFrame.top, rFrame.left + iScale(15 + 150),
                      rFrame.top + iScale(30)},
              CXPString("Oxygen"), 10, CXPString("Link Properties"), 33, cWhite);
    auto vLabelAbove = [&](const CXPRect& rList, const char* pchText)
    {
        vDrawText(c, CXPRect{rList.left, rList.top - iScale(20), rList.left + iScale(150), rList.top},
                  CXPString("Oxygen"), 10, CXPString(pchText), 33, cWhite);
    };
    vLabelAbove(m_pcLinkList->cGetControlRect(), "Links");
    // The labels follow the selected link's kind, matching the pair of lists vRefresh made
    // visible; with no link selected neither pair is labelled.
    if (const CLinkInfo* pLink = pcGetSelectedLink())
    {
        if (pLink->m_ulKind == LINK_KIND_CHANNEL)
        {
            vLabelAbove(m_pcChannelsInLink->cGetControlRect(), "Channels In Link");
            vLabelAbove(m_pcAvailableChannels->cGetControlRect(), "Available Channels");
        }
        else if (pLink->m_ulKind == LINK_KIND_DEVICE)
        {
            vLabelAbove(m_pcDevicesInLink->cGetControlRect(), "Devices In Link");
            vLabelAbove(m_pcAvailableDevices->cGetControlRect(), "Available Devices");
        }
    }
    // Comes after the background and captions, so what the base panel paints lands on top of them.
    CBaseControlPanel::vPaint(c, rDirty);
}
