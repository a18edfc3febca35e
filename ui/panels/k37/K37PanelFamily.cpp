#include "ui/panels/k37/K37PanelFamily.h"

#include "ui/panels/k37/K37QtUIServices.h"

#include <memory>

namespace
{

// Main thread only, between the two calls.
std::unique_ptr<CK37QtUIServices>& pcInstalled()
{
    static std::unique_ptr<CK37QtUIServices> s_pcServices;
    return s_pcServices;
}

} // namespace

void vRegisterK37PanelFamily()
{
    std::unique_ptr<CK37QtUIServices>& pc = pcInstalled();
    if (pc)
        return;
    pc = std::make_unique<CK37QtUIServices>();
    pcSetK37UIServices(pc.get());
}

void vUnregisterK37PanelFamily()
{
    std::unique_ptr<CK37QtUIServices>& pc = pcInstalled();
    if (!pc)
        return;
    // Only our own services are removed; a test may have installed others meanwhile.
    IK37UIServices* pcCurrent = pcSetK37UIServices(nullptr);
    if (pcCurrent != pc.get())
        pcSetK37UIServices(pcCurrent);
    pc.reset();
}
