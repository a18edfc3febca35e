#pragma once
// An I/O context and the one thread that runs it: the main connection of the measurement-program
// client has one, and so has each of its stream slots. The thread starts with the first piece of
// work and runs until vStop (or destruction), which stops the context where it is and joins the
// thread: no thread is ever left running on its own.

#include <memory>

namespace boost::asio
{
class io_context;
}

class CSmaartIOThread
{
public:
    CSmaartIOThread();
    ~CSmaartIOThread();
    CSmaartIOThread(const CSmaartIOThread&) = delete;
    CSmaartIOThread& operator=(const CSmaartIOThread&) = delete;

    boost::asio::io_context& cGetContext();
    // Any thread; the first call starts the thread.
    void vStart();
    void vStop();

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};
