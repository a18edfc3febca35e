// The measurement-program stand-in as a program, on loopback:
//   smaartsim [--api-port N] [--probe-port N:SIG]... [--rate HZ] [--points N] [--measurements N]
//             [--in-namespace]
// --in-namespace: bound to every address and answering every sender, only inside a network
// namespace of its own (unshare -n, ip netns), where a program's broadcast probe finds it.
// Without --probe-port it answers the program's own probe ports (25952 and 25951 "HELO", 25950
// "SRT!", 25949 "SLE!"). Runs until interrupted.

#include "SmaartStandIn.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{
volatile std::sig_atomic_t s_bStop = 0;
void vStopStandIn(int)
{
    s_bStop = 1;
}
} // namespace

int main(int argc, char** argv)
{
    CSmaartStandIn::CSettings s;
    int nMeasurements = 4;
    for (int i = 1; i < argc; i += 2)
    {
        const std::string a = argv[i];
        if (a == "--in-namespace")
        {
            s.bInPrivateNamespace = true;
            --i;
            continue;
        }
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "option %s wants a value\n", a.c_str());
            return 2;
        }
        const char* v = argv[i + 1];
        if (a == "--api-port")
            s.usApiPort = static_cast<uint16_t>(std::atoi(v));
        else if (a == "--probe-port" && std::strchr(v, ':'))
            s.vecProbePorts.emplace_back(static_cast<uint16_t>(std::atoi(v)),
                                         std::string(std::strchr(v, ':') + 1));
        else if (a == "--rate")
            s.ulStreamRateHz = static_cast<uint32_t>(std::atoi(v));
        else if (a == "--points")
            s.ulPointsPerMessage = static_cast<uint32_t>(std::atoi(v));
        else if (a == "--measurements")
            nMeasurements = std::atoi(v);
        else
        {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (s.vecProbePorts.empty())
        s.vecProbePorts = {{25952, "HELO"}, {25951, "HELO"}, {25950, "SRT!"}, {25949, "SLE!"}};
    const uint32_t aulColours[] = {0xFFFF4040, 0xFF40FF40, 0xFF4080FF, 0xFFFFFF40, 0xFFFF40FF, 0xFF40FFFF};
    for (int m = 0; m < nMeasurements && m < 64; ++m)
    {
        CSmaartStandIn::CMeasurement c;
        c.strName = "Measurement " + std::to_string(m + 1);
        c.strEndpoint = "/api/v4/stream/" + std::to_string(m + 1);
        c.ulColour = aulColours[m % 6];
        c.fLevel = -30.0f + 6.0f * float(m);
        s.vecMeasurements.push_back(c);
    }
    CSmaartStandIn cStandIn(s);
    std::string strError;
    if (!cStandIn.bStart(strError))
    {
        std::fprintf(stderr, "smaartsim: %s\n", strError.c_str());
        return 1;
    }
    std::printf("smaartsim: API on %s:%u\n", s.bInPrivateNamespace ? "every address" : s.strAddress.c_str(),
                unsigned(cStandIn.usGetApiPort()));
    std::fflush(stdout);
    std::signal(SIGINT, vStopStandIn);
    std::signal(SIGTERM, vStopStandIn);
    while (!s_bStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}
