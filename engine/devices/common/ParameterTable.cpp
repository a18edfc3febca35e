// The table and its router, one thing: the rows a family writes, their search, and the command router
// that answers the core from them.

#include "devices/common/ParameterTable.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/Device.h"
#include "devices/common/LinkedChannelFanOut.h"
#include "devices/common/ObjectTrialCopies.h"
#include "devices/common/ParamValueMakers.h"
#include "devices/common/ParameterRouter.h"
#include "model/ProcObj.h"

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
    // A value is taken only when its object stays in range, tried on a copy first, whoever makes it:
    // a peer, a link or a channel copy could otherwise leave settings that the system file's own
    // check refuses, and no save of the system would go through. Meters only show what units report.
    if (!(ulFlags & NOT_SENT))
        r.fnInRange = [pfnObject](CDevice& d, const CParamValue& v)
        { return CObjectTrialCopies::bStaysInRange(pfnObject(d, v.m_cParamRef), v); };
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
    {
        if ((cRow.ulKinds & ulKindBit(lKind)) == 0)
            continue;
        const RowKey cKey{cRow.cObject, cRow.cMethod, ulRow};
        m_avecKeysByKind[static_cast<size_t>(lKind)].push_back(cKey);
        for (size_t n = 0; n < INDEXED_OBJECTS; ++n)
            if (cRow.cObject.bHolds(INDEXED_OBJECT_FIRST + static_cast<int32_t>(n)))
                m_aavecKeysByObject[static_cast<size_t>(lKind)][n].push_back(cKey);
    }
    m_vecRows.push_back(std::move(cRow));
}

void CParameterTable::vAddCoreRequestRows(int32_t lResyncMethod)
{
    vAdd(cDeviceRow<CDevice>("core requests, not shared", {1000, 1002}, 0));
    vAdd(cDeviceRow<CDevice>("core requests, shared", {1003, 1006}, SHARED_WITH_PEERS));
    vAdd(cDeviceRow<CDevice>("core request 1008", ONE(1008), 0));
    vAdd(cDeviceRow<CDevice>("read again", ONE(lResyncMethod), SHARED_WITH_PEERS,
                             [](CDevice&, const ParamRef& r)
                             {
                                 CParamValue v = familyparams::cValueOf(r, PVT_INTEGER, 0xFFFFFFFFu);
                                 v.lValue = -1;
                                 return v;
                             }));
    vAdd(cDeviceRow<CDevice>("any other device method", ANY, UNLISTED));
}

void CParameterTable::vAddAnyOtherChannelRow(uint32_t ulKinds)
{
    Row r;
    r.pszName = "any other channel reference";
    r.ulKinds = ulKinds;
    r.cObject = ANY;
    r.ulFlags = UNLISTED | SHARED_WITH_PEERS;
    vAdd(r);
}

