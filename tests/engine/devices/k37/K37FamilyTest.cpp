// The K37 family in the core's device factory: every type code of the device-type table's K37 rows
// makes a K37 device, and no other code does.

#include "K37TestSupport.h"

#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceTypeTable.h"
#include "devices/k37/K37Family.h"

using namespace k37test;

// Checks both directions: the first loop finds table rows the class rejects, and the scan finds
// codes the class accepts without a K37 row.
TEST(K37Family, TableRowsAndTheClassAgree)
{
    const std::vector<int32_t> models = CDeviceTypeTable::vecModelsOfFamily(DEVICE_FAMILY_K37);
    EXPECT_EQ(models.size(), 29u);
    for (int32_t lModel : models)
        EXPECT_TRUE(CK37Device::bIsK37Model(lModel)) << lModel;
    for (int32_t lModel = 0; lModel < 1000; ++lModel)
    {
        const CDeviceTypeInfo* p = CDeviceTypeTable::pcFind(lModel);
        // A code without a row gives a null pointer and counts as not K37, just like a row of
        // another family.
        const bool bK37Row = p && p->eFamily == DEVICE_FAMILY_K37;
        EXPECT_EQ(CK37Device::bIsK37Model(lModel), bK37Row) << lModel;
    }
}

TEST(K37Family, RegisteredCreatorMakesK37Devices)
{
    // The registry is shared state, so the creator found here is kept and put back at the end.
    // Registering an empty one first means the creator found later must come from
    // vRegisterK37Family.
    const DeviceCreator fnPrevious = vRegisterDeviceFamily(DEVICE_FAMILY_K37, DeviceCreator());
    vRegisterK37Family();
    EXPECT_TRUE(bIsDeviceFamilyRegistered(DEVICE_FAMILY_K37));

    std::unique_ptr<CDevice> d(CDeviceFamilyRegistry::pcCreate(nullptr, 214, 33, CXPString("Device 4")));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ulGetDeviceFamily(), 1u);
    EXPECT_EQ(d->m_ulModelId, 214);
    EXPECT_EQ(d->m_ulDeviceId, 33);
    EXPECT_EQ(d->m_strName.sGetString(), "Device 4");
    EXPECT_EQ(d->ulGetNumOutputs(), 6u);
    EXPECT_NE(dynamic_cast<CK37Device*>(d.get()), nullptr);

    // 212 is refused through the registry, while 301 goes straight to the creator function, which
    // must check the code itself.
    EXPECT_EQ(CDeviceFamilyRegistry::pcCreate(nullptr, 212, 34, CXPString("x")), nullptr);
    EXPECT_EQ(pcCreateK37Device(nullptr, 301, 35, CXPString("x")), nullptr);

    vRegisterDeviceFamily(DEVICE_FAMILY_K37, fnPrevious);
}

// The icons are static, so the first check holds only if no K37 device is still alive. Destroying
// b must leave them in place because a still lives; destroying a clears both.
TEST(K37Family, SharedIconsLiveWhileAnyDeviceDoes)
{
    EXPECT_EQ(CK37Device::pcGetWarningIcon(), nullptr);
    {
        auto a = std::make_unique<CK37Device>(nullptr, 201, 1, CXPString("a"));
        ASSERT_NE(CK37Device::pcGetWarningIcon(), nullptr);
        EXPECT_EQ(CK37Device::pcGetWarningIcon()->m_strName, "WarningIconSVG");
        EXPECT_EQ(CK37Device::pcGetLockIcon()->m_strName, "LockIconSVG");
        {
            auto b = std::make_unique<CK37Device>(nullptr, 202, 2, CXPString("b"));
            EXPECT_EQ(b->m_pcLogo->m_strName, "OKTLogoRackSVG");
        }
        EXPECT_NE(CK37Device::pcGetLockIcon(), nullptr);
        EXPECT_EQ(a->m_pcLogo->m_strName, "QVLLogoRackSVG");
    }
    EXPECT_EQ(CK37Device::pcGetWarningIcon(), nullptr);
    EXPECT_EQ(CK37Device::pcGetLockIcon(), nullptr);
}
