/*
 * Opens and closes tree rows purely through their children's visibility flags; no separate
 * expanded state is stored, so code that changes those flags directly also changes what
 * bIsExpanded reports.
 */
#include "ui/toolkit/GainTreeItem.h"

#include <cstring>

CGainTreeItem::CGainTreeItem(uint32_t ulKind, const uint8_t* ucMAC, uint32_t ulDeviceId)
    : m_ulKind(ulKind), m_ulDeviceId(ulDeviceId)
{
    if (ucMAC)
        std::memcpy(m_ucMAC, ucMAC, sizeof m_ucMAC);
}

bool CGainTreeItem::bIsExpanded() const
{
    return !m_vecChildren.empty() && m_vecChildren.front()->m_bVisible != 0;
}

void CGainTreeItem::vCollapse()
{
    for (CGainTreeItem* p : m_vecChildren)
    {
        p->m_bVisible = 0;
        p->vCollapse();
    }
}

void CGainTreeItem::vToggle()
{
    if (m_vecChildren.empty())
        return;
    if (bIsExpanded())
    {
        // Deeper flags are cleared too, so opening the row again shows its children closed.
        vCollapse();
        return;
    }
    for (CGainTreeItem* p : m_vecChildren)
        p->m_bVisible = 1;
}
