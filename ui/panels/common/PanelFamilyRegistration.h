#pragma once
// How a family's panel side registers with the application: one of these per family, kept by the
// family's register and unregister calls (app/DeviceFamilies.cpp calls them on the main thread, at
// start before any device of the family is made, and before the application ends).
//
//   CPanelFamilyRegistration& cXYZPanels()
//   {
//       static CPanelFamilyRegistration s_c(DEVICE_FAMILY_XYZ,
//                                           [] { return std::make_unique<CXYZQtUIServices>(); });
//       return s_c;
//   }
//   void vRegisterXYZPanelFamily() { cXYZPanels().vRegister(); }

#include <cstdint>
#include <functional>
#include <memory>

class IDeviceUIServices;

class CPanelFamilyRegistration
{
public:
    using FnMakeServices = std::function<std::unique_ptr<IDeviceUIServices>()>;

    // The family's number (EDeviceFamily) and the maker of its Qt services.
    CPanelFamilyRegistration(uint32_t ulFamily, FnMakeServices fnMake);
    // Without vUnregister first (the program ending), the services leave the family's slot and are
    // left alone, never destroyed here.
    ~CPanelFamilyRegistration();
    CPanelFamilyRegistration(const CPanelFamilyRegistration&) = delete;
    CPanelFamilyRegistration& operator=(const CPanelFamilyRegistration&) = delete;

    // Makes the services and installs them as the family's; nothing when already registered.
    void vRegister();
    // Removes and deletes them. Only our own are taken out of the family's slot: a test may have
    // installed others meanwhile, which stay.
    void vUnregister();
    // The services made by vRegister, or null.
    IDeviceUIServices* pcGetServices() const { return m_pcServices.get(); }

private:
    uint32_t m_ulFamily;
    FnMakeServices m_fnMake;
    std::unique_ptr<IDeviceUIServices> m_pcServices;
};
