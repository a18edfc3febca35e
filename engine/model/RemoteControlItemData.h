#pragma once
// A control item of a wall-remote page (a button, fader, selector or meter the remote shows). Items
// name the parameters they act on by target records carrying the target device's MAC.

#include <cstdint>
#include <memory>
#include <string>

class CXPArchive;

enum : int32_t
{
    REMOTE_ITEM_PRESET_RECALL = 1,
    REMOTE_ITEM_GAIN_CHANGE = 2,
    REMOTE_ITEM_ROUTING_CHANGE = 3,
    REMOTE_ITEM_SOURCE_SELECT = 4,
    REMOTE_ITEM_IP_COMMAND = 5,
    REMOTE_ITEM_METERS = 6,
    REMOTE_ITEM_GAIN_MUTE = 7,
};

class CRemoteControlItemData
{
public:
    CRemoteControlItemData() = default;
    // The colour word 0xAARRGGBB is kept as its bytes, most significant first.
    CRemoteControlItemData(const std::string& strName, uint32_t ulColour);
    virtual ~CRemoteControlItemData() = default;

    virtual int32_t nGetType() const = 0;
    // Every target has a MAC.
    virtual bool bIsResolved() const { return true; }
    virtual void vPrint() const {}
    // Targets without a MAC that name the device id take the MAC.
    virtual void vResolveDeviceMAC(int32_t /*lDeviceId*/, const uint8_t* /*ucMAC*/) {}
    // Targets with the old MAC take the new one; true when any did.
    virtual bool bReplaceMAC(const uint8_t* /*ucOld*/, const uint8_t* /*ucNew*/) { return false; }
    bool bIsEqualBase(const CRemoteControlItemData& o) const;
    // Base part (version 1, name, colour record), then the type's body (its own version 1 first).
    // A part of another version reads nothing more of that part; on load false only when the
    // archive failed.
    virtual bool bSerialize(CXPArchive& ar);
    virtual bool bIsEqual(const CRemoteControlItemData& o) const = 0;

    uint32_t ulGetColour() const;
    void vSetColour(uint32_t ulColour);

    std::string m_strName;
    uint8_t m_ucColour[4] = {255, 0, 0, 0}; // alpha, red, green, blue

protected:
    // The body after the base part.
    virtual void vSerializeBody(CXPArchive& ar) = 0;
    // Prints the type's line with the name and colour.
    void vPrintLine(const char* pchKind) const;
};

// The base part every wall-remote item and pane record opens with: int32 version 1, the name and
// the colour record (int32 version 1, the bytes alpha, red, green, blue). A part or colour record of
// another version reads nothing more of it.
void vSerializeRemoteItemBase(std::string& strName, uint8_t* ucColour, CXPArchive& ar);
// The colour word 0xAARRGGBB from its four bytes (alpha first), and back.
inline uint32_t ulRemoteColourFromBytes(const uint8_t* ucColour)
{
    return static_cast<uint32_t>(ucColour[0]) << 24 | static_cast<uint32_t>(ucColour[1]) << 16 |
           static_cast<uint32_t>(ucColour[2]) << 8 | ucColour[3];
}
void vRemoteColourToBytes(uint32_t ulColour, uint8_t* ucColour);

// A new item of the type word with an empty name and opaque black, or null for an unknown type.
std::unique_ptr<CRemoteControlItemData> pcCreateRemoteItem(int32_t lType);
