/*
 * Turns one JSON text into a classified result. vParseMain and vParseStream both go through
 * pcParseObject, which resets the fields, parses the text and yields its top-level object. The
 * helpers check the values they are given and throw on the first that does not fit; the parse
 * method catches that and calls vRefuse. The kind is set only once a shape has been read in full,
 * so callers look at m_eKind first and then at the matching field.
 */
#include "measurement/SmaartMessage.h"

#include <boost/json.hpp>

#include <cmath>
#include <stdexcept>

namespace json = boost::json;

namespace
{
// The reason a message is refused; caught once at the top.
class CSmaartMessageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void vSmaartFail(const std::string& s)
{
    throw CSmaartMessageError(s);
}

// The text as JSON; false with the reason when it is not JSON within the bounds.
bool bSmaartParse(const std::string& strText, json::value& v, std::string& strError)
{
    // Checked before parsing, so an oversized text costs no parse: 1048576 bytes pass, 1048577 are
    // refused.
    if (strText.size() > CSmaartMessage::MAX_MESSAGE_BYTES)
    {
        strError = "message too long";
        return false;
    }
    json::parse_options opts;
    opts.max_depth = 32;
    opts.allow_comments = false;
    opts.allow_trailing_commas = false;
    opts.allow_invalid_utf8 = false;
    boost::system::error_code ec;
    v = json::parse(strText, ec, json::storage_ptr(), opts);
    if (ec)
    {
        strError = ec.message();
        return false;
    }
    return true;
}

// The reference points into o, so it is valid only while the parsed value lives; a missing key
// throws.
const json::value& cSmaartMember(const json::object& o, const char* pszKey)
{
    const json::value* p = o.if_contains(pszKey);
    if (!p)
        vSmaartFail(std::string("missing \"") + pszKey + "\"");
    return *p;
}

std::string strSmaartString(const json::value& v, const char* pszKey, size_t ulMax)
{
    if (!v.is_string())
        vSmaartFail(std::string("\"") + pszKey + "\" is not a string");
    const json::string& s = v.get_string();
    // The limit counts bytes, not characters, and is inclusive; an empty string passes.
    if (s.size() > ulMax)
        vSmaartFail(std::string("\"") + pszKey + "\" is too long");
    return std::string(s.data(), s.size());
}

const json::object& cSmaartObject(const json::value& v, const char* pszKey)
{
    if (!v.is_object())
        vSmaartFail(std::string("\"") + pszKey + "\" is not an object");
    return v.get_object();
}

const json::array& cSmaartArray(const json::value& v, const char* pszKey)
{
    if (!v.is_array())
        vSmaartFail(std::string("\"") + pszKey + "\" is not an array");
    return v.get_array();
}

// The low eight bits of a JSON integer.
uint8_t ucSmaartColourByte(const json::object& o, const char* pszKey)
{
    const json::value& v = cSmaartMember(o, pszKey);
    // Boost.JSON keeps integers above the int64 range as uint64, hence the two branches. Larger or
    // negative values wrap and are not clamped: 300 gives 44 and -1 gives 255. A value written
    // 255.0 is a double and is refused.
    if (v.is_int64())
        return static_cast<uint8_t>(static_cast<uint64_t>(v.get_int64()) & 0xFF);
    if (v.is_uint64())
        return static_cast<uint8_t>(v.get_uint64() & 0xFF);
    vSmaartFail(std::string("\"") + pszKey + "\" is not an integer");
}

// A number written as a fraction or with an exponent; an integer is refused.
float fSmaartFraction(const json::value& v, const char* pszWhat)
{
    // The text 1000 is parsed as an integer and fails here, while 1000.0 and 1e3 pass.
    if (!v.is_double())
        vSmaartFail(std::string(pszWhat) + " is not a floating number");
    const float f = static_cast<float>(v.get_double());
    // Tested on the float because a finite double such as 1e39 becomes infinite in the conversion.
    if (!std::isfinite(f))
        vSmaartFail(std::string(pszWhat) + " is out of range");
    return f;
}
} // namespace

void CSmaartMessage::vClear()
{
    m_eKind = MESSAGE_IGNORED;
    m_strError.clear();
    m_vecVersions.clear();
    m_vecMeasurements.clear();
    m_cMeasurement = CSmaartMeasurement();
    m_strText.clear();
    m_vecPoints.clear();
}

// Clearing first drops what was collected before the failing value, so no partial list survives.
// strError must not refer to m_strError, which vClear empties before the copy.
void CSmaartMessage::vRefuse(const std::string& strError)
{
    vClear();
    m_eKind = MESSAGE_REFUSED;
    m_strError = strError;
}

// The message's object, or null: refused (not JSON) or ignored (not an object).
const json::object* CSmaartMessage::pcParseObject(const std::string& strText, json::value& v)
{
    vClear();
    std::string strError;
    if (!bSmaartParse(strText, v, strError))
    {
        vRefuse(strError);
        return nullptr;
    }
    // The pointer leads into v, which the caller must keep alive while using the object. For an
    // array or a plain value it is null, and the kind stays MESSAGE_IGNORED from vClear.
    return v.if_object();
}