const CParameterTable::Row* CParameterTable::pcFind(int32_t lKind, const ParamRef& cRef) const
{
    if (ulKindBit(lKind) == 0)
        return nullptr;
    const int64_t llSlot = static_cast<int64_t>(cRef.ulObj) - INDEXED_OBJECT_FIRST;
    if (llSlot >= 0 && llSlot < static_cast<int64_t>(INDEXED_OBJECTS))
    {
        for (const RowKey& k : m_aavecKeysByObject[static_cast<size_t>(lKind)][static_cast<size_t>(llSlot)])
            if (k.cMethod.bHolds(cRef.ulMthd))
                return &m_vecRows[k.ulRow];
        return nullptr;
    }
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

void CParameterTable::vMarkActivePreset(CDevice& cDevice, uint8_t& ucActive, bool bModified, bool bApplying,
                                        bool (*fnHasPanel)(CDevice&), int32_t lNameMethod)
{
    constexpr uint8_t MODIFIED = 0x80;
    if (!bModified)
    {
        ucActive &= uint8_t(~MODIFIED);
        return;
    }
    if (bApplying || (ucActive & 0x7F) == 0 || (ucActive & MODIFIED))
        return;
    ucActive |= MODIFIED;
    CCore* pcCore = cDevice.m_pCore ? cDevice.m_pCore : g_pCore;
    if (!pcCore || !fnHasPanel(cDevice))
        return;
    std::vector<CXPRect> vecRects;
    pcCore->vUpdatePanelsForParameter(
        cDevice.cGetParameter(ParamRef{cDevice.m_ulDeviceId, -1, 0, lNameMethod, 0, 0}), vecRects, nullptr);
}

// ---- The router ----------------------------------------------------------------------------------

int32_t CParameterRouter::lGetKind(const ParamRef& cRef) const
{
    const auto& fnKind = m_cTable.cHooks().fnChannelKind;
    return fnKind ? fnKind(m_cDevice, cRef.ulChIdx) : CParameterTable::KIND_NONE;
}

const CParameterTable::Row* CParameterRouter::pcFind(const ParamRef& cRef) const
{
    return m_cTable.pcFind(lGetKind(cRef), cRef);
}

CProcObj* CParameterRouter::pcGetObject(const ParamRef& cRef) const
{
    const CParameterTable::Row* pcRow = pcFind(cRef);
    return pcRow && pcRow->fnObject ? pcRow->fnObject(m_cDevice, cRef) : nullptr;
}

CParamValue CParameterRouter::cGetParameter(const ParamRef& cRef) const
{
    const CParameterTable::Row* pcRow = pcFind(cRef);
    if (!pcRow)
        return CParamValue();
    CProcObj* pcObject = nullptr;
    if (pcRow->fnObject)
    {
        // A row of objects whose object is not there (a limiter on an input) holds nothing.
        pcObject = pcRow->fnObject(m_cDevice, cRef);
        if (!pcObject)
            return CParamValue();
    }
    if (pcRow->fnGet)
        return pcRow->fnGet(m_cDevice, cRef);
    return pcObject ? pcObject->cGetParameter(cRef) : CParamValue();
}

bool CParameterRouter::bAsksUser(const ParamRef& cRef) const
{
    const CParameterTable::Row* pcRow = pcFind(cRef);
    return pcRow && pcRow->bHas(CParameterTable::ASKS_USER);
}

bool CParameterRouter::bIsLinkable(const ParamRef& cRef) const
{
    const CParameterTable::Row* pcRow = pcFind(cRef);
    return pcRow && pcRow->bHas(CParameterTable::LINKABLE);
}

bool CParameterRouter::bIsLocked(const ParamRef& cRef) const
{
    const CParameterTable::Row* pcRow = pcFind(cRef);
    if (!pcRow || !pcRow->bHas(CParameterTable::LOCKABLE) || !pcRow->fnObject)
        return false;
    const CProcObj* pcObject = pcRow->fnObject(m_cDevice, cRef);
    return pcObject && pcObject->bIsParameterLocked(cRef);
}

bool CParameterRouter::bIsSharedWithPeers(const ParamRef& cRef) const
{
    const CParameterTable::Row* pcRow = pcFind(cRef);
    if (!pcRow)
        return false;
    if (pcRow->bHas(CParameterTable::UNLISTED) && m_cTable.cHooks().fnUnlisted)
        m_cTable.cHooks().fnUnlisted(cRef);
    return pcRow->bHas(CParameterTable::SHARED_WITH_PEERS);
}

bool CParameterRouter::bIsRefusedByLock(const ParamRef& cRef, bool bSend) const
{
    const CParameterTable::Row* pcRow = pcFind(cRef);
    return pcRow && bIsRefusedByLock(*pcRow, bSend);
}

bool CParameterRouter::bIsRefusedByLock(const CParameterTable::Row& cRow, bool bSend) const
{
    // What the unit or a peer reports is applied whatever the lock says.
    const auto& fnOptions = m_cTable.cHooks().fnLockOptionsInForce;
    if (!bSend || cRow.ulLockOptions == 0 || !fnOptions)
        return false;
    return (fnOptions(m_cDevice) & cRow.ulLockOptions) != 0;
}

bool CParameterRouter::bIsOutOfRange(const CParameterTable::Row& cRow, const CParamValue& cValue,
                                     const ParamRef& cRef) const
{
    // Whoever makes it (a control, a link, a peer program on the network), a value that would take
    // its object out of range is not applied: a system holding it could be saved but never opened
    // again. An object already out of range takes any change, so that it can be mended.
    if (!cRow.fnInRange || !cRow.fnObject)
        return false;
    const CProcObj* pcObject = cRow.fnObject(m_cDevice, cRef);
    if (!pcObject || !pcObject->bIsValid())
        return false;
    CParamValue cTrial = cValue;
    cTrial.m_cParamRef = cRef;
    if (cRow.fnInRange(m_cDevice, cTrial))
        return false;
    if (m_cTable.cHooks().fnOutOfRange)
        m_cTable.cHooks().fnOutOfRange(m_cDevice, cTrial);
    return true;
}

bool CParameterRouter::bIsRefused(const CParameterTable::Row& cRow, const CParamValue& cValue,
                                  const ParamRef& cRef, bool bSend) const
{
    const bool bLocked = bIsRefusedByLock(cRow, bSend);
    if (!bLocked && !bIsOutOfRange(cRow, cValue, cRef))
        return false;
    // A linked channel the lock leaves alone is not the change the user made; the named one is.
    if (bSend && cRef.ulChIdx == cValue.m_cParamRef.ulChIdx && m_cTable.cHooks().fnRefused)
        m_cTable.cHooks().fnRefused(m_cDevice, cValue,
                                    bLocked ? "the parameter is locked" : "the value is out of range");
    return true;
}

bool CParameterRouter::bApplyToObjects(const CParameterTable::Row& cRow, const CParamValue& cValue,
                                       CExecuteFlags cFlags, std::unique_ptr<CCommsMessage>& pcMessage)
{
    const ParamRef& r = cValue.m_cParamRef;
    const CParameterTable::Hooks& cHooks = m_cTable.cHooks();
    bool bAlone = false;
    if (cRow.bHas(CParameterTable::LINKED_CHANNELS) && cHooks.fnLinkedChannels && r.ulChIdx >= 0)
    {
        const std::vector<uint32_t> vecChannels =
            cHooks.fnLinkedChannels(m_cDevice, static_cast<uint32_t>(r.ulChIdx));
        // A channel linked with none takes the change straight from its row, as the fan-out would.
        bAlone = vecChannels.size() == 1 && vecChannels[0] == static_cast<uint32_t>(r.ulChIdx);
        if (!bAlone)
            return bFanOut(cValue, cFlags, vecChannels, pcMessage);
    }

    CProcObj* pcObject = cRow.fnObject(m_cDevice, r);
    if (!pcObject || bIsRefused(cRow, cValue, r, cFlags.bSend))
        return false;
    // The fan-out has no rule before applying and sends the object's own message: a lone channel
    // of a linked row neither.
    if (!bAlone && cRow.fnBeforeApply && !cRow.fnBeforeApply(m_cDevice, cValue, cFlags))
        return false;
    if (cRow.fnBuildMessage && !bAlone)
    {
        pcObject->pcSetParameter(cValue, false);
        if (cFlags.bSend)
            pcMessage = cRow.fnBuildMessage(m_cDevice, cValue, *pcObject);
    }
    else
    {
        pcMessage = pcObject->pcSetParameter(cValue, cFlags.bSend);
    }
    return true;
}

bool CParameterRouter::bFanOut(const CParamValue& cValue, CExecuteFlags cFlags,
                               const std::vector<uint32_t>& vecChannels,
                               std::unique_ptr<CCommsMessage>& pcMessage)
{
    const CParameterTable::Hooks& cHooks = m_cTable.cHooks();
    // Each linked channel answers from its own row (a channel of another kind from another, or
    // none).
    CLinkedChannelFanOut::Hooks cFanOut;
    cFanOut.fnResolve = [this](const ParamRef& cRef) { return pcGetObject(cRef); };
    cFanOut.fnIsRefused = [this, &cValue, cFlags](const ParamRef& cRef, uint32_t)
    {
        const CParameterTable::Row* pcRowK = pcFind(cRef);
        // A change of nothing (a band the channel lacks) is no change: nothing to refuse or tell.
        if (!pcRowK || !pcRowK->fnObject || !pcRowK->fnObject(m_cDevice, cRef))
            return true;
        return bIsRefused(*pcRowK, cValue, cRef, cFlags.bSend);
    };
    if (cHooks.fnUpdatePanels)
        cFanOut.fnUpdatePanels = [this, &cHooks](const CParamValue& v)
        { cHooks.fnUpdatePanels(m_cDevice, v); };
    return CLinkedChannelFanOut::bApply(cValue, cFlags.bSend, vecChannels, cFanOut, pcMessage);
}

bool CParameterRouter::bExecute(const CParamValue& cValue, CExecuteFlags cFlags)
{
    const ParamRef& r = cValue.m_cParamRef;
    const CParameterTable::Row* pcRow = pcFind(r);
    if (!pcRow)
        return false;
    const CParameterTable::Hooks& cHooks = m_cTable.cHooks();

    if (pcRow->bHas(CParameterTable::NOT_SENT))
    {
        if (CProcObj* pcObject = pcRow->fnObject ? pcRow->fnObject(m_cDevice, r) : nullptr)
            pcObject->pcSetParameter(cValue, false);
        return true;
    }

    std::unique_ptr<CCommsMessage> pcMessage;
    if (pcRow->fnApply)
    {
        if (bIsRefusedByLock(*pcRow, cFlags.bSend))
        {
            if (cHooks.fnRefused)
                cHooks.fnRefused(m_cDevice, cValue, "the parameter is locked");
            return true;
        }
        if (!pcRow->fnApply(m_cDevice, cValue, cFlags))
            return true;
    }
    else if (!pcRow->fnObject || !bApplyToObjects(*pcRow, cValue, cFlags, pcMessage))
    {
        return true;
    }

    if (pcRow->fnAfterApply)
        pcRow->fnAfterApply(m_cDevice, cValue, cFlags);
    // The change goes to the unit first; what only this program keeps about it follows.
    if (pcMessage && cHooks.fnQueue)
        cHooks.fnQueue(m_cDevice, std::move(pcMessage), cFlags);
    if (pcRow->fnAfterQueue)
        pcRow->fnAfterQueue(m_cDevice, cValue, cFlags);
    if (pcRow->bHas(CParameterTable::MARKS_PRESET) && cHooks.fnMarkPresetModified)
        cHooks.fnMarkPresetModified(m_cDevice);
    return true;
}
