// The measurement-program stand-in as a program, on loopback (smaartsim --help lists the options).
// Runs until interrupted.

#include "SmaartStandIn.h"
#include "SmaartStandInOptions.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A signal handler may portably write only a few kinds of object, volatile sig_atomic_t among
// them, so the handler sets this flag and the main loop does the rest.
volatile std::sig_atomic_t s_bStop = 0;
void vStopStandIn(int)
{
    s_bStop = 1;
}
} // namespace

int main(int argc, char** argv)
{
    CSmaartStandInOptions o;
    std::string strError;
    if (!CSmaartStandInOptions::bParse(std::vector<std::string>(argv + 1, argv + argc), o, strError))
    {
        std::fprintf(stderr, "smaartsim: %s\n\n%s", strError.c_str(),
                     CSmaartStandInOptions::strUsage().c_str());
        return 2;
    }
    if (o.m_bHelp)
    {
        std::fputs(CSmaartStandInOptions::strUsage().c_str(), stdout);
        return 0;
    }
    const CSmaartStandIn::CSettings s = o.cSettings();
    CSmaartStandIn cStandIn(s);
    // The port is read after this succeeds, because a requested port of 0 is replaced by a real
    // one only when the socket is bound.
    if (!cStandIn.bStart(strError))
    {
        std::fprintf(stderr, "smaartsim: %s\n", strError.c_str());
        return 1;
    }
    std::printf("smaartsim: API on %s:%u\n", s.bInPrivateNamespace ? "every address" : s.strAddress.c_str(),
                unsigned(cStandIn.usGetApiPort()));
    // Output to a pipe is buffered in blocks; without the flush a script waiting for the port
    // would see nothing while the loop below runs.
    std::fflush(stdout);
    std::signal(SIGINT, vStopStandIn);
    std::signal(SIGTERM, vStopStandIn);
    while (!s_bStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}
