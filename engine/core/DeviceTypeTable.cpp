/*
 * Maps the numeric model code of a unit to its family, brand and names. One table, built and
 * sorted on the first call, is shared by every lookup: vecAll hands it out, pcFind searches it by
 * code, and vecModelsOfFamily filters it. Family and brand strings come from separate functions
 * that take the enum value, so a new family or brand needs changes there as well as new rows.
 * Unknown codes and values give null or empty results rather than errors.
 */
#include "core/DeviceTypeTable.h"

#include <algorithm>

namespace
{

// Short names for the rows below.
constexpr EDeviceFamily K37 = DEVICE_FAMILY_K37;
constexpr EDeviceFamily RZ6 = DEVICE_FAMILY_RZ6;
constexpr EDeviceFamily J9 = DEVICE_FAMILY_J9;
constexpr EDeviceFamily PXR = DEVICE_FAMILY_PXR;
constexpr EDeviceFamily RZ7 = DEVICE_FAMILY_RZ7;
constexpr EDeviceFamily TQN29 = DEVICE_FAMILY_TQN29;
constexpr EDeviceFamily HB6 = DEVICE_FAMILY_HB6;
constexpr EDeviceFamily RZ8 = DEVICE_FAMILY_RZ8;

// Brands that a single row uses, such as DEVICE_BRAND_VKH, have no short name and are written in
// full in their row.
constexpr EDeviceBrand NONE = DEVICE_BRAND_NONE;
constexpr EDeviceBrand QVL = DEVICE_BRAND_QVL;
constexpr EDeviceBrand OKT = DEVICE_BRAND_OKT;
constexpr EDeviceBrand BRASK = DEVICE_BRAND_BRASKNINE;
constexpr EDeviceBrand TARPO = DEVICE_BRAND_TARPO;
constexpr EDeviceBrand WEN = DEVICE_BRAND_WEN;
constexpr EDeviceBrand GRINDLE = DEVICE_BRAND_GRINDLE;
constexpr EDeviceBrand LXM = DEVICE_BRAND_LXM;

std::vector<CDeviceTypeInfo> vecBuildTable()
{
    // Each row holds the model code, family, brand and model name. An empty name makes
    // strGetDisplayName build one from the family and the code. Rows are grouped by family for
    // reading, so a new one can go in its group whatever its number.
    std::vector<CDeviceTypeInfo> v = {
        // K37: four inputs, eight (or six, lettered) outputs.
        {201, K37, QVL, "K37"},
        {202, K37, OKT, ""},
        {204, K37, BRASK, ""},
        {206, K37, OKT, ""},
        {207, K37, OKT, ""},
        {209, K37, QVL, "UK37"},
        {210, K37, BRASK, ""},
        {211, K37, BRASK, ""},
        {213, K37, TARPO, ""},
        {214, K37, TARPO, ""},
        {215, K37, TARPO, ""},
        {216, K37, NONE, ""},
        {217, K37, OKT, ""},
        {218, K37, TARPO, ""},
        {220, K37, GRINDLE, ""},
        {221, K37, GRINDLE, ""},
        {222, K37, GRINDLE, ""},
        {224, K37, NONE, ""},
        {225, K37, OKT, ""},
        {228, K37, OKT, ""},
        {230, K37, BRASK, ""},
        {231, K37, BRASK, ""},
        {232, K37, TARPO, ""},
        {233, K37, TARPO, ""},
        {236, K37, GRINDLE, ""},
        {237, K37, GRINDLE, ""},
        {239, K37, LXM, ""},
        {242, K37, WEN, ""},
        {243, K37, WEN, ""},

        // RZ6: the FIR processor.
        {235, RZ6, DEVICE_BRAND_VKH, ""},
        {240, RZ6, LXM, ""},
        {241, RZ6, WEN, ""},
        {301, RZ6, QVL, "K37S"},
        {302, RZ6, QVL, "UK37S"},
        {303, RZ6, TARPO, ""},
        {304, RZ6, TARPO, ""},
        {305, RZ6, OKT, ""},
        {306, RZ6, OKT, ""},
        {311, RZ6, QVL, "K37X"},
        {312, RZ6, QVL, "UK37X"},
        {313, RZ6, OKT, ""},
        {314, RZ6, OKT, ""},
        {315, RZ6, BRASK, ""},
        {316, RZ6, BRASK, ""},
        {317, RZ6, LXM, ""},
        {318, RZ6, GRINDLE, ""},
        {320, RZ6, DEVICE_BRAND_PAVOX, ""},
        {321, RZ6, DEVICE_BRAND_MODEL321, ""},
        {322, RZ6, DEVICE_BRAND_LUMENY, ""},
        {323, RZ6, DEVICE_BRAND_VALUMY, ""},
        {324, RZ6, DEVICE_BRAND_MIRELANE, ""},

        // J9: two inputs, two or four outputs.
        {203, J9, OKT, ""},
        {205, J9, BRASK, ""},
        {208, J9, QVL, ""},
        {219, J9, QVL, ""},
        {223, J9, QVL, "M62"},
        {226, J9, QVL, "W62"},
        {227, J9, BRASK, ""},
        {229, J9, NONE, ""},
        {234, J9, TARPO, "UK15"},
        {238, J9, GRINDLE, ""},

        // Wall remotes.
        {401, PXR, QVL, "HB5"},
        {405, HB6, QVL, ""},
        {406, HB6, NONE, ""},
        {407, HB6, OKT, ""},

        // RZ7: matrix processor with network inputs and outputs.
        {501, RZ7, QVL, "TQW57"},
        {506, RZ7, WEN, ""},
        {508, RZ7, QVL, "TQW57L"},
        {511, RZ7, OKT, ""},
        {512, RZ7, OKT, ""},
        {513, RZ7, OKT, ""},
        {514, RZ7, OKT, ""},
        {521, RZ7, OKT, ""},
        {522, RZ7, OKT, ""},
        {523, RZ7, OKT, ""},
        {524, RZ7, OKT, ""},
        {525, RZ7, WEN, ""},
        {526, RZ7, WEN, ""},

        // TQN29: sixteen-output network matrix.
        {502, TQN29, QVL, "TQN29"},
        {505, TQN29, WEN, ""},
        {507, TQN29, WEN, ""},

        // RZ8: the module processor. 319 is another code of the GF73. The family also serves the
        // GF35, UGF35 and the two partner variants: a discovered unit of those models must make a
        // device like any other.
        {319, RZ8, QVL, "GF73"},
        {600, RZ8, QVL, "GF73"},
        {601, RZ8, QVL, "GF35"},
        {602, RZ8, QVL, "UGF35"},
        {611, RZ8, NONE, ""},
        {612, RZ8, NONE, ""},

        // Another copy of this program on the network.
        {DEVICE_MODEL_PEER, DEVICE_FAMILY_PEER, NONE, ""},
    };
    // The groups interleave their codes (235 is RZ6, between 233 and 236 of K37), and the binary
    // search in pcFind needs ascending order. Give a code one row only: the sort does not fix the
    // order of equal codes, and pcFind returns just the first.
    std::sort(v.begin(), v.end(),
              [](const CDeviceTypeInfo& a, const CDeviceTypeInfo& b) { return a.lModelId < b.lModelId; });
    return v;
}

} // namespace