// The shapes are tried in a fixed order and the first key found decides, even if a later one is
// present too. A key found with the wrong shape refuses the message; the next shape is not tried.
void CSmaartMessage::vParseMain(const std::string& strText)
{
    json::value v;
    const json::object* pObject = pcParseObject(strText, v);
    if (!pObject)
        return;
    const json::object& o = *pObject;
    try
    {
        if (const json::value* pVersions = o.if_contains("supportedApiVersions"))
        {
            const json::array& a = cSmaartArray(*pVersions, "supportedApiVersions");
            for (const json::value& e : a)
            {
                if (!e.is_object())
                    continue;
                // Each key and value pair becomes one entry, so {"a":"1","b":"2"} adds two. The
                // limit spans the whole array: the 65th pair refuses the message.
                for (const json::key_value_pair& kv : e.get_object())
                {
                    if (m_vecVersions.size() >= MAX_VERSIONS)
                        vSmaartFail("too many versions");
                    const std::string strKey(kv.key().data(), kv.key().size());
                    if (strKey.size() > MAX_NAME_BYTES)
                        vSmaartFail("version name is too long");
                    m_vecVersions.emplace_back(strKey,
                                               strSmaartString(kv.value(), "version", MAX_NAME_BYTES));
                }
            }
            m_eKind = MESSAGE_VERSIONS;
            return;
        }
        if (const json::value* pResponse = o.if_contains("response"))
        {
            const json::object& r = cSmaartObject(*pResponse, "response");
            if (const json::value* pList = r.if_contains("spectrumMeasurements"))
            {
                const json::array& a = cSmaartArray(*pList, "spectrumMeasurements");
                if (a.size() > MAX_MEASUREMENTS)
                    vSmaartFail("too many measurements");
                for (const json::value& e : a)
                {
                    const json::object& m = cSmaartObject(e, "spectrumMeasurements element");
                    m_vecMeasurements.emplace_back(strSmaartString(cSmaartMember(m, "measurementName"),
                                                                   "measurementName", MAX_NAME_BYTES),
                                                   strSmaartString(cSmaartMember(m, "streamEndpoint"),
                                                                   "streamEndpoint", MAX_ENDPOINT_BYTES));
                }
                m_eKind = MESSAGE_MEASUREMENT_LIST;
                return;
            }
            if (const json::value* pName = r.if_contains("measurementName"))
            {
                std::string strName = strSmaartString(*pName, "measurementName", MAX_NAME_BYTES);
                const json::value& cActive = cSmaartMember(r, "active");
                if (!cActive.is_bool())
                    vSmaartFail("\"active\" is not a boolean");
                const bool bActive = cActive.get_bool();
                std::string strEndpoint;
                // An inactive measurement may lack the endpoint, so the key is demanded only here;
                // otherwise the string stays empty.
                if (bActive)
                    strEndpoint = strSmaartString(cSmaartMember(r, "streamEndpoint"), "streamEndpoint",
                                                  MAX_ENDPOINT_BYTES);
                const json::object& c = cSmaartObject(cSmaartMember(r, "color"), "color");
                const uint8_t ucRed = ucSmaartColourByte(c, "red");
                const uint8_t ucGreen = ucSmaartColourByte(c, "green");
                const uint8_t ucBlue = ucSmaartColourByte(c, "blue");
                const uint8_t ucAlpha = ucSmaartColourByte(c, "alpha");
                m_cMeasurement = CSmaartMeasurement(std::move(strName), std::move(strEndpoint),
                                                    CXPColour(ucAlpha, ucRed, ucGreen, ucBlue), bActive);
                m_eKind = MESSAGE_MEASUREMENT;
                return;
            }
        }
        // Also reached by a "response" object that holds neither known key.
        m_eKind = MESSAGE_UNKNOWN;
        m_strText = json::serialize(o);
    }
    catch (const CSmaartMessageError& e)
    {
        vRefuse(e.what());
    }
}

void CSmaartMessage::vParseStream(const std::string& strText)
{
    json::value v;
    const json::object* pObject = pcParseObject(strText, v);
    if (!pObject)
        return;
    const json::value* pData = pObject->if_contains("data");
    if (!pData || !pData->is_array())
        return;
    try
    {
        // Example: of [5.0,1], [1000.0,-20.5], [20000.5,-30.0], [2000.0,-40.0] only the second is
        // kept. The first is skipped before its integer level is checked, the third ends the loop
        // and the fourth is not looked at.
        for (const json::value& e : pData->get_array())
        {
            if (!e.is_array() || e.get_array().size() < 2)
                continue;
            const json::array& p = e.get_array();
            const float fFrequency = fSmaartFraction(p[0], "frequency");
            if (fFrequency < MIN_FREQUENCY)
                continue;
            // Ending the loop relies on ascending frequencies: whatever follows the first point
            // above the limit is dropped unchecked.
            if (fFrequency > MAX_FREQUENCY)
                break;
            const float fLevel = fSmaartFraction(p[1], "level");
            if (m_vecPoints.size() >= MAX_STREAM_POINTS)
                vSmaartFail("too many points");
            m_vecPoints.push_back(CMeasurementPoint{fFrequency, fLevel});
        }
        m_eKind = MESSAGE_STREAM_DATA;
    }
    catch (const CSmaartMessageError& e)
    {
        vRefuse(e.what());
    }
}
