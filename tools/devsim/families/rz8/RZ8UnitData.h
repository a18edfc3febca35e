#pragma once
// What an emulated RZ8 unit keeps in its flash beside its settings: its event log, the wall-remote
// file stored into it, and the display flash file sent to it.
//
// The event log is full by default: sector 0 (being written) holds four blocks, sectors 1-63 four
// each, and every block 20 records of 12 bytes. Record r of block b of sector s reads, from the
// newest sector and block on: time s:b:r, date r+1/b+1/2020+s, an event code that walks through
// the named codes (0-17, 101-106), level r % 4, value s * 10000 + b * 100 + r.

#include "EmulatedRemoteFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CRZ8UnitData
{
public:
    static constexpr uint32_t EVENT_RECORD_SIZE = 12;
    static constexpr uint32_t EVENT_BLOCKS_PER_SECTOR = 4;

    // 211: {S, n}; 212 of (sector, block): {sector, block, count, records}; empty when there is no
    // such block in the log.
    std::vector<uint8_t> vecBuildEventLogInfo() const;
    std::vector<uint8_t> vecBuildEventLogBlock(int32_t lSector, int32_t lBlock) const;
    // The 12 bytes of one record (as above).
    static std::vector<uint8_t> vecEventRecord(uint32_t ulSector, uint32_t ulBlock, uint32_t ulRecord);
    uint32_t ulGetEventRecordCount() const;

    uint32_t m_ulEventSectors = 63; // full sectors after sector 0
    uint32_t m_ulEventBlocks = 4;   // used blocks of sector 0
    uint32_t m_ulRecordsPerBlock = 20;

    // ---- Wall-remote file (158-162, 176).
    CEmulatedRemoteFile m_cRemoteFile;

    // ---- Display flash (169): the file as received in 1024-byte blocks, block by block from block 0;
    // a block given here is refused (-1), as a unit that does not take the file does.
    static constexpr uint32_t BLOCK_BYTES = 1024;
    std::vector<uint8_t> m_vecDisplayFlash;
    uint32_t m_ulDisplayBlocks = 0;   // of the transfer under way or last finished
    uint32_t m_ulDisplayReceived = 0; // blocks taken
    int32_t m_lRefuseDisplayBlock = -1;

    // ---- Stored firmware images (237): factory, upgrade 1, upgrade 2 as packed versions, 0 for an
    // empty slot. Erasing (238, 239) empties an upgrade slot; an empty one answers 1 (failed).
    std::array<uint32_t, 3> m_aulFirmwareImages{10200949, 10300012, 0};
};
