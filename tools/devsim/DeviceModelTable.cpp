/*
 * Maps a model id to its family by scanning a range table, then the family to a layout of sizes
 * and offsets through a switch. The default information block is built from that layout: it gives
 * the size and the places of the rate words, and a second switch adds the family's own bytes. An
 * id outside the table becomes family 0, which still has a layout. The code keeps no state between
 * calls; the table is constant.
 */
#include "DeviceModelTable.h"

#include "EmulatorFrame.h"

#include <algorithm>
#include <utility>

namespace
{
struct SModelRange
{
    // Both ends belong to the range, so a single id has lFirst equal to lLast. The ranges must not
    // overlap: the first match decides the family, and an overlap would also list an id twice in
    // vecGetKnownModels.
    int32_t lFirst;
    int32_t lLast;
    uint32_t ulFamily;
};

// The device type table: model id ranges and their family.
const SModelRange g_aModels[] = {
    {201, 202, 1}, {204, 204, 1}, {206, 207, 1}, {209, 211, 1}, {213, 218, 1}, {220, 222, 1}, {224, 225, 1},
    {228, 228, 1}, {230, 233, 1}, {236, 237, 1}, {239, 239, 1}, {242, 243, 1}, {235, 235, 2}, {240, 241, 2},
    {301, 306, 2}, {311, 318, 2}, {320, 324, 2}, {203, 203, 3}, {205, 205, 3}, {208, 208, 3}, {219, 219, 3},
    {223, 223, 3}, {226, 227, 3}, {229, 229, 3}, {234, 234, 3}, {238, 238, 3}, {401, 401, 4}, {501, 501, 5},
    {506, 506, 5}, {508, 508, 5}, {511, 514, 5}, {521, 526, 5}, {502, 502, 6}, {505, 505, 6}, {507, 507, 6},
    {405, 407, 7}, {319, 319, 8}, {600, 602, 8}, {611, 612, 8},
};

SFamilyLayout cLayoutOfFamily(uint32_t ulFamily)
{
    // Starts from the struct's defaults, so a case sets only what differs. Family 4 leaves the
    // offsets at -1 and therefore gets no sample rate in its default block.
    SFamilyLayout l;
    l.ulFamily = ulFamily;
    switch (ulFamily)
    {
    case 1:
        l.pszName = "K37";
        l.ulInfoSize = 84;
        l.lSampleRateOffset = 64;
        l.lGlobalMuteOffset = 68;
        break;
    case 2:
        l.pszName = "RZ6";
        l.ulInfoSize = 84;
        l.lSampleRateOffset = 64;
        l.lGlobalMuteOffset = 68;
        break;
    case 3:
        l.pszName = "J9";
        l.ulInfoSize = 84;
        l.lSampleRateOffset = 64;
        l.lGlobalMuteOffset = 68;
        break;
    case 4:
        l.pszName = "button remote";
        l.ulInfoSize = 108;
        break;
    case 5:
        l.pszName = "RZ7";
        l.ulInfoSize = 132;
        l.lSampleRateOffset = 64;
        l.lSecondRateOffset = 68;
        l.lGlobalMuteOffset = 72;
        break;
    case 6:
        l.pszName = "TQN29";
        l.ulInfoSize = 132;
        l.lSampleRateOffset = 64;
        l.lSecondRateOffset = 68;
        l.lGlobalMuteOffset = 72;
        break;
    case 7:
        l.pszName = "touch remote";
        l.ulInfoSize = 116;
        break;
    case 8:
        l.pszName = "RZ8";
        l.ulInfoSize = 108;
        l.lSampleRateOffset = 64;
        l.lGlobalMuteOffset = 68; // status flags: bit 0 is the global mute
        l.ulGlobalMuteMask = 1;
        l.ulStatusWords = 127;
        break;
    default:
        // Any unlisted number is reported as family 0, with the default 84-byte block and no
        // offsets.
        l.ulFamily = 0;
        l.pszName = "unknown";
        break;
    }
    return l;
}
} // namespace

uint32_t CDeviceModelTable::ulGetFamily(int32_t lModel)
{
    for (const SModelRange& r : g_aModels)
        if (lModel >= r.lFirst && lModel <= r.lLast)
            return r.ulFamily;
    return 0;
}

bool CDeviceModelTable::bIsKnownModel(int32_t lModel)
{
    return ulGetFamily(lModel) != 0;
}

SFamilyLayout CDeviceModelTable::cGetLayout(int32_t lModel)
{
    return cLayoutOfFamily(ulGetFamily(lModel));
}

std::vector<int32_t> CDeviceModelTable::vecGetKnownModels()
{
    std::vector<int32_t> v;
    for (const SModelRange& r : g_aModels)
        for (int32_t m = r.lFirst; m <= r.lLast; ++m)
            v.push_back(m);
    // The table is grouped by family, not by id: 242 and 243 are pushed before 235.
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<uint8_t> CDeviceModelTable::vecMakeDefaultInfo(int32_t lModel)
{
    // An unknown model yields 84 zero bytes, since its layout has no rate offsets and the switch
    // below adds nothing.
    const SFamilyLayout l = cGetLayout(lModel);
    std::vector<uint8_t> v(l.ulInfoSize, 0);
    if (l.lSampleRateOffset >= 0)
        vPutUInt32At(v, static_cast<size_t>(l.lSampleRateOffset), 96000);
    if (l.lSecondRateOffset >= 0)
        vPutUInt32At(v, static_cast<size_t>(l.lSecondRateOffset), 96000);
    switch (l.ulFamily)
    {
    case 1:
    case 2:
        v[82] = 64; // reserved byte a new device reports as 64
        break;
    case 3:
        v[81] = 0xFF; // no active preset
        break;
    case 5:
        v[86] = 0x40;
        // The upper 16 bits hold the source and the lower 16 the channel: output 3 gets 65539, or
        // 0x10003, at byte 100. The last word ends at byte 119, inside the 132-byte block.
        for (uint32_t i = 0; i < 8; ++i) // network output i takes source 1, channel i
            vPutUInt32At(v, 88 + 4 * i, 65536 + i);
        break;
    case 6:
        v[86] = 64;
        break;
    case 7:
        vPutUInt32At(v, 84, 10); // screensaver and display-off timeouts
        vPutUInt32At(v, 88, 10);
        break;
    case 8:
        // 8 leaves bit 0 clear, so the device starts unmuted.
        vPutUInt32At(v, 68, 8); // status flags
        vPutUInt32At(v, 80, 10);
        v[84] = 0;
        v[85] = 1;
        v[86] = 64;
        break;
    default:
        break;
    }
    return v;
}
