// libs: vantor_peer vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes from another copy of the program: as a datagram on a peer socket, as one change
// message with a chosen target, and as the peer's record at the asking side. Nothing may read past
// the bytes, crash, or allocate what the bytes cannot hold. One core with a peer, a device and one
// group of each kind lives for the whole run; what the changes queue is dropped after each input.
#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/CoreObjectFactory.h"
#include "core/CorePeerLink.h"
#include "devices/peer/Tarn.h"
#include "model/LinkGroup.h"
#include "model/ModelObjectFactory.h"
#include "model/SystemGroup.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

struct CRig
{
    CModelObjectFactory cFactory;
    CCore* pCore = nullptr;
    CTarn* pPeer = nullptr;
    CTarn* pDevice = nullptr;
    CLinkGroup* pLink = nullptr;
    CSystemGroup* pGroup = nullptr;
};

CRig& cRig()
{
    static CRig* s_pRig = []
    {
        auto* r = new CRig();
        pcSetCoreObjectFactory(&r->cFactory);
        r->pCore = new CCore();
        CCore& core = *r->pCore;
        // The GUIDs and MAC the seed corpus uses: peer A0.., link group 40.., system group 60..
        r->pPeer = new CTarn(&core, PEER_MODEL_ID, 1, CXPString("peer"));
        for (int i = 0; i < 16; ++i)
            r->pPeer->m_cGUID.m_UUID[i] = static_cast<uint8_t>(0xA0 + i);
        core.m_vecDevices.push_back(r->pPeer);
        core.m_vecPeers.push_back(r->pPeer);
        r->pDevice = new CTarn(&core, 300, 7, CXPString("unit"));
        const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0xAA, 0xBB, 0xCC};
        std::memcpy(r->pDevice->m_ucMAC, ucMAC, 6);
        core.m_vecDevices.push_back(r->pDevice);
        r->pLink =
            pcFindOrCreateLinkGroup(core, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 112, 0, 0}), false);
        r->pGroup =
            pcFindOrCreateSystemGroup(core, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
        for (int i = 0; i < 16; ++i)
        {
            r->pLink->m_cGuid.m_UUID[i] = static_cast<uint8_t>(0x40 + i);
            r->pGroup->m_cGuid.m_UUID[i] = static_cast<uint8_t>(0x60 + i);
        }
        return r;
    }();
    return *s_pRig;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pchData, size_t nSize)
{
    if (nSize == 0 || nSize > 8192)
        return 0;
    CRig& r = cRig();
    CCore& core = *r.pCore;
    // The first byte picks the entry and the target; the rest is copied into a buffer of exactly its
    // size, so that a read past it shows.
    const uint8_t ucControl = pchData[0];
    const size_t n = nSize - 1;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[n ? n : 1]);
    if (n)
        std::memcpy(copy.get(), pchData + 1, n);
    core.m_bNetworkReceivingShown = (ucControl & 0x80) ? 1 : 0;

    static const int32_t alObjects[] = {0, PARAMREF_CORE, PARAMREF_SYSTEM_GROUP, PARAMREF_LINK_GROUP};
    switch (ucControl & 0x03)
    {
    case 0:
        (void)vecHandlePeerDatagram(core, copy.get(), n, "vTarnReadHandler1");
        break;
    case 1:
        vHandlePeerMessage(core, alObjects[(ucControl >> 2) & 3], copy.get(), static_cast<uint32_t>(n));
        break;
    default:
        r.pPeer->vHandleDeviceMessage((ucControl & 0x04) ? 104 : 123, static_cast<uint32_t>(n), copy.get());
        break;
    }
    for (CDevice* p : core.m_vecDevices)
        p->vClearQueue();
    return 0;
}
