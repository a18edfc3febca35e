// The emulated button remote on 127.0.0.1, driven by a plain UDP client: its information block, its
// pages stored, listed, read back and deleted, the display, lock and network settings, and the
// bitmap's blocks placed on its screen, all written out by hand from the remote's tables; what it
// cannot take as it came it answers with -1 and keeps nothing of.

#include "DeviceEmulator.h"
#include "EmulatorLoopbackTest.h"
#include "K37Layouts.h"
#include "families/remotes/PXRFamilyHandler.h"

#include <gtest/gtest.h>

#include <utility>

using k37::B;
using k37::Frame;
using k37::Text;
using k37::W;
using k37::Z;
using k37::operator+;

namespace
{
using Bytes = k37::Bytes;
const Bytes kPXREmuAck = W(2222);
const Bytes kPXREmuRefused = W(-1);

// The 108-byte record after the model word and the spare word: name, MAC, firmware, the three
// reserved words, lock word, panel flags, both timeouts, static flag, address, prefix, reserved.
Bytes PXREmuInfo(uint32_t ulLock, int32_t lScreensaver, int32_t lDisplayOff, const Bytes& network)
{
    return W(401) + W(0) + Text("Wall 1", 50) + Z(2) + B({0x00, 0x1D, 0xC1, 0x74, 0x00, 0x01}) + Z(2) +
           W(10203004) + Z(12) + W(ulLock) + W(0) + W(lScreensaver) + W(lDisplayOff) + network + Z(10);
}

// A routing page message: length 76 + 26n, the index, type 3, the name, n targets of 26 bytes; then
// the 4 bytes after the record.
Bytes PXREmuRoutingPage(int32_t lIndex, const std::string& strName, int n)
{
    Bytes b = W(76 + 26 * n) + W(lIndex) + W(3) + Text(strName, 60) + W(n);
    for (int i = 0; i < n; ++i)
        b = b + B({0, 0x50, 0xC2, 0, 0, i}) + W(1) + W(2) + W(3) + W(4) + W(i);
    return b + Z(4);
}

class PXREmuLoopback : public CEmulatorLoopbackTest
{
protected:
    void SetUp() override
    {
        CEmulatorLoopbackTest::vStart(cLoopbackConfig(401, {0x00, 0x1D, 0xC1, 0x74, 0x00, 0x01}, "Wall"));
    }
};

} // namespace

TEST_F(PXREmuLoopback, InformationAndSettingsAsTheRecordLaysThemOut)
{
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, PXREmuInfo(0, 10, 10, Z(6))));
    EXPECT_EQ(Ask(Frame(-1, 0, 138, W(30) + W(60))), Frame(-1, 0, 138, kPXREmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 131, W(0x00021234))), Frame(-1, 0, 131, kPXREmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 188, B({1, 10, 0, 0, 42, 8}))), Frame(-1, 0, 188, kPXREmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 113, W(50) + Text("Foyer", 50))), Frame(-1, 0, 113, kPXREmuAck));
    Bytes want = PXREmuInfo(0x00021234, 30, 60, B({1, 10, 0, 0, 42, 8}));
    std::copy_n(Text("Foyer", 50).begin(), 50, want.begin() + 8);
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, want));
    // Lengths other than the tables' are refused and change nothing.
    const std::pair<int32_t, Bytes> aRefused[] = {
        {138, W(30)}, {131, W(1) + W(2)}, {188, B({1, 2})}, {113, W(49) + Text("X", 50)}};
    for (const auto& [lMethod, payload] : aRefused)
        EXPECT_EQ(Ask(Frame(-1, 0, lMethod, payload)), Frame(-1, 0, lMethod, kPXREmuRefused)) << lMethod;
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, want));
}

TEST_F(PXREmuLoopback, PagesAreStoredListedReadBackAndDeleted)
{
    const Bytes page2 = PXREmuRoutingPage(2, "Mutes", 2);
    const Bytes page5 = PXREmuRoutingPage(5, "More", 0);
    EXPECT_EQ(Ask(Frame(-1, 0, 114, page2)), Frame(-1, 0, 114, kPXREmuAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 114, page5)), Frame(-1, 0, 114, kPXREmuAck));
    Bytes flags = W(40) + Z(40);
    flags[4 + 2] = 1;
    flags[4 + 5] = 1;
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, flags));
    EXPECT_EQ(Ask(Frame(-1, 0, 120, W(2))), Frame(-1, 0, 120, W(2) + page2));
    // No page at an index: a record of type 0.
    EXPECT_EQ(Ask(Frame(-1, 0, 120, W(3))), Frame(-1, 0, 120, W(3) + Z(80)));
    EXPECT_EQ(Ask(Frame(-1, 0, 116, W(5))), Frame(-1, 0, 116, kPXREmuAck));
    flags[4 + 5] = 0;
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, flags));

    // A length that disagrees with the record, an index beyond the forty, a type the remote has not:
    // refused, nothing kept.
    Bytes shortPage = page5;
    shortPage.pop_back();
    Bytes badType = PXREmuRoutingPage(7, "T", 0);
    badType[8] = 5;
    for (const Bytes& p : {shortPage, PXREmuRoutingPage(40, "Far", 0), badType})
        EXPECT_EQ(Ask(Frame(-1, 0, 114, p)), Frame(-1, 0, 114, kPXREmuRefused));
    EXPECT_EQ(Ask(Frame(-1, 0, 120, W(40))), Frame(-1, 0, 120, kPXREmuRefused));
    EXPECT_EQ(Ask(Frame(-1, 0, 116, W(-1))), Frame(-1, 0, 116, kPXREmuRefused));
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, flags));
}

TEST_F(PXREmuLoopback, BitmapBlocksFillTheScreenBottomRowFirst)
{
    const auto fnBlock = [](int32_t b)
    {
        Bytes v = W(b);
        for (int i = 0; i < 64; ++i)
            v = v + W(0xFF000000u | uint32_t(b << 8) | uint32_t(i));
        return v;
    };
    for (int32_t b = 0; b < 256; ++b)
        ASSERT_EQ(Ask(Frame(-1, 0, 137, fnBlock(b))), Frame(-1, 0, 137, kPXREmuAck)) << b;
    EXPECT_EQ(Ask(Frame(-1, 0, 137, W(256) + Z(256))), Frame(-1, 0, 137, kPXREmuRefused));
    vInspectUnit<CPXRUnitState>(&CPXRFamilyHandler::pcGetState,
                                [](const CEmulatedDevice&, const CPXRUnitState& s)
                                {
                                    EXPECT_EQ(s.ulBitmapsCompleted, 1u);
                                    // Block 0: the left half of the bottom row; 255: the right half of
                                    // the top row.
                                    EXPECT_EQ(s.vecBitmap[127 * 128 + 0], 0xFF000000u);
                                    EXPECT_EQ(s.vecBitmap[127 * 128 + 64], 0xFF000100u);
                                    EXPECT_EQ(s.vecBitmap[0 * 128 + 127], 0xFF00FF3Fu);
                                    EXPECT_EQ(s.vecBitmap[0 * 128 + 0], 0xFF00FE00u);
                                });
}
