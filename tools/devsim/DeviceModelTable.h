#pragma once
// Model ids the devices report, the family each belongs to, and the layout of each family's
// device-information block (the bytes that follow the model word and a spare word in the reply to
// method 104). Every family puts the name at 0, the MAC at 52 and the firmware version at 60 of the
// block, so a discovery reply carries the MAC at payload bytes 60-65.

#include <cstdint>
#include <string>
#include <vector>

struct SFamilyLayout
{
    uint32_t ulFamily = 0;          // 0: a model the program does not know
    const char* pszName = "";       // short family name for printing
    uint32_t ulInfoSize = 84;       // bytes of the information block
    int32_t lSampleRateOffset = -1; // uint32 sample rate in the block, -1 none
    int32_t lSecondRateOffset = -1; // a second rate word, -1 none
    int32_t lGlobalMuteOffset = -1; // uint32 holding the global mute, -1 none
    uint32_t ulGlobalMuteMask = 1;  // bit(s) of that word that hold it (all others kept)
    uint32_t ulStatusWords = 57;    // int32 words of the generic status (111) payload
};

class CDeviceModelTable
{
public:
    static constexpr uint32_t INFO_BLOCK_OFFSET = 8; // the block starts at payload byte 8
    static constexpr uint32_t NAME_SIZE = 50;
    static constexpr uint32_t MAC_OFFSET = 52;      // within the block; payload byte 60
    static constexpr uint32_t FIRMWARE_OFFSET = 60; // within the block; payload byte 68

    // Family of a model id: 1 K37, 2 RZ6, 3 J9, 4 button remote, 5 RZ7, 6 TQN29, 7 touch remote,
    // 8 RZ8; 0 for 999 (a copy of the program, not emulated) and for ids nobody knows.
    static uint32_t ulGetFamily(int32_t lModel);
    static bool bIsKnownModel(int32_t lModel);
    static SFamilyLayout cGetLayout(int32_t lModel);
    // Every model id of the table, ascending (999 left out).
    static std::vector<int32_t> vecGetKnownModels();
    // Fills a block of the family's size with the defaults a new device of that family reports.
    static std::vector<uint8_t> vecMakeDefaultInfo(int32_t lModel);
};
