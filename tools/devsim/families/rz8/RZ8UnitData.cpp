/*
 * Generates the emulated event log on demand: nothing is stored, each record is computed from its
 * sector, block and record number, so repeated reads of a block give the same bytes. The info
 * reply tells how many sectors and blocks exist, and a block reply is then built record by record
 * within those limits. The three public counters that set the log's size are shared by the info,
 * the block builder and the record count.
 */
#include "families/rz8/RZ8UnitData.h"

#include "EmulatorFrame.h"

namespace
{

// The event codes the unit names, in the order the emulated log walks through them.
constexpr uint8_t s_aucRZ8EventCodes[] = {0,  1,  2,  3,  4,  5,  6,   7,   8,   9,   10,  11,
                                          12, 13, 14, 15, 16, 17, 101, 102, 103, 104, 105, 106};

} // namespace

// Sector 1, block 2, record 3 gives serial 143; 143 % 24 = 23 picks the last code, 106, the level
// is 3 and the value 10203. Eight single bytes and one 4-byte value make the 12 bytes of
// EVENT_RECORD_SIZE.
std::vector<uint8_t> CRZ8UnitData::vecEventRecord(uint32_t ulSector, uint32_t ulBlock, uint32_t ulRecord)
{
    const uint32_t ulSerial = ulSector * 100 + ulBlock * 20 + ulRecord;
    std::vector<uint8_t> v = {static_cast<uint8_t>(ulRecord),
                              static_cast<uint8_t>(ulBlock),
                              static_cast<uint8_t>(ulSector),
                              static_cast<uint8_t>(ulRecord + 1),
                              static_cast<uint8_t>(ulBlock + 1),
                              static_cast<uint8_t>(100 + ulSector),
                              s_aucRZ8EventCodes[ulSerial % sizeof s_aucRZ8EventCodes],
                              static_cast<uint8_t>(ulRecord % 4)};
    vAppendInt32(v, static_cast<int32_t>(ulSector * 10000 + ulBlock * 100 + ulRecord));
    return v;
}

std::vector<uint8_t> CRZ8UnitData::vecBuildEventLogInfo() const
{
    std::vector<uint8_t> v;
    vAppendInt32(v, static_cast<int32_t>(m_ulEventSectors));
    vAppendInt32(v, static_cast<int32_t>(m_ulEventBlocks));
    return v;
}

std::vector<uint8_t> CRZ8UnitData::vecBuildEventLogBlock(int32_t lSector, int32_t lBlock) const
{
    // Sector 0 may be partly filled, so its limit is m_ulEventBlocks; later sectors have all four
    // blocks. The signs are tested before the casts, as -1 would turn into a huge unsigned number.
    const bool bInLog = lSector == 0
                            ? (lBlock >= 0 && static_cast<uint32_t>(lBlock) < m_ulEventBlocks)
                            : (lSector > 0 && static_cast<uint32_t>(lSector) <= m_ulEventSectors &&
                               lBlock >= 0 && static_cast<uint32_t>(lBlock) < EVENT_BLOCKS_PER_SECTOR);
    if (!bInLog)
        return {};
    std::vector<uint8_t> v;
    vAppendInt32(v, lSector);
    vAppendInt32(v, lBlock);
    vAppendInt32(v, static_cast<int32_t>(m_ulRecordsPerBlock));
    for (uint32_t r = 0; r < m_ulRecordsPerBlock; ++r)
    {
        const std::vector<uint8_t> rec =
            vecEventRecord(static_cast<uint32_t>(lSector), static_cast<uint32_t>(lBlock), r);
        v.insert(v.end(), rec.begin(), rec.end());
    }
    return v;
}

// With the defaults (4 + 4 * 63) * 20 = 5120 records.
uint32_t CRZ8UnitData::ulGetEventRecordCount() const
{
    return (m_ulEventBlocks + EVENT_BLOCKS_PER_SECTOR * m_ulEventSectors) * m_ulRecordsPerBlock;
}
