#pragma once
// One run of the program and one of its floor, in an order that alternates from pair to pair (the
// program first in even pairs, the floor first in odd ones), so that neither always meets the
// caches and the machine the other left. Returns the program's result first.

#include <utility>

template <class FnProgram, class FnFloor>
auto tRunAlternatingPair(int iPair, FnProgram&& fnProgram, FnFloor&& fnFloor)
{
    if (iPair % 2 == 0)
    {
        auto cProgram = fnProgram();
        auto cFloor = fnFloor();
        return std::make_pair(cProgram, cFloor);
    }
    auto cFloor = fnFloor();
    auto cProgram = fnProgram();
    return std::make_pair(cProgram, cFloor);
}
