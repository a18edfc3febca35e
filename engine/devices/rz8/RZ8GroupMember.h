#pragma once
// One member of a system group or link group slot an RZ8 unit keeps: the engine's device id (0 not
// resolved), the member device's MAC (all zero none) and the member within it (the module slot for
// system groups and module links, the input channel for input links).

#include <algorithm>
#include <array>
#include <cstdint>

struct CRZ8GroupMember
{
    int32_t ulDeviceId = 0;
    std::array<uint8_t, 6> ucMAC{};
    int32_t ulMember = 0;

    bool bHasMAC() const
    {
        return std::any_of(ucMAC.begin(), ucMAC.end(), [](uint8_t uc) { return uc != 0; });
    }
    bool bIsEmpty() const { return ulDeviceId == 0 && !bHasMAC(); }
    bool operator==(const CRZ8GroupMember&) const = default;
};
