/*
 * Holds what all wall-remote items share: name and colour, their archive record, comparison,
 * printing and creation by type word. Serializing runs the base record first and then the derived
 * class's body, in the same order for storing and loading. The colour lives as four bytes, alpha
 * first, and becomes a word only at the interface.
 */
#include "model/RemoteControlItemData.h"

#include "foundation/XPArchive.h"
#include "model/RemoteGainChangeItemData.h"
#include "model/RemoteGainMuteItemData.h"
#include "model/RemoteIPCommandItemData.h"
#include "model/RemoteMetersItemData.h"
#include "model/RemotePresetRecallItemData.h"
#include "model/RemoteRoutingChangeItemData.h"
#include "model/RemoteSourceSelectItemData.h"

#include <cstdio>
#include <cstring>

CRemoteControlItemData::CRemoteControlItemData(const std::string& strName, uint32_t ulColour)
    : m_strName(strName)
{
    vSetColour(ulColour);
}

void vRemoteColourToBytes(uint32_t ulColour, uint8_t* ucColour)
{
    // 0xFF102030 becomes 255, 16, 32, 48. Shifting rather than copying memory keeps this order on
    // any processor.
    ucColour[0] = static_cast<uint8_t>(ulColour >> 24);
    ucColour[1] = static_cast<uint8_t>(ulColour >> 16);
    ucColour[2] = static_cast<uint8_t>(ulColour >> 8);
    ucColour[3] = static_cast<uint8_t>(ulColour);
}

void vSerializeRemoteItemBase(std::string& strName, uint8_t* ucColour, CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        vArchiveWriteString(ar, strName);
        ar.vWriteInt32(1);
        ar.vWriteBytes(ucColour, 4);
        return;
    }
    int32_t lVersion = 0;
    if (ar.bReadInt32(lVersion) && lVersion == 1)
    {
        vArchiveReadString(ar, strName);
        int32_t lColourVersion = 0;
        // The colour has its own version, so a name already read stays even when the colour bytes
        // are left as they were.
        if (ar.bReadInt32(lColourVersion) && lColourVersion == 1)
            ar.bReadBytes(ucColour, 4);
    }
}

uint32_t CRemoteControlItemData::ulGetColour() const
{
    return ulRemoteColourFromBytes(m_ucColour);
}

void CRemoteControlItemData::vSetColour(uint32_t ulColour)
{
    vRemoteColourToBytes(ulColour, m_ucColour);
}

bool CRemoteControlItemData::bIsEqualBase(const CRemoteControlItemData& o) const
{
    // Compares the stored bytes, alpha included; the type's own fields are left to bIsEqual.
    return m_strName == o.m_strName && std::memcmp(m_ucColour, o.m_ucColour, sizeof m_ucColour) == 0;
}

bool CRemoteControlItemData::bSerialize(CXPArchive& ar)
{
    vSerializeRemoteItemBase(m_strName, m_ucColour, ar);
    // A failed base part leaves the body untouched, since its read position would mean nothing.
    if (ar.bIsGood())
        vSerializeBody(ar);
    return ar.bIsGood();
}

void CRemoteControlItemData::vPrintLine(const char* pchKind) const
{
    // The number is not padded: a colour with alpha 0 such as 0x00102030 prints as 0x102030.
    std::printf("%s : %s, colour = 0x%0X\n", pchKind, m_strName.c_str(), ulGetColour());
}

std::unique_ptr<CRemoteControlItemData> pcCreateRemoteItem(int32_t lType)
{
    switch (lType)
    {
    case REMOTE_ITEM_PRESET_RECALL:
        return std::make_unique<CRemotePresetRecallItemData>(std::string(), 0xFF000000);
    case REMOTE_ITEM_GAIN_CHANGE:
        return std::make_unique<CRemoteGainChangeItemData>(std::string(), 0xFF000000);
    case REMOTE_ITEM_ROUTING_CHANGE:
        // The base class's own defaults, an empty name and the bytes 255, 0, 0, 0, equal the
        // arguments the other cases pass.
        return std::make_unique<CRemoteRoutingChangeItemData>();
    case REMOTE_ITEM_SOURCE_SELECT:
        return std::make_unique<CRemoteSourceSelectItemData>(std::string(), 0xFF000000);
    case REMOTE_ITEM_IP_COMMAND:
        return std::make_unique<CRemoteIPCommandItemData>();
    case REMOTE_ITEM_METERS:
        return std::make_unique<CRemoteMetersItemData>(std::string(), 0xFF000000);
    case REMOTE_ITEM_GAIN_MUTE:
        return std::make_unique<CRemoteGainMuteItemData>(std::string(), 0xFF000000);
    default:
        // Values outside 1 to 7 end here, so a caller using a type word read from data must test
        // for null.
        return nullptr;
    }
}
