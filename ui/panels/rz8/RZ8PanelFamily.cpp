#include "ui/panels/rz8/RZ8PanelFamily.h"

#include "ui/panels/rz8/RZ8QtUIServices.h"

#include <memory>

namespace
{
// Main thread only, between the two calls.
std::unique_ptr<CRZ8QtUIServices>& pcRZ8Installed()
{
    static std::unique_ptr<CRZ8QtUIServices> s_pcServices;
    return s_pcServices;
}
} // namespace

void vRegisterRZ8PanelFamily()
{
    std::unique_ptr<CRZ8QtUIServices>& pc = pcRZ8Installed();
    if (pc)
        return;
    pc = std::make_unique<CRZ8QtUIServices>();
    pcSetRZ8UIServices(pc.get());
}

void vUnregisterRZ8PanelFamily()
{
    std::unique_ptr<CRZ8QtUIServices>& pc = pcRZ8Installed();
    if (!pc)
        return;
    // Only our own services are removed; a test may have installed others meanwhile.
    IRZ8UIServices* pcCurrent = pcSetRZ8UIServices(nullptr);
    if (pcCurrent != pc.get())
        pcSetRZ8UIServices(pcCurrent);
    pc.reset();
}
