#include "devices/common/ParameterTable.h"

namespace
{

bool bRangeWithin(const CParameterTable::Range& cInner, const CParameterTable::Range& cOuter)
{
    return cInner.lFirst >= cOuter.lFirst && cInner.lLast <= cOuter.lLast;
}

} // namespace

void CParameterTable::vAdd(Row cRow)
{
    m_vecRows.push_back(std::move(cRow));
}

const CParameterTable::Row* CParameterTable::pcFind(int32_t lKind, const ParamRef& cRef) const
{
    if (ulKindBit(lKind) == 0)
        return nullptr;
    for (const Row& r : m_vecRows)
        if (r.bHolds(lKind, cRef))
            return &r;
    return nullptr;
}

std::vector<std::string> CParameterTable::vecShadowedRows() const
{
    std::vector<std::string> vecNames;
    for (size_t j = 0; j < m_vecRows.size(); ++j)
    {
        const Row& b = m_vecRows[j];
        const bool bEmpty =
            b.ulKinds == 0 || b.cObject.lFirst > b.cObject.lLast || b.cMethod.lFirst > b.cMethod.lLast;
        bool bShadowed = bEmpty;
        for (size_t i = 0; i < j && !bShadowed; ++i)
        {
            const Row& a = m_vecRows[i];
            bShadowed = (b.ulKinds & ~a.ulKinds) == 0 && bRangeWithin(b.cObject, a.cObject) &&
                        bRangeWithin(b.cMethod, a.cMethod);
        }
        if (bShadowed)
            vecNames.emplace_back(b.pszName ? b.pszName : "");
    }
    return vecNames;
}
