/*
 * Tries the channels in turn, asking the refusal hook first and the resolver second, so a refused
 * channel's object is never looked up. Only the branch for the channel the value names fills
 * pcMessage.
 */
#include "devices/common/LinkedChannelFanOut.h"

#include "core/CommsMessage.h"
#include "model/ProcObj.h"

bool CLinkedChannelFanOut::bApply(const CParamValue& cValue, bool bSend,
                                  const std::vector<uint32_t>& vecChannels, const Hooks& cHooks,
                                  std::unique_ptr<CCommsMessage>& pcMessage)
{
    const ParamRef& r = cValue.m_cParamRef;
    bool bChanged = false;
    for (uint32_t k : vecChannels)
    {
        ParamRef cRefK = r;
        cRefK.ulChIdx = static_cast<int32_t>(k);
        if (cHooks.fnIsRefused && cHooks.fnIsRefused(cRefK, k))
            continue;
        CProcObj* pcObject = cHooks.fnResolve ? cHooks.fnResolve(cRefK) : nullptr;
        if (!pcObject)
            continue;
        if (static_cast<int32_t>(k) == r.ulChIdx)
        {
            pcMessage = pcObject->pcSetParameter(cValue, bSend);
        }
        else
        {
            CParamValue cCopy = cValue;
            cCopy.m_cParamRef.ulChIdx = static_cast<int32_t>(k);
            pcObject->pcSetParameter(cCopy, false);
            // Read back because the object may hold something other than what was written; if it
            // reports PVT_EMPTY, the written copy is shown instead.
            const CParamValue cNow = pcObject->cGetParameter(cRefK);
            if (cHooks.fnUpdatePanels)
                cHooks.fnUpdatePanels(cNow.ulValueType != PVT_EMPTY ? cNow : cCopy);
        }
        // Set once an object took the call; old and new values are not compared.
        bChanged = true;
    }
    return bChanged;
}
