#pragma once
// Carries interface messages from the engine to the main thread. The shell registers one handler
// (the id table lives there); messages arrive at it on the main thread, one at a time, in posting
// order. With no handler a message is dropped. Each message carries the life token taken when it
// was queued, so the handler can tell a panel or device that has gone since (CLifeTokens).

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

// One interface message as the handler receives it.
struct SUIMessage
{
    uint32_t ulId = 0;
    uint64_t ullData1 = 0;
    uint64_t ullData2 = 0;
    uint64_t ullLifeToken = 0; // CLifeTokens::ullNow() when queued
};

class CUIMessagePump : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const SUIMessage& cMessage)>;
    // Called with the failure text ("Failure processing custom event type ...") and the reason
    // when a handler throws; without one the failure is printed and the message dropped.
    using FailureHandler = std::function<void(const std::string& text, const std::string& reason)>;

    // Create on the main thread: that thread runs the handler.
    explicit CUIMessagePump(QObject* parent = nullptr);
    ~CUIMessagePump() override;

    void vSetHandler(Handler fn);
    void vSetFailureHandler(FailureHandler fn);

    // Any thread: queues the message for the main thread and returns at once.
    void vPost(uint32_t id, uint64_t data1, uint64_t data2);
    // On the main thread: runs the handler before returning. On any other thread the message is
    // queued like a post and the caller does not wait: the engine sends from the comms thread while
    // it holds device locks that the main thread may be waiting for, so waiting could deadlock.
    void vSend(uint32_t id, uint64_t data1, uint64_t data2);

    bool bOnMainThread() const;
    // True while the handler runs for a send made on the main thread (the sender is waiting, so
    // the objects its words name are alive).
    bool bInSend() const { return m_nSendDepth > 0; }

    // "Failure processing custom event type %hi, data:%zd, %zd"
    static std::string strFailureText(uint32_t id, uint64_t data1, uint64_t data2);

private:
    void vDispatch(const SUIMessage& cMessage);

    Handler m_fnHandler;
    FailureHandler m_fnFailure;
    int m_nSendDepth = 0;
};
