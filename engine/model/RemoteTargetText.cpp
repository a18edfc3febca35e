/*
 * Finds the device a target names and asks it for the text of its gain item. The lookup by MAC or
 * id is shared by both finder overloads, and the text function builds on it.
 */
#include "model/RemoteTargetText.h"

#include "core/Core.h"
#include "core/Device.h"
#include "foundation/SharedHelpers.h"
#include "model/RemoteParamTarget.h"

CDevice* pcFindTargetDevice(const CCore& cCore, const uint8_t* ucMAC, int32_t lDeviceId)
{
    if (!ucMAC || bIsZeroMAC(ucMAC))
        return cCore.pcGetDevice(lDeviceId);
    // An unknown MAC is not retried by id, so a target with a MAC never ends up at a different
    // device that happens to have its id.
    return cCore.pcGetDeviceFromMAC(ucMAC);
}

CDevice* pcFindTargetDevice(const CCore& cCore, const CRemoteParamTarget& cTarget)
{
    return pcFindTargetDevice(cCore, cTarget.m_ucMAC, cTarget.lGetDeviceId());
}

CXPString strGetGainDescription(const CCore& cCore, const CRemoteParamTarget& cTarget)
{
    CDevice* pDevice = pcFindTargetDevice(cCore, cTarget);
    if (!pDevice)
        return CXPString("Device Unavailable");
    return pDevice->strGetGainItemText(static_cast<uint32_t>(cTarget.m_alWords[TARGET_WORD_METHOD]),
                                       static_cast<uint32_t>(cTarget.m_alWords[TARGET_WORD_EXDATA1]),
                                       cTarget.m_alWords[TARGET_WORD_OBJECT]);
}
