/*
 * Hands interface messages to one registered handler on the thread the pump object belongs to. A
 * post wraps the message in a queued Qt call; a send dispatches at once on that thread and falls
 * back to a post elsewhere. Both paths meet in one dispatch step, which turns what the handler
 * throws into a failure report. They share a depth count that tells the handler whether a sender
 * is waiting.
 */
#include "platform/UIMessagePump.h"

#include "foundation/LifeTokens.h"

#include <QThread>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/exception.hpp>

#include <cstdio>
#include <exception>

CUIMessagePump::CUIMessagePump(QObject* parent) : QObject(parent) {}

CUIMessagePump::~CUIMessagePump() = default;

void CUIMessagePump::vSetHandler(Handler fn)
{
    m_fnHandler = std::move(fn);
}

void CUIMessagePump::vSetFailureHandler(FailureHandler fn)
{
    m_fnFailure = std::move(fn);
}

bool CUIMessagePump::bOnMainThread() const
{
    return QThread::currentThread() == thread();
}

void CUIMessagePump::vPost(uint32_t id, uint64_t data1, uint64_t data2)
{
    // Queued calls to one object run in the order they were queued; when the pump has gone the call
    // is dropped by Qt.
    const SUIMessage cMessage{id, data1, data2, CLifeTokens::ullNow()};
    QMetaObject::invokeMethod(
        this,
        [this, cMessage]
        {
            // A posted message may run inside a send's modal loop: it is not that send.
            const int nDepth = m_nSendDepth;
            m_nSendDepth = 0;
            vDispatch(cMessage);
            // With one send open the depth goes 1, 0, 1 around this message, so the interrupted
            // send counts as open again.
            m_nSendDepth = nDepth;
        },
        Qt::QueuedConnection);
}

void CUIMessagePump::vSend(uint32_t id, uint64_t data1, uint64_t data2)
{
    if (bOnMainThread())
    {
        // A count, not a flag: a handler that sends again takes it 1, 2, 1, and the outer send
        // still reads as open.
        ++m_nSendDepth;
        vDispatch(SUIMessage{id, data1, data2, CLifeTokens::ullNow()});
        --m_nSendDepth;
    }
    else
        vPost(id, data1, data2);
}

std::string CUIMessagePump::strFailureText(uint32_t id, uint64_t data1, uint64_t data2)
{
    char buf[128];
    // The id is cut to 16 signed bits: 70000 prints as 4464. The longest text is 92 characters, so
    // the buffer holds it.
    std::snprintf(buf, sizeof buf, "Failure processing custom event type %hi, data:%zd, %zd",
                  static_cast<short>(id), static_cast<ssize_t>(data1), static_cast<ssize_t>(data2));
    return buf;
}

void CUIMessagePump::vDispatch(const SUIMessage& cMessage)
{
    if (!m_fnHandler)
        return;
    std::string reason;
    const std::string text = strFailureText(cMessage.ulId, cMessage.ullData1, cMessage.ullData2);
    try
    {
        m_fnHandler(cMessage);
        return;
    }
    catch (const boost::exception& e)
    {
        // Caught ahead of std::exception because an exception may derive from both, and the first
        // match keeps Boost's details.
        reason = "\"" + boost::diagnostic_information(e) + "\" " + text;
    }
    catch (const std::exception& e)
    {
        reason = "\"" + std::string(e.what()) + "\" " + text;
    }
    catch (...)
    {
        reason = text;
    }
    // Nothing may escape into Qt's event loop.
    if (m_fnFailure)
        m_fnFailure(text, reason);
    else
        std::fprintf(stderr, "%s\n", reason.c_str());
}
