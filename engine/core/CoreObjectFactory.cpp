/*
 * Holds the process-wide factory pointer, null until one is installed.
 */
#include "core/CoreObjectFactory.h"

#include <atomic>

namespace
{
std::atomic<ICoreObjectFactory*> s_pcCoreObjectFactory{nullptr};
}

ICoreObjectFactory* pcSetCoreObjectFactory(ICoreObjectFactory* pFactory)
{
    // One atomic step, so concurrent installs each get the pointer they replaced.
    return s_pcCoreObjectFactory.exchange(pFactory);
}

ICoreObjectFactory* pcGetCoreObjectFactory()
{
    return s_pcCoreObjectFactory.load();
}
