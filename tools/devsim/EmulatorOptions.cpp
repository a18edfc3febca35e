/*
 * Turns command-line words into a checked set of options and builds the usage text, both extended
 * by what the families have registered. bParse fills a local object, starting from the defaults
 * and a MAC base made from the process id, and hands it over once the last check has passed.
 * Family options are recorded during the walk through the arguments and become handlers
 * afterwards, when the model is known whatever the order of the words. The small parsers leave
 * their output untouched when they refuse a text.
 */
#include "EmulatorOptions.h"

#include "DeviceModelTable.h"
#include "FamilyHandlerRegistry.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unistd.h>
#include <utility>

namespace
{
// Accepts plain decimal digits, so signs, blanks and hexadecimal are refused. The result is
// written once the whole text and the limit have been checked.
bool bParseUInt(const std::string& s, uint64_t ulMax, uint64_t& out)
{
    // Nineteen digits at most reach 9999999999999999999, which still fits 64 bits, so the
    // multiplication below cannot overflow. Leading zeros count towards the limit.
    if (s.empty() || s.size() > 19)
        return false;
    uint64_t v = 0;
    for (char c : s)
    {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > ulMax)
        return false;
    out = v;
    return true;
}

bool bParseDouble(const std::string& s, double& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    // The end pointer must have reached the end of the text, which refuses leftovers as in "0.5x".
    // errno catches values out of range, and isfinite the "inf" and "nan" that strtod itself
    // accepts; errno is cleared beforehand because strtod does not reset it.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// Keeps empty pieces, so there is one part more than there are separators: "a,,b" gives "a", ""
// and "b", and an empty text gives one empty part. Callers can thus count the parts and notice a
// missing one.
std::vector<std::string> vecSplit(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true)
    {
        const size_t pos = s.find(sep, start);
        parts.push_back(s.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos)
            return parts;
        start = pos + 1;
    }
}
} // namespace

std::string CEmulatorOptions::strUsage()
{
    std::string s =
        "usage: devsim --model <id> [--count <n>] [--address <ip>[,<ip>...]] [options]\n"
        "Emulates <n> devices of one model for testing; answers discovery and the device protocol.\n"
        "  --model <id>            model id the devices report (e.g. 201)\n"
        "  --count <n>             number of devices, 1-256 (default 1)\n"
        "  --address <ip>[,...]    one address per device, or one for all (default 127.0.0.1);\n"
        "                          only 127.0.0.0/8 unless --allow-netns inside a private namespace\n"
        "  --allow-netns           allow other addresses when running inside a private network\n"
        "                          namespace (unshare -n, ip netns exec); broadcasts are heard there\n"
        "  --discovery-port <p>    discovery port (default 7076; 0 = any free port)\n"
        "  --device-port <p>       device port (default 7077; 0 = any free port); with one shared\n"
        "                          address device i takes port + i\n"
        "  --mac-base <mac>        MAC of the first device, the others count up (default\n"
        "                          02:56 then the process id in three bytes, then 00)\n"
        "  --name <prefix>         device names are \"<prefix> 1\", \"<prefix> 2\", ... (default DevSim)\n"
        "  --firmware <a.b.c.d>    firmware version reported (default 1.0.0.0)\n"
        "  --meters-hz <n>         status/meter reports per second to the program (default 0)\n"
        "  --keep-alive <mode>     answer keep-alives with ack (default), bare, or none\n"
        "  --drop <f>              fraction of received frames lost (0-1)\n"
        "  --drop-replies <f>      fraction of sent datagrams lost (0-1)\n"
        "  --truncate <f>          fraction of sent datagrams cut short (0-1)\n"
        "  --garble <f>            fraction of sent datagrams with changed bytes (0-1)\n"
        "  --delay-ms <n>          delay of every sent datagram\n"
        "  --jitter-ms <n>         random extra delay 0..n ms\n"
        "  --seed <n>              seed of the fault random streams (default 1)\n";
    // The family texts are joined in as they stand, options here and commands at the end, so a
    // piece without its final newline would run into the next line.
    const std::vector<CEmulatorFamilyProgram> vecPrograms = CFamilyHandlerRegistry::vecGetPrograms();
    for (const CEmulatorFamilyProgram& p : vecPrograms)
        for (const CEmulatorFamilyProgram::Option& opt : p.m_vecOptions)
            s += opt.strUsage;
    s += "  --verbose               print every frame received and sent\n"
         "  --help                  this text\n"
         "Commands on standard input: silent <n|all>, resume <n|all>, meters <hz>, status, quit;\n";
    for (const CEmulatorFamilyProgram& p : vecPrograms)
        s += p.m_strCommandsUsage;
    return s;
}

