// A family's panel side as every family registers it: its Qt services made and installed once, and
// taken out again without removing services a test installed over them.

#include "devices/common/DeviceUIServices.h"
#include "ui/panels/common/FamilyQtUIServices.h"
#include "ui/panels/common/PanelFamilyRegistration.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A family slot no test registers.
constexpr uint32_t s_ulTestFamily = 3;

class CTestQtServices : public CFamilyQtUIServices<IDeviceUIServices>
{
public:
    CTestQtServices() { ++s_nMade; }
    ~CTestQtServices() override { ++s_nDeleted; }
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    static inline int s_nMade = 0;
    static inline int s_nDeleted = 0;
};

class COtherServices : public CFamilyQtUIServices<IDeviceUIServices>
{
public:
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
};
} // namespace

TEST(PanelFamilyRegistrationTest, RegisteringInstallsOneServicesAndUnregisteringRemovesOnlyItsOwn)
{
    CTestQtServices::s_nMade = CTestQtServices::s_nDeleted = 0;
    CPanelFamilyRegistration cRegistration(s_ulTestFamily,
                                           [] { return std::make_unique<CTestQtServices>(); });
    EXPECT_EQ(cRegistration.pcGetServices(), nullptr);
    cRegistration.vUnregister(); // not registered: nothing
    EXPECT_EQ(pcGetDeviceUIServices(s_ulTestFamily), nullptr);

    cRegistration.vRegister();
    cRegistration.vRegister();
    EXPECT_EQ(CTestQtServices::s_nMade, 1);
    ASSERT_NE(cRegistration.pcGetServices(), nullptr);
    EXPECT_EQ(pcGetDeviceUIServices(s_ulTestFamily), cRegistration.pcGetServices());
    cRegistration.vUnregister();
    EXPECT_EQ(pcGetDeviceUIServices(s_ulTestFamily), nullptr);
    EXPECT_EQ(CTestQtServices::s_nDeleted, 1);

    // Services a test put over ours stay when ours go.
    cRegistration.vRegister();
    COtherServices cOther;
    pcSetDeviceUIServices(s_ulTestFamily, &cOther);
    cRegistration.vUnregister();
    EXPECT_EQ(pcGetDeviceUIServices(s_ulTestFamily), &cOther);
    EXPECT_EQ(CTestQtServices::s_nDeleted, 2);
    pcSetDeviceUIServices(s_ulTestFamily, nullptr);
}

// The application unregisters before it ends; a program that does not leaves its static registration
// to be destroyed among the other statics, after registries the services' destructors reach: the
// services leave the family's slot then and are not destroyed.
TEST(PanelFamilyRegistrationTest, ARegistrationThatGoesStillRegisteredLeavesNothingBehindAndDestroysNothing)
{
    CTestQtServices::s_nMade = CTestQtServices::s_nDeleted = 0;
    {
        CPanelFamilyRegistration cRegistration(s_ulTestFamily,
                                               [] { return std::make_unique<CTestQtServices>(); });
        cRegistration.vRegister();
        ASSERT_NE(pcGetDeviceUIServices(s_ulTestFamily), nullptr);
    }
    EXPECT_EQ(pcGetDeviceUIServices(s_ulTestFamily), nullptr) << "the slot points at services that went";
    EXPECT_EQ(CTestQtServices::s_nDeleted, 0);
}
