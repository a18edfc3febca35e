#include "ui/panels/common/PanelFamilyRegistration.h"

#include "devices/common/DeviceUIServices.h"

#include <utility>

CPanelFamilyRegistration::CPanelFamilyRegistration(uint32_t ulFamily, FnMakeServices fnMake)
    : m_ulFamily(ulFamily), m_fnMake(std::move(fnMake))
{
}

CPanelFamilyRegistration::~CPanelFamilyRegistration()
{
    // Still registered: the program ends without unregistering, and this static goes among the
    // others in an order nobody chose. The services leave the family's slot, so that nothing finds
    // them, but are not destroyed: their destructors reach registries of the dialogs and of Qt that
    // may be gone already.
    if (!m_pcServices)
        return;
    IDeviceUIServices* pcCurrent = pcSetDeviceUIServices(m_ulFamily, nullptr);
    if (pcCurrent != m_pcServices.get())
        pcSetDeviceUIServices(m_ulFamily, pcCurrent);
    static_cast<void>(m_pcServices.release());
}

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
