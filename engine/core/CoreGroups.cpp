// Adding and deleting whole system groups and link groups: what undo and redo of a group step do,
// and what the group requests build on.

#include "core/Core.h"
#include "foundation/PointerWord.h"

#include "core/CoreObjectFactory.h"
#include "core/SidePanelFactory.h"
#include "foundation/PlatformServices.h"

#include <algorithm>

namespace
{

// The "create" message a group sends its members: kind 4, value 1.
CParamValue cCreateMessage(int32_t lGroupRef, int32_t lMethod)
{
    CParamValue v(ParamRef{0, lGroupRef, lGroupRef, lMethod, 0, 0});
    v.ulValueType = PVT_ONOFF;
    v.ulValue = 1;
    return v;
}

} // namespace

void CCore::vAddSystemGroup(CSystemGroup* pGroup, bool bUndo)
{
    if (!pGroup || !m_pcObjectFactory)
        return;
    {
        std::lock_guard<std::recursive_mutex> cLists(m_cGroupListMutex);
        if (std::find(m_vecSystemGroups.begin(), m_vecSystemGroups.end(), pGroup) != m_vecSystemGroups.end())
            return;
        m_vecSystemGroups.push_back(pGroup);
    }
    m_pcObjectFactory->vSendSystemGroupToMembers(pGroup, cCreateMessage(PARAMREF_SYSTEM_GROUP, 106));
    const int32_t lId = m_pcObjectFactory->lGetSystemGroupId(pGroup);
    const CParamValue cPosition = cGetParameter(ParamRef{PARAMREF_SYSTEM_GROUP, lId, 100, 109, 0, 0});
    if (m_pcSidePanelFactory && m_pSystemView)
        m_pcSidePanelFactory->vAddGroupObject(m_pSystemView, lId, cPosition.llValue);
    if (bUndo)
        vAddUndoRedoObject(m_pcObjectFactory->pcCreateSystemGroupUndoRecord(*this, 6, pGroup));
    PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    m_bModified = true;
}

void CCore::vDeleteSystemGroup(int32_t lId, bool bUndo)
{
    // A peer's request arrives on the comms thread; the group's panel window, the system view and
    // the undo steps are the main thread's.
    if (bIsCommsThread())
    {
        vPostToMainThread([this, lId, bUndo] { vDeleteSystemGroup(lId, bUndo); });
        return;
    }
    // A handler on the comms thread holds the core's lock for its whole run, and may be working on
    // the group it looked up by its GUID: the group is told to its members (which moves its counter)
    // and leaves the list only once that handler has ended, as an undo step deletes it. Out of the
    // list no handler can find it, so the undo step that owns it may free it at any time.
    std::lock_guard<std::recursive_mutex> cCore(m_cMutex);
    CSystemGroup* pGroup = pcGetSystemGroup(lId);
    if (!pGroup)
        return;
    // The members are told while the group can still be found by its id: a device finds its record
    // of the group through it.
    m_pcObjectFactory->vSendRemoveSystemGroup(pGroup);
    {
        std::lock_guard<std::recursive_mutex> cLists(m_cGroupListMutex);
        m_vecSystemGroups.erase(std::remove(m_vecSystemGroups.begin(), m_vecSystemGroups.end(), pGroup),
                                m_vecSystemGroups.end());
    }
    if (CBaseControlPanel* pPanel = m_pcObjectFactory->pcGetSystemGroupPanel(pGroup))
    {
        const bool bShown = m_pcSidePanelFactory && m_pcSidePanelFactory->bIsPanelShown(pPanel);
        PostUIMessage(this, UIMSG_DELETE_DEVICE, ullPointer(pPanel), 0);
        if (bShown)
            m_pcSidePanelFactory->vCloseHostWindow(pPanel);
    }
    if (m_pcSidePanelFactory && m_pSystemView)
        m_pcSidePanelFactory->vRemoveGroupObject(m_pSystemView, lId);
    if (bUndo)
    {
        CUndoRedoObject* pRecord = m_pcObjectFactory->pcCreateSystemGroupUndoRecord(*this, 5, pGroup);
        if (pRecord)
            vAddUndoRedoObject(pRecord);
        else
            m_pcObjectFactory->vDeleteSystemGroup(pGroup); // nothing else would ever free it
    }
    PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    m_bModified = true;
}

void CCore::vAddLinkGroup(CLinkGroup* pGroup, bool bUndo)
{
    if (!pGroup || !m_pcObjectFactory)
        return;
    {
        std::lock_guard<std::recursive_mutex> cLists(m_cGroupListMutex);
        if (std::find(m_vecLinkGroups.begin(), m_vecLinkGroups.end(), pGroup) != m_vecLinkGroups.end())
            return;
        m_vecLinkGroups.push_back(pGroup);
    }
    m_pcObjectFactory->vSendLinkGroupToMembers(pGroup, cCreateMessage(PARAMREF_LINK_GROUP, 111));
    const int32_t lId = m_pcObjectFactory->lGetLinkGroupId(pGroup);
    const CParamValue cPosition = cGetParameter(ParamRef{PARAMREF_LINK_GROUP, lId, 100, 102, 0, 0});
    if (m_pcSidePanelFactory && m_pSystemView)
        m_pcSidePanelFactory->vAddLinkObject(m_pSystemView, lId, cPosition.llValue);
    if (bUndo)
        vAddUndoRedoObject(m_pcObjectFactory->pcCreateLinkGroupUndoRecord(*this, 8, pGroup));
    PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    m_bModified = true;
}

void CCore::vDeleteLinkGroup(int32_t lId, bool bUndo)
{
    if (bIsCommsThread())
    {
        vPostToMainThread([this, lId, bUndo] { vDeleteLinkGroup(lId, bUndo); });
        return;
    }
    // As for a system group: not touched nor out of the list while a comms handler may be working on it.
    std::lock_guard<std::recursive_mutex> cCore(m_cMutex);
    CLinkGroup* pGroup = pcGetLinkGroup(lId);
    if (!pGroup)
        return;
    m_pcObjectFactory->vSendRemoveLinkGroup(pGroup);
    {
        std::lock_guard<std::recursive_mutex> cLists(m_cGroupListMutex);
        m_vecLinkGroups.erase(std::remove(m_vecLinkGroups.begin(), m_vecLinkGroups.end(), pGroup),
                              m_vecLinkGroups.end());
    }
    if (m_pcSidePanelFactory && m_pSystemView)
        m_pcSidePanelFactory->vRemoveLinkObject(m_pSystemView, lId);
    if (bUndo)
    {
        CUndoRedoObject* pRecord = m_pcObjectFactory->pcCreateLinkGroupUndoRecord(*this, 7, pGroup);
        if (pRecord)
            vAddUndoRedoObject(pRecord);
        else
            m_pcObjectFactory->vDeleteLinkGroup(pGroup);
    }
    PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    m_bModified = true;
}
