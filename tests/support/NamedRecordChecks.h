#pragma once
// Checks every family's tests make of a 256-byte record that opens with a 64-byte name and twelve
// 12-byte channel names (a memory record): its device layout against bytes written out by hand, and
// how its text fields are cut and read.

#include "foundation/XPString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace devtest
{

// sSample written to its device layout over a filled buffer gives expected, every byte of it; read back
// from expected it equals sSample, with the name strName and the channel name "Ch11" last.
template <class Record>
void vExpectNamedRecordLayout(const Record& sSample, const std::vector<uint8_t>& expected,
                              const std::string& strName)
{
    ASSERT_EQ(expected.size(), 256u);
    uint8_t out[256];
    std::memset(out, 0xCC, sizeof out);
    sSample.vToBytes(out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 256), expected);

    Record sRead;
    sRead.vFromBytes(expected.data());
    EXPECT_TRUE(sRead == sSample);
    EXPECT_EQ(sRead.strGetName().sGetString(), strName);
    EXPECT_EQ(sRead.strGetChannelName(11).sGetString(), "Ch11");
    EXPECT_TRUE(sRead.strGetChannelName(12).bIsEmpty());
}

// A name set too long keeps 63 characters and a channel name 11 (room for the terminator); a record
// read from fields filled to their ends (no terminator) gives texts that stop at each field's end.
template <class Record> void vExpectNameFieldsCut(Record& s)
{
    s.vSetName(CXPString(std::string(100, 'n')));
    EXPECT_EQ(s.strGetName().sGetString(), std::string(63, 'n'));
    s.vSetChannelName(3, CXPString("A long channel name"));
    EXPECT_EQ(s.strGetChannelName(3).sGetString(), "A long chan");

    const std::vector<uint8_t> raw(256, 'x');
    Record sFull;
    sFull.vFromBytes(raw.data());
    EXPECT_EQ(sFull.strGetName().iGetLength(), 64);
    EXPECT_EQ(sFull.strGetChannelName(0).iGetLength(), 12);
    EXPECT_EQ(sFull.strGetChannelName(11).iGetLength(), 12);
}

} // namespace devtest
