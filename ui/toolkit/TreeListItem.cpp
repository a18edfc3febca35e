/*
 * Opens and closes rows of a tree by setting the shown flag on their children, with the first
 * child's flag standing for the whole node's state.
 */
#include "ui/toolkit/TreeListItem.h"

#include <cstring>

CTreeListItem::CTreeListItem(int32_t nType, const uint8_t* ucMAC, int32_t nDeviceId)
    : m_nType(nType), m_nDeviceId(nDeviceId)
{
    // Without an address the six bytes stay zero.
    if (ucMAC)
        std::memcpy(m_aucMAC, ucMAC, sizeof m_aucMAC);
}

bool CTreeListItem::bIsExpanded() const
{
    return !m_vecChildren.empty() && m_vecChildren.front()->m_bShown;
}

void CTreeListItem::vCollapse()
{
    for (CTreeListItem* p : m_vecChildren)
    {
        p->m_bShown = 0;
        p->vCollapse();
    }
}

void CTreeListItem::vToggleExpanded()
{
    if (m_vecChildren.empty())
        return;
    if (bIsExpanded())
        vCollapse();
    else
        for (CTreeListItem* p : m_vecChildren)
            p->m_bShown = 1;
}
