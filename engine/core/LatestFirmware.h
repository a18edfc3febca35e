#pragma once
// The newest firmware image file found for one family slot.

#include <cstdint>
#include <string>

struct CLatestFirmware
{
    std::wstring strPath;
    uint32_t ulVersion = 0;
};