const std::vector<CDeviceTypeInfo>& CDeviceTypeTable::vecAll()
{
    // Built once, on the first call, even if several threads arrive together. It is const and
    // lives until the program ends, so pointers from pcFind stay valid.
    static const std::vector<CDeviceTypeInfo> s_vecTable = vecBuildTable();
    return s_vecTable;
}

const CDeviceTypeInfo* CDeviceTypeTable::pcFind(int32_t lModelId)
{
    const std::vector<CDeviceTypeInfo>& v = vecAll();
    const auto it = std::lower_bound(v.begin(), v.end(), lModelId,
                                     [](const CDeviceTypeInfo& r, int32_t id) { return r.lModelId < id; });
    // lower_bound gives the first row whose code is not less than lModelId, which may be the end
    // or a higher code: a search for 600 stops on its own row, while a code in a gap stops on the
    // next one up. Both tests are needed, the end test first, as the end cannot be dereferenced.
    return it != v.end() && it->lModelId == lModelId ? &*it : nullptr;
}

std::vector<int32_t> CDeviceTypeTable::vecModelsOfFamily(EDeviceFamily eFamily)
{
    // The codes come out ascending because the table is sorted: TQN29 gives 502, 505, 507. A
    // family without rows gives an empty list.
    std::vector<int32_t> v;
    for (const CDeviceTypeInfo& r : vecAll())
        if (r.eFamily == eFamily)
            v.push_back(r.lModelId);
    return v;
}

