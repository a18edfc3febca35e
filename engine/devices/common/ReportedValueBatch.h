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
#include <utility>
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

    // Drops the values, from the first on, that would change nothing when executed in order:
    // fnHeld(value, flags) says whether the device holds the value already and would drop it unexecuted.
    // Since none of them is executed, nothing before a value has changed the device when it is asked.
    // The first value it does not hold ends the run, and the values of that value's object (its
    // reference but for the method) stay with it, so that whatever tries the frame's values on copies
    // of their objects still tries that object with all of its values. A unit read again after going
    // online reports what the model holds nearly everywhere, and a dropped value takes no copy, check
    // or command. Answers how many were dropped.
    template <class Fn> size_t nDropHeldRun(Fn fnHeld)
    {
        size_t n = 0;
        while (n < m_vecValues.size() && fnHeld(std::as_const(m_vecValues[n]), std::as_const(m_vecFlags[n])))
            ++n;
        if (n < m_vecValues.size())
        {
            const ParamRef& cFirstKept = m_vecValues[n].m_cParamRef;
            for (size_t i = 0; i < n; ++i)
                if (bSameObject(m_vecValues[i].m_cParamRef, cFirstKept))
                {
                    n = i;
                    break;
                }
        }
        m_vecValues.erase(m_vecValues.begin(), m_vecValues.begin() + static_cast<std::ptrdiff_t>(n));
        m_vecFlags.erase(m_vecFlags.begin(), m_vecFlags.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }

    // Hands every value to fnApply, in the order added, when fnIsValid accepts the batch as a whole
    // (no validator accepts everything); nothing otherwise. True when the values were applied; an
    // empty batch applies nothing and answers true.
    bool bApplyIfValid(const Validator& fnIsValid, const Applier& fnApply) const;
    // The same, each value handed on with its execute flags.
    bool bApplyIfValidWithFlags(const Validator& fnIsValid, const FlaggedApplier& fnApply) const;

private:
    // The same device, channel, object and extra words: one object, whatever the method.
    static bool bSameObject(const ParamRef& a, const ParamRef& b)
    {
        return a.ulDeviceId == b.ulDeviceId && a.ulChIdx == b.ulChIdx && a.ulObj == b.ulObj &&
               a.ulExData1 == b.ulExData1 && a.ulExData2 == b.ulExData2;
    }

    std::vector<CParamValue> m_vecValues;
    std::vector<CExecuteFlags> m_vecFlags;
};
