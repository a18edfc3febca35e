#include "devices/common/ReportedValueBatch.h"

void CReportedValueBatch::vAdd(const ParamRef& cRef, int32_t lKind, int32_t lValue, CExecuteFlags cFlags)
{
    // Made in its place: a read-back adds a hundred values, and a value made first and copied in
    // copies its (empty) text as well.
    CParamValue& cValue = m_vecValues.emplace_back(cRef);
    cValue.ulValueType = lKind;
    if (lKind == PVT_LEVEL)
        cValue.lValue = lValue;
    else
        cValue.ulValue = static_cast<uint32_t>(lValue);
    m_vecFlags.push_back(cFlags);
}

bool CReportedValueBatch::bApplyIfValid(const Validator& fnIsValid, const Applier& fnApply) const
{
    if (m_vecValues.empty())
        return true;
    if (fnIsValid && !fnIsValid(m_vecValues))
        return false;
    for (const CParamValue& v : m_vecValues)
        fnApply(v);
    return true;
}

bool CReportedValueBatch::bApplyIfValidWithFlags(const Validator& fnIsValid,
                                                 const FlaggedApplier& fnApply) const
{
    if (m_vecValues.empty())
        return true;
    if (fnIsValid && !fnIsValid(m_vecValues))
        return false;
    for (size_t i = 0; i < m_vecValues.size(); ++i)
        fnApply(m_vecValues[i], m_vecFlags[i]);
    return true;
}
