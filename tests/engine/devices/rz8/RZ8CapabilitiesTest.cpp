// What the shared code asks a device for by what it does rather than by its family: the core, the
// link and system groups and the system view its group records, undo whether its panel keeps steps
// of its own view. An RZ8 device offers both; a device without them answers null or false, whatever
// its family number.

#include "RZ8ReplyProbe.h"

#include "core/GroupRecords.h"
#include "support/TestFamilyDevice.h"

#include <gtest/gtest.h>

TEST(RZ8Capabilities, TheDeviceOffersItsGroupRecordsAndItsPanelsViewSteps)
{
    CRZ8ReplyProbe d(600, 6);
    CDevice& cBase = d;
    EXPECT_EQ(pcGetDeviceGroupRecords(&cBase), static_cast<IGroupRecords*>(&d));
    EXPECT_EQ(cBase.pcGetGroupRecords(), static_cast<IGroupRecords*>(&d));
    EXPECT_TRUE(cBase.bHasPanelViewUndo());
}

TEST(RZ8Capabilities, ADeviceWithoutThemOrNoDeviceOffersNone)
{
    // The RZ8's family number too: nothing is found by the number.
    for (uint32_t ulFamily : {1u, 8u})
    {
        CTestFamilyDevice d(nullptr, 600, 7, CXPString("Other"), ulFamily);
        EXPECT_EQ(pcGetDeviceGroupRecords(&d), nullptr) << "family " << ulFamily;
        EXPECT_FALSE(d.bHasPanelViewUndo()) << "family " << ulFamily;
    }
    EXPECT_EQ(pcGetDeviceGroupRecords(nullptr), nullptr);
}
