/*
 * Tries parameter values on private copies of processing objects, so that the settings themselves
 * are not touched while a set of values is judged. A value goes to the one copy kept for its
 * object's address, so a later value for the same object meets the effect of the earlier ones.
 * Judging has two steps: a try can refuse its value at once, and bAllValid checks the ranges of
 * the copies after the last try.
 */
#include "devices/common/ObjectTrialCopies.h"

#include <typeinfo>

namespace
{
// Kinds of value that carry a measure (frequency, Q, a delay or a time) rather than a choice.
bool bIsTrialMeasure(int32_t lKind)
{
    return lKind == PVT_FREQUENCY || lKind == PVT_Q || lKind == PVT_DELAY || lKind == PVT_TIME;
}

template <class T>
bool bTrialCopyAs(CProcObj* pcObject, std::variant<CGainObj, CDelayObj, CFilterObj, CLimiterObj,
                                                   CCompressorObj, CDEQObj, CGEQObj, CMeterObj>& v)
{
    // Exactly the type: a family's own subclass would lose its part in the copy.
    if (typeid(*pcObject) != typeid(T))
        return false;
    v.template emplace<T>(static_cast<const T&>(*pcObject));
    return true;
}
} // namespace

// The pointer returned leads into m_vecCopies. Adding a copy for another object may move the
// elements, so it must be used before the next call.
CProcObj* CObjectTrialCopies::pcCopyOf(CProcObj* pcObject)
{
    for (auto& [pcOriginal, cCopy] : m_vecCopies)
        if (pcOriginal == pcObject)
            return std::visit([](auto& c) -> CProcObj* { return &c; }, cCopy);
    Copy cCopy;
    // The exact type test lets at most one of these succeed, and the chain stops there. An object
    // that matches none gets no entry.
    if (!(bTrialCopyAs<CGainObj>(pcObject, cCopy) || bTrialCopyAs<CDelayObj>(pcObject, cCopy) ||
          bTrialCopyAs<CFilterObj>(pcObject, cCopy) || bTrialCopyAs<CLimiterObj>(pcObject, cCopy) ||
          bTrialCopyAs<CCompressorObj>(pcObject, cCopy) || bTrialCopyAs<CDEQObj>(pcObject, cCopy) ||
          bTrialCopyAs<CGEQObj>(pcObject, cCopy) || bTrialCopyAs<CMeterObj>(pcObject, cCopy)))
        return nullptr;
    m_vecCopies.emplace_back(pcObject, std::move(cCopy));
    return std::visit([](auto& c) -> CProcObj* { return &c; }, m_vecCopies.back().second);
}

bool CObjectTrialCopies::bTry(CProcObj* pcObject, const CParamValue& cValue)
{
    if (!pcObject)
        return false;
    if (cValue.ulValueType == PVT_ONOFF && cValue.ulValue > 1)
        return false;
    CProcObj* pcCopy = pcCopyOf(pcObject);
    if (!pcCopy)
        return false;
    CParamValue v = cValue;
    v.m_cParamRef.ulDeviceId = 0;
    pcCopy->pcSetParameter(v, false);
    if (!m_bRefuseAdjusted)
        return true;
    const CParamValue cHeld = pcCopy->cGetParameter(v.m_cParamRef);
    // Levels are signed, so they are compared through lValue: 2000 sent and 1500 held is refused.
    // Kinds that are neither a level nor a measure pass even when the copy holds something else.
    if (v.ulValueType == PVT_LEVEL)
        return cHeld.lValue == v.lValue;
    return !bIsTrialMeasure(v.ulValueType) || cHeld.ulValue == v.ulValue;
}

bool CObjectTrialCopies::bAllValid() const
{
    for (const auto& [pcOriginal, cCopy] : m_vecCopies)
        if (!std::visit([](const auto& c) { return c.bIsValid(); }, cCopy))
            return false;
    return true;
}

bool CObjectTrialCopies::bAllTaken(const std::vector<CParamValue>& vecValues,
                                   const std::function<CProcObj*(const ParamRef&)>& fnObject)
{
    // Made without bRefuseAdjusted, so a value the object brought into range still counts as
    // taken. An empty list gives true.
    CObjectTrialCopies cCopies;
    for (const CParamValue& v : vecValues)
        if (!cCopies.bTry(fnObject(v.m_cParamRef), v))
            return false;
    return cCopies.bAllValid();
}

bool CObjectTrialCopies::bStaysInRange(CProcObj* pcObject, const CParamValue& cValue)
{
    if (!pcObject)
        return false;
    // The object's exact type (a family's own subclass is not judged), then the model's one rule.
    bool bInRange = true;
    // The null pointer argument only carries the type T. True means that the type matched, which
    // ends the chain below whatever the verdict was; with no match bInRange stays true.
    const auto bTry = [&]<class T>(T*)
    {
        if (typeid(*pcObject) != typeid(T))
            return false;
        bInRange = bChangeKeepsInRange(static_cast<const T&>(*pcObject), cValue);
        return true;
    };
    (void)(bTry((CGainObj*)nullptr) || bTry((CDelayObj*)nullptr) || bTry((CFilterObj*)nullptr) ||
           bTry((CLimiterObj*)nullptr) || bTry((CCompressorObj*)nullptr) || bTry((CDEQObj*)nullptr) ||
           bTry((CGEQObj*)nullptr) || bTry((CMeterObj*)nullptr));
    return bInRange;
}
