#include "devices/common/ParameterTable.h"

#include <cstdio>

namespace
{

bool bRangeWithin(const CParameterTable::Range& cInner, const CParameterTable::Range& cOuter)
{
    return cInner.lFirst >= cOuter.lFirst && cInner.lLast <= cOuter.lLast;
}

} // namespace

CParameterTable::Row CParameterTable::cObjectRow(const char* pszName, uint32_t ulKinds, int32_t lObject,
                                                 Range cMethods, uint32_t ulLockOptions,
                                                 CProcObj* (*pfnObject)(CDevice&, const ParamRef&),
                                                 uint32_t ulFlags)
{
    Row r;
    r.pszName = pszName;
    r.ulKinds = ulKinds;
    r.cObject = ONE(lObject);
    r.cMethod = cMethods;
    r.ulLockOptions = ulLockOptions;
    r.ulFlags = ulFlags;
    r.fnObject = pfnObject;
    return r;
}

void CParameterTable::vPrintUnhandled(const ParamRef& r)
{
    std::printf(
        "Unhandled Parameter Received. ParamRef: ulChIdx=%d ulObj=%d ulMthd=%d ulExData1=%d ulExData2=%d \n",
        r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2);
}

void CParameterTable::vAdd(Row cRow)
{
    const uint32_t ulRow = static_cast<uint32_t>(m_vecRows.size());
    for (int32_t lKind = 0; lKind <= KIND_LAST; ++lKind)
        if ((cRow.ulKinds & ulKindBit(lKind)) != 0)
            m_avecKeysByKind[static_cast<size_t>(lKind)].push_back({cRow.cObject, cRow.cMethod, ulRow});
    m_vecRows.push_back(std::move(cRow));
}

const CParameterTable::Row* CParameterTable::pcFind(int32_t lKind, const ParamRef& cRef) const
{
    if (ulKindBit(lKind) == 0)
        return nullptr;
    for (const RowKey& k : m_avecKeysByKind[static_cast<size_t>(lKind)])
        if (k.cObject.bHolds(cRef.ulObj) && k.cMethod.bHolds(cRef.ulMthd))
            return &m_vecRows[k.ulRow];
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
