#pragma once
// The application object. It adds one thing to Qt's: an exception that escapes an event handler
// (a timer, a queued call, a window event) is reported as a terminal error and the application
// quits through its normal quit path, instead of reaching the event loop. Exceptions that code
// catches itself never get here.

#include <QApplication>

#include <functional>
#include <string>

class VantorApplication : public QApplication
{
    Q_OBJECT

public:
    VantorApplication(int& argc, char** argv);
    ~VantorApplication() override;

    bool notify(QObject* pReceiver, QEvent* pEvent) override;

    // What happens to an escaped exception: the handler gets its description (the delegate shows
    // "A terminal error occurred" and quits). Without one the description is printed.
    using TerminalHandler = std::function<void(const std::string& strDescription)>;
    static void vSetTerminalHandler(TerminalHandler fn);
    // Runs fn (one event's delivery) and turns an escaping exception into the terminal path;
    // returns fn's result, or true when it threw.
    static bool bDeliverGuarded(const std::function<bool()>& fn);
    // The description shown for the exception being handled: the text of a standard or Boost
    // exception, else "Unknown exception".
    static std::string strCurrentExceptionDescription();
    // "EXCEPTION OCCURRED\nStack trace: ..." on standard error.
    static void vLogException();
};
