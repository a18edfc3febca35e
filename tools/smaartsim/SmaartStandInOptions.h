#pragma once
// The smaartsim command line: the stand-in's settings and the number of made-up measurements it lists.

#include "SmaartStandIn.h"

#include <string>
#include <vector>

class CSmaartStandInOptions
{
public:
    // Measurements listed when --measurements is not given, and the most it lists.
    static constexpr int DEFAULT_MEASUREMENTS = 4;
    static constexpr int MAX_MEASUREMENTS = 64;

    // Parses the arguments after the program name. False with the reason on an unknown option, a
    // missing value or a value out of its range.
    static bool bParse(const std::vector<std::string>& vecArgs, CSmaartStandInOptions& out,
                       std::string& strError);
    static std::string strUsage();

    // The settings the options give: the probe ports the program uses when none is given, and the
    // measurements named, coloured and levelled one after another.
    CSmaartStandIn::CSettings cSettings() const;

    bool m_bHelp = false;
    bool m_bInPrivateNamespace = false;
    uint16_t m_usApiPort = 0;
    std::vector<std::pair<uint16_t, std::string>> m_vecProbePorts;
    uint32_t m_ulRateHz = 10;
    uint32_t m_ulPoints = 256;
    int m_nMeasurements = DEFAULT_MEASUREMENTS;
};
