#pragma once
// A device's security settings: six user profiles, each a user name, a PIN and four permission
// masks, 216 bytes on the wire. The record is shared by the device families that keep user
// profiles and by the security settings window; the RZ8 sends it as method 218 and reads it back
// with 217.

#include <array>
#include <cstdint>
#include <string>

struct SecurityUserProfile
{
    static constexpr uint32_t USERNAME_SIZE = 16;
    static constexpr uint32_t NO_PIN = 0xFFFFFFFFu;

    std::array<char, USERNAME_SIZE> chUsername{};
    uint32_t ulPIN = NO_PIN;
    uint32_t ulPermissionsDeviceCanView = 0;
    uint32_t ulPermissionsDeviceCanEdit = 0;
    uint32_t ulPermissionsSystemCanView = 0;
    uint32_t ulPermissionsSystemCanEdit = 0;

    bool operator==(const SecurityUserProfile&) const = default;
};

class CSecuritySettings
{
public:
    static constexpr uint32_t PROFILES = 6;
    static constexpr uint32_t PROFILE_SIZE = 36;
    static constexpr uint32_t PACKED_SIZE = PROFILES * PROFILE_SIZE;

    CSecuritySettings() = default;

    // Every profile without a user name, without a PIN and with no permissions.
    void vSetDefaults();

    // The 216 bytes: per profile the 16 name bytes, then the PIN and the four masks.
    void vPack(uint8_t* pchOut) const;
    void vUnpack(const uint8_t* pchIn);

    bool operator==(const CSecuritySettings&) const = default;

    std::array<SecurityUserProfile, PROFILES> m_sUserProfile{};
};
