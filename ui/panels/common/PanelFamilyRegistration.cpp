#include "ui/panels/common/PanelFamilyRegistration.h"

#include "devices/common/DeviceUIServices.h"

#include <utility>

CPanelFamilyRegistration::CPanelFamilyRegistration(uint32_t ulFamily, FnMakeServices fnMake)
    : m_ulFamily(ulFamily), m_fnMake(std::move(fnMake))
{
}

CPanelFamilyRegistration::~CPanelFamilyRegistration() = default;

void CPanelFamilyRegistration::vRegister()
{
    if (m_pcServices || !m_fnMake)
        return;
    m_pcServices = m_fnMake();
    pcSetDeviceUIServices(m_ulFamily, m_pcServices.get());
}

void CPanelFamilyRegistration::vUnregister()
{
    if (!m_pcServices)
        return;
    IDeviceUIServices* pcCurrent = pcSetDeviceUIServices(m_ulFamily, nullptr);
    if (pcCurrent != m_pcServices.get())
        pcSetDeviceUIServices(m_ulFamily, pcCurrent);
    m_pcServices.reset();
}
