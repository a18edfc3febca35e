/*
 * Runs a device's change through its own core, else the global one, or directly on the device when
 * neither is set.
 */
#include "devices/common/ExecuteThroughCore.h"

#include "core/Core.h"
#include "core/Device.h"

#include <vector>

void familycore::vExecuteThroughCore(CDevice& cDevice, const CParamValue& cValue, CExecuteFlags cFlags)
{
    if (CCore* pcCore = cDevice.m_pCore ? cDevice.m_pCore : g_pCore)
    {
        std::vector<CXPRect> vecRects;
        pcCore->ulExecuteCommand(cValue, &vecRects, nullptr, cFlags);
    }
    else
    {
        cDevice.ulExecuteCommand(cValue, cFlags);
    }
}
