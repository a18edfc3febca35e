#pragma once
// The one page type of a wall-remote file (type 1): an ordered list of control items.

#include "model/RemoteControlItemData.h"
#include "model/RemoteFileBasePage.h"

#include <vector>

inline constexpr int32_t REMOTE_PAGE_BASIC = 1;

class CRemoteFileBasicPage : public CRemoteFileBasePage
{
public:
    CRemoteFileBasicPage() = default;
    explicit CRemoteFileBasicPage(const std::string& strName) : CRemoteFileBasePage(strName) {}
    ~CRemoteFileBasicPage() override;

    // The base fields, then items version 1, count and per item its type word and record. On load
    // items are appended; a type word outside 1..7 adds nothing and reads nothing more for it; false for an
    // items version other than 1 or a record cut short.
    bool bSerialize(CXPArchive& ar) override;
    int32_t nGetPageType() const override { return REMOTE_PAGE_BASIC; }
    void vPrint() const override;
    std::string strGetItemName(uint32_t ulIndex) const override;
    void vSetItemName(uint32_t ulIndex, const std::string& strName) override;
    int32_t nGetItemCount() const override { return static_cast<int32_t>(m_vecItems.size()); }
    bool bIsEqual(const CRemoteFileBasePage& o) const override;

    std::vector<CRemoteControlItemData*> m_vecItems; // owned
};
