// The interface services of the families: one installed per family, found by the device's family,
// and the answers of a cancelled dialog when a family has none.

#include "devices/common/DeviceUIServices.h"

#include "core/Core.h"
#include "ScriptedDeviceUIServices.h"
#include "support/TestFamilyDevice.h"

#include <gtest/gtest.h>

namespace
{

constexpr uint32_t FAMILY_A = DEVICE_FAMILY_RZ7;
constexpr uint32_t FAMILY_B = DEVICE_FAMILY_TQN29;

TEST(DeviceUIServices, EachFamilyHasItsOwnServicesAndUnknownFamiliesNone)
{
    {
        // Constructing the scripted services installs them for their family; the lookups below
        // depend on that.
        CScriptedDeviceUIServices cServicesA(FAMILY_A);
        EXPECT_EQ(pcGetDeviceUIServices(FAMILY_A), &cServicesA);
        EXPECT_EQ(pcGetDeviceUIServices(FAMILY_B), nullptr);
        // The count is one past the last family, so it is refused as an index and the lookup after
        // it still finds nothing.
        EXPECT_EQ(pcSetDeviceUIServices(DEVICE_FAMILY_COUNT, &cServicesA), nullptr);
        EXPECT_EQ(pcGetDeviceUIServices(DEVICE_FAMILY_COUNT), nullptr);
        EXPECT_EQ(pcGetDeviceUIServices(0xFFFFFFFFu), nullptr);
    }
    // Leaving the scope destroyed the services, which must take their entry with them, or the
    // lookup would return a dangling pointer.
    EXPECT_EQ(pcGetDeviceUIServices(FAMILY_A), nullptr);
}

// Both devices share a core and a model number, so only the family can decide where a dialog goes.
TEST(DeviceUIServices, DialogsGoToTheServicesOfTheDevicesFamilyOrAnswerCancelled)
{
    CCore cCore;
    CTestFamilyDevice cDeviceA(&cCore, 600, 1, CXPString("a"), FAMILY_A);
    CTestFamilyDevice cDeviceB(&cCore, 600, 2, CXPString("b"), FAMILY_B);
    CScriptedDeviceUIServices cServicesA(FAMILY_A);
    cServicesA.m_dqPins = {1234};
    cServicesA.m_bShift = true;

    // An arbitrary non-zero value, to show that a cancelled dialog leaves the caller's options
    // alone.
    uint32_t ulOptions = 7;
    EXPECT_EQ(CDeviceDialogs::nShowPinDialog(cDeviceB, "x", false, false, false, false, ulOptions), -1);
    EXPECT_FALSE(CDeviceDialogs::bIsShiftKeyDown(cDeviceB));
    EXPECT_EQ(CDeviceDialogs::nRunFirmwareLoadDialog(cDeviceB, L"/tmp/image", false), 0);
    // Has no result to check; the empty records of family A below show that it did not stray
    // there.
    CDeviceDialogs::vSetFirmwareProgress(cDeviceB, 50);
    EXPECT_TRUE(cServicesA.m_vecPinDialogs.empty());
    EXPECT_TRUE(cServicesA.m_vecFirmwareProgress.empty());
    EXPECT_EQ(ulOptions, 7u);

    EXPECT_EQ(CDeviceDialogs::nShowPinDialog(cDeviceA, "Label", false, false, false, false, ulOptions), 1234);
    EXPECT_TRUE(CDeviceDialogs::bIsShiftKeyDown(cDeviceA));
    CDeviceDialogs::vSetFirmwareProgress(cDeviceA, 50);
    // Exactly one, although two PIN dialogs were asked for: device B's request never reached these
    // services.
    ASSERT_EQ(cServicesA.m_vecPinDialogs.size(), 1u);
    EXPECT_EQ(cServicesA.m_vecPinDialogs[0].strLabel, "Label");
    EXPECT_EQ(cServicesA.m_vecFirmwareProgress, std::vector<int32_t>{50});
}

} // namespace
