// The value text box's two conversions, as tables: a value record to its display text for every
// kind, unit, format style and preference, and typed text to the value sent (units, limits,
// refused input). Then the commit's undo step and redraws, the looks, and an edit end to end.

#include "ControlTestSupport.h"

#include "platform/InPlaceTextField.h"
#include "ui/toolkit/TextControl.h"

#include <QPointer>

#include <cstdio>
#include <optional>

namespace
{

// Checks a text control from both ends through a fake device: what it shows for a stored value,
// and what it sends when text is typed. The two helpers of the first fixture carry most of the
// tables. One stores a value and reads back the display text; the other stores a value, commits a
// text and reads the device's list of executed values. Both empty the panel first, so a control
// pointer from before such a call must not be used after it. Preferences and device values outlive
// these calls, so a test that needs another setting has to change it itself. Later tests drive the
// real in-place editor, which needs a hosted view and a running event loop, or draw into a
// recording context or an image.
constexpr uint32_t S_DB1 = CTextControl::STYLE_DB_ONE_DECIMAL;
constexpr uint32_t S_UNIT = CTextControl::STYLE_UNIT;

class TextFormatTest : public ControlTest
{
protected:
    // The rectangle is left, top, right, bottom: 80 wide and 20 high. The redraw, editor and lock
    // picture checks further down are worked out from these numbers, so changing it breaks them.
    CTextControl* pcBox(int32_t min, int32_t max, uint32_t style, const ParamRef& ref)
    {
        return pcAdd(new CTextControl(m_pcPanel.get(), {20, 20, 100, 40}, ref, min, max, nullptr, style));
    }

    // The display text of a value of the kind in the box's word.
    std::string strShow(int32_t kind, int64_t word, uint32_t style = 0, int32_t min = -3000,
                        int32_t max = 1500)
    {
        // Removes the box of the previous table row, so that one test can call this many times
        // without boxes piling up in the panel.
        m_pcPanel->vDeleteControls();
        CTextControl* b = pcBox(min, max, style, m_cRef);
        CParamValue v(m_cRef);
        // The kind decides which member carries the word: levels are signed and use lValue, the
        // others use ulValue. The parameter is 64 bits wide so that both -3000 and 0xFFFFFFFF fit
        // through it unchanged.
        v.ulValueType = kind;
        if (kind == PVT_LEVEL)
            v.lValue = static_cast<int32_t>(word);
        else
            v.ulValue = static_cast<uint32_t>(word);
        m_pcDevice->m_mapValues[m_cRef] = v;
        return b->strFormatValue().sGetString();
    }

    // What the typed text sends (the word of its kind), or nothing.
    std::optional<int64_t> llCommit(int32_t kind, const char* text, int32_t min, int32_t max,
                                    uint32_t style = 0, const ParamRef* pRef = nullptr)
    {
        // Without a reference of its own a case uses m_cRef. Hold times pass one, because there
        // the object decides the unit.
        const ParamRef ref = pRef ? *pRef : m_cRef;
        m_pcPanel->vDeleteControls();
        CTextControl* b = pcBox(min, max, style, ref);
        // A current value of the kind that no typed value equals.
        CParamValue v(ref);
        v.ulValueType = kind;
        v.ulValue = 0xFFFFFFF0u;
        v.lValue = -99999;
        m_pcDevice->m_mapValues[ref] = v;
        // Must come before the commit: an empty list afterwards is what tells a refused text from
        // a sent one.
        m_pcDevice->m_vecExecuted.clear();
        b->vSetValueFromText(CXPString(text));
        if (m_pcDevice->m_vecExecuted.empty())
            return std::nullopt;
        const CParamValue& sent = m_pcDevice->m_vecExecuted.back();
        // Set only when something was sent. After a refused text it still holds the kind of the
        // last successful commit, so tests look at it only after a text that went out.
        m_nLastKind = sent.ulValueType;
        // An address with its top bit set stays positive in the 64-bit result, while a level keeps
        // its sign.
        return sent.ulValueType == PVT_LEVEL ? sent.lValue : static_cast<int64_t>(sent.ulValue);
    }