bool CEmulatorOptions::bParseMac(const std::string& strText, std::array<uint8_t, 6>& mac)
{
    const auto parts = vecSplit(strText, ':');
    if (parts.size() != 6)
        return false;
    std::array<uint8_t, 6> m{};
    for (size_t i = 0; i < 6; ++i)
    {
        const std::string& p = parts[i];
        // One or two digits keep the value within a byte, and "2:56:0:0:0:1" is as good as the
        // padded form.
        if (p.empty() || p.size() > 2)
            return false;
        unsigned v = 0;
        for (char c : p)
        {
            unsigned d = 0;
            if (c >= '0' && c <= '9')
                d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
            v = v * 16 + d;
        }
        m[i] = static_cast<uint8_t>(v);
    }
    // Copied after all six parts have passed, so a bad last part does not leave a half-changed
    // address behind.
    mac = m;
    return true;
}

bool CEmulatorOptions::bParseFirmware(const std::string& strText, uint32_t& ulVersion)
{
    const auto parts = vecSplit(strText, '.');
    uint64_t v = 0;
    if (parts.size() == 1)
    {
        if (!bParseUInt(parts[0], 0xFFFFFFFFull, v))
            return false;
        ulVersion = static_cast<uint32_t>(v);
        return true;
    }
    if (parts.size() != 4)
        return false;
    uint64_t a = 0, b = 0, c = 0, d = 0;
    // The limits keep the fields from running into one another in the packed number: two decimal
    // digits for b and c, three for d. 429 is the largest a whose product with 10000000 fits 32
    // bits.
    if (!bParseUInt(parts[0], 429, a) || !bParseUInt(parts[1], 99, b) || !bParseUInt(parts[2], 99, c) ||
        !bParseUInt(parts[3], 999, d))
        return false;
    v = a * 10000000 + b * 100000 + c * 1000 + d;
    if (v > 0xFFFFFFFFull)
        return false;
    ulVersion = static_cast<uint32_t>(v);
    return true;
}

// The casts keep the low 24 bits of the process id, high byte first: 74565 (0x12345) gives
// 02:56:01:23:45:00. Starting the last byte at 0 leaves room for 256 devices, the largest count
// allowed, without a carry into the process id bytes.
std::array<uint8_t, 6> CEmulatorOptions::aucDefaultMacBase(uint32_t ulProcessId)
{
    return {0x02,
            0x56,
            static_cast<uint8_t>(ulProcessId >> 16),
            static_cast<uint8_t>(ulProcessId >> 8),
            static_cast<uint8_t>(ulProcessId),
            0x00};
}

