// devsim: emulated devices for testing the program without hardware. See README.md.

#include "DeviceEmulator.h"
#include "DeviceModelTable.h"
#include "EmulatedDevice.h"
#include "EmulatorOptions.h"
#include "FamilyHandlerRegistry.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace
{
// Read end and write end of a pipe that turns a signal into something poll can wait for; -1 until
// main creates it.
int g_aiSignalPipe[2] = {-1, -1};

// A handler may call just async-signal-safe functions, so it writes one byte and leaves the
// shutdown, with its locks and printing, to the main loop.
void vOnSignal(int)
{
    const char c = 's';
    // The result is dropped because a handler could do nothing about a failure; one byte already
    // in the pipe is enough to end the loop.
    [[maybe_unused]] const ssize_t n = write(g_aiSignalPipe[1], &c, 1);
}

std::mutex g_cPrintMutex;

// Also the emulator's log callback and the output of family commands, so the lock keeps lines
// whole when calls overlap.
void vPrint(const std::string& s)
{
    std::lock_guard lock(g_cPrintMutex);
    std::fprintf(stdout, "%s\n", s.c_str());
    // Without the flush, lines would sit in the buffer when standard output is a pipe or a file.
    std::fflush(stdout);
}

// "all" or a 1-based device number.
bool bParseDeviceArg(const std::string& s, uint32_t ulCount, uint32_t& ulDevice)
{
    if (s == "all")
    {
        ulDevice = CDeviceEmulator::ALL_DEVICES;
        return true;
    }
    char* end = nullptr;
    const unsigned long v = std::strtoul(s.c_str(), &end, 10);
    // With three devices "1" gives index 0 and "3" gives 2; "0", "4", "2x" and an empty text fail,
    // and ulDevice then keeps its value.
    if (s.empty() || *end != '\0' || v < 1 || v > ulCount)
        return false;
    ulDevice = static_cast<uint32_t>(v - 1);
    return true;
}

// What the families add to the program, read once.
const std::vector<CEmulatorFamilyProgram>& vecFamilyPrograms()
{
    // Built on the first call and kept, so the command pointers handed out by pcFindFamilyCommand
    // stay valid; a family registered later would not appear.
    static const std::vector<CEmulatorFamilyProgram> s_vecPrograms = CFamilyHandlerRegistry::vecGetPrograms();
    return s_vecPrograms;
}

const CEmulatorFamilyProgram::Command* pcFindFamilyCommand(const std::string& strCommand)
{
    for (const CEmulatorFamilyProgram& p : vecFamilyPrograms())
        for (const CEmulatorFamilyProgram::Command& c : p.m_vecCommands)
            if (c.strName == strCommand)
                return &c;
    return nullptr;
}

// One command line from standard input; false on "quit".
bool bRunCommand(CDeviceEmulator& emu, const std::string& line)
{
    std::istringstream in(line);
    std::string cmd, arg;
    in >> cmd >> arg;
    uint32_t dev = 0;
    if (cmd.empty())
        return true;
    if (cmd == "quit" || cmd == "exit")
        return false;
    // With a missing or bad device number this test fails and the line goes on to the later
    // branches, ending at the help text if no family command claims it.
    if ((cmd == "silent" || cmd == "resume") && bParseDeviceArg(arg, emu.ulGetDeviceCount(), dev))
        emu.vSetSilent(dev, cmd == "silent");
    else if (cmd == "meters")
    {
        char* end = nullptr;
        const double hz = std::strtod(arg.c_str(), &end);
        // Written as a negated range so that "nan", which strtod accepts, is refused too.
        if (arg.empty() || *end != '\0' || !(hz >= 0 && hz <= 1000))
            vPrint("meters needs a rate between 0 and 1000");
        else
        {
            emu.vSetStatusRate(CDeviceEmulator::ALL_DEVICES, hz);
            vPrint("status reports: " + arg + " per second");
        }
    }
    else if (const CEmulatorFamilyProgram::Command* pcCommand = pcFindFamilyCommand(cmd);
             pcCommand && bParseDeviceArg(arg, emu.ulGetDeviceCount(), dev))
        pcCommand->fnRun(emu, dev, in, vPrint);
    else if (cmd == "status")
    {
        for (uint32_t i = 0; i < emu.ulGetDeviceCount(); ++i)
        {
            const bool bSilent = emu.bIsSilent(i);
            emu.vInspectDevice(
                i,
                [&](const CEmulatedDevice& d)
                {
                    vPrint(
                        "device " + std::to_string(i + 1) + " \"" + d.m_strName + "\" " + d.strMacText() +
                        (bSilent ? " (silent)" : "") + ": peer " +
                        (d.m_bHasPeer ? d.m_strPeerAddress + ":" + std::to_string(d.m_usPeerPort) : "none") +
                        ", parameters " + std::to_string(d.m_cSettings.ulGetParameterCount()) +
                        ", keep-alives " + std::to_string(d.m_ulKeepAliveCount) + ", identify " +
                        std::to_string(d.m_ulIdentifyCount) + ", discovery answers " +
                        std::to_string(d.m_ulDiscoveryAnswers) + ", status sent " +
                        std::to_string(d.m_ulStatusSent));
                    for (const CEmulatorFamilyProgram& p : vecFamilyPrograms())
                        if (p.m_fnStatus)
                            if (const std::string strLine = p.m_fnStatus(d); !strLine.empty())
                                vPrint(strLine);
                });
        }
    }
    else
    {
        std::string strHelp = "commands: silent <n|all>, resume <n|all>, meters <hz>, status, quit";
        for (const CEmulatorFamilyProgram& p : vecFamilyPrograms())
            if (!p.m_strCommandsHelp.empty())
                strHelp += "; " + p.m_strCommandsHelp;
        vPrint(strHelp);
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    CEmulatorOptions opts;
    std::string err;
    if (!CEmulatorOptions::bParse(args, opts, err))
    {
        std::fprintf(stderr, "devsim: %s\n\n%s", err.c_str(), CEmulatorOptions::strUsage().c_str());
        return 2;
    }
    if (opts.m_bHelp)
    {
        std::fputs(CEmulatorOptions::strUsage().c_str(), stdout);
        return 0;
    }
    opts.m_cConfig.m_ulRecordLimit = 1000; // a long run must not grow without bound

    // The pipe has to exist before the handlers are set, as they write to it, and the handlers are
    // set before the start so that a signal arriving meanwhile waits in the pipe for the loop.
    if (pipe(g_aiSignalPipe) != 0)
    {
        std::fprintf(stderr, "devsim: pipe: %s\n", std::strerror(errno));
        return 1;
    }
    std::signal(SIGINT, vOnSignal);
    std::signal(SIGTERM, vOnSignal);

    CDeviceEmulator emu(opts.m_cConfig);
    // Set before bStart so that messages logged during the start are printed.
    emu.vSetLogCallback(vPrint);
    if (!emu.bStart(err))
    {
        std::fprintf(stderr, "devsim: %s\n", err.c_str());
        return 1;
    }
    vPrint(std::string("devsim: ") + std::to_string(emu.ulGetDeviceCount()) + " device(s) running" +
           (emu.bIsNamespaceMode() ? " inside a private network namespace" : " on loopback") +
           "; Ctrl-C stops. Commands: silent <n|all>, resume <n|all>, meters <hz>, status, quit");

    bool bStdinOpen = true;
    std::string pending;
    for (;;)
    {
        pollfd fds[2] = {{g_aiSignalPipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        // After end of input, standard input would be reported ready at every call, so it is left
        // out and poll waits for the signal pipe alone.
        const int n = poll(fds, bStdinOpen ? 2 : 1, -1);
        if (n < 0)
        {
            // A signal can interrupt poll itself; the next round then finds its byte in the pipe.
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents != 0)
            break;
        if (bStdinOpen && fds[1].revents != 0)
        {
            char buf[512];
            const ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
            if (got <= 0)
            {
                bStdinOpen = false; // no more commands; run until a signal
                continue;
            }
            // A read may end inside a line: "sta" followed by "tus", a newline and "qu" runs
            // status and keeps "qu" for the next read.
            pending.append(buf, static_cast<size_t>(got));
            size_t nl = 0;
            bool bQuit = false;
            while ((nl = pending.find('\n')) != std::string::npos)
            {
                const std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                if (!bRunCommand(emu, line))
                {
                    bQuit = true;
                    break;
                }
            }
            if (bQuit)
                break;
        }
    }
    emu.vStop();
    return 0;
}
