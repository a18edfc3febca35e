/*
 * Delivers Qt events inside a try block so that nothing thrown by an event handler leaves notify.
 * When something escapes, bDeliverGuarded prints a stack trace, builds a description and passes it
 * to the terminal handler, or to standard error when none is set. The handler is one process-wide
 * value, shared by the setter and the delivery path.
 */
#include "ui/shell/VantorApplication.h"

#include "platform/WindowTitleFit.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/exception.hpp>

#include <execinfo.h>

#include <cstdio>
#include <exception>

namespace
{
VantorApplication::TerminalHandler& fnTerminal()
{
    // Built on first use, so a handler can be set before the application object exists.
    static VantorApplication::TerminalHandler s_fn;
    return s_fn;
}
} // namespace

VantorApplication::VantorApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Every dialog wide enough for its title.
    installEventFilter(new CWindowTitleFit(this));
}

VantorApplication::~VantorApplication() = default;

void VantorApplication::vSetTerminalHandler(TerminalHandler fn)
{
    fnTerminal() = std::move(fn);
}

std::string VantorApplication::strCurrentExceptionDescription()
{
    try
    {
        // Rethrows the exception being handled, so this must run inside a catch block; elsewhere
        // it would end the program. Boost comes first because its diagnostics say more than
        // what().
        throw;
    }
    catch (const boost::exception& e)
    {
        return boost::diagnostic_information(e);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
        return "Unknown exception";
    }
}

void VantorApplication::vLogException()
{
    void* apFrames[64];
    const int n = backtrace(apFrames, 64);
    std::string strTrace;
    for (int i = 0; i < n; ++i)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%p", i ? " " : "", apFrames[i]);
        strTrace += buf;
    }
    std::fprintf(stderr, "EXCEPTION OCCURRED\nStack trace: %s\n", strTrace.c_str());
}

bool VantorApplication::bDeliverGuarded(const std::function<bool()>& fn)
{
    try
    {
        return fn();
    }
    catch (...)
    {
        vLogException();
        const std::string strDescription = strCurrentExceptionDescription();
        // A copy is called, so the handler may replace itself while it runs.
        if (TerminalHandler h = fnTerminal())
            h(strDescription);
        else
            std::fprintf(stderr, "%s\n", strDescription.c_str());
        return true;
    }
}

bool VantorApplication::notify(QObject* pReceiver, QEvent* pEvent)
{
    return bDeliverGuarded([&] { return QApplication::notify(pReceiver, pEvent); });
}
