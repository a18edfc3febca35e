#pragma once
// The touch remote's settings and information record (116 bytes): what the remote reports about
// itself in its device-information reply (bytes 8-123), what the system file keeps of it, and what
// the display-settings message is cut from. Integers little-endian on the wire and in the archive.

#include "devices/remotes/HB6Constants.h"

#include <cstdint>
#include <string>

class CXPArchive;

class CHB6DeviceSettings
{
public:
    static constexpr uint32_t DISPLAY_SETTINGS_SIZE = 20;

    // The record from its 116 wire bytes (the caller checked the length).
    void vFromBytes(const uint8_t* p);
    // The 116 wire bytes (the 2 padding bytes after the name are 0).
    void vToBytes(uint8_t* p) const;
    // Bytes 84-103: the display-settings message's payload.
    void vToDisplaySettings(uint8_t* p) const;

    // int32 1, the 50 name bytes, the 12 int32 of bytes 52-99, then bytes 100-115 (114 bytes after
    // the version; the padding is not kept). A load of another version leaves the record unchanged
    // and answers false, as does a record cut short (then nothing of it is taken).
    bool bSerialize(CXPArchive& ar);

    // The name as text: the field's bytes up to its first zero or its end.
    std::string strGetName() const;
    // The name cut to 49 bytes, the rest of the field zero.
    void vSetName(const std::string& strName);

    // The byte layout, one list for both directions (RecordLayout.h).
    template <class Self, class Io> static void vMapBytes(Self& s, Io& io);

    char m_szName[HB6_NAME_FIELD] = {};
    uint8_t m_aucMAC[6] = {};
    uint8_t m_aucMACTail[2] = {}; // the two bytes after the MAC, archived with it
    uint32_t m_ulFirmwareVersion = 0;
    int32_t m_alReserved[3] = {};
    uint32_t m_ulLockWord = 0;
    int32_t m_ulControlPanelFlags = 0;
    int32_t m_ulScreensaverTimeout = 10;
    int32_t m_ulDisplayOffTimeout = 10;
    int32_t m_ulOrientation = 0; // 0 vertical, 1 left, 2 right
    uint32_t m_ulBezelColour = 0xFFFFFFFFu;
    uint8_t m_ucBezelFollowsPane = 0;
    uint8_t m_ucDaylightSaving = 0;
    uint8_t m_ucDSTRegion = 1;
    uint8_t m_ucBezelOffTimeout = 10;
    uint8_t m_ucStaticIP = 0;
    uint8_t m_aucIPAddress[4] = {}; // network order
    uint8_t m_ucPrefixLength = 0;
    uint8_t m_aucReserved[6] = {};
};
