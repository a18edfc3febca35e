#pragma once
// What an emulated touch remote holds: its display settings, user table, page table, panes by slot,
// timed presets by row, and the files uploaded to it (screensaver, logo and display flash), each put
// together block by block in index order.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

struct CHB6UploadState
{
    std::vector<uint8_t> vecData;  // the blocks taken so far, in order
    uint32_t ulBlockCount = 0;     // of the upload in progress
    uint32_t ulNextBlock = 0;      // the index the unit waits for
    uint32_t ulCompleted = 0;      // uploads that arrived whole
    std::vector<uint8_t> vecLast;  // the last whole file
    uint32_t ulRepeatedBlocks = 0; // a block sent again (its answer was lost): answered, not taken twice
    uint32_t ulRefusedBlocks = 0;  // out of order or malformed: answered -1
};

struct CHB6UnitState
{
    std::vector<uint8_t> vecDisplay = std::vector<uint8_t>(20, 0);
    std::vector<uint8_t> vecUsers; // the 368-byte user table as last sent (empty: no users)
    std::array<uint32_t, 100> aulPageTable{};
    std::map<int32_t, std::vector<uint8_t>> mapPanes;        // slot: the pane message as sent
    std::map<int32_t, std::vector<uint8_t>> mapTimedPresets; // row: the timed preset message as sent
    std::vector<uint8_t> vecTimedPresetHeader;
    uint32_t ulLockWord = 0;
    std::map<int32_t, CHB6UploadState> mapUploads; // by method: 137, 175, 169
    uint32_t ulFramesRefused = 0;
};
