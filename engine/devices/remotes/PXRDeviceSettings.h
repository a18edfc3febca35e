#pragma once
// The button remote's settings and information record (108 bytes): what the remote reports about
// itself in its device-information reply (bytes 8-115), what the system file keeps of it, and what
// the display-settings and network-settings messages are cut from. Integers little-endian on the
// wire and in the archive.

#include <cstdint>
#include <string>

class CXPArchive;

class CPXRDeviceSettings
{
public:
    static constexpr uint32_t SIZE = 108;
    static constexpr uint32_t NAME_FIELD = 50;
    static constexpr uint32_t DISPLAY_SETTINGS_SIZE = 8;
    static constexpr uint32_t NETWORK_SETTINGS_SIZE = 6;

    // The record from its 108 wire bytes (the caller checked the length).
    void vFromBytes(const uint8_t* p);
    // The 108 wire bytes (the 2 padding bytes after the name are 0).
    void vToBytes(uint8_t* p) const;
    // The display-settings message: screensaver and display-off timeouts.
    void vToDisplaySettings(uint8_t* p) const;
    // The network-settings message: static flag, the 4 address bytes, prefix length.
    void vToNetworkSettings(uint8_t* p) const;

    // int32 1, the 50 name bytes, the ten int32 of bytes 52-91, then bytes 92-107 (106 bytes after
    // the version; the padding is not kept). A load of another version reads nothing more and
    // answers false, as does a record cut short (then nothing of it is taken).
    bool bSerialize(CXPArchive& ar);

    // The name as text: the field's bytes up to its first zero or its end.
    std::string strGetName() const;
    // The name cut to 49 bytes, the rest of the field zero.
    void vSetName(const std::string& strName);

    // The byte layout, one list for both directions (RecordLayout.h).
    template <class Self, class Io> static void vMapBytes(Self& s, Io& io);

    char m_szName[NAME_FIELD] = {};
    uint8_t m_aucMAC[6] = {};
    uint8_t m_aucMACTail[2] = {}; // the two bytes after the MAC, archived with it
    uint32_t m_ulFirmwareVersion = 0;
    int32_t m_alReserved[3] = {};
    uint32_t m_ulLockWord = 0; // low half the PIN (0: unlocked)
    int32_t m_ulControlPanelFlags = 0;
    int32_t m_ulScreensaverTimeout = 10; // seconds, 0..120
    int32_t m_ulDisplayOffTimeout = 10;  // seconds, 1..120
    uint8_t m_ucStaticIP = 0;
    uint8_t m_aucIPAddress[4] = {}; // first octet first
    uint8_t m_ucPrefixLength = 0;
    uint8_t m_aucReserved[10] = {};
};
