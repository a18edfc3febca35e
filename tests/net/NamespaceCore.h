#pragma once
// A core set up for a private network namespace's test: the program's own adapter only, and quick
// discovery.

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "foundation/NetworkAdapterInfo.h"
#include "support/NetNamespace.h"

#include <vector>

// Quick discovery, so that a test sees several rounds (and a lost request or reply costs) a fraction
// of a second.
inline void vUseQuickDiscovery(CCore& core)
{
    core.m_cCommsSettings.m_ulFirstDiscoveryMs = 150;
    core.m_cCommsSettings.m_ulDiscoveryPeriodMs = 150;
    // Only the program's own adapter: the other end of the pair carries the units' addresses, and an
    // automatic second adapter there would give the devices the wrong local address.
    std::vector<CNetworkAdapterInfo> all;
    vGetNetworkAdapters(&core, all);
    for (const CNetworkAdapterInfo& a : all)
        if (a.m_strIp == CNetNamespace::ENGINE_ADDRESS)
            core.m_cAppPrefs.m_cPrimaryInterface = a;
    core.m_cAppPrefs.m_cSecondaryInterface = cNoAdapterRecord();
}
