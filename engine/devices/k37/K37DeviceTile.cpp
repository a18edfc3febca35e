// Device tile and system-monitor item of a K37 device. The drawing itself comes with the system
// monitor work; until then the tile takes no room and draws nothing.

#include "devices/k37/K37Device.h"

int32_t CK37Device::vDrawDeviceTile(IGraphicsContext*, const CXPRect&)
{
    return 0;
}

int32_t CK37Device::nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&)
{
    return 0;
}

CXPRect CK37Device::cGetTileChannelRect(IGraphicsContext*, const CXPRect&)
{
    return CXPRect{};
}
