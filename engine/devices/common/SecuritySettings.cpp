/*
 * Converts the user profiles to and from their fixed-size byte record. vPack and vUnpack walk the
 * fields in the same order, so a field added or moved in one must change in the other too, or the
 * later fields shift.
 */
#include "devices/common/SecuritySettings.h"

#include "model/ByteReader.h"
#include "model/ByteWriter.h"

void CSecuritySettings::vSetDefaults()
{
    m_sUserProfile.fill(SecurityUserProfile{});
}

void CSecuritySettings::vPack(uint8_t* pchOut) const
{
    CByteWriter w(pchOut, PACKED_SIZE);
    for (const SecurityUserProfile& s : m_sUserProfile)
    {
        // The whole 16-byte field is copied, so a 16-character name carries no terminating zero.
        w.vBytes(s.chUsername.data(), s.chUsername.size());
        w.vUInt32(s.ulPIN);
        w.vUInt32(s.ulPermissionsDeviceCanView);
        w.vUInt32(s.ulPermissionsDeviceCanEdit);
        w.vUInt32(s.ulPermissionsSystemCanView);
        w.vUInt32(s.ulPermissionsSystemCanEdit);
    }
}

void CSecuritySettings::vUnpack(const uint8_t* pchIn)
{
    CByteReader r(pchIn, PACKED_SIZE);
    for (SecurityUserProfile& s : m_sUserProfile)
    {
        r.vBytes(s.chUsername.data(), s.chUsername.size());
        s.ulPIN = r.ulUInt32();
        s.ulPermissionsDeviceCanView = r.ulUInt32();
        s.ulPermissionsDeviceCanEdit = r.ulUInt32();
        s.ulPermissionsSystemCanView = r.ulUInt32();
        s.ulPermissionsSystemCanEdit = r.ulUInt32();
    }
}
