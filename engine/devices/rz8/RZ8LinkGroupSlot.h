#pragma once
// The unit's side of one link group in one RZ8 settings image: the link's name and identity, its
// place in the system view, its kind (0 no members yet, 1 input channels, 2 modules), a word the
// unit carries for it, its 16 members and the counter of the last record exchanged for the slot.

#include "devices/rz8/RZ8GroupMember.h"
#include "foundation/GUID.h"

#include <array>
#include <cstdint>
#include <string>

class CRZ8LinkGroupSlot
{
public:
    static constexpr uint32_t NAME_SIZE = 64;
    static constexpr uint32_t MEMBERS = 16;

    CRZ8LinkGroupSlot() = default;

    // Empties the slot: no name, the nil identity, position, kind, word and counter 0, members empty.
    void vInit();

    std::string strGetName() const;
    void vSetName(const std::string& strName);

    std::array<char, NAME_SIZE> chName{};
    CGUID cGuid{1};
    int32_t lPosX = 0;
    int32_t lPosY = 0;
    int32_t ulKind = 0;
    int32_t ulReserved = 0;
    std::array<CRZ8GroupMember, MEMBERS> sMember{};
    uint32_t ulMessageCounter = 0;
};
