/*
 * Runs one io_context on one thread, with start and stop serialised by a mutex: the first vStart
 * creates the thread, and vStop ends it for good, so a later vStart does nothing.
 */
#include "measurement/SmaartIOThread.h"

#include <boost/asio.hpp>

#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

namespace asio = boost::asio;

struct CSmaartIOThread::CImpl
{
    asio::io_context cContext;
    // Keeps run() from returning while no handler is pending; without it the thread would end at
    // its first idle moment.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> cWork{cContext.get_executor()};
    std::mutex cMutex;
    std::thread cThread;
    bool bStopped = false;
};

CSmaartIOThread::CSmaartIOThread() : m_pImpl(std::make_unique<CImpl>()) {}

CSmaartIOThread::~CSmaartIOThread()
{
    vStop();
}

asio::io_context& CSmaartIOThread::cGetContext()
{
    return m_pImpl->cContext;
}

void CSmaartIOThread::vStart()
{
    CImpl& d = *m_pImpl;
    std::lock_guard<std::mutex> lock(d.cMutex);
    if (d.cThread.joinable() || d.bStopped)
        return;
    d.cThread = std::thread(
        [&d]
        {
            try
            {
                d.cContext.run();
            }
            catch (const std::exception& e)
            {
                std::printf("Boost IO thread error: %s\n", e.what());
            }
        });
}

void CSmaartIOThread::vStop()
{
    CImpl& d = *m_pImpl;
    // Moved out under the lock but joined after it, so the mutex is free during the join and a
    // second vStop finds nothing to join.
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(d.cMutex);
        d.bStopped = true;
        d.cWork.reset();
        d.cContext.stop();
        t = std::move(d.cThread);
    }
    if (t.joinable())
        t.join();
}