    const ParamRef m_cRef = cRef(7, 1, 3, 2, 0);
    const ParamRef m_cType = cRef(7, 1, 3, 4, 0); // the filter type of the same band
    // The kind of the last value llCommit saw sent. It can differ from the kind of the box:
    // six-digit codes go out as plain numbers.
    int32_t m_nLastKind = 0;
};

// ---------------------------------------------------------------- display

TEST_F(TextFormatTest, LevelsByFormatStyleUnitOffsetAndPercentage)
{
    // Level words are hundredths of a decibel. One decimal gives -2.5 for -250; the two-digit
    // style cuts like the whole one and pads with a zero, so 550 reads 05. The percentage is the
    // place between the box's limits, also cut: 3000 x 100 / 4500 is 66.67 and shows 66%.
    const struct
    {
        int32_t value;
        uint32_t style;
        const char* text;
    } cases[] = {
        {-250, S_DB1, "-2.5"},
        {-250, CTextControl::STYLE_DB_WHOLE, "-2"}, // whole decibels cut toward zero
        {-250, S_DB1 | S_UNIT, "-2.5 dB"},
        {-250, CTextControl::STYLE_DB_TWO_DIGITS, "-02"},
        {550, CTextControl::STYLE_DB_TWO_DIGITS, "05"},
        {1500, CTextControl::STYLE_DB_WHOLE | S_UNIT, "15 dB"},
        {0, S_DB1, "0.0"},
        {-3000, S_DB1, "-30.0"},
        {0, CTextControl::STYLE_DB_PERCENT, "66%"}, // (0 + 3000) x 100 / 4500
        {-3000, CTextControl::STYLE_DB_PERCENT, "0%"},
        {1500, CTextControl::STYLE_DB_PERCENT, "100%"},
        {-250, 0, ""}, // no format: no number
        {-250, S_UNIT, " dB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strShow(PVT_LEVEL, c.value, c.style), c.text)
            << c.value << " style " << std::hex << c.style;

    // The display offset is added with its style only.
    m_pcPanel->vDeleteControls();
    CTextControl* b = pcBox(-3000, 1500, S_DB1 | CTextControl::STYLE_DB_OFFSET, m_cRef);
    // The offset has the unit of the level, so 1250 - 1000 = 250 reads 2.5. Once the style is
    // taken away below, the offset is still set but the text is 12.5.
    b->m_iDisplayOffset = -1000;
    vSetLevel(m_cRef, 1250);
    EXPECT_EQ(b->strFormatValue().sGetString(), "2.5");
    b->m_ulStyle = S_DB1;
    EXPECT_EQ(b->strFormatValue().sGetString(), "12.5");
}

TEST_F(TextFormatTest, ALevelItsDeviceShowsAsOffReadsOffWhateverTheStyle)
{
    // Device 8 shows its compressor threshold at the top of its range as "Off"; device 7 none.
    auto* pcOff = new CTableDevice(8, 8);
    // Whether a level reads as off is asked of the device for this reference and level; the box
    // has no such rule of its own limits, as the last check with device 7 shows.
    pcOff->m_fnLevelOff = [](const ParamRef& r, int32_t l)
    { return r.ulObj == 5 && r.ulMthd == 0 && l >= 2200; };
    // The box is given only a reference, so device 8 has to be in the core's list for its value
    // and its off rule to be found.
    m_pcCore->m_vecDevices.push_back(pcOff);
    const ParamRef threshold = cRef(8, 0, 5, 0);
    CTextControl* b = pcBox(-4000, 2200, S_DB1 | S_UNIT, threshold);
    CParamValue v(threshold);
    v.ulValueType = PVT_LEVEL;
    v.lValue = 2200;
    pcOff->m_mapValues[threshold] = v;
    EXPECT_EQ(b->strFormatValue().sGetString(), "Off");
    b->m_ulStyle = S_DB1;
    EXPECT_EQ(b->strFormatValue().sGetString(), "Off");
    v.lValue = 2199;
    // The map holds its own copy, so the changed value has to be stored again. 2199 is one step
    // below the off point and rounds to 22.0, which shows that the word is compared and not the
    // rounded text.
    pcOff->m_mapValues[threshold] = v;
    EXPECT_EQ(b->strFormatValue().sGetString(), "22.0");
    // Another device shows the number.
    CTextControl* other = pcBox(-4000, 2200, S_DB1, cRef(7, 0, 5, 0));
    vSetLevel(cRef(7, 0, 5, 0), 2200);
    EXPECT_EQ(other->strFormatValue().sGetString(), "22.0");
}

TEST_F(TextFormatTest, FrequenciesInHertzAndKilohertz)
{
    // Words are hundredths of a hertz. Up to 1000 (10 Hz) the text is Out, up to 10000 hertz have
    // one decimal, above that none. From 100000 on the number is in kilohertz with two decimals,
    // from 1000000 with one. The step is chosen from the word before rounding, which is why 99999
    // reads 1000 and 999999 reads 10.00.
    const struct
    {
        uint32_t value;
        uint32_t style;
        const char* text;
    } cases[] = {
        {0, 0, "Out"},
        {1000, 0, "Out"},
        {1001, 0, "10.0"},
        {10000, 0, "100.0"}, // 100 Hz is not above 100
        {10001, 0, "100"},
        {25000, S_UNIT, "250Hz"},
        {99999, 0, "1000"},
        {100000, 0, "1.00"},
        {100000, S_UNIT, "1.00kHz"},
        {125000, 0, "1.25"},
        {125000, CTextControl::STYLE_K_DECIMAL, "1k25"},
        {125000, CTextControl::STYLE_K_DECIMAL | S_UNIT, "1k25kHz"},
        {999999, 0, "10.00"},
        {1000000, 0, "10.0"},
        {2000000, S_UNIT, "20.0kHz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strShow(PVT_FREQUENCY, c.value, c.style), c.text) << c.value;
}

TEST_F(TextFormatTest, QAsNumberAsBandwidthAndAsDegrees)
{
    // Q words are hundredths, and larger values lose decimals: 0.700, 1.41, 15.0, 40. As bandwidth
    // the text is in octaves, 2 x asinh(1 / 2Q) / ln 2: a Q of 0.25 gives asinh(2) = 1.4436, and
    // so 4.17. A Q of 0 would divide by zero, hence the empty text.
    const struct
    {
        uint32_t value;
        bool bandwidth;
        const char* text;
    } cases[] = {
        {70, false, "0.700"},  {100, false, "1.000"}, {141, false, "1.41"}, {1000, false, "10.00"},
        {1500, false, "15.0"}, {4000, false, "40"},   {141, true, "1.00"},  {70, true, "1.92"},
        {25, true, "4.17"},    {0, true, ""}, // a Q of 0 has no bandwidth
    };
    for (const auto& c : cases)
    {
        m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth = c.bandwidth;
        EXPECT_EQ(strShow(PVT_Q, c.value), c.text) << c.value << (c.bandwidth ? " as bandwidth" : "");
    }
    m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth = false;
    // With filter type 6 in the same band the Q word counts whole degrees, so 45 reads as 45
    // degrees and not 0.450. The type lives in the device, so it survives the panel being emptied
    // by strShow. The two escaped bytes are the degree sign in UTF-8.
    vSetValue(m_cType, PVT_INTEGER, 6);
    EXPECT_EQ(strShow(PVT_Q, 45), "45\xC2\xB0");
}

TEST_F(TextFormatTest, DelaysAsTimeMetresOrFeetAndTimes)
{
    // Delay and time words are microseconds. Unit setting 0 shows time, 1 metres and 2 feet, using
    // the speed of sound: 10000 us x 343.37189 m/s is 3.434 m, or 11.27 ft. Microseconds are shown
    // up to 989; from 990 on the text is in milliseconds, and 0 is a case of its own that reads
    // 0.00ms.
    const struct
    {
        int32_t kind;
        uint32_t units;
        uint32_t value;
        const char* text;
    } cases[] = {
        {PVT_DELAY, 0, 0, "0.00ms"},
        {PVT_DELAY, 0, 500, "500us"},
        {PVT_DELAY, 0, 989, "989us"},
        {PVT_DELAY, 0, 990, "0.990ms"},
        {PVT_DELAY, 0, 1000, "1.000ms"},
        {PVT_DELAY, 0, 9990, "9.990ms"}, // 9.99 as a float lies just below 9.99
        {PVT_DELAY, 0, 10000, "10.00ms"},
        {PVT_DELAY, 0, 100000, "100.0ms"},
        {PVT_DELAY, 0, 2000000, "2.000s"},
        {PVT_DELAY, 1, 10000, "3.434m"},
        {PVT_DELAY, 1, 0, "0.000m"},
        {PVT_DELAY, 1, 500000, "171.7m"},
        {PVT_DELAY, 2, 10000, "11.27ft"},
        {PVT_DELAY, 3, 10000, ""}, // an unknown unit setting
        {PVT_TIME, 0, 0, "0.00ms"},
        {PVT_TIME, 0, 500, "500us"},
        {PVT_TIME, 0, 1500, "1.500ms"},
        {PVT_TIME, 0, 25000, "25.00ms"},
        {PVT_TIME, 0, 2000000, "2.000s"},
        {PVT_TIME, 0, 20000000, "20.00s"},
        {PVT_TIME, 0, 200000000, "200.0s"},
        {PVT_TIME, 2, 500, "500us"}, // times ignore the delay unit
    };
    for (const auto& c : cases)
    {
        // Set for each row, times included, so that the last row proves the delay unit has no
        // effect on a time.
        m_pcCore->m_cAppPrefs.m_ulDelayUnits = c.units;
        EXPECT_EQ(strShow(c.kind, c.value), c.text) << c.kind << " " << c.value << " in units " << c.units;
    }
}

TEST_F(TextFormatTest, NumbersTextsAddressesAndCodes)
{
    EXPECT_EQ(strShow(PVT_INTEGER, 3), "3x");
    EXPECT_EQ(strShow(PVT_PLAIN, 42), "42");
    // The first number of the address is the highest byte: C0 A8 01 14 is 192, 168, 1, 20.
    EXPECT_EQ(strShow(PVT_IPV4, 0xC0A80114u), "192.168.1.20");
    EXPECT_EQ(strShow(PVT_IPV4, 0xFFFFFFFFu), "255.255.255.255");
    EXPECT_EQ(strShow(PVT_TWO_DIGIT, 7), "07");
    EXPECT_EQ(strShow(PVT_SIX_DIGIT, 1234), "001234");
    // Kinds without a display text give an empty string, and so does a number that is no kind this
    // box knows.
    for (int32_t kind : {0, 4, 10, 14, 99})
        EXPECT_EQ(strShow(kind, 1), "") << kind;
    // Texts get their own box, because strShow can carry only a number.
    m_pcPanel->vDeleteControls();
    CTextControl* b = pcBox(0, 0, 0, m_cRef);
    vSetText(m_cRef, "Main L");
    EXPECT_EQ(b->strFormatValue().sGetString(), "Main L");
    // A text that fills a device's fixed field ends at its first zero.
    const std::string strField = std::string("Doors at 8") + std::string(246, '\0');
    // The string is built with its length, 10 characters and 246 zeros, 256 in all. Passing it as
    // a plain C string would drop the zeros before the box saw them.
    CParamValue v(m_cRef);
    v.ulValueType = PVT_TEXT;
    v.strValue = CXPString(strField.data(), unsigned(strField.size()));
    m_pcDevice->m_mapValues[m_cRef] = v;
    EXPECT_EQ(b->strFormatValue().sGetString(), "Doors at 8");
}

// ---------------------------------------------------------------- typed text

TEST_F(TextFormatTest, TypedLevelsAreLimitedAndRoundedAndNeverSentRaw)
{
    // Decibels become hundredths, then the box's limits of -3000 and 1500 apply. Blanks in front
    // and a unit behind are accepted, but the text has to start with a number. Whole-decibel boxes
    // round to the nearest decibel with an exact half going down, so 2.5 gives 200 and -2.5 gives
    // -300.
    const struct
    {
        const char* text;
        uint32_t style;
        std::optional<int64_t> sent;
    } cases[] = {
        {"-2.5", 0, -250},
        {"3", 0, 300},
        {"+1.5dB", 0, 150},
        {" 4 dB", 0, 400},
        {"2.", 0, 200},
        {".5", 0, 50},
        {"20", 0, 1500},    // above the maximum
        {"-100", 0, -3000}, // below the minimum
        {"1e30", 0, 1500},  // far out of range: limited, not overflowed
        {"-1e30", 0, -3000},
        {"1e999", 0, {}}, // not a number a double can hold
        {"abc", 0, {}},
        {"", 0, {}},
        {".", 0, {}},
        {"-", 0, {}},
        {"dB 3", 0, {}},
        {"nan", 0, {}},
        {"inf", 0, {}},
        {"2.5", CTextControl::STYLE_WHOLE_DB, 200}, // an exact half goes down
        {"-2.5", CTextControl::STYLE_WHOLE_DB, -300},
        {"2.6", CTextControl::STYLE_WHOLE_DB, 300},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(llCommit(PVT_LEVEL, c.text, -3000, 1500, c.style), c.sent) << '"' << c.text << '"';
        // For a refused text m_nLastKind would still show an earlier row, so the kind is checked
        // only when a value is expected.
        if (c.sent)
        {
            EXPECT_EQ(m_nLastKind, PVT_LEVEL);
        }
    }
}

TEST_F(TextFormatTest, TypedFrequenciesTakeKilohertzAsADecimalMarkAndStayInRange)
{
    // A k between digits is the decimal mark: 1k25 is 1.25 kHz, sent as 125000. Without a k the
    // number is hertz, so 20.5 gives 2050. The limits are 20 Hz and 20 kHz; 10 comes out as 1000
    // and is raised to 2000. An exact half goes down: 1000.005 is 100000.5 and sends 100000.
    const struct
    {
        const char* text;
        std::optional<int64_t> sent;
    } cases[] = {
        {"800", 80000},       {"2k", 200000},      {"1k5", 150000},   {"1.5k", 150000},
        {"1K5", 150000},      {"1k 5", 150000},    {"1k25", 125000},  {"20.5", 2050},
        {"1000.005", 100000}, {"-5", 2000}, // negative: below the minimum, not a huge unsigned number
        {"10", 2000},         {"50k", 2000000},    {"1e12", 2000000}, {"k5", {}},
        {"Hz", {}},           {"1.2 kHz", 120000}, // a blank before the k leaves it kilohertz
        {"12 K", 1200000},    {"1 k 5", 150000},   {"250 Hz", 25000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(llCommit(PVT_FREQUENCY, c.text, 2000, 2000000), c.sent) << '"' << c.text << '"';
    EXPECT_EQ(m_nLastKind, PVT_FREQUENCY);
}

TEST_F(TextFormatTest, TypedQAsNumberBandwidthOrDegrees)
{
    // Plain Q is scaled by 100 and limited to the box's range: 200 becomes 20000 and is held at
    // 12800, while 1.005 is 100.5 and goes down to 100.
    const struct
    {
        const char* text;
        std::optional<int64_t> sent;
    } cases[] = {
        {"0.7", 70}, {"1.005", 100}, {"200", 12800}, {"-1", 25}, {"0", 25}, {"x", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(llCommit(PVT_Q, c.text, 25, 12800), c.sent) << '"' << c.text << '"';

    m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth = true;
    // The inverse of the display: Q = 1 / (2 sinh(N x ln 2 / 2)) for N octaves. One octave gives
    // 1.414, sent as 141. Ten octaves give about 0.031, or 3, which the minimum raises to 25.
    EXPECT_EQ(llCommit(PVT_Q, "1", 25, 12800), 141);          // one octave
    EXPECT_EQ(llCommit(PVT_Q, "0", 25, 12800), std::nullopt); // no Q for no bandwidth
    EXPECT_EQ(llCommit(PVT_Q, "10", 25, 12800), 25);
    m_pcCore->m_cAppPrefs.m_bDisplayQasBandwidth = false;

    // From here on the typed number is in degrees and has its own range of 1 to 179. The box's
    // limits do not apply: with them 0 would give 25 and 200 would pass. Halves go down here too,
    // so 45.5 sends 45.
    vSetValue(m_cType, PVT_INTEGER, 6);
    const struct
    {
        const char* text;
        int64_t sent;
    } degrees[] = {{"45.5", 45}, {"45.6", 46}, {"0", 1}, {"-5", 1}, {"200", 179}, {"90", 90}};
    for (const auto& c : degrees)
        EXPECT_EQ(llCommit(PVT_Q, c.text, 25, 12800), c.sent) << '"' << c.text << '"';
}

TEST_F(TextFormatTest, TypedCountsAndCodes)
{
    EXPECT_EQ(llCommit(PVT_INTEGER, "3", 0, 7), 3);
    EXPECT_EQ(m_nLastKind, PVT_INTEGER);
    // Counts are cut, not rounded, and then limited to the box's range of 0 to 7.
    EXPECT_EQ(llCommit(PVT_INTEGER, "3.9", 0, 7), 3);
    EXPECT_EQ(llCommit(PVT_INTEGER, "9", 0, 7), 7);
    EXPECT_EQ(llCommit(PVT_INTEGER, "-2", 0, 7), 0);
    EXPECT_EQ(llCommit(PVT_PLAIN, "42", 0, 100), 42);
    EXPECT_EQ(m_nLastKind, PVT_PLAIN);
    EXPECT_EQ(llCommit(PVT_TWO_DIGIT, "7", 0, 99), 7);
    EXPECT_EQ(m_nLastKind, PVT_TWO_DIGIT);
    // A negative limit of an unsigned kind stands for a very large number.
    EXPECT_EQ(llCommit(PVT_PLAIN, "500", 0, -1), 500);

    // Six-digit codes go out as plain numbers, without limits, but only with six digits at most.
    EXPECT_EQ(llCommit(PVT_SIX_DIGIT, "123456", 0, 10), 123456);
    // The code changes its kind on the way out, so code that looks for PVT_SIX_DIGIT among sent
    // values will not find it.
    EXPECT_EQ(m_nLastKind, PVT_PLAIN);
    EXPECT_EQ(llCommit(PVT_SIX_DIGIT, "0", 5, 10), 0);
    EXPECT_EQ(llCommit(PVT_SIX_DIGIT, "1234567", 0, 0), std::nullopt);
    EXPECT_EQ(llCommit(PVT_SIX_DIGIT, "-1", 0, 0), std::nullopt);

    // Kinds without a parser send nothing.
    EXPECT_EQ(llCommit(PVT_ONOFF, "1", 0, 1), std::nullopt);
    EXPECT_EQ(llCommit(PVT_EMPTY, "1", 0, 1), std::nullopt);
}

TEST_F(TextFormatTest, TypedDelaysInEveryUnit)
{
    // A unit in the text wins over the preference, in either case. The preference decides only for
    // a bare number or an unknown ending such as kg. Lengths are divided by the speed of sound and
    // cut: 1.7 m / 343.37189 m/s is 4950.9 us, sent as 4950. A minus sign is ignored, and 2s is
    // held at the limit of 1000000. With the unknown setting 3 a bare number counts as
    // microseconds.
    const struct
    {
        const char* text;
        uint32_t units;
        std::optional<int64_t> sent;
    } cases[] = {
        {"5ms", 0, 5000},  {"5MS", 1, 5000},  {"5 mS", 0, 5000},   {"250us", 0, 250},     {"250US", 1, 250},
        {"1.7m", 0, 4950}, {"1.7M", 0, 4950}, {"3'", 0, 2663},     {"3ft", 0, 2663},      {"3FT", 1, 2663},
        {"100mm", 0, 291}, {"10cm", 0, 291},  {"0.5s", 0, 500000}, {"0.5S", 2, 500000},   {"2s", 0, 1000000},
        {"-5ms", 0, 5000}, {"5ms ", 1, 5000}, {"5", 0, 5000},      {"5", 1, 14561},       {"5", 2, 4438},
        {"5", 3, 5},       {"5 ", 0, 5000},   {"ms", 0, {}},       {"1e3ms", 0, 1000000}, {"5kg", 0, 5000},
        {"5kg", 1, 14561},
    };
    for (const auto& c : cases)
    {
        m_pcCore->m_cAppPrefs.m_ulDelayUnits = c.units;
        EXPECT_EQ(llCommit(PVT_DELAY, c.text, 0, 1000000), c.sent)
            << '"' << c.text << "\" in units " << c.units;
    }
    EXPECT_EQ(m_nLastKind, PVT_DELAY);
}

TEST_F(TextFormatTest, TypedTimesInMillisecondsOrSecondsByObject)
{
    // The third word of the reference is the object. On a channel, object 19 takes a bare number
    // as seconds; m_cRef is object 3 and takes it as milliseconds.
    const ParamRef hold = cRef(7, 1, 19, 2);
    EXPECT_EQ(llCommit(PVT_TIME, "5ms", 0, 10000000), 5000);
    EXPECT_EQ(llCommit(PVT_TIME, "5MS", 0, 10000000), 5000);
    EXPECT_EQ(llCommit(PVT_TIME, "100us", 0, 10000000), 100);
    EXPECT_EQ(llCommit(PVT_TIME, "2s", 0, 10000000), 2000000);
    EXPECT_EQ(llCommit(PVT_TIME, "5", 0, 10000000), 5000);
    EXPECT_EQ(llCommit(PVT_TIME, "5", 0, 10000000, 0, &hold), 5000000); // hold times in seconds
    EXPECT_EQ(m_nLastKind, PVT_TIME);
    // 99 seconds would be 99000000 us, so the box's maximum of 10000000 is sent instead.
    EXPECT_EQ(llCommit(PVT_TIME, "99", 0, 10000000, 0, &hold), 10000000);
    // Only a channel's object 19: the device-level one takes milliseconds.
    const ParamRef deviceHold = cRef(7, -1, 19, 2);
    // The second word is -1 here instead of a channel number, so the same object and method give
    // 5000 and not 5000000.
    EXPECT_EQ(llCommit(PVT_TIME, "5", 0, 10000000, 0, &deviceHold), 5000);
}

TEST_F(TextFormatTest, TypedDecimalsAreTakenAsWrittenBeforeTheyAreCutOrRounded)
{
    // Each of these is a number the user wrote exactly in the unit sent; scaled in binary it lands
    // just below (or above) that number, and must not lose (or gain) the last step to it.
    const struct
    {
        int32_t kind;
        const char* text;
        std::optional<int64_t> sent;
    } cases[] = {
        {PVT_LEVEL, "0.29", 29},         {PVT_LEVEL, "-2.01", -201},     {PVT_LEVEL, "4.35", 435},
        {PVT_LEVEL, "1.239", 123},       {PVT_LEVEL, "-1.239", -123}, // still cut toward zero
        {PVT_FREQUENCY, "40.005", 4000},                              // an exact half goes down
        {PVT_FREQUENCY, "1k15", 115000}, {PVT_Q, "40.005", 4000},        {PVT_DELAY, "2.01ms", 2010},
        {PVT_DELAY, "2.01", 2010},       {PVT_DELAY, "1.005s", 1005000}, {PVT_DELAY, "0.0015ms", 1},
        {PVT_TIME, "2.01ms", 2010},      {PVT_TIME, "1.005s", 1005000},  {PVT_TIME, "2.01", 2010},
    };
    // The bare 2.01 in the delay rows counts as milliseconds only with this unit setting.
    m_pcCore->m_cAppPrefs.m_ulDelayUnits = 0;
    // Levels need a negative minimum for their negative rows. The other kinds start at 1, so that
    // the smallest result in the table, 1 us, is not changed by a limit.
    for (const auto& c : cases)
        EXPECT_EQ(llCommit(c.kind, c.text, c.kind == PVT_LEVEL ? -3000 : 1, 10000000), c.sent)
            << c.kind << " \"" << c.text << '"';
}

TEST_F(TextFormatTest, TypedAddressesAndTextsBadAddressesPrintAndChangeNothing)
{
    EXPECT_EQ(llCommit(PVT_IPV4, "192.168.1.20", 0, 0), 0xC0A80114);
    EXPECT_EQ(m_nLastKind, PVT_IPV4);

    // Clears earlier messages, so that the count below covers only the refused address.
    m_cPlatform.vClearMessages();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(llCommit(PVT_IPV4, "300.1.1.1", 0, 0), std::nullopt);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Finding the words from position 0 checks that the output begins with them; what follows may
    // be anything.
    EXPECT_EQ(out.rfind("Bad IP Address : ", 0), 0u) << out;
    // This differs from a refused number, after which the box is still redrawn, as the commit test
    // below shows.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_RECT), 0u); // no redraw after a bad address

    m_pcPanel->vDeleteControls();
    CTextControl* b = pcBox(0, 0, 0, m_cRef);
    vSetText(m_cRef, "Old");
    b->vSetValueFromText(CXPString("New name"));
    ASSERT_EQ(vecSent().size(), 1u);
    EXPECT_EQ(vecSent()[0].ulValueType, PVT_TEXT);
    EXPECT_EQ(vecSent()[0].strValue.sGetString(), "New name");
    // A text value leaves both number members at zero, so nothing of an earlier value goes out
    // with it.
    EXPECT_EQ(vecSent()[0].ulValue, 0u);
    EXPECT_EQ(vecSent()[0].lValue, 0);
}

// ---------------------------------------------------------------- the commit

TEST_F(TextFormatTest, ACommitFromTheEditorRecordsOneUndoStepOnlyWhenItSendsAndPostsItsRedraws)
{
    CTextControl* b = pcBox(-3000, 1500, S_DB1, m_cRef);
    vSetLevel(m_cRef, -750);
    m_cPlatform.vClearMessages();
    // Stands in for an open editor. The flag is what makes a commit record an undo step, and the
    // commit clears it again.
    b->m_bEditing = 1;
    b->vSetValueFromText(CXPString("-3"));
    EXPECT_EQ(b->m_bEditing, 0);
    ASSERT_EQ(m_vecUndo.size(), 1u);
    EXPECT_EQ(m_vecUndo[0].pcOwner, m_pcPanel.get());
    // The step holds the value from before the commit, so it has to be taken before the new one is
    // sent: -750 is kept while the device already has -300.
    EXPECT_EQ(m_vecUndo[0].vecValues[0].lValue, -750);
    EXPECT_EQ(cValue(m_cRef).lValue, -300);
    // The box grown by twice its size on every side is redrawn, posted to the panel.
    bool bGrown = false;
    // Other redraws may be posted as well, so the loop only asks that the grown box is among them.
    // The box is 80 by 20, so 160 is added left and right and 40 above and below: 20 - 160 = -140,
    // 20 - 40 = -20, 100 + 160 = 260 and 40 + 40 = 80.
    for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT))
    {
        EXPECT_EQ(m.ullData1, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(m_pcPanel.get())));
        bGrown = bGrown || *m.pcRect() == CXPRect{-140, -20, 260, 80};
    }
    EXPECT_TRUE(bGrown);

    // Refused text records nothing: an empty step would throw the redo stack away.
    b->m_bEditing = 1;
    m_cPlatform.vClearMessages();
    b->vSetValueFromText(CXPString("abc"));
    EXPECT_EQ(m_vecUndo.size(), 1u);
    EXPECT_EQ(vecSent().size(), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_RECT), 1u); // the box is still redrawn
    // A commit that does not come from the editor records none either.
    b->vSetValueFromText(CXPString("1"));
    EXPECT_EQ(m_vecUndo.size(), 1u);
    EXPECT_EQ(cValue(m_cRef).lValue, 100);
}

TEST_F(TextFormatTest, ADoubleClickEditsTheValueInPlaceAndReturnCommitsIt)
{
    CTextControl* b = pcBox(-3000, 1500, S_DB1 | S_UNIT, m_cRef);
    CTextControl* label = pcAdd(new CTextControl(m_pcPanel.get(), {20, 60, 100, 80}, cRef(7, 1, 3, 9), -3000,
                                                 1500, nullptr, CTextControl::STYLE_NO_EDIT));
    b->m_cTextStyle.m_iSize = 1200;
    vSetLevel(m_cRef, -250);
    // The editor is a child widget of the view, so the panel has to be hosted before a double
    // click can open one.
    vHost();
    for (int32_t t : {MOUSE_LEFT_DOWN, MOUSE_LEFT_UP, MOUSE_DOUBLE_CLICK, MOUSE_LEFT_UP})
        vecMouse(t, 50, 30);
    EXPECT_EQ(b->m_bEditing, 1);
    // A QPointer turns null when the widget is destroyed. That lets the test wait for the editor
    // to go without touching a deleted object.
    QPointer<CInPlaceTextField> field = m_pcView->findChild<CInPlaceTextField*>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("-2.5 dB"));
    // The box's left, top, right and bottom become x, y, width and height, so the editor covers it
    // exactly. The font size of 1200 in the style is 12 pixels here.
    EXPECT_EQ(field->geometry(), QRect(20, 20, 80, 20));
    EXPECT_EQ(field->font().pixelSize(), 12);
    // The whole text starts selected, so the first key typed replaces it; the 6.5 below is
    // therefore not added to the old text.
    EXPECT_EQ(field->selectedText(), field->text());
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);

    QTest::keyClicks(field, "6.5x"); // the filter drops the x
    QTest::keyClick(field, Qt::Key_Return);
    // The commit is not finished when the key click returns, so the event loop has to run until
    // the value arrives.
    ASSERT_TRUE(bPumpUntil([&] { return !vecSent().empty(); }));
    EXPECT_EQ(vecSent().back().lValue, 650);
    EXPECT_EQ(m_vecUndo.size(), 1u);
    EXPECT_TRUE(bPumpUntil([&] { return field.isNull(); }));

    // Escape cancels; labels, locked parameters and hidden boxes open no editor.
    vecMouse(MOUSE_DOUBLE_CLICK, 50, 30);
    field = m_pcView->findChild<CInPlaceTextField*>();
    ASSERT_TRUE(field);
    QTest::keyClicks(field, "1");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(bPumpUntil([&] { return field.isNull(); }));
    // Still the one value from the Return above: the cancelled 1 was not sent.
    EXPECT_EQ(vecSent().size(), 1u);

    // This point lies in the label, which covers 60 to 80 from top to bottom and has the style
    // that forbids editing.
    vecMouse(MOUSE_DOUBLE_CLICK, 50, 70);
    m_pcDevice->m_setDisabled.insert(m_cRef);
    vecMouse(MOUSE_DOUBLE_CLICK, 50, 30);
    b->vBeginEdit(); // Return through the panel asks the same
    // The lock is lifted first, so that being hidden is the only thing left that can stop the last
    // attempt.
    m_pcDevice->m_setDisabled.clear();
    b->vSetVisible(false);
    b->vBeginEdit();
    // Lets waiting events run, so that an editor opened late would still be found by the check
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pcView->findChild<CInPlaceTextField*>(), nullptr);
    EXPECT_EQ(label->m_bEditing, 0);
}

TEST_F(TextFormatTest, AnEditorClosedOnItsFirstTextLeavesTheValueAsItWas)
{
    // Each box shows its value rounded; Return (or a Tab on to the next box) on the text the editor
    // opened with must not send the rounded value.
    const struct
    {
        int32_t kind;
        int64_t word;
        uint32_t style;
        uint32_t units;
        const char* shown;
    } cases[] = {
        {PVT_LEVEL, -250, CTextControl::STYLE_DB_WHOLE, 0, "-2"},
        {PVT_LEVEL, -257, S_DB1 | S_UNIT, 0, "-2.6 dB"},
        {PVT_FREQUENCY, 125490, S_UNIT, 0, "1.25kHz"},
        {PVT_Q, 1414, 0, 0, "14.1"},
        {PVT_DELAY, 150345, 0, 0, "150.3ms"},
        {PVT_DELAY, 10000, 0, 2, "11.27ft"},
        {PVT_TIME, 1234567, 0, 0, "1.235s"},
    };
    vHost();
    for (const auto& c : cases)
    {
        m_pcPanel->vDeleteControls();
        m_pcCore->m_cAppPrefs.m_ulDelayUnits = c.units;
        CTextControl* b =
            pcBox(c.kind == PVT_LEVEL ? -3000 : 0, c.kind == PVT_LEVEL ? 1500 : 2000000, c.style, m_cRef);
        CParamValue v(m_cRef);
        v.ulValueType = c.kind;
        if (c.kind == PVT_LEVEL)
            v.lValue = static_cast<int32_t>(c.word);
        else
            v.ulValue = static_cast<uint32_t>(c.word);
        m_pcDevice->m_mapValues[m_cRef] = v;
        // Storing the start value is done at this point, so both lists are emptied to count only
        // what this row's editor causes.
        m_pcDevice->m_vecExecuted.clear();
        m_vecUndo.clear();

        b->vBeginEdit();
        QPointer<CInPlaceTextField> field = m_pcView->findChild<CInPlaceTextField*>();
        ASSERT_TRUE(field) << c.shown;
        EXPECT_EQ(field->strGetText(), c.shown);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(bPumpUntil([&] { return field.isNull(); })) << c.shown;
        // Gives a late send one more chance to arrive before the lists are checked for being
        // empty.
        QCoreApplication::processEvents();
        EXPECT_TRUE(vecSent().empty()) << c.shown;
        EXPECT_TRUE(m_vecUndo.empty()) << c.shown;
        EXPECT_EQ(b->m_bEditing, 0) << c.shown;
        // The value is also read back from the device, in the member that its kind uses.
        const CParamValue now = cValue(m_cRef);
        EXPECT_EQ(c.kind == PVT_LEVEL ? int64_t{now.lValue} : int64_t{now.ulValue}, c.word) << c.shown;
    }

    // Text the user changed is sent as before.
    m_pcPanel->vDeleteControls();
    m_pcCore->m_cAppPrefs.m_ulDelayUnits = 0;
    CTextControl* b = pcBox(0, 2000000, 0, m_cRef);
    vSetValue(m_cRef, PVT_DELAY, 150345);
    b->vBeginEdit();
    CInPlaceTextField* field = m_pcView->findChild<CInPlaceTextField*>();
    ASSERT_TRUE(field);
    // Replaces the selected 150.3ms with a bare number, which unit setting 0 takes as
    // milliseconds: 150400 us.
    QTest::keyClicks(field, "150.4");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(bPumpUntil([&] { return !vecSent().empty(); }));
    EXPECT_EQ(vecSent().back().ulValue, 150400u);
}

TEST_F(TextFormatTest, CentimetresTypedIntoADelayBoxReachItAsCentimetres)
{
    // The editor's character filter keeps the c, or "10cm" would arrive as ten metres.
    CTextControl* b = pcBox(0, 1000000, 0, m_cRef);
    vSetValue(m_cRef, PVT_DELAY, 0);
    vHost();
    for (const char* typed : {"10cm", "10CM"})
    {
        m_pcDevice->m_vecExecuted.clear();
        // Puts the delay back to 0, so that the second spelling starts where the first one did and
        // not at the 291 it left behind.
        vSetValue(m_cRef, PVT_DELAY, 0);
        b->vBeginEdit();
        CInPlaceTextField* field = m_pcView->findChild<CInPlaceTextField*>();
        ASSERT_TRUE(field);
        QTest::keyClicks(field, typed);
        // Checked before Return, to tell a character lost in the filter from a unit misread by the
        // parser. Without the c, 10m would send 29122.
        EXPECT_EQ(field->strGetText(), typed);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(bPumpUntil([&] { return !vecSent().empty(); })) << typed;
        EXPECT_EQ(vecSent().back().ulValue, 291u) << typed; // 0.1 m at 343.37189 m/s
        // Runs what the commit left in the queue before the next round opens an editor and looks
        // it up.
        QCoreApplication::processEvents();
    }
}

TEST_F(TextFormatTest, APinBoxEditsWithAFourOrSixDigitFormatter)
{
    CTextControl* b = pcBox(0, 999999, 0, m_cRef);
    // The edit format sets the number of digits: the editor pads 42 to 000042 and takes six digits
    // at most.
    b->m_nEditFormat = 6;
    vSetValue(m_cRef, PVT_SIX_DIGIT, 42);
    vHost();
    b->vBeginEdit();
    CInPlaceTextField* field = m_pcView->findChild<CInPlaceTextField*>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("000042"));
    ASSERT_NE(field->validator(), nullptr);
    // With everything selected the typed digits replace the old ones. The seventh finds the field
    // full and is dropped.
    field->selectAll();
    QTest::keyClicks(field, "1234567");
    EXPECT_EQ(field->text(), QStringLiteral("123456"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(bPumpUntil([&] { return !vecSent().empty(); }));
    EXPECT_EQ(vecSent().back().ulValueType, PVT_PLAIN);
    EXPECT_EQ(vecSent().back().ulValue, 123456u);
}

// ---------------------------------------------------------------- looks

class TextLookTest : public TextFormatTest
{
protected:
    std::vector<CDrawCall> vecTextCalls(CTextControl* b)
    {
        CRecordingContext c;
        b->vDraw(c, b->m_cRect);
        // A depth of 0 after drawing means that each saved graphics state was restored. One left
        // over would pass its colour or clip on to whatever is drawn next.
        EXPECT_EQ(c.nGetSaveDepth(), 0u);
        return c.vecGetCalls(EDrawOp::Text);
    }
    // The recorder keeps fills as device colours, so expected colours go through the same
    // conversion before they are compared.
    static CGfxColour cRGB(uint32_t argb) { return CXPColour(argb).cGetDeviceRGB(); }
};

TEST_F(TextLookTest, MutedBoxesShowMuteInRedValuesBelowTheMinimumInYellowLockedOnesDimmed)
{
    const ParamRef gain1 = cRef(7, 2, 1, 0);  // object 1: shows "Mute"
    const ParamRef gain0 = cRef(7, 2, 0, 0);  // object 0: shows its value in red
    const ParamRef eqGain = cRef(7, 2, 3, 1); // not mute-aware
    CTextControl* b1 = pcBox(-3000, 1500, S_DB1, gain1);
    CTextControl* b0 = pcBox(-3000, 1500, S_DB1, gain0);
    CTextControl* eq = pcBox(-3000, 1500, S_DB1, eqGain);
    for (CTextControl* b : {b1, b0, eq})
        b->m_cTextColour = CXPColour(0xFF204080);
    vSetLevel(gain1, -250);
    vSetLevel(gain0, -250);
    vSetLevel(eqGain, -5000);
    // The mute of an object is its method 1, next to the gain in method 0. Both mute-aware objects
    // are muted here, to show their two different looks at the same level.
    vSetValue(cRef(7, 2, 1, 1), PVT_ONOFF, 1);
    vSetValue(cRef(7, 2, 0, 1), PVT_ONOFF, 1);

    auto calls = vecTextCalls(b1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].strText, "Mute");
    EXPECT_EQ(calls[0].cState.cFill, cRGB(0xFFFF0000));
    calls = vecTextCalls(b0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].strText, "-2.5");
    EXPECT_EQ(calls[0].cState.cFill, cRGB(0xFFFF0000));

    // Unmuted and below the minimum: yellow, for mute-aware boxes only.
    vSetValue(cRef(7, 2, 0, 1), PVT_ONOFF, 0);
    // The mute has to be off first, since a muted box is drawn in red. -5000 lies below the box's
    // minimum of -3000 but is still shown as -50.0.
    vSetLevel(gain0, -5000);
    calls = vecTextCalls(b0);
    EXPECT_EQ(calls[0].strText, "-50.0");
    EXPECT_EQ(calls[0].cState.cFill, cRGB(0xFFFFFF00));
    calls = vecTextCalls(eq);
    EXPECT_EQ(calls[0].cState.cFill, cRGB(0xFF204080));
    m_pcDevice->m_setDisabled.insert(eqGain);
    calls = vecTextCalls(eq);
    // Dimming halves each colour part: 20 40 80 becomes 10 20 40.
    EXPECT_EQ(calls[0].cState.cFill, cRGB(0xFF102040));

    // A mute change of the object redraws its boxes; other boxes compare all six words.
    EXPECT_TRUE(b0->bIsParamRef(CParamValue(cRef(7, 2, 0, 1))));
    // A mute-aware box answers to its whole object: method 9 and a different sixth word still
    // match. The fifth word has to agree, and so does the channel, as the checks with 1 there and
    // with channel 3 show.
    EXPECT_TRUE(b0->bIsParamRef(CParamValue(cRef(7, 2, 0, 9, 0, 5))));
    EXPECT_FALSE(b0->bIsParamRef(CParamValue(cRef(7, 2, 0, 1, 1))));
    EXPECT_FALSE(eq->bIsParamRef(CParamValue(cRef(7, 2, 3, 2))));
    EXPECT_TRUE(eq->bIsParamRef(CParamValue(eqGain)));
    // Device-level and core references are never mute-aware.
    CTextControl* deviceLevel = pcBox(-3000, 1500, S_DB1, cRef(7, -1, 0, 0));
    EXPECT_FALSE(deviceLevel->bIsMuteAware());
    EXPECT_FALSE(b0->bIsParamRef(CParamValue(cRef(7, 3, 0, 1))));
}

TEST_F(TextLookTest, LockedParametersShowTheLockOverTheMiddleThirdHiddenOnesNoText)
{
    CTextControl* b =
        pcBox(-3000, 1500, S_DB1 | CTextControl::STYLE_BORDER | CTextControl::STYLE_BACKGROUND, m_cRef);
    vSetLevel(m_cRef, 0);
    m_pcDevice->m_setLocked.insert(m_cRef);
    CRecordingContext c;
    b->vDraw(c, b->m_cRect);
    const auto images = c.vecGetCalls(EDrawOp::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].cRect, (CGfxRect{46, 20, 28, 20})); // 80 wide: from 20 + 26 to 100 - 26
    // The value is still drawn when the parameter is locked; the picture is added to it and does
    // not replace it.
    EXPECT_EQ(c.vecGetTexts(), (std::vector<std::string>{"0.0"}));