const char* CDeviceTypeTable::pchFamilyName(uint32_t ulFamily)
{
    // Indexed by the enum's value, so the strings must follow the order of EDeviceFamily. A family
    // added to the enum without a string here would leave a null pointer, not an empty string.
    static const char* const s_apch[DEVICE_FAMILY_COUNT] = {"Peer", "K37",   "RZ6", "J9", "PXR",
                                                            "RZ7",  "TQN29", "HB6", "RZ8"};
    return ulFamily < DEVICE_FAMILY_COUNT ? s_apch[ulFamily] : "";
}

const char* CDeviceTypeTable::pchFamilyClassName(uint32_t ulFamily)
{
    // Same indexing rule as pchFamilyName. The class name cannot be put together from the family
    // name, as the peer's entry breaks the pattern.
    static const char* const s_apch[DEVICE_FAMILY_COUNT] = {"CTarn",        "CK37Device", "CRZ6Device",
                                                            "CJ9Device",    "CPXRDevice", "CRZ7Device",
                                                            "CTQN29Device", "CHB6Device", "CRZ8Device"};
    return ulFamily < DEVICE_FAMILY_COUNT ? s_apch[ulFamily] : "";
}

const char* CDeviceTypeTable::pchBrandName(EDeviceBrand eBrand)
{
    switch (eBrand)
    {
    case DEVICE_BRAND_NONE:
        return "";
    case DEVICE_BRAND_QVL:
        return "QVL";
    case DEVICE_BRAND_OKT:
        return "OKT";
    case DEVICE_BRAND_BRASKNINE:
        return "BraskNine";
    case DEVICE_BRAND_TARPO:
        return "Tarpo";
    case DEVICE_BRAND_WEN:
        return "WEN";
    case DEVICE_BRAND_GRINDLE:
        return "Grindle";
    case DEVICE_BRAND_LXM:
        return "LXM";
    case DEVICE_BRAND_VKH:
        return "VKH";
    case DEVICE_BRAND_PAVOX:
        return "Pavox";
    case DEVICE_BRAND_MODEL321:
        return "Model321";
    case DEVICE_BRAND_LUMENY:
        return "Lumeny";
    case DEVICE_BRAND_VALUMY:
        return "Valumy";
    case DEVICE_BRAND_MIRELANE:
        return "Mirelane";
    }
    // Reached by a value that no case lists. The result is the same as for DEVICE_BRAND_NONE, so a
    // caller cannot tell the two apart.
    return "";
}

std::string CDeviceTypeTable::strGetDisplayName(int32_t lModelId)
{
    const CDeviceTypeInfo* p = pcFind(lModelId);
    if (!p)
        return std::string();
    // Tests the first character for an empty name, so a row must hold "" and never null.
    if (*p->pchModelName)
        return p->pchModelName;
    // Model 202 has no name of its own and becomes "K37 202".
    return std::string(pchFamilyName(p->eFamily)) + " " + std::to_string(lModelId);
}

bool CDeviceTypeTable::bIsWallRemoteFamily(uint32_t ulFamily)
{
    // A new wall-remote family must be added here too, as the table rows carry no such mark.
    return ulFamily == DEVICE_FAMILY_PXR || ulFamily == DEVICE_FAMILY_HB6;
}
