/*
 * Keeps one process-wide engine pointer, swapped atomically, and falls back to a built-in engine
 * created on first need.
 */
#include "graphics/TextEngine.h"

#include "graphics/FixedMetricsTextEngine.h"

#include <atomic>

namespace
{
std::atomic<ITextEngine*> g_pcTextEngine{nullptr};
}

ITextEngine* pcSetTextEngine(ITextEngine* p)
{
    return g_pcTextEngine.exchange(p);
}

ITextEngine& cGetTextEngine()
{
    if (ITextEngine* p = g_pcTextEngine.load())
        return *p;
    static CFixedMetricsTextEngine s_cBuiltIn;
    return s_cBuiltIn;
}
