#pragma once
// Every device model the program knows, as data: its type code, the family whose class serves it,
// its brand and, where the product has one fixed here, its model name. The factory of the core, the
// discovery replies and the Device menu all go through this one table; a code that is not in it
// makes no device.
//
// The family classes themselves live above the core (engine/devices/<family>), so the table only
// names the family; the class comes from the creator that the family registers (DeviceFamilyRegistry.h).

#include <cstdint>
#include <string>
#include <vector>

// Family numbers, as CDevice::ulGetDeviceFamily answers them.
enum EDeviceFamily : uint32_t
{
    DEVICE_FAMILY_PEER = 0, // another copy of this program (CTarn)
    DEVICE_FAMILY_K37 = 1,
    DEVICE_FAMILY_RZ6 = 2,
    DEVICE_FAMILY_J9 = 3,
    DEVICE_FAMILY_PXR = 4, // button wall remote
    DEVICE_FAMILY_RZ7 = 5,
    DEVICE_FAMILY_TQN29 = 6,
    DEVICE_FAMILY_HB6 = 7, // touch wall remote
    DEVICE_FAMILY_RZ8 = 8,
    DEVICE_FAMILY_COUNT = 9,
};

// The brand a model is sold under (the same sets as the CDSPDevice brand tests).
enum EDeviceBrand : uint32_t
{
    DEVICE_BRAND_NONE = 0, // no brand test holds (the peer program, model 406)
    DEVICE_BRAND_QVL,      // the maker's own models
    DEVICE_BRAND_OKT,
    DEVICE_BRAND_BRASKNINE,
    DEVICE_BRAND_TARPO,
    DEVICE_BRAND_WEN,
    DEVICE_BRAND_GRINDLE,
    DEVICE_BRAND_LXM,
    DEVICE_BRAND_VKH,
    DEVICE_BRAND_PAVOX,
    DEVICE_BRAND_MODEL321,
    DEVICE_BRAND_LUMENY,
    DEVICE_BRAND_VALUMY,
    DEVICE_BRAND_MIRELANE,
};

inline constexpr int32_t DEVICE_MODEL_PEER = 999;

// One row of the table.
struct CDeviceTypeInfo
{
    int32_t lModelId = 0;
    EDeviceFamily eFamily = DEVICE_FAMILY_PEER;
    EDeviceBrand eBrand = DEVICE_BRAND_NONE;
    // The product name where it is fixed ("K37", "GF73"); empty for partner models whose names
    // belong to their brand's tables.
    const char* pchModelName = "";
};

class CDeviceTypeTable
{
public:
    // The row of the model, or null when the program has no device class for it.
    static const CDeviceTypeInfo* pcFind(int32_t lModelId);
    // Every row, ordered by type code.
    static const std::vector<CDeviceTypeInfo>& vecAll();
    // Type codes of one family, ascending.
    static std::vector<int32_t> vecModelsOfFamily(EDeviceFamily eFamily);

    // "K37", "RZ6", "J9", "PXR", "RZ7", "TQN29", "HB6", "RZ8"; "Peer" for family 0; "" for others.
    static const char* pchFamilyName(uint32_t ulFamily);
    // The class that serves the family: "CK37Device", ... "CTarn"; "" for others.
    static const char* pchFamilyClassName(uint32_t ulFamily);
    // "OKT", "WEN", ...; "" for DEVICE_BRAND_NONE.
    static const char* pchBrandName(EDeviceBrand eBrand);
    // The model name when it is fixed, else "<family> <code>" ("K37 215"); "" for unknown codes.
    static std::string strGetDisplayName(int32_t lModelId);

    // Families 4 and 7.
    static bool bIsWallRemoteFamily(uint32_t ulFamily);
};
