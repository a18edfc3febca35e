// The model table the emulator presents: every model id of the device type table with its family,
// and the information block each family reports.

#include "DeviceModelTable.h"

#include <gtest/gtest.h>

namespace
{
struct SFamilyRow
{
    uint32_t ulFamily;
    std::vector<int32_t> vecModels;
};

// The device type table, row by row.
const std::vector<SFamilyRow> kTable = {
    {1, {201, 202, 204, 206, 207, 209, 210, 211, 213, 214, 215, 216, 217, 218, 220,
         221, 222, 224, 225, 228, 230, 231, 232, 233, 236, 237, 239, 242, 243}},
    {2, {235, 240, 241, 301, 302, 303, 304, 305, 306, 311, 312,
         313, 314, 315, 316, 317, 318, 320, 321, 322, 323, 324}},
    {3, {203, 205, 208, 219, 223, 226, 227, 229, 234, 238}},
    {4, {401}},
    {5, {501, 506, 508, 511, 512, 513, 514, 521, 522, 523, 524, 525, 526}},
    {6, {502, 505, 507}},
    {7, {405, 406, 407}},
    {8, {319, 600, 601, 602, 611, 612}},
};
} // namespace

TEST(DeviceModelTable, EveryModelOfTheTableHasItsFamily)
{
    size_t count = 0;
    for (const SFamilyRow& row : kTable)
        for (int32_t m : row.vecModels)
        {
            EXPECT_EQ(CDeviceModelTable::ulGetFamily(m), row.ulFamily) << "model " << m;
            ++count;
        }
    // And nothing else: the known list is exactly the table.
    EXPECT_EQ(CDeviceModelTable::vecGetKnownModels().size(), count);
}

TEST(DeviceModelTable, ModelsOutsideTheTableHaveNoFamily)
{
    for (int32_t m : {0,   200, 212, 244, 300, 307, 310, 325, 400, 402, 404, 408, 503,
                      504, 509, 510, 515, 520, 527, 599, 603, 610, 613, 999, -1})
        EXPECT_EQ(CDeviceModelTable::ulGetFamily(m), 0u) << "model " << m;
}

TEST(DeviceModelTable, InformationBlockSizesPerFamily)
{
    // model -> bytes of the block after the model word and the spare word.
    const std::vector<std::pair<int32_t, uint32_t>> sizes = {{201, 84},  {301, 84},  {203, 84},  {401, 108},
                                                             {501, 132}, {502, 132}, {405, 116}, {600, 108}};
    for (const auto& [model, size] : sizes)
    {
        EXPECT_EQ(CDeviceModelTable::cGetLayout(model).ulInfoSize, size) << "model " << model;
        EXPECT_EQ(CDeviceModelTable::vecMakeDefaultInfo(model).size(), size) << "model " << model;
    }
}

TEST(DeviceModelTable, DefaultBlocksCarryTheFamilyDefaults)
{
    const auto k37 = CDeviceModelTable::vecMakeDefaultInfo(201);
    EXPECT_EQ((std::vector<uint8_t>(k37.begin() + 64, k37.begin() + 68)),
              (std::vector<uint8_t>{0x00, 0x77, 0x01, 0x00}));
    EXPECT_EQ(k37[82], 64);

    const auto j9 = CDeviceModelTable::vecMakeDefaultInfo(203);
    EXPECT_EQ(j9[81], 0xFF); // no active preset

    // RZ7: network output i defaults to source 1, channel i (65536 + i).
    const auto rz7 = CDeviceModelTable::vecMakeDefaultInfo(501);
    EXPECT_EQ((std::vector<uint8_t>(rz7.begin() + 88 + 4 * 3, rz7.begin() + 88 + 4 * 4)),
              (std::vector<uint8_t>{0x03, 0x00, 0x01, 0x00}));
    EXPECT_EQ(rz7[86], 0x40);

    // RZ8: status flags 8, device value 10 at 80, then 0, 1, 64.
    const auto rz8 = CDeviceModelTable::vecMakeDefaultInfo(600);
    EXPECT_EQ(rz8[68], 8);
    EXPECT_EQ(rz8[80], 10);
    EXPECT_EQ((std::vector<uint8_t>(rz8.begin() + 84, rz8.begin() + 87)), (std::vector<uint8_t>{0, 1, 64}));
}
