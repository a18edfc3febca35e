// The parameter query: every control reads its value through CCore::cGetParameter, which routes the
// reference to a device, a system group, a link group or the core's own state.

#include "core/Core.h"

#include "core/CoreMethods.h"
#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/SidePanelFactory.h"

namespace
{

// Objects of a system group that the query routes to the group.
bool bIsSystemGroupQueryObject(int32_t lObj)
{
    // An object outside this list leaves the query unanswered: the caller has already cleared its
    // result and returns without asking the group.
    switch (lObj)
    {
    case -3:
    case 0:
    case 2:
    case 3:
    case 7:
    case 100:
        return true;
    default:
        return false;
    }
}

// Bit n of a word; bits outside the word are 0.
uint32_t ulBit(uint32_t ulWord, int32_t n)
{
    // The range test has to come before the shift, since shifting a 32-bit word by a negative
    // count or by 32 and more is undefined, and n can come straight from a request. With the word
    // 6, bit 1 gives 1, bit 0 gives 0 and bit 40 gives 0.
    return (n >= 0 && n < 32) ? ((ulWord >> n) & 1u) : 0u;
}

} // namespace

// Groups are found by asking the object factory for the id of each one in turn; the first match
// wins, and null means no factory or no such id. The list lock covers the search only, so
// cGetParameter keeps m_cMutex for as long as it uses the returned pointer.
CSystemGroup* CCore::pcGetSystemGroup(int32_t lId) const
{
    if (!m_pcObjectFactory)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_cGroupListMutex);
    for (CSystemGroup* pGroup : m_vecSystemGroups)
        if (m_pcObjectFactory->lGetSystemGroupId(pGroup) == lId)
            return pGroup;
    return nullptr;
}

// Works like pcGetSystemGroup on the other list. The two kinds get their ids from separate factory
// calls, so an id has meaning only together with the kind of group it was asked for.
CLinkGroup* CCore::pcGetLinkGroup(int32_t lId) const
{
    if (!m_pcObjectFactory)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_cGroupListMutex);
    for (CLinkGroup* pGroup : m_vecLinkGroups)
        if (m_pcObjectFactory->lGetLinkGroupId(pGroup) == lId)
            return pGroup;
    return nullptr;
}

// Compares addresses and never reads through pGroup, so the answer says only that this address is
// in the list at the moment of the call. Null gives false.
bool CCore::bHasSystemGroup(const CSystemGroup* pGroup) const
{
    std::lock_guard<std::recursive_mutex> lock(m_cGroupListMutex);
    return pGroup &&
           std::find(m_vecSystemGroups.begin(), m_vecSystemGroups.end(), pGroup) != m_vecSystemGroups.end();
}

bool CCore::bHasLinkGroup(const CLinkGroup* pGroup) const
{
    std::lock_guard<std::recursive_mutex> lock(m_cGroupListMutex);
    return pGroup &&
           std::find(m_vecLinkGroups.begin(), m_vecLinkGroups.end(), pGroup) != m_vecLinkGroups.end();
}

// The copy is made before the lock is released, so a caller can walk it while the real list
// changes. Only the pointers are copied; the groups themselves stay shared.
std::vector<CSystemGroup*> CCore::vecCopySystemGroups() const
{
    std::lock_guard<std::recursive_mutex> lock(m_cGroupListMutex);
    return m_vecSystemGroups;
}

std::vector<CLinkGroup*> CCore::vecCopyLinkGroups() const
{
    std::lock_guard<std::recursive_mutex> lock(m_cGroupListMutex);
    return m_vecLinkGroups;
}

// Convenience form of the overload below; a reference that nobody answers comes back as a default
// CParamValue.
CParamValue CCore::cGetParameter(const ParamRef& cRef)
{
    CParamValue cValue;
    cGetParameter(cValue, cRef);
    return cValue;
}

