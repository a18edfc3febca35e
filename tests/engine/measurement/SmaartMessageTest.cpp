// The measurement program's messages, written out by hand: what the client takes from each shape,
// and what it refuses whole.

#include "measurement/SmaartMessage.h"

#include <gtest/gtest.h>

namespace
{
using K = CSmaartMessage;

// The text is a std::string because some cases are built by repetition to exceed a limit. The name
// becomes part of the test's name, so it must be unique in the table and hold only letters, digits
// or underscores.
struct CMainCase
{
    const char* pszName;
    std::string strText;
    CSmaartMessage::EKind eKind;
};

class SmaartMainMessage : public ::testing::TestWithParam<CMainCase>
{
};

TEST_P(SmaartMainMessage, Kind)
{
    CSmaartMessage m;
    m.vParseMain(GetParam().strText);
    // The parser's error text is printed on a mismatch, which shows why a message was refused.
    EXPECT_EQ(m.m_eKind, GetParam().eKind) << m.m_strError;
}

// Valid JSON that is not an object is ignored, while broken JSON and known keys of the wrong type
// are refused. If both known keys are present, the versions win. "TooDeep" is balanced and would
// otherwise be ignored as an array, so its 33 levels are what gets it refused. In "InvalidUTF8",
// C3 announces a second byte that 28 cannot be. One bad list element refuses the whole list, and
// active details need an endpoint while inactive ones do not.
INSTANTIATE_TEST_SUITE_P(
    Table, SmaartMainMessage,
    ::testing::Values(
        CMainCase{"Array", "[1,2]", K::MESSAGE_IGNORED}, CMainCase{"Number", "42", K::MESSAGE_IGNORED},
        CMainCase{"NotJSON", "{\"response\":", K::MESSAGE_REFUSED},
        CMainCase{"TrailingComma", "{\"a\":1,}", K::MESSAGE_REFUSED},
        CMainCase{"Comment", "{/*x*/\"a\":1}", K::MESSAGE_REFUSED},
        CMainCase{"InvalidUTF8", std::string("{\"a\":\"\xC3\x28\"}"), K::MESSAGE_REFUSED},
        CMainCase{"TooDeep", std::string(33, '[') + std::string(33, ']'), K::MESSAGE_REFUSED},
        CMainCase{"TooLong", "{\"a\":\"" + std::string(CSmaartMessage::MAX_MESSAGE_BYTES, 'x') + "\"}",
                  K::MESSAGE_REFUSED},
        CMainCase{"VersionsAndResponse", "{\"supportedApiVersions\":[],\"response\":{}}",
                  K::MESSAGE_VERSIONS},
        CMainCase{"VersionsNotArray", "{\"supportedApiVersions\":{}}", K::MESSAGE_REFUSED},
        CMainCase{"VersionNotString", "{\"supportedApiVersions\":[{\"v4\":4}]}", K::MESSAGE_REFUSED},
        CMainCase{"ResponseNotObject", "{\"response\":[]}", K::MESSAGE_REFUSED},
        CMainCase{"EmptyResponse", "{\"response\":{\"x\":1}}", K::MESSAGE_UNKNOWN},
        CMainCase{"ListNotArray", "{\"response\":{\"spectrumMeasurements\":{}}}", K::MESSAGE_REFUSED},
        CMainCase{"ListElementWithoutEndpoint",
                  "{\"response\":{\"spectrumMeasurements\":[{\"measurementName\":\"A\"}]}}",
                  K::MESSAGE_REFUSED},
        CMainCase{
            "ListNameNotString",
            "{\"response\":{\"spectrumMeasurements\":[{\"measurementName\":1,\"streamEndpoint\":\"/s\"}]}}",
            K::MESSAGE_REFUSED},
        CMainCase{"DetailsActiveNotBool",
                  "{\"response\":{\"measurementName\":\"A\",\"active\":1,\"streamEndpoint\":\"/s\","
                  "\"color\":{\"red\":1,\"green\":2,\"blue\":3,\"alpha\":4}}}",
                  K::MESSAGE_REFUSED},
        CMainCase{"DetailsActiveWithoutEndpoint",
                  "{\"response\":{\"measurementName\":\"A\",\"active\":true,"
                  "\"color\":{\"red\":1,\"green\":2,\"blue\":3,\"alpha\":4}}}",
                  K::MESSAGE_REFUSED},
        CMainCase{"DetailsColourFraction",
                  "{\"response\":{\"measurementName\":\"A\",\"active\":false,"
                  "\"color\":{\"red\":1.5,\"green\":2,\"blue\":3,\"alpha\":4}}}",
                  K::MESSAGE_REFUSED},
        CMainCase{"DetailsWithoutColour", "{\"response\":{\"measurementName\":\"A\",\"active\":false}}",
                  K::MESSAGE_REFUSED},
        CMainCase{"NameTooLong",
                  "{\"response\":{\"measurementName\":\"" +
                      std::string(CSmaartMessage::MAX_NAME_BYTES + 1, 'n') +
                      "\",\"active\":false,\"color\":{\"red\":1,\"green\":2,\"blue\":3,\"alpha\":4}}}",
                  K::MESSAGE_REFUSED}),
    [](const ::testing::TestParamInfo<CMainCase>& i) { return std::string(i.param.pszName); });

TEST(SmaartMessage, VersionsInOrder)
{
    CSmaartMessage m;
    // The pairs of all the objects go into one list in the order written: v3 and v4 from the
    // first, v5 from the last. The bare 7 is skipped, although a version value that is not a
    // string would refuse the message.
    m.vParseMain("{\"supportedApiVersions\":[{\"v3\":\"3.1\",\"v4\":\"4.0\"},7,{\"v5\":\"5\"}]}");
    ASSERT_EQ(m.m_eKind, K::MESSAGE_VERSIONS);
    ASSERT_EQ(m.m_vecVersions.size(), 3u);
    EXPECT_EQ(m.m_vecVersions[1], std::make_pair(std::string("v4"), std::string("4.0")));
}

TEST(SmaartMessage, ListKeepsOrderAndIgnoresFurtherKeys)
{
    CSmaartMessage m;
    // "B" stands before "A", so sorting by name would show. The unknown key "extra" does not
    // disturb the element that holds it.
    m.vParseMain(
        "{\"response\":{\"spectrumMeasurements\":[{\"measurementName\":\"B\",\"streamEndpoint\":\"/b\","
        "\"extra\":[1]},{\"measurementName\":\"A\",\"streamEndpoint\":\"/a\"}]}}");
    ASSERT_EQ(m.m_eKind, K::MESSAGE_MEASUREMENT_LIST);
    ASSERT_EQ(m.m_vecMeasurements.size(), 2u);
    EXPECT_EQ(m.m_vecMeasurements[0].m_strMeasurementName, "B");
    EXPECT_EQ(m.m_vecMeasurements[1].m_strStreamEndpoint, "/a");
}

TEST(SmaartMessage, ListOverTheBoundIsRefused)
{
    std::string s = "{\"response\":{\"spectrumMeasurements\":[";
    // The <= makes one element more than the limit. Each is valid by itself, and the comma is left
    // out before the first, so the text stays well-formed.
    for (size_t i = 0; i <= CSmaartMessage::MAX_MEASUREMENTS; ++i)
        s += std::string(i ? "," : "") + "{\"measurementName\":\"m\",\"streamEndpoint\":\"/s\"}";
    s += "]}}";
    CSmaartMessage m;
    m.vParseMain(s);
    EXPECT_EQ(m.m_eKind, K::MESSAGE_REFUSED);
}

TEST(SmaartMessage, DetailsColourIsTheLowByteOfEachComponent)
{
    CSmaartMessage m;
    m.vParseMain("{\"response\":{\"measurementName\":\"A\",\"active\":true,\"streamEndpoint\":\"/a\","
                 "\"color\":{\"red\":300,\"green\":-1,\"blue\":16,\"alpha\":255}}}");
    ASSERT_EQ(m.m_eKind, K::MESSAGE_MEASUREMENT);
    // The arguments are alpha, red, green, blue. Red 300 is 256 + 44 and keeps 44, and green -1
    // has the low byte 255. Out-of-range components are thus cut down and not refused, unlike
    // fractions.
    EXPECT_EQ(m.m_cMeasurement.m_cColour, CXPColour(255, 44, 255, 16));
    EXPECT_EQ(m.m_cMeasurement.m_strStreamEndpoint, "/a");
    EXPECT_TRUE(m.m_cMeasurement.m_bActive);
}

TEST(SmaartMessage, InactiveDetailsHaveNoEndpoint)
{
    CSmaartMessage m;
    m.vParseMain("{\"response\":{\"measurementName\":\"A\",\"active\":false,\"streamEndpoint\":\"/a\","
                 "\"color\":{\"red\":1,\"green\":2,\"blue\":3,\"alpha\":4}}}");
    ASSERT_EQ(m.m_eKind, K::MESSAGE_MEASUREMENT);
    // The endpoint was present in the message and is dropped because the measurement is inactive,
    // so no stream can be opened from stale details.
    EXPECT_TRUE(m.m_cMeasurement.m_strStreamEndpoint.empty());
    EXPECT_FALSE(m.m_cMeasurement.m_bActive);
}

TEST(SmaartMessage, UnknownIsWrittenBackCompactly)
{
    CSmaartMessage m;
    m.vParseMain("{ \"response\" : { \"x\" : [ 1 , 2 ] } }");
    ASSERT_EQ(m.m_eKind, K::MESSAGE_UNKNOWN);
    // The text is produced from the parsed value, not copied from the input, so the spaces between
    // the tokens are gone.
    EXPECT_EQ(m.m_strText, "{\"response\":{\"x\":[1,2]}}");
}

// ---- Stream data

TEST(SmaartStreamMessage, KeepsTenHertzToTwentyKilohertzAndStopsAbove)
{
    CSmaartMessage m;
    // 5.0 lies below the range and is skipped, 10.0 sits on the limit and is kept, as is 19999.5.
    // Reading stops at 20000.5, so the 15.0 after it is lost although it is in range. That leaves
    // two points, and it relies on frequencies arriving in rising order.
    m.vParseStream("{\"data\":[[5.0,-80.0],[10.0,-70.0],[19999.5,-60.0],[20000.5,-50.0],[15.0,-40.0]],"
                   "\"timestamp\":\"t\"}");
    ASSERT_EQ(m.m_eKind, K::MESSAGE_STREAM_DATA);
    ASSERT_EQ(m.m_vecPoints.size(), 2u);
    EXPECT_FLOAT_EQ(m.m_vecPoints[0].fFrequency, 10.0f);
    EXPECT_FLOAT_EQ(m.m_vecPoints[0].fLevel, -70.0f);
    EXPECT_FLOAT_EQ(m.m_vecPoints[1].fFrequency, 19999.5f);
    EXPECT_FLOAT_EQ(m.m_vecPoints[1].fLevel, -60.0f);
}

// Besides the kind, a case gives the number of points left after parsing, which must be 0 when the
// message is refused or ignored.
struct CStreamCase
{
    const char* pszName;
    const char* pszText;
    CSmaartMessage::EKind eKind;
    size_t ulPoints;
};

class SmaartStreamMessage : public ::testing::TestWithParam<CStreamCase>
{
};

TEST_P(SmaartStreamMessage, Kind)
{
    CSmaartMessage m;
    m.vParseStream(GetParam().pszText);
    EXPECT_EQ(m.m_eKind, GetParam().eKind) << m.m_strError;
    // Checked for refused messages too: "Malformed" holds one complete point before it breaks off,
    // and that point must not remain.
    EXPECT_EQ(m.m_vecPoints.size(), GetParam().ulPoints);
}

// Numbers must be written as fractions or with an exponent: 20 is refused, while 1e1 counts as
// 10.0. 1e400 is too large for a double and refuses the message. Elements that are not arrays or
// have fewer than two entries are skipped, so "ShortAndOddElementsSkipped" keeps just its last
// point, and a third number is disregarded. Missing or wrongly typed "data" makes the message
// ignored, not refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SmaartStreamMessage,
    ::testing::Values(CStreamCase{"IntegerFrequency", "{\"data\":[[20,-60.0]]}", K::MESSAGE_REFUSED, 0},
                      CStreamCase{"IntegerLevel", "{\"data\":[[20.0,-60]]}", K::MESSAGE_REFUSED, 0},
                      // The level of a point below 10 Hz is never looked at.
                      CStreamCase{"IntegerLevelBelowRange", "{\"data\":[[5.0,-60],[20.0,1.0]]}",
                                  K::MESSAGE_STREAM_DATA, 1},
                      CStreamCase{"ThreeNumbers", "{\"data\":[[20.0,-60.0,7.0]]}", K::MESSAGE_STREAM_DATA, 1},
                      CStreamCase{"ShortAndOddElementsSkipped", "{\"data\":[[20.0],{},3,[30.0,1e1]]}",
                                  K::MESSAGE_STREAM_DATA, 1},
                      CStreamCase{"StringLevel", "{\"data\":[[20.0,\"x\"]]}", K::MESSAGE_REFUSED, 0},
                      CStreamCase{"OutOfRangeLevel", "{\"data\":[[20.0,1e400]]}", K::MESSAGE_REFUSED, 0},
                      CStreamCase{"EmptyData", "{\"data\":[]}", K::MESSAGE_STREAM_DATA, 0},
                      CStreamCase{"NoData", "{\"timestamp\":\"t\"}", K::MESSAGE_IGNORED, 0},
                      CStreamCase{"DataNotArray", "{\"data\":{}}", K::MESSAGE_IGNORED, 0},
                      CStreamCase{"NotObject", "[[20.0,1.0]]", K::MESSAGE_IGNORED, 0},
                      CStreamCase{"Malformed", "{\"data\":[[20.0,1.0]", K::MESSAGE_REFUSED, 0}),
    [](const ::testing::TestParamInfo<CStreamCase>& i) { return std::string(i.param.pszName); });
} // namespace
