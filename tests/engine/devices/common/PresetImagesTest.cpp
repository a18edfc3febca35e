// Preset images built on first use: defaults from the family's init function, nothing built until
// asked for, one image per slot even when two threads ask at once.

#include "devices/common/PresetImages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

struct SImage
{
    int nValue = 0;
    std::vector<int> vecData = std::vector<int>(64, 0);
};

TEST(PresetImages, SlotsAreBuiltOnFirstUseWithTheFamilyDefaults)
{
    int nInits = 0;
    CPresetImages<SImage, 8> c(
        [&](SImage& s)
        {
            ++nInits;
            s.nValue = 7;
        });
    EXPECT_EQ(c.nBuilt(), 0u);
    EXPECT_EQ(c.pcFind(3), nullptr);

    c[3].nValue += 1;
    EXPECT_EQ(c[3].nValue, 8); // the same image the second time
    EXPECT_EQ(c[0].nValue, 7);
    EXPECT_EQ(nInits, 2);
    EXPECT_EQ(c.nBuilt(), 2u);
    ASSERT_NE(c.pcFind(3), nullptr);
    EXPECT_EQ(c.pcFind(3), &c[3]);
    EXPECT_EQ(c.pcFind(5), nullptr);

    // Outside the slots: nothing to find, and no image to hand out.
    EXPECT_EQ(c.pcFind(8), nullptr);
    EXPECT_THROW(c[8], std::out_of_range);
    EXPECT_EQ(c.nBuilt(), 2u);

    CPresetImages<SImage, 2> cPlain;
    EXPECT_EQ(cPlain[1].nValue, 0); // no init function: the type's own defaults
}

TEST(PresetImages, ThreadsAskingAtOnceShareOneImage)
{
    std::atomic<int> nInits{0};
    CPresetImages<SImage, 4> c([&](SImage&) { ++nInits; });
    std::atomic<bool> bGo{false};
    std::vector<SImage*> vecSeen(8, nullptr);
    std::vector<std::thread> vecThreads;
    for (size_t i = 0; i < vecSeen.size(); ++i)
        vecThreads.emplace_back(
            [&, i]
            {
                while (!bGo.load())
                    std::this_thread::yield();
                SImage& s = c[2];
                EXPECT_EQ(s.vecData.size(), 64u); // whole when handed out
                vecSeen[i] = &s;
            });
    bGo = true;
    for (std::thread& t : vecThreads)
        t.join();
    for (SImage* p : vecSeen)
        EXPECT_EQ(p, c.pcFind(2));
    EXPECT_EQ(c.nBuilt(), 1u);
    EXPECT_GE(nInits.load(), 1); // a thread that lost the race built an image that was dropped
}

} // namespace
