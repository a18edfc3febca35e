#pragma once
// The unit's side of one system group in one RZ8 settings image: the group's name and identity,
// its place in the system view, its gain and delay, its 50 members and the counter of the last
// record exchanged with the unit for this slot. Whether the slot is in use is kept in the image's
// preset information.

#include "devices/rz8/RZ8GroupMember.h"
#include "foundation/GUID.h"
#include "model/DelayObj.h"
#include "model/GainObj.h"

#include <array>
#include <cstdint>
#include <string>

class CRZ8SystemGroupSlot
{
public:
    static constexpr uint32_t NAME_SIZE = 64;
    static constexpr uint32_t MEMBERS = 50;

    CRZ8SystemGroupSlot() = default;

    // Empties the slot: no name, the nil identity, position 0, gain and delay at their defaults,
    // every member empty, counter 0.
    void vInit();

    std::string strGetName() const;
    void vSetName(const std::string& strName);

    std::array<char, NAME_SIZE> chName{};
    CGUID cGuid{1};
    int32_t lPosX = 0;
    int32_t lPosY = 0;
    CGainObj cGain{GAIN_LAYOUT_2};
    CDelayObj cDelay;
    std::array<CRZ8GroupMember, MEMBERS> sMember{};
    uint32_t ulMessageCounter = 0;
};
