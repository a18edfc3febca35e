// After a firmware load the device takes the newest version as its own, in every family. The unit's
// information reply writes the same record on a comms thread under the core's lock and the link's, so
// the load's write waits for them: one made while a reply held them left the version a torn or stale
// mix of the two, and the System view and the update mark showed it.

#include "FamilyUnitsOnACore.h"

#include "support/LockWaitProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using family_units::SFamilyUnit;
using family_units::vecFamilies;

class FirmwareVersion : public family_units::CFamilyUnitsOnACore
{
protected:
    static constexpr uint32_t NEWEST = 2030405;

    FirmwareVersion()
    {
        for (CLatestFirmware& c : m_pcCore->m_cLatestFirmware)
            c = CLatestFirmware{L"/fw/newest.bin", NEWEST};
    }
};

TEST_F(FirmwareVersion, TheNewVersionWaitsForTheLinkOfTheUnitsReplies)
{
    for (const SFamilyUnit& f : vecFamilies())
    {
        SCOPED_TRACE(f.pszFamily);
        CDevice& d = cAdd(f);
        ASSERT_EQ(d.ulGetLatestFirmwareVersion(), NEWEST);
        const CLockWaitResult r = cRunWhileLockHeld(d.m_cCommsMutex, [&d] { d.vSetFirmwareUpdated(); });
        EXPECT_FALSE(r.bDoneWhileHeld) << "written while a reply held the link's lock";
        EXPECT_TRUE(r.bDoneAfter);
        EXPECT_EQ(d.ulGetFirmwareVersion(), NEWEST);
        EXPECT_FALSE(d.bIsFirmwareUpdateAvailable());
    }
}

} // namespace
