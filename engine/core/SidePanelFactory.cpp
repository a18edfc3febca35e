/*
 * Holds one process-wide factory pointer, atomic so that threads can swap and read it without a
 * lock.
 */
#include "core/SidePanelFactory.h"

#include <atomic>

namespace
{
std::atomic<ISidePanelFactory*> s_pcSidePanelFactory{nullptr};
}

ISidePanelFactory* pcSetSidePanelFactory(ISidePanelFactory* pFactory)
{
    return s_pcSidePanelFactory.exchange(pFactory);
}

ISidePanelFactory* pcGetSidePanelFactory()
{
    return s_pcSidePanelFactory.load();
}
