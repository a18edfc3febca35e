#pragma once
// The values one device frame reports, decoded whole before any of them is applied. A family's
// decoder adds every value it reads to a batch; the family then checks the batch as a whole and
// applies it in decode order, or refuses all of it. A frame with one impossible value (a gain word
// of 0x7FFFFFFF, a filter type no band has) therefore leaves the last good settings untouched
// instead of half-applied through links, peers and panels.
//
// A batch is a plain object owned by whoever decodes the frame (one per frame, on the stack), so two
// frames decoded at once on different threads, or one inside another, never share it.

#include "core/ExecuteFlags.h"
#include "core/ParamValue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CReportedValueBatch
{
public:
    using Validator = std::function<bool(const std::vector<CParamValue>& vecValues)>;
    using Applier = std::function<void(const CParamValue& cValue)>;
    using FlaggedApplier = std::function<void(const CParamValue& cValue, CExecuteFlags cFlags)>;

    // Each value carries how it is to be executed; a value a unit reported is by default applied,
    // copied through links and shared, never sent back (EXECUTE_DEVICE_REPORT).
    void vAdd(const CParamValue& cValue, CExecuteFlags cFlags = EXECUTE_DEVICE_REPORT)
    {
        m_vecValues.push_back(cValue);
        m_vecFlags.push_back(cFlags);
    }
    // A value of kind lKind: a level goes to the signed word, every other kind to the unsigned one.
    void vAdd(const ParamRef& cRef, int32_t lKind, int32_t lValue,
              CExecuteFlags cFlags = EXECUTE_DEVICE_REPORT);

    // Room for n values: a whole read-back adds a hundred, and growing to that a step at a time
    // copies them all several times.
    void vReserve(size_t n)
    {
        m_vecValues.reserve(n);
        m_vecFlags.reserve(n);
    }
    bool bEmpty() const { return m_vecValues.empty(); }
    size_t nSize() const { return m_vecValues.size(); }
    const std::vector<CParamValue>& vecGetValues() const { return m_vecValues; }
    // The values as decoded, for a family that brings them into range before the check.
    std::vector<CParamValue>& vecGetValues() { return m_vecValues; }
    // The execute flags of value i, in step with the values.
    const CExecuteFlags& cGetFlags(size_t i) const { return m_vecFlags[i]; }
    void vClear()
    {
        m_vecValues.clear();
        m_vecFlags.clear();
    }

    // Hands every value to fnApply, in the order added, when fnIsValid accepts the batch as a whole
    // (no validator accepts everything); nothing otherwise. True when the values were applied; an
    // empty batch applies nothing and answers true.
    bool bApplyIfValid(const Validator& fnIsValid, const Applier& fnApply) const;
    // The same, each value handed on with its execute flags.
    bool bApplyIfValidWithFlags(const Validator& fnIsValid, const FlaggedApplier& fnApply) const;

private:
    std::vector<CParamValue> m_vecValues;
    std::vector<CExecuteFlags> m_vecFlags;
};
