#include "SmaartStandInOptions.h"

#include <charconv>
#include <cstdint>

namespace
{
// A whole decimal number from lFirst to lLast, nothing after it.
bool bParseNumber(const std::string& strText, long lFirst, long lLast, long& lValue)
{
    // The end pointer is compared afterwards because from_chars stops at the first character it
    // cannot use: "80x" parses as 80 but leaves "x" and is refused. Leading spaces and a plus sign
    // are refused as well. lValue may already be written when the result is false, as with 70000
    // against a limit of 65535.
    const char* pchEnd = strText.data() + strText.size();
    const auto r = std::from_chars(strText.data(), pchEnd, lValue);
    return !strText.empty() && r.ec == std::errc() && r.ptr == pchEnd && lValue >= lFirst && lValue <= lLast;
}
} // namespace

std::string CSmaartStandInOptions::strUsage()
{
    return "usage: smaartsim [options]\n"
           "Stands in for the measurement program on loopback: answers discovery probes, lists its\n"
           "spectrum measurements over the WebSocket API and streams made-up spectra. Runs until\n"
           "interrupted.\n"
           "  --api-port <p>          WebSocket API port (default 0 = any free port; printed at start)\n"
           "  --probe-port <p>:<sig>  answer discovery probes on UDP port <p> with signature <sig>; may be\n"
           "                          given again (default: 25952 and 25951 \"HELO\", 25950 \"SRT!\",\n"
           "                          25949 \"SLE!\")\n"
           "  --rate <hz>             spectra per second on each stream, 1-1000 (default 10)\n"
           "  --points <n>            points per spectrum, 2-65536 (default 256)\n"
           "  --measurements <n>      spectrum measurements listed, 0-64 (default 4)\n"
           "  --in-namespace          bind to every address and answer every sender, so that a program's\n"
           "                          broadcast probe finds it; refused outside a private network\n"
           "                          namespace (unshare -n, ip netns exec)\n"
           "  --help                  this text\n";
}

bool CSmaartStandInOptions::bParse(const std::vector<std::string>& vecArgs, CSmaartStandInOptions& out,
                                   std::string& strError)
{
    // Options collect in a local object and reach out only after the last argument has passed, so
    // a failed parse leaves the caller's object as it was.
    CSmaartStandInOptions o;
    for (size_t i = 0; i < vecArgs.size(); ++i)
    {
        const std::string& a = vecArgs[i];
        if (a == "--help" || a == "-h")
        {
            // Parsing goes on after this flag, so a wrong argument elsewhere on the line still
            // fails the parse even when help was asked for.
            o.m_bHelp = true;
            continue;
        }
        if (a == "--in-namespace")
        {
            o.m_bInPrivateNamespace = true;
            continue;
        }
        if (a != "--api-port" && a != "--probe-port" && a != "--rate" && a != "--points" &&
            a != "--measurements")
        {
            strError = "unknown option " + a;
            return false;
        }
        if (i + 1 >= vecArgs.size())
        {
            strError = "option " + a + " wants a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like: "--rate --help" fails
        // with the bad value "--help". Since a refers to the element before the step, the error
        // text still names the option.
        const std::string& v = vecArgs[++i];
        long l = 0;
        bool bGood = false;
        if (a == "--api-port")
        {
            bGood = bParseNumber(v, 0, 65535, l);
            o.m_usApiPort = static_cast<uint16_t>(l);
        }
        else if (a == "--probe-port")
        {
            // The first colon splits the value, so "25952:HELO" gives port 25952 and signature
            // "HELO", and later colons belong to the signature. A missing colon or an empty part
            // on either side is refused. Each use adds a port, whereas a repeated option of the
            // other kinds overwrites the earlier value.
            const size_t ulColon = v.find(':');
            bGood = ulColon != std::string::npos && ulColon + 1 < v.size() &&
                    bParseNumber(v.substr(0, ulColon), 0, 65535, l);
            if (bGood)
                o.m_vecProbePorts.emplace_back(static_cast<uint16_t>(l), v.substr(ulColon + 1));
        }
        else if (a == "--rate")
        {
            bGood = bParseNumber(v, 1, 1000, l);
            o.m_ulRateHz = static_cast<uint32_t>(l);
        }
        else if (a == "--points")
        {
            bGood = bParseNumber(v, 2, 65536, l);
            o.m_ulPoints = static_cast<uint32_t>(l);
        }
        else
        {
            bGood = bParseNumber(v, 0, MAX_MEASUREMENTS, l);
            o.m_nMeasurements = static_cast<int>(l);
        }
        if (!bGood)
        {
            strError = "option " + a + ": bad value " + v;
            return false;
        }
    }
    out = o;
    return true;
}

CSmaartStandIn::CSettings CSmaartStandInOptions::cSettings() const
{
    CSmaartStandIn::CSettings s;
    s.bInPrivateNamespace = m_bInPrivateNamespace;
    s.usApiPort = m_usApiPort;
    s.vecProbePorts = m_vecProbePorts;
    // One port given on the command line replaces this whole set; the defaults are not merged in.
    if (s.vecProbePorts.empty())
        s.vecProbePorts = {{25952, "HELO"}, {25951, "HELO"}, {25950, "SRT!"}, {25949, "SLE!"}};
    s.ulStreamRateHz = m_ulRateHz;
    s.ulPointsPerMessage = m_ulPoints;
    static const uint32_t s_aulColours[] = {0xFFFF4040, 0xFF40FF40, 0xFF4080FF,
                                            0xFFFFFF40, 0xFFFF40FF, 0xFF40FFFF};
    // The member is public and can be set without the parser, so the limit is applied again here;
    // zero or less lists nothing.
    for (int m = 0; m < m_nMeasurements && m < MAX_MEASUREMENTS; ++m)
    {
        CSmaartStandIn::CMeasurement c;
        c.strName = "Measurement " + std::to_string(m + 1);
        c.strEndpoint = "/api/v4/stream/" + std::to_string(m + 1);
        // The seventh measurement takes the first colour again. Levels rise by 6 dB from -30, so
        // the default four stream at -30, -24, -18 and -12 dB.
        c.ulColour = s_aulColours[m % 6];
        c.fLevel = -30.0f + 6.0f * float(m);
        s.vecMeasurements.push_back(c);
    }
    return s;
}