    m_pcDevice->m_setLocked.clear();
    m_pcDevice->m_setHidden.insert(m_cRef);
    // A new context is used for each drawing, because the calls of the earlier one would be
    // counted too.
    CRecordingContext h;
    b->vDraw(h, b->m_cRect);
    EXPECT_TRUE(h.vecGetTexts().empty());
    EXPECT_TRUE(h.vecGetCalls(EDrawOp::Image).empty());
    EXPECT_EQ(h.vecGetCalls(EDrawOp::FillPath).size(), 1u);   // the background
    EXPECT_EQ(h.vecGetCalls(EDrawOp::StrokePath).size(), 1u); // the border

    // The focus ring: two more outlines.
    m_pcPanel->m_pcFocusControl = b;
    CRecordingContext f;
    b->vDraw(f, b->m_cRect);
    // The border and the two outlines of the ring make three. The parameter is still hidden here,
    // so the ring does not depend on the text being shown.
    EXPECT_EQ(f.vecGetCalls(EDrawOp::StrokePath).size(), 3u);
}

TEST_F(TextLookTest, AlignmentWrapAndVerticalTextPlaceTheText)
{
    CTextControl* b = pcBox(0, 0, CTextControl::STYLE_ALIGN_RIGHT | CTextControl::STYLE_ALIGN_BOTTOM, m_cRef);
    vSetText(m_cRef, "Name");
    // The image starts black, so a pixel with more than half red counts as ink from the text.
    QImage img = cRender(120, 60, Qt::black);
    // Right and bottom: ink only in the right half, lower half.
    auto bInk = [&](int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (img.pixelColor(x, y).red() > 128)
                    return true;
        return false;
    };
    EXPECT_TRUE(bInk(60, 20, 100, 40));
    // The stretch from 55 to 60 is left out of both checks, so a letter that reaches a little past
    // the middle does not fail the test.
    EXPECT_FALSE(bInk(20, 20, 55, 40));
    b->m_ulStyle = CTextControl::STYLE_ALIGN_LEFT;
    // The lambda holds img by reference, so the same checks now look at this new picture.
    img = cRender(120, 60, Qt::black);
    EXPECT_TRUE(bInk(20, 20, 55, 40));
    EXPECT_FALSE(bInk(70, 20, 100, 40));

    // Vertical: read from bottom to top, taller than wide.
    b->vSetRect(CXPRect{20, 0, 40, 60});
    b->m_ulStyle = CTextControl::STYLE_VERTICAL;
    img = cRender(120, 60, Qt::black);
    // The limits start at the opposite ends, so the first ink pixel sets all four and later ones
    // only widen the area.
    int top = 60, bottom = 0, left = 120, right = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if (img.pixelColor(x, y).red() > 128)
            {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(bottom - top, right - left);
    EXPECT_GE(left, 20);
    // The box ends at 40; up to five pixels of ink beyond its right edge are accepted.
    EXPECT_LE(right, 45);
}

} // namespace