bool CEmulatorOptions::bParse(const std::vector<std::string>& vecArgs, CEmulatorOptions& out,
                              std::string& strError)
{
    CEmulatorOptions o;
    o.m_cConfig.m_aucMacBase = aucDefaultMacBase(static_cast<uint32_t>(getpid()));
    // Remembered separately because the configuration already holds a default model, so its value
    // cannot show whether one was given.
    bool bModelGiven = false;
    // The families' options: the last value given of each, by family (in number order) and option.
    const std::vector<CEmulatorFamilyProgram> vecPrograms = CFamilyHandlerRegistry::vecGetPrograms();
    std::map<std::pair<size_t, size_t>, std::string> mapFamilyValues;
    for (size_t i = 0; i < vecArgs.size(); ++i)
    {
        std::string name = vecArgs[i];
        std::string value;
        bool bHasValue = false;
        // Splits "--name=value" at the first equals sign, so the value may contain more of them:
        // "--name=a=b" sets the prefix "a=b". A word without the leading dashes is left whole.
        const size_t eq = name.find('=');
        if (name.rfind("--", 0) == 0 && eq != std::string::npos)
        {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            bHasValue = true;
        }
        // Fetches the option's value, from behind the equals sign or from the following argument.
        // In the second case it advances the loop index, so it must be called once per option; the
        // next word is taken as it is, even if it starts with dashes.
        auto next = [&](std::string& v) -> bool
        {
            if (bHasValue)
            {
                v = value;
                return true;
            }
            if (i + 1 >= vecArgs.size())
            {
                strError = name + " needs a value";
                return false;
            }
            v = vecArgs[++i];
            return true;
        };
        // Returns false so that a branch can report and leave in one statement.
        auto bad = [&](const std::string& v)
        {
            strError = "bad value \"" + v + "\" for " + name;
            return false;
        };
        // Refuses "--verbose=1" and the like, so that a value given to a plain switch is not
        // silently dropped.
        auto flag = [&]() -> bool
        {
            if (bHasValue)
            {
                strError = name + " takes no value";
                return false;
            }
            return true;
        };
        std::string v;
        uint64_t n = 0;
        double d = 0;
        CEmulatorConfig& c = o.m_cConfig;
        if (name == "--help" || name == "-h")
        {
            if (!flag())
                return false;
            // Parsing goes on after this, so a later unknown option or bad value still makes the
            // call fail.
            o.m_bHelp = true;
        }
        else if (name == "--model")
        {
            if (!next(v))
                return false;
            // The upper limit is the largest int32, which makes the narrowing below lossless.
            if (!bParseUInt(v, 0x7FFFFFFF, n) || n == 0)
                return bad(v);
            c.m_lModel = static_cast<int32_t>(n);
            bModelGiven = true;
        }
        else if (name == "--count")
        {
            if (!next(v))
                return false;
            if (!bParseUInt(v, 256, n) || n == 0)
                return bad(v);
            c.m_ulCount = static_cast<uint32_t>(n);
        }
        else if (name == "--address")
        {
            if (!next(v))
                return false;
            // Replaces the default address instead of adding to it. Empty pieces, as from a
            // trailing comma, are refused here; the form of the addresses and their number are
            // checked by bIsValid, since --count may come later.
            c.m_vecAddresses = vecSplit(v, ',');
            for (const std::string& a : c.m_vecAddresses)
                if (a.empty())
                    return bad(v);
        }
        else if (name == "--discovery-port" || name == "--device-port")
        {
            if (!next(v))
                return false;
            // Zero is let through because it asks for an ephemeral port.
            if (!bParseUInt(v, 65535, n))
                return bad(v);
            (name == "--device-port" ? c.m_usDevicePort : c.m_usDiscoveryPort) = static_cast<uint16_t>(n);
        }
        else if (name == "--mac-base")
        {
            if (!next(v))
                return false;
            if (!bParseMac(v, c.m_aucMacBase))
                return bad(v);
        }
        else if (name == "--name")
        {
            if (!next(v))
                return false;
            if (v.empty())
                return bad(v);
            c.m_strNamePrefix = v;
        }
        else if (name == "--firmware")
        {
            if (!next(v))
                return false;
            if (!bParseFirmware(v, c.m_ulFirmwareVersion))
                return bad(v);
        }
        else if (name == "--meters-hz")
        {
            if (!next(v))
                return false;
            // The parser has already refused NaN, so the two range comparisons are enough here, as
            // they are for the fractions below.
            if (!bParseDouble(v, d) || d < 0 || d > 1000)
                return bad(v);
            c.m_dStatusHz = d;
        }
        else if (name == "--keep-alive")
        {
            if (!next(v))
                return false;
            if (v == "ack")
                c.m_eKeepAliveReply = EKeepAliveReply::eAck;
            else if (v == "bare")
                c.m_eKeepAliveReply = EKeepAliveReply::eBareAck;
            else if (v == "none")
                c.m_eKeepAliveReply = EKeepAliveReply::eNone;
            else
                return bad(v);
        }
        else if (name == "--drop" || name == "--drop-replies" || name == "--truncate" || name == "--garble")
        {
            if (!next(v))
                return false;
            if (!bParseDouble(v, d) || d < 0 || d > 1)
                return bad(v);
            // The four fractions share parsing and range; the conditional expression below picks
            // the field that is assigned.
            CFaultSettings& f = c.m_cFaults;
            (name == "--drop"           ? f.m_dDropReceived
             : name == "--drop-replies" ? f.m_dDropSent
             : name == "--truncate"     ? f.m_dTruncate
                                        : f.m_dGarble) = d;
        }
        else if (name == "--delay-ms" || name == "--jitter-ms")
        {
            if (!next(v))
                return false;
            // The limit of 60000 is one minute, applied to the delay and the jitter separately.
            if (!bParseUInt(v, 60000, n))
                return bad(v);
            (name == "--delay-ms" ? c.m_cFaults.m_ulDelayMs : c.m_cFaults.m_ulJitterMs) =
                static_cast<uint32_t>(n);
        }
        else if (name == "--seed")
        {
            if (!next(v))
                return false;
            if (!bParseUInt(v, 0xFFFFFFFFull, n))
                return bad(v);
            c.m_ulSeed = static_cast<uint32_t>(n);
        }
        else if (name == "--allow-netns")
        {
            if (!flag())
                return false;
            c.m_bAllowNamespace = true;
        }
        else if (name == "--verbose")
        {
            if (!flag())
                return false;
            c.m_bVerbose = true;
        }
        else
        {
            // A family's option, or none.
            std::pair<size_t, size_t> cWhich{vecPrograms.size(), 0};
            // The index pair starts at the number of programs, meaning not found. The break leaves
            // just the inner loop; the outer one stops because its condition sees the changed
            // pair. The first family that has the name takes it, and names handled in the branches
            // above do not get this far.
            for (size_t p = 0; p < vecPrograms.size() && cWhich.first == vecPrograms.size(); ++p)
                for (size_t k = 0; k < vecPrograms[p].m_vecOptions.size(); ++k)
                    if (vecPrograms[p].m_vecOptions[k].strName == name)
                    {
                        cWhich = {p, k};
                        break;
                    }
            if (cWhich.first == vecPrograms.size())
            {
                // Quotes the argument as typed, with any "=value" part; the index still points at
                // it because no value has been fetched yet.
                strError = "unknown option \"" + vecArgs[i] + "\"";
                return false;
            }
            if (!next(v))
                return false;
            std::string why;
            // Run at once, so that a bad value is reported under the option's name, with the
            // family's reason when it gave one.
            if (!vecPrograms[cWhich.first].m_vecOptions[cWhich.second].fnCheck(v, why))
            {
                strError = "bad value \"" + v + "\" for " + name + (why.empty() ? std::string() : ": " + why);
                return false;
            }
            // Kept as text for now: --model may still follow, and the handler must not be chosen
            // before the family is known.
            mapFamilyValues[cWhich] = v;
        }
    }
    if (!o.m_bHelp && !bModelGiven)
    {
        strError = "--model is required";
        return false;
    }
    // Help needs no model and no valid configuration. Otherwise the rules that join several
    // options are checked here, once their order no longer matters, and bIsValid puts its reason
    // straight into strError.
    if (!o.m_bHelp && !o.m_cConfig.bIsValid(strError))
        return false;
    // A family's option is for units of that family; it picks the handler.
    for (const auto& [cWhich, strValue] : mapFamilyValues)
    {
        const CEmulatorFamilyProgram& p = vecPrograms[cWhich.first];
        const CEmulatorFamilyProgram::Option& opt = p.m_vecOptions[cWhich.second];
        // Compares the model's family with the one that registered the option, so an option for
        // other units is an error and is not ignored.
        if (CDeviceModelTable::ulGetFamily(o.m_cConfig.m_lModel) != p.m_ulFamily)
        {
            strError = opt.strOtherFamily;
            return false;
        }
        o.m_cConfig.m_pcFamilyHandler = opt.fnMakeHandler(strValue);
    }
    // Reached on success alone; the failing returns above leave the caller's object as it was.
    out = std::move(o);
    return true;
}
