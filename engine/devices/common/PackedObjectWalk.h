#pragma once
// A run of processing objects packed one after the other (a settings block), written and read by
// walking the objects in the family's order. The family gives the walk: a callable that takes a
// visitor and calls it with each object of the run and whether it travels in its 8-byte crossover
// form (high- and low-pass filters), e.g.
//     [&](auto&& fnVisit) { vWalkBlock(cSet, lBlock, fnVisit); }
// where vWalkBlock is a template over the set's constness.
//
// Reading is whole: every object is first read into a copy of itself and checked there, and only
// when the whole run reads well, fills exactly its size and every copy passes the family's check is
// it read again into the objects. A run from the unit never leaves half its objects changed, and no
// copy of a whole settings image is made for one block.

#include "model/FilterObj.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class CPackedObjectWalk
{
public:
    // Packs the run into pData (nRoom bytes); ulSize is the run's packed size. The bytes written
    // (ulSize), 0 when the room is short or the objects packed to another size. Bytes no object
    // writes are zeros.
    template <class Walk> static uint32_t ulPack(Walk&& fnWalk, uint32_t ulSize, uint8_t* pData, size_t nRoom)
    {
        if (ulSize == 0 || !pData || nRoom < ulSize)
            return 0;
        std::memset(pData, 0, ulSize);
        uint32_t ulOffset = 0;
        bool bGood = true;
        fnWalk(
            [&](const auto& cObj, bool bXover)
            {
                const size_t nLeft = ulSize - ulOffset;
                uint32_t n = 0;
                if constexpr (std::is_base_of_v<CFilterObj, std::remove_cvref_t<decltype(cObj)>>)
                    n = bXover ? cObj.ulPackXover(pData + ulOffset, nLeft)
                               : cObj.ulPack(pData + ulOffset, nLeft);
                else
                    n = cObj.ulPack(pData + ulOffset, nLeft);
                bGood = bGood && n != 0;
                ulOffset += n;
            });
        return bGood && ulOffset == ulSize ? ulSize : 0;
    }

    // Reads the run from pData (nSize bytes, at least ulSize) into the objects, whole or not at all.
    // fnCheck(const object&) -> bool is the family's range check of one object read.
    template <class Walk, class Check>
    static bool bUnpackWhole(Walk&& fnWalk, uint32_t ulSize, const uint8_t* pData, size_t nSize,
                             Check&& fnCheck)
    {
        if (ulSize == 0 || !pData || nSize < ulSize)
            return false;
        uint32_t ulOffset = 0;
        bool bGood = true;
        const auto fnRead = [&](auto& cObj, bool bXover)
        {
            if (!bGood)
                return;
            const size_t nLeft = ulSize - ulOffset;
            uint32_t n = 0;
            if constexpr (std::is_base_of_v<CFilterObj, std::remove_cvref_t<decltype(cObj)>>)
                n = bXover ? cObj.ulUnpackXover(pData + ulOffset, nLeft)
                           : cObj.ulUnpack(pData + ulOffset, nLeft);
            else
                n = cObj.ulUnpack(pData + ulOffset, nLeft);
            bGood = n != 0;
            ulOffset += n;
        };
        fnWalk(
            [&](auto& cObj, bool bXover)
            {
                std::remove_cvref_t<decltype(cObj)> cTrial(cObj);
                fnRead(cTrial, bXover);
                bGood = bGood && fnCheck(static_cast<const decltype(cTrial)&>(cTrial));
            });
        if (!bGood || ulOffset != ulSize)
            return false;
        ulOffset = 0;
        fnWalk(fnRead);
        return bGood && ulOffset == ulSize;
    }
};
