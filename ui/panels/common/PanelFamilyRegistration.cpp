#include "ui/panels/common/PanelFamilyRegistration.h"

#include "devices/common/DeviceUIServices.h"

#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#include <sanitizer/lsan_interface.h>
#define VANTOR_LEFT_AT_EXIT(p) __lsan_ignore_object(p)
#endif
#endif
#if !defined(VANTOR_LEFT_AT_EXIT) && defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define VANTOR_LEFT_AT_EXIT(p) __lsan_ignore_object(p)
#endif
#ifndef VANTOR_LEFT_AT_EXIT
#define VANTOR_LEFT_AT_EXIT(p) static_cast<void>(p)
#endif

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
    // Left on purpose: the leak checker that runs after the static destructors is told so.
    VANTOR_LEFT_AT_EXIT(m_pcServices.release());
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
