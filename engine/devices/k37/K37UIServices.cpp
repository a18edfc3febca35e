#include "devices/k37/K37UIServices.h"

#include <atomic>

namespace
{
std::atomic<IK37UIServices*> g_pcK37UIServices{nullptr};
}

IK37UIServices* pcSetK37UIServices(IK37UIServices* pcServices)
{
    return g_pcK37UIServices.exchange(pcServices);
}

IK37UIServices* pcGetK37UIServices()
{
    return g_pcK37UIServices.load();
}