void CCore::cGetParameter(CParamValue& out, const ParamRef& cRef)
{
    // The reference may be out's own: copy it before out is cleared.
    const ParamRef r = cRef;
    // Clearing first is what makes each early return below mean "no answer"; otherwise a caller
    // that reuses its value would take the previous result for this one.
    out = CParamValue();

    // The device id doubles as the route: the negative PARAMREF values choose the core or a kind
    // of group, 0 gets an empty answer, and other ids are looked up as devices.
    switch (r.ulDeviceId)
    {
    case PARAMREF_LINK_GROUP:
        if (r.ulObj == 100)
        {
            // A group's values are changed under the core's lock (the command's group route, a
            // recall on the comms thread): read under it too.
            std::lock_guard<std::recursive_mutex> lock(m_cMutex);
            // For a group the channel index carries the group's id. The factory needs no null test
            // here, because pcGetLinkGroup finds a group only when there is a factory.
            if (CLinkGroup* pGroup = pcGetLinkGroup(r.ulChIdx))
                out = m_pcObjectFactory->cGetLinkGroupParameter(pGroup, r);
        }
        return;
    case PARAMREF_SYSTEM_GROUP:
        if (bIsSystemGroupQueryObject(r.ulObj))
        {
            // m_cMutex is taken before the lookup takes m_cGroupListMutex inside it. Keep that
            // order in new code, as two threads taking the two in opposite orders could deadlock.
            std::lock_guard<std::recursive_mutex> lock(m_cMutex);
            if (CSystemGroup* pGroup = pcGetSystemGroup(r.ulChIdx))
                out = m_pcObjectFactory->cGetSystemGroupParameter(pGroup, r);
        }
        return;
    case PARAMREF_CORE:
        vGetCoreParameter(out, r);
        return;
    case 0:
        return;
    default:
        if (CDevice* pDevice = pcGetDevice(r.ulDeviceId))
        {
            // What a device reports is written on the comms thread under its comms mutex, while
            // panels read values here as they paint.
            std::lock_guard<std::recursive_mutex> lock(pDevice->m_cCommsMutex);
            out = pDevice->cGetParameter(r);
        }
        return;
    }
}

