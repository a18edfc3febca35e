#pragma once
// Fields of the wall-remote file's items as the core's parameter query reads them (levels dB x 100).

#include <cstdint>

// A gain-change item.
struct CRemoteGainItemFields
{
    int32_t lMaximum = 0;
    int32_t lMinimum = 0;
    int32_t lStep = 0;
    int32_t lOffset = 0;
    int32_t lFlags = 0;
};

// A meters item.
struct CRemoteMetersItemFields
{
    int32_t lTopLevel = 0;
    int32_t lFloorLevel = 0;
    int32_t lFlags = 0;
};
