/*
 * Converts the unit's address settings to and from a fixed six-byte image and stores that image in
 * an archive behind a version number.
 */
#include "devices/rz6/RZ6NetworkSettings.h"

#include "devices/common/ObjectRecordArchive.h"
#include "foundation/XPArchive.h"

#include <cstring>

void RZ6NetworkSettings::vToBytes(uint8_t* p) const
{
    p[0] = ucStatic;
    std::memcpy(p + 1, ucIPAddress, sizeof ucIPAddress);
    // The address fills bytes 1 to 4, which puts the prefix length at 5; vFromBytes relies on the
    // same offsets.
    p[5] = ucPrefixLength;
}

void RZ6NetworkSettings::vFromBytes(const uint8_t* p)
{
    ucStatic = p[0];
    std::memcpy(ucIPAddress, p + 1, sizeof ucIPAddress);
    ucPrefixLength = p[5];
}

void RZ6NetworkSettings::vSerialize(CXPArchive& ar)
{
    uint8_t bytes[RZ6_NETWORK_SETTINGS_SIZE];
    if (ar.bIsStoring())
    {
        vToBytes(bytes);
        ar.vWriteInt32(1);
        ar.vWriteBytes(bytes, sizeof bytes);
        return;
    }
    // Past a record of another version nothing can be found: the load fails.
    int32_t lVersion = 0;
    // The bounds 1 and 1 admit a single version.
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 1))
        return;
    if (ar.bReadBytes(bytes, sizeof bytes))
        vFromBytes(bytes);
}
