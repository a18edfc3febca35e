/*
 * Gives a page its list of owned control items and carries them through storing, loading, printing
 * and comparing. The base record comes first in the stream, then this class's own version, the
 * item count and the items, each led by the type word from which loading creates the right object.
 */
#include "model/RemoteFileBasicPage.h"

#include "foundation/XPArchive.h"

CRemoteFileBasicPage::~CRemoteFileBasicPage()
{
    for (CRemoteControlItemData* p : m_vecItems)
        delete p;
}

bool CRemoteFileBasicPage::bSerialize(CXPArchive& ar)
{
    CRemoteFileBasePage::bSerialize(ar);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        ar.vWriteInt32(static_cast<int32_t>(m_vecItems.size()));
        for (CRemoteControlItemData* p : m_vecItems)
        {
            ar.vWriteInt32(p->nGetType());
            p->bSerialize(ar);
        }
        return ar.bIsGood();
    }
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || lVersion != 1)
        return false;
    int32_t lCount = 0;
    if (!ar.bReadInt32(lCount))
        return false;
    // An item takes at least its type word.
    if (lCount < 0 || static_cast<uint64_t>(lCount) * 4 > ar.ullGetRemaining())
    {
        ar.vSetFailed();
        return false;
    }
    for (int32_t i = 0; i < lCount; ++i)
    {
        int32_t lType = 0;
        if (!ar.bReadInt32(lType))
            return false;
        std::unique_ptr<CRemoteControlItemData> pItem = pcCreateRemoteItem(lType);
        if (!pItem)
            continue; // nothing more is read for an unknown type

        // The unique_ptr keeps the item until it has been read whole, so a failed read frees it
        // and the page holds only complete items.
        if (!pItem->bSerialize(ar))
            return false;
        m_vecItems.push_back(pItem.release());
    }
    return ar.bIsGood();
}

void CRemoteFileBasicPage::vPrint() const
{
    CRemoteFileBasePage::vPrint();
    for (const CRemoteControlItemData* p : m_vecItems)
        p->vPrint();
}

std::string CRemoteFileBasicPage::strGetItemName(uint32_t ulIndex) const
{
    return ulIndex < m_vecItems.size() ? m_vecItems[ulIndex]->m_strName : std::string();
}

void CRemoteFileBasicPage::vSetItemName(uint32_t ulIndex, const std::string& strName)
{
    if (ulIndex < m_vecItems.size())
        m_vecItems[ulIndex]->m_strName = strName;
}

bool CRemoteFileBasicPage::bIsEqual(const CRemoteFileBasePage& o) const
{
    const auto* pOther = dynamic_cast<const CRemoteFileBasicPage*>(&o);
    // The cast gives null for a page of another class, which therefore never compares equal.
    if (!CRemoteFileBasePage::bIsEqual(o) || !pOther || pOther->m_vecItems.size() != m_vecItems.size())
        return false;
    // Items are compared by position, so the same items in another order make the pages differ.
    // Types are matched before bIsEqual is called.
    for (size_t i = 0; i < m_vecItems.size(); ++i)
        if (m_vecItems[i]->nGetType() != pOther->m_vecItems[i]->nGetType() ||
            !m_vecItems[i]->bIsEqual(*pOther->m_vecItems[i]))
            return false;
    return true;
}
