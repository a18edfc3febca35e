/*
 * Keeps the installed provider in an atomic pointer, null until one is set, replaced in one step.
 */
#include "graphics/ImageProvider.h"

#include <atomic>

namespace
{
std::atomic<IImageProvider*> g_pcImageProvider{nullptr};
}

IImageProvider* pcSetImageProvider(IImageProvider* p)
{
    return g_pcImageProvider.exchange(p);
}

IImageProvider* pcGetImageProvider()
{
    return g_pcImageProvider.load();
}
