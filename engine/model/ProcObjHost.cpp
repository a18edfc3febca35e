#include "model/ProcObjHost.h"

#include <atomic>

namespace
{
// Set once at start-up, read from the main and the comms thread.
std::atomic<IProcObjHost*> g_pcProcObjHost{nullptr};
} // namespace

IProcObjHost* pcSetProcObjHost(IProcObjHost* pcHost)
{
    return g_pcProcObjHost.exchange(pcHost);
}

IProcObjHost* pcGetProcObjHost()
{
    return g_pcProcObjHost.load();
}
