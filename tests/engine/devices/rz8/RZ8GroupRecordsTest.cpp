// The core, the link groups, the system groups and the system view find a device's group records by
// asking the device for them: an RZ8 device answers with its own, a device that keeps none with null.

#include "RZ8ReplyProbe.h"

#include "core/GroupRecords.h"
#include "support/TestFamilyDevice.h"

#include <gtest/gtest.h>

TEST(RZ8GroupRecords, TheDeviceAnswersWithItsOwnRecords)
{
    CRZ8ReplyProbe d(600, 6);
    CDevice& cBase = d;
    EXPECT_EQ(pcGetDeviceGroupRecords(&cBase), static_cast<IGroupRecords*>(&d));
    EXPECT_EQ(cBase.pcGetGroupRecords(), static_cast<IGroupRecords*>(&d));
}

TEST(RZ8GroupRecords, ADeviceWithoutRecordsOrNoDeviceAnswersNull)
{
    // Of the RZ8's family number too: the records are found by what the device offers, not its family.
    for (uint32_t ulFamily : {1u, 8u})
    {
        CTestFamilyDevice d(nullptr, 600, 7, CXPString("Other"), ulFamily);
        EXPECT_EQ(pcGetDeviceGroupRecords(&d), nullptr) << "family " << ulFamily;
    }
    EXPECT_EQ(pcGetDeviceGroupRecords(nullptr), nullptr);
}
