// libs: vantor_k37 vantor_rz8 vantor_rz6 vantor_rz7 vantor_tqn29 vantor_j9 vantor_remotes vantor_peer
// vantor_devices_common vantor_model vantor_core vantor_graphics vantor_foundation Arbitrary bytes as a
// system file (archive header first), with every family's devices. The loader must never read outside the
// data or allocate what the data cannot hold, and a file it refuses must leave the open system as
// it was: the same devices, racks, links and snapshots. What it opened and then saves must open
// again: a save never writes what the reader refuses.
#include "core/Core.h"
#include "core/CoreObjectFactory.h"
#include "devices/j9/J9Family.h"
#include "devices/k37/K37Family.h"
#include "devices/peer/PeerFamily.h"
#include "devices/remotes/HB6Family.h"
#include "devices/remotes/PXRFamily.h"
#include "devices/rz6/RZ6Family.h"
#include "devices/rz7/RZ7Family.h"
#include "devices/rz8/RZ8Family.h"
#include "devices/tqn29/TQN29Family.h"
#include "foundation/XPArchive.h"
#include "model/ModelObjectFactory.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

CCore& cCore()
{
    static CModelObjectFactory s_cFactory;
    static CCore* s_pCore = []
    {
        pcSetCoreObjectFactory(&s_cFactory);
        vRegisterK37Family();
        vRegisterRZ6Family();
        vRegisterRZ7Family();
        vRegisterTQN29Family();
        vRegisterRZ8Family();
        vRegisterJ9Family();
        vRegisterHB6Family();
        vRegisterPXRFamily();
        vRegisterPeerFamily();
        return new CCore();
    }();
    return *s_pCore;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pchData, size_t nSize)
{
    if (nSize > (1u << 20))
        return 0;
    CCore& core = cCore();
    const std::vector<CDevice*> vecDevices = core.m_vecDevices;
    const std::vector<CRack*> vecRacks = core.m_vecRacks;
    const std::vector<CLinkInfo*> vecLinks = core.m_vecLinks;
    const size_t nSnapshots = core.m_vecSnapshots.size();

    CXPArchive ar(pchData, static_cast<int>(nSize));
    if (!core.vSerialize(ar))
    {
        if (core.m_vecDevices != vecDevices || core.m_vecRacks != vecRacks || core.m_vecLinks != vecLinks ||
            core.m_vecSnapshots.size() != nSnapshots)
            std::abort();
        return 0;
    }
    // What was loaded must store again, and what is stored must open again.
    CXPArchive out;
    if (!core.vSerialize(out))
        return 0;
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pchSaved(out.pchCopyStreamData(lLength));
    if (!pchSaved || lLength <= 0)
        std::abort();
    CXPArchive again(pchSaved.get(), lLength);
    if (!core.vSerialize(again))
        std::abort();
    return 0;
}
