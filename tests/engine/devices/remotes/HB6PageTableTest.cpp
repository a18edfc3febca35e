// The touch remote's page table: a reported table replaces the whole table and names the slots
// still in use, and row edits keep the used rows packed and the slot byte intact.

#include "devices/remotes/HB6PageTable.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

using Table = std::array<uint32_t, HB6_PAGE_ROWS>;

Table aTable(std::initializer_list<uint32_t> rows)
{
    Table a{};
    std::copy(rows.begin(), rows.end(), a.begin());
    return a;
}

} // namespace

TEST(HB6PageTable, AReportedTableReplacesEveryRow)
{
    const struct
    {
        const char* pchName;
        std::vector<uint32_t> vecReported;
        Table aWant;
        std::vector<size_t> vecSlots;
    } aCases[] = {
        // A zero entry is an unused row, not the slot of its row number: slot 1 stays.
        {"{0x01000101, 0}", {0x01000101, 0}, aTable({0x01000101}), {1}},
        // Fewer rows than the table held: the stale rows go with their panes.
        {"one row after three", {0x02000003}, aTable({0x02000003}), {2}},
        {"empty", {}, aTable({}), {}},
        {"pane types outside 1..8, slots of 100 or more, and a slot named twice are left out",
         {0x03000009, 0x64000001, 0x05000100, 0x04000702, 0x04000003, 0x00000008},
         aTable({0x04000702, 0x00000008}),
         {4, 0}},
        {"used rows are packed", {0, 0x07000001, 0, 0x08000002}, aTable({0x07000001, 0x08000002}), {7, 8}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        Table a = aTable({0x01000101, 0x02000102, 0x03000103});
        const std::bitset<HB6_PAGE_ROWS> bs =
            bsStoreHB6PageTable(a.data(), c.vecReported.data(), c.vecReported.size());
        EXPECT_EQ(a, c.aWant);
        std::bitset<HB6_PAGE_ROWS> bsWant;
        for (size_t s : c.vecSlots)
            bsWant.set(s);
        EXPECT_EQ(bs, bsWant);
        EXPECT_EQ(nGetHB6UsedRows(a.data()), int(c.vecSlots.size()));
    }

    // More rows than the table holds: the first hundred valid rows are kept.
    std::vector<uint32_t> vecMany;
    for (uint32_t i = 0; i < 150; ++i)
        vecMany.push_back((i % 100) << 24 | 1);
    Table a{};
    EXPECT_EQ(bsStoreHB6PageTable(a.data(), vecMany.data(), vecMany.size()).count(), 100u);
    EXPECT_EQ(a[99], 99u << 24 | 1);
}

TEST(HB6PageTable, RowEditsKeepTheTablePacked)
{
    const Table aStart = aTable({0x00000101, 0x01000102, 0x02000103});
    const struct
    {
        const char* pchName;
        bool (*pfnEdit)(uint32_t*);
        bool bWant;
        Table aWant;
    } aCases[] = {
        {"swap rows 0 and 2", [](uint32_t* p) { return bSwapHB6Rows(p, 0, 2); }, true,
         aTable({0x02000103, 0x01000102, 0x00000101})},
        {"swap onto the first unused row", [](uint32_t* p) { return bSwapHB6Rows(p, 1, 3); }, false, aStart},
        {"swap from past the table", [](uint32_t* p) { return bSwapHB6Rows(p, 200, 0); }, false, aStart},
        {"grant user 1 on row 1", [](uint32_t* p) { return bSetHB6RowUserAccess(p, 1, 1, true); }, true,
         aTable({0x00000101, 0x01000302, 0x02000103})},
        {"withdraw user 0 on row 2", [](uint32_t* p) { return bSetHB6RowUserAccess(p, 2, 0, false); }, true,
         aTable({0x00000101, 0x01000102, 0x02000003})},
        {"access on an unused row makes no row",
         [](uint32_t* p) { return bSetHB6RowUserAccess(p, 3, 0, true); }, false, aStart},
        {"user 10 is outside the table", [](uint32_t* p) { return bSetHB6RowUserAccess(p, 0, 10, true); },
         false, aStart},
        {"user 16 would reach the slot byte",
         [](uint32_t* p) { return bSetHB6RowUserAccess(p, 0, 16, true); }, false, aStart},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        Table a = aStart;
        EXPECT_EQ(c.pfnEdit(a.data()), c.bWant);
        EXPECT_EQ(a, c.aWant);
    }
}
