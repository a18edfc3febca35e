// What the routing wizard asks the core to execute on the device, mode by mode, against a table
// written out by hand: the eight output mutes (sent), the crossover of the band outputs group by
// group (modes 3-7), the cross-points of the mode (mute by the feeding table, then 0 dB), and the
// peer refresh (sent). Each value is {channel, object, method, extra 1, extra 2, kind, value, sent}.

#include "K37TestSupport.h"

#include <sstream>
#include <string>
#include <vector>

using namespace k37test;

namespace
{

// Common form for the expected rows and the recorded ones, so that two plain vectors can be
// compared, order included.
struct SWizardValue
{
    int32_t c, obj, mthd, x1, x2, kind;
    // Signed and 64 bits wide, so one field holds both a level of -800 and a frequency of 2000000.
    int64_t value;
    bool bSend;
    bool operator==(const SWizardValue&) const = default;
};

std::string strOf(const std::vector<SWizardValue>& v)
{
    std::ostringstream s;
    for (const SWizardValue& w : v)
        s << "{" << w.c << "," << w.obj << "," << w.mthd << "," << w.x1 << "," << w.x2 << " k" << w.kind
          << " v" << w.value << (w.bSend ? " sent" : "") << "}\n";
    return s.str();
}

class K37RoutingCommandsTest : public K37CoreFixture
{
};

} // namespace

TEST_F(K37RoutingCommandsTest, EachModeExecutesTheValuesOfItsTable)
{
    // Mode, its band outputs and which input (A-D) feeds outputs 1-8 ("-" for modes 0 and 1).
    const struct
    {
        uint32_t ulMode;
        // A way count of n uses outputs 1 to n and n + 1 band edges, so four ways take all five
        // frequencies. Zero means no crossover rows.
        int nWays;
        const char* pchFeeds;
    } modes[] = {
        {0, 0, "--------"}, {1, 0, "--------"}, {2, 0, "AAAAAAAA"}, {3, 4, "AAAABBBB"},
        {4, 2, "AABBCCDD"}, {5, 3, "AAABBBCD"}, {6, 3, "AAABBBBB"}, {7, 2, "AABBCDCD"},
    };
    XoverInfo x;
    const uint32_t aulFreqs[5] = {1000, 5000, 20000, 400000, 2000000};
    // All different, so a type taken from the wrong band edge shows up as a mismatch.
    const uint32_t aulTypes[5] = {101, 102, 103, 104, 105};
    for (int b = 0; b < 5; ++b)
    {
        x.ulFreqs[b] = aulFreqs[b];
        x.ulXoverTypes[b] = aulTypes[b];
    }
    for (int b = 0; b < 4; ++b)
    {
        x.ulDelays[b] = 100u * uint32_t(b + 1);
        x.lGains[b] = -100 * (b + 1);
        x.lLimiters[b] = -200 * (b + 1);
    }
    // Each channel's byte holds only its own bit, so no link group has a second member.
    const uint8_t kAlone[12] = {0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};

    for (const auto& m : modes)
    {
        SCOPED_TRACE(m.ulMode);
        CRecordingK37Device* d = pcAddDevice(201);
        // The crossover is asked for in every mode, so modes 0 to 2 also show that it is ignored
        // there.
        d->vApplyRoutingWizard(m.ulMode, kAlone, x, true, false);

        std::vector<SWizardValue> expected;
        for (int o = 0; o < 8; ++o)
            expected.push_back({4 + o, 0, 1, 0, 0, PVT_ONOFF, 1, true});
        const int n = m.nWays;
        // Rows go setting by setting across the bands, not band by band. Neighbours share an edge:
        // in mode 3 channel 5 gets 5000 to 20000, and channel 6 starts at 20000.
        for (int b = 0; b < n; ++b)
        {
            expected.push_back({4 + b, 3, 2, 8, 0, PVT_FREQUENCY, aulFreqs[b], false});
            expected.push_back({4 + b, 3, 2, 9, 0, PVT_FREQUENCY, aulFreqs[b + 1], false});
        }
        for (int b = 0; b < n; ++b)
        {
            expected.push_back({4 + b, 3, 4, 8, 0, PVT_INTEGER, aulTypes[b], false});
            // A low-pass type is the upper edge's type plus 100: band 0 takes 102 and expects 202.
            expected.push_back({4 + b, 3, 4, 9, 0, PVT_INTEGER, aulTypes[b + 1] + 100, false});
        }
        for (int b = 0; b < n; ++b)
            expected.push_back({4 + b, 3, 5, 9, 0, PVT_ONOFF, 0, false});
        for (int b = 0; b < n; ++b)
            expected.push_back({4 + b, 2, 0, 0, 0, PVT_DELAY, 100 * (b + 1), false});
        for (int b = 0; b < n; ++b)
            expected.push_back({4 + b, 0, 0, 0, 0, PVT_LEVEL, -100 * (b + 1), false});
        for (int b = 0; b < n; ++b)
            expected.push_back({4 + b, 4, 0, 0, 0, PVT_LEVEL, -200 * (b + 1), false});
        // Mode 0 adds no cross-point rows, mode 1 adds 32 gains, and the later modes add 64 rows,
        // each mute just before its gain.
        if (m.ulMode >= 1)
            for (int o = 0; o < 8; ++o)
                for (int i = 0; i < 4; ++i)
                {
                    // Zero opens the feeding input: in mode 4 output 3 is fed by B, so i = 1 gets
                    // 0 and the other three get 1.
                    if (m.ulMode >= 2)
                        expected.push_back(
                            {4 + o, 1, 1, 0, i, PVT_ONOFF, m.pchFeeds[o] == 'A' + i ? 0 : 1, false});
                    expected.push_back({4 + o, 1, 0, 0, i, PVT_LEVEL, 0, false});
                }
        expected.push_back({-1, 0, 1009, 0, 0, PVT_INTEGER, 0, true});

        std::vector<SWizardValue> executed;
        for (const CExecuted& e : d->m_vecExecuted)
        {
            const ParamRef& r = e.cValue.m_cParamRef;
            EXPECT_EQ(r.ulDeviceId, d->m_ulDeviceId);
            // Levels can be negative and are read from the signed member; the other kinds use the
            // unsigned one.
            const int64_t v =
                e.cValue.ulValueType == PVT_LEVEL ? int64_t(e.cValue.lValue) : int64_t(e.cValue.ulValue);
            executed.push_back(
                {r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2, e.cValue.ulValueType, v, e.bSend});
        }
        EXPECT_EQ(executed, expected) << "executed:\n" << strOf(executed) << "expected:\n" << strOf(expected);
    }
}