// Expects out to arrive cleared. Many cases leave without writing to it when the file, page, item
// or device they need is absent, and the caller sees that as an empty answer, which differs from
// an answer of 0 with a kind.
void CCore::vGetCoreParameter(CParamValue& out, const ParamRef& r)
{
    if (r.ulMthd < CORE_METHOD_FIRST || r.ulMthd > CORE_METHOD_LAST)
        return; // empty answer

    // Every answer carries the request's reference: {-2, ulChIdx, ulObj, id, ulExData1, ulExData2}.
    auto vAnswer = [&](int32_t lKind, uint32_t ulValue)
    {
        out.m_cParamRef = r;
        out.ulValueType = lKind;
        out.ulValue = ulValue;
    };
    // Levels can be negative, so they go in the signed lValue and not in ulValue. A reader has to
    // pick the field by ulValueType, as the other one keeps its cleared value.
    auto vLevel = [&](int32_t lLevel)
    {
        out.m_cParamRef = r;
        out.ulValueType = PVT_LEVEL;
        out.lValue = lLevel;
    };
    auto vText = [&](const CXPString& strText)
    {
        out.m_cParamRef = r;
        out.ulValueType = PVT_TEXT;
        out.strValue = strText;
    };

    ICoreObjectFactory* pcObjects = m_pcObjectFactory;
    // The page of the edited wall-remote file at an index, or null.
    auto pcPage = [&](uint32_t ulIndex) -> CRemoteFileBasePage* {
        // A page is returned only when the factory exists, so the cases below that test pPage can
        // call pcObjects without testing it again.
        return (pcObjects && m_pRemoteFile) ? pcObjects->pcGetRemoteFilePage(m_pRemoteFile, ulIndex)
                                            : nullptr;
    };
    // The selected item of the selected page, when it is a gain-change (meters) item of a basic page.
    auto bSelectedGainItem = [&](CRemoteGainItemFields& cFields)
    {
        // The page and item come from the core's current selection, not from the request, so the
        // same reference can give another answer after the selection moves.
        CRemoteFileBasePage* pPage = pcPage(m_ulSelectedRemotePage);
        return pPage && pcObjects->bGetGainChangeItem(pPage, m_ulSelectedPageItem, cFields);
    };
    auto bSelectedMetersItem = [&](CRemoteMetersItemFields& cFields)
    {
        CRemoteFileBasePage* pPage = pcPage(m_ulSelectedRemotePage);
        return pPage && pcObjects->bGetMetersItem(pPage, m_ulSelectedPageItem, cFields);
    };

    switch (r.ulMthd)
    {
    case CORE_METHOD_ONLINE:
        vAnswer(PVT_ONOFF, m_bOnline ? 1 : 0);
        break;
    case CORE_METHOD_GLOBAL_MUTE:
        vAnswer(PVT_ONOFF, m_bGlobalMute ? 1 : 0);
        break;
    case CORE_METHOD_SHOW_SYSMON_PANEL:
        vAnswer(PVT_ONOFF, bIsMainPanel(SIDE_PANEL_SYSMON) ? 1 : 0);
        break;
    case CORE_METHOD_SHOW_LINKING_PANEL:
        // The state is derived from the list: the answer is on as soon as there is at least one
        // link.
        vAnswer(PVT_ONOFF, m_vecLinks.empty() ? 0 : 1);
        break;
    case CORE_METHOD_SELECT_LINK:
        vAnswer(PVT_INTEGER, m_ulSelectedLink);
        break;
    case CORE_METHOD_LINK_FLAGS:
    {
        CLinkInfo* pLink = pcGetLink(m_ulSelectedLink);
        // With no selected link or no factory the flags count as 0, so the answer is "off" and not
        // empty.
        const uint32_t ulFlags = (pLink && pcObjects) ? pcObjects->ulGetLinkFlags(pLink) : 0;
        // ulExData1 is a mask, not a bit number: with flags 6, mask 2 answers 1 and mask 1 answers
        // 0. A mask of several bits answers 1 when at least one of them is set.
        vAnswer(PVT_ONOFF, (ulFlags & static_cast<uint32_t>(r.ulExData1)) != 0 ? 1 : 0);
        break;
    }
    case CORE_METHOD_SELECT_SNAPSHOT:
        vAnswer(PVT_INTEGER, m_ulSelectedSnapshot);
        break;
    case CORE_METHOD_SHOW_SNAPSHOT_PANEL:
        vAnswer(PVT_ONOFF, m_vecSnapshots.empty() ? 0 : 1);
        break;
    case CORE_METHOD_SHOW_REMOTE_FILE_PANEL:
        vAnswer(PVT_ONOFF, bIsMainPanel(SIDE_PANEL_REMOTE_FILE) ? 1 : 0);
        break;
    case CORE_METHOD_REMOTE_FILE_NAME:
    {
        CXPString strName;
        if (pcObjects && m_pRemoteFile && pcObjects->bGetRemoteFileName(m_pRemoteFile, strName))
            vText(strName);
        break;
    }
    case CORE_METHOD_REMOTE_FILE_LOCK_CODE:
    {
        int32_t lCode = 0;
        // The code is passed on only when the factory reports success, so the initial 0 is not
        // shown as a real code.
        if (pcObjects && m_pRemoteFile && pcObjects->bGetRemoteFileLockCode(m_pRemoteFile, lCode))
            vAnswer(PVT_SIX_DIGIT, static_cast<uint32_t>(lCode));
        break;
    }
    case CORE_METHOD_SELECT_TARGET_DEVICE:
        vAnswer(PVT_INTEGER, m_ulRemoteTargetDeviceId);
        break;
    case CORE_METHOD_SELECT_USER:
        vAnswer(PVT_INTEGER, m_ulSelectedRemoteUser);
        break;
    case CORE_METHOD_PAGE_USER_ACCESS:
    {
        uint32_t ulMask = 0;
        CRemoteFileBasePage* pPage = pcPage(static_cast<uint32_t>(r.ulExData1));
        // ulExData1 picks the page and ulExData2 is a bit number in its mask: mask 5 answers 1 for
        // bit 2 and 0 for bit 1. A missing page gives an empty answer, not "no access".
        if (pPage && pcObjects->bGetPageUserAccess(pPage, ulMask))
            vAnswer(PVT_ONOFF, ulBit(ulMask, r.ulExData2));
        break;
    }
    case CORE_METHOD_GET_PAGE_NAME:
    {
        CXPString strName;
        CRemoteFileBasePage* pPage = pcPage(static_cast<uint32_t>(r.ulExData1));
        if (pPage && pcObjects->bGetPageName(pPage, strName))
            vText(strName);
        break;
    }
    case CORE_METHOD_SELECT_PAGE:
        vAnswer(PVT_INTEGER, m_ulSelectedRemotePage);
        break;
    case CORE_METHOD_SELECT_ITEM:
        vAnswer(PVT_INTEGER, m_ulSelectedPageItem);
        break;
    case CORE_METHOD_GET_ITEM_TEXT:
    {
        CXPString strText;
        CRemoteFileBasePage* pPage = pcPage(m_ulSelectedRemotePage);
        // Here ulExData1 is the item's index on the selected page, whereas the page name query
        // uses the same field for the page.
        if (pPage && pcObjects->bGetPageItemText(pPage, static_cast<uint32_t>(r.ulExData1), strText))
            vText(strText);
        break;
    }
    case CORE_METHOD_ITEM_COLOUR:
        vAnswer(PVT_ONOFF, 1);
        break;
    case CORE_METHOD_GAIN_ITEM_MIN:
    case CORE_METHOD_GAIN_ITEM_MAX:
    case CORE_METHOD_GAIN_ITEM_INCREMENT:
    case CORE_METHOD_GAIN_ITEM_OFFSET:
    case CORE_METHOD_GAIN_ITEM_FLAG1:
    case CORE_METHOD_GAIN_ITEM_FLAG2:
    case CORE_METHOD_GAIN_ITEM_FLAG4:
    case CORE_METHOD_GAIN_ITEM_FLAG8:
    {
        CRemoteGainItemFields cItem;
        // One fetch serves all eight methods, so without a selected gain item each of them stays
        // empty.
        if (!bSelectedGainItem(cItem))
            break;
        // The number in a FLAG method is the bit's weight, while ulBit takes its position: FLAG4
        // reads bit 2. Flags of 10 answer on for FLAG2 and FLAG8 only.
        const uint32_t ulFlags = static_cast<uint32_t>(cItem.lFlags);
        switch (r.ulMthd)
        {
        case CORE_METHOD_GAIN_ITEM_MIN:
            vLevel(cItem.lMinimum);
            break;
        case CORE_METHOD_GAIN_ITEM_MAX:
            vLevel(cItem.lMaximum);
            break;
        case CORE_METHOD_GAIN_ITEM_INCREMENT:
            vAnswer(PVT_INTEGER, static_cast<uint32_t>(cItem.lStep));
            break;
        case CORE_METHOD_GAIN_ITEM_OFFSET:
            vLevel(cItem.lOffset);
            break;
        case CORE_METHOD_GAIN_ITEM_FLAG1:
            vAnswer(PVT_ONOFF, ulBit(ulFlags, 0));
            break;
        case CORE_METHOD_GAIN_ITEM_FLAG2:
            vAnswer(PVT_ONOFF, ulBit(ulFlags, 1));
            break;
        case CORE_METHOD_GAIN_ITEM_FLAG4:
            vAnswer(PVT_ONOFF, ulBit(ulFlags, 2));
            break;
        // The outer case labels let only FLAG8 get this far. An id added to them without its own
        // inner case would be answered as FLAG8.
        default: // CORE_METHOD_GAIN_ITEM_FLAG8
            vAnswer(PVT_ONOFF, ulBit(ulFlags, 3));
            break;
        }
        break;
    }
    case CORE_METHOD_ITEM_VALUE:
    {
        // The page's own answer, whatever its kind.
        CRemoteFileBasePage* pPage = pcPage(static_cast<uint32_t>(r.ulExData2));
        // The page index is in ulExData2 for this method, and the whole reference goes on to the
        // page. The page fills a separate value, so a failed call leaves out empty even if it
        // wrote part of an answer.
        CParamValue cPageValue(r);
        if (pPage && pcObjects->bGetPageValue(pPage, r, cPageValue))
            out = cPageValue;
        break;
    }
    case CORE_METHOD_STORE_PROGRESS:
    {
        // Both counters are read once, so the zero test and the division use the same total. The
        // percentage is cut, not rounded: 1 of 3 gives 33.
        const uint32_t ulTotal = m_cRemoteFileLoadSaveInfo.total;
        const uint32_t ulDone = m_cRemoteFileLoadSaveInfo.done;
        const double dPercent =
            (ulTotal == 0 || ulDone == 0) ? 0.0 : static_cast<double>(ulDone) * 100.0 / ulTotal;
        vAnswer(PVT_INTEGER, static_cast<uint32_t>(dPercent));
        break;
    }
    case CORE_METHOD_SHOW_SYSTEM_VIEW:
        vAnswer(PVT_ONOFF, bIsMainPanel(SIDE_PANEL_SYSTEM_VIEW) ? 1 : 0);
        break;
    case CORE_METHOD_SYSVIEW_FLAG1:
        // A system view that is not there answers "off", not empty.
        vAnswer(PVT_ONOFF, (m_pcSidePanelFactory && m_pSystemView &&
                            m_pcSidePanelFactory->bGetGridDisplay(m_pSystemView))
                               ? 1
                               : 0);
        break;
    case CORE_METHOD_SYSVIEW_FLAG2:
        vAnswer(PVT_ONOFF, (m_pcSidePanelFactory && m_pSystemView &&
                            m_pcSidePanelFactory->bGetAlignToGrid(m_pSystemView))
                               ? 1
                               : 0);
        break;
    case CORE_METHOD_BATCH_FIRMWARE_DEVICE:
        // ulChIdx holds the id of the device asked about, since ulDeviceId already names the core.
        vAnswer(PVT_ONOFF, (m_pcSidePanelFactory && m_pBatchFirmwarePanel &&
                            m_pcSidePanelFactory->bIsDeviceSelected(m_pBatchFirmwarePanel, r.ulChIdx))
                               ? 1
                               : 0);
        break;
    case CORE_METHOD_DEVICE_LOAD_PROGRESS:
        if (CDevice* pDevice = pcGetDevice(r.ulChIdx))
        {
            const uint32_t ulExpected = pDevice->m_ulLoadExpected;
            // Working in double keeps the product from overflowing 32 bits, which 50,000,000
            // received times 100 would do. Nothing expected gives 0 and avoids dividing by zero;
            // 512 of 2048 gives 25.
            const double dPercent =
                ulExpected == 0 ? 0.0 : static_cast<double>(pDevice->m_ulLoadReceived) * 100.0 / ulExpected;
            vAnswer(PVT_INTEGER, static_cast<uint32_t>(dPercent));
        }
        break;
    case CORE_METHOD_SMAART_SETTING:
    {
        int32_t lSetting = 0;
        if (pcObjects && m_pSmaartClient && pcObjects->bGetSmaartSetting(m_pSmaartClient, lSetting))
            vAnswer(PVT_INTEGER, static_cast<uint32_t>(lSetting));
        break;
    }
    case CORE_METHOD_METERS_ITEM_FLAG:
    case CORE_METHOD_METERS_ITEM_VALUE2:
    case CORE_METHOD_METERS_ITEM_VALUE1:
    {
        CRemoteMetersItemFields cItem;
        if (!bSelectedMetersItem(cItem))
            break;
        if (r.ulMthd == CORE_METHOD_METERS_ITEM_FLAG)
            vAnswer(PVT_ONOFF, ulBit(static_cast<uint32_t>(cItem.lFlags), 0));
        else if (r.ulMthd == CORE_METHOD_METERS_ITEM_VALUE2)
            vLevel(cItem.lFloorLevel);
        else
            vLevel(cItem.lTopLevel);
        break;
    }
    // Only ids without a case above get here, so a command that gains a state needs its own case
    // and then no longer uses these lists. The kind matters even for 0: an id in the first list
    // answers as an on/off value, one in the second as an integer.
    default:
        // Commands without a state of their own answer "off" or 0; every other id is empty.
        if ((r.ulMthd >= 2 && r.ulMthd <= 5) || r.ulMthd == 7 || r.ulMthd == 8 ||
            (r.ulMthd >= 11 && r.ulMthd <= 14) || r.ulMthd == 16 || (r.ulMthd >= 18 && r.ulMthd <= 27) ||
            (r.ulMthd >= 30 && r.ulMthd <= 35) || (r.ulMthd >= 37 && r.ulMthd <= 39) || r.ulMthd == 42 ||
            r.ulMthd == 43 || r.ulMthd == 118 || r.ulMthd == 119)
            vAnswer(PVT_ONOFF, 0);
        else if (r.ulMthd == 46 || r.ulMthd == 47 || r.ulMthd == 56 || r.ulMthd == 57 || r.ulMthd == 59 ||
                 r.ulMthd == 60)
            vAnswer(PVT_INTEGER, 0);
        break;
    }
}
