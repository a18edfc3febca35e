#pragma once
// Taking a mutex whose holders keep it for microseconds. The comms threads' handlers hold the core's
// lock a few microseconds for each frame, and going online they and the main thread take it tens of
// thousands of times a second. Sleeping on a mutex and being woken costs a system call on each side and
// a context switch, more processor time than that wait itself: a thread that finds the lock held tries
// it again for a moment first, and sleeps on it only when the holder keeps it longer.

#include <chrono>

namespace brieflock
{

// How long a thread tries a held lock before it sleeps on it: a handler's hold, and some more.
constexpr std::chrono::microseconds SPIN{20};

inline void vPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace brieflock

// Locks m (anything with try_lock and lock), trying it for a moment before sleeping on it.
template <class TMutex> void vLockBriefly(TMutex& m)
{
    if (m.try_lock())
        return;
    const auto tEnd = std::chrono::steady_clock::now() + brieflock::SPIN;
    do
    {
        for (int k = 0; k < 16; ++k)
            brieflock::vPause();
        if (m.try_lock())
            return;
    } while (std::chrono::steady_clock::now() < tEnd);
    m.lock();
}
