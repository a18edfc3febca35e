#pragma once
// The devsim command line.

#include "EmulatorConfig.h"

#include <string>
#include <vector>

class CEmulatorOptions
{
public:
    // Parses the arguments after the program name. False with the reason on a bad or missing option.
    static bool bParse(const std::vector<std::string>& vecArgs, CEmulatorOptions& out, std::string& strError);
    static std::string strUsage();
    // "aa:bb:cc:dd:ee:ff" (hexadecimal, colons).
    static bool bParseMac(const std::string& strText, std::array<uint8_t, 6>& mac);
    // The first device's MAC when --mac-base is not given: 02:56 and the process id in the next three
    // bytes, the last byte counting the devices (0-255), so that emulators running side by side answer
    // with MACs of their own.
    static std::array<uint8_t, 6> aucDefaultMacBase(uint32_t ulProcessId);
    // "a.b.c.d" (packed a*10000000 + b*100000 + c*1000 + d) or the packed number itself.
    static bool bParseFirmware(const std::string& strText, uint32_t& ulVersion);

    CEmulatorConfig m_cConfig;
    bool m_bHelp = false;
};
