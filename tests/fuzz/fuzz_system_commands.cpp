// libs: vantor_rz8 vantor_k37 vantor_rz6 vantor_rz7 vantor_tqn29 vantor_j9 vantor_devices_common
// libs: vantor_remotes vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary changes through the core's command interface to a small system, as controls, peers,
// links and groups make them: an RZ8 whose module 0 is a member of a system group and whose input 0
// and module 1 are members of a link group, a K37, an RZ6, an RZ7, a TQN29 and a J9 joined by a
// device link, and two wall remotes (a touch screen and a button panel). Whatever the changes, every
// device's settings still pass the system file's check afterwards, so that a save of the system goes
// through and opens again.
//
// Byte 0 sets the scene: bit 0 changes sent (to the units' queues, emptied after each input), bit 1
// links and groups followed, bit 2 each device's record stored and read back into a fresh device, bit 3
// the whole system stored as its file and opened again.
// The rest is records of 21 bytes: the target (bits 0-6 modulo 13: the RZ8, the K37, the RZ6, the
// RZ7, the TQN29, the J9, the touch-screen and the button remote, the system group, the link group;
// bit 7: the change comes from a peer program), then a reference and its value (FuzzParamRefs.h);
// or (target 10) a device menu's command, or (target 11) a core request that changes the system
// without a window (undo, redo, links, racks, groups), or (target 12) a frame a unit sent, its payload
// after the record.
// Changes that ask the user first (a window) are left out; a group's reference names the group in
// its channel.
#include "FuzzParamRefs.h"
#include "FuzzRZ8Device.h"
#include "FuzzSystemRoundTrip.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "devices/j9/J9Device.h"
#include "devices/j9/J9Family.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37Family.h"
#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6Family.h"
#include "devices/remotes/PXRDevice.h"
#include "devices/remotes/PXRFamily.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6Family.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7Family.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Family.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29Family.h"
#include "model/LinkGroup.h"
#include "model/LinkInfo.h"
#include "model/ModelObjectFactory.h"
#include "model/SystemGroup.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace
{

struct CRig
{
    ~CRig()
    {
        if (!pCore)
            return;
        pCore->m_bOnline = false;
        delete pCore;
    }
    CCore* pCore = nullptr;
    CRZ8Device* pRZ8 = nullptr;
    CK37Device* pK37 = nullptr;
    CRZ6Device* pRZ6 = nullptr;
    CRZ7Device* pRZ7 = nullptr;
    CTQN29Device* pTQN29 = nullptr;
    CJ9Device* pJ9 = nullptr;
    CHB6Device* pHB6 = nullptr;
    CPXRDevice* pPXR = nullptr;
    int32_t lSystemGroup = 0;
    int32_t lLinkGroup = 0;
};

template <class T> T* pcAdd(CCore& core, int32_t lModel, int32_t lId, uint8_t ucMAC)
{
    auto* p = new T(&core, lModel, lId, CXPString("fuzz"));
    const uint8_t auc[6] = {0x00, 0x1D, 0xC1, 0x5A, 0x00, ucMAC};
    std::memcpy(p->m_ucMAC, auc, 6);
    core.vAddDevice(p, 0, false);
    return p;
}

// The groups with their members.
void vEnsureGroups(CRig& r)
{
    CCore& core = *r.pCore;
    CSystemGroup* pGroup = core.pcGetSystemGroup(r.lSystemGroup);
    if (!pGroup)
    {
        pGroup =
            pcFindOrCreateSystemGroup(core, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
        if (!pGroup)
            std::abort();
        r.lSystemGroup = pGroup->ulGetGroupId();
    }
    if (!pGroup->bHasMember(r.pRZ8->m_ulDeviceId, r.pRZ8->m_ucMAC, 0))
        pGroup->vAddMember(r.pRZ8->m_ulDeviceId, r.pRZ8->m_ucMAC, 0);
    CLinkGroup* pLink = core.pcGetLinkGroup(r.lLinkGroup);
    if (!pLink)
    {
        pLink = pcFindOrCreateLinkGroup(core, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 112, 0, 0}), false);
        if (!pLink)
            std::abort();
        r.lLinkGroup = pLink->m_ulLinkId;
    }
    if (!pLink->bHasMember(r.pRZ8->m_ulDeviceId, r.pRZ8->m_ucMAC, 0))
        pLink->vAddInputMember(r.pRZ8->m_ulDeviceId, r.pRZ8->m_ucMAC, 0);
}

template <class T> void vCheckFresh(T& d)
{
    fuzzroundtrip::vCheckSavesAndReopens(
        d, [&d] { return std::unique_ptr<CDevice>(new T(nullptr, d.m_ulModelId, 1, CXPString("fresh"))); });
}

// A system made afresh for each input, so that every finding reproduces from its input alone.
std::unique_ptr<CRig> pcMakeRig()
{
    static CModelObjectFactory s_cFactory;
    static const bool s_bFactory = []
    {
        pcSetCoreObjectFactory(&s_cFactory);
        // A system file's devices are made by their families when it is opened.
        for (void (*fnRegister)() :
             {&vRegisterRZ8Family, &vRegisterK37Family, &vRegisterRZ6Family, &vRegisterRZ7Family,
              &vRegisterTQN29Family, &vRegisterJ9Family, &vRegisterHB6Family, &vRegisterPXRFamily})
            fnRegister();
        return true;
    }();
    (void)s_bFactory;
    auto r = std::make_unique<CRig>();
    r->pCore = new CCore();
    CCore& core = *r->pCore;
    core.m_bOnline = true; // no sockets: only the command path looks at it
    r->pRZ8 = pcAdd<CRZ8Device>(core, 600, 11, 1);
    r->pK37 = pcAdd<CK37Device>(core, 201, 12, 2);
    r->pRZ6 = pcAdd<CRZ6Device>(core, 301, 13, 3);
    r->pRZ7 = pcAdd<CRZ7Device>(core, 501, 14, 4);
    r->pTQN29 = pcAdd<CTQN29Device>(core, 502, 15, 5);
    r->pJ9 = pcAdd<CJ9Device>(core, 223, 16, 6);
    r->pHB6 = pcAdd<CHB6Device>(core, 405, 17, 7);
    r->pPXR = pcAdd<CPXRDevice>(core, 401, 18, 8);
    CLinkInfo* pLink = new CLinkInfo(LINK_KIND_DEVICE);
    for (CDevice* p : std::initializer_list<CDevice*>{r->pK37, r->pRZ6, r->pRZ7, r->pTQN29, r->pJ9})
        pLink->vAddMember(ParamRef{p->m_ulDeviceId, 0, 0, 0, 0, 0});
    pLink->m_ulFlags = 1; // link all
    core.m_vecLinks.push_back(pLink);
    vEnsureGroups(*r);
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;
    const std::unique_ptr<CRig> pcRig = pcMakeRig();
    CRig& r = *pcRig;
    CCore& core = *r.pCore;
    const CExecuteFlags cFlags{.bSend = (data[0] & 1) != 0, .bLinks = (data[0] & 2) != 0};
    CDevice* const apDevices[] = {r.pRZ8, r.pK37, r.pRZ6, r.pRZ7, r.pTQN29, r.pJ9, r.pHB6, r.pPXR};
    constexpr uint8_t DEVICES = sizeof apDevices / sizeof apDevices[0];
    constexpr size_t RECORD = 1 + fuzzrefs::REF_BYTES;
    for (size_t i = 1; i + RECORD <= size; i += RECORD)
    {
        const uint8_t ucTarget = uint8_t((data[i] & 0x7F) % (DEVICES + 5));
        const bool bFromPeer = (data[i] & 0x80) != 0;
        const uint8_t* p = data + i + 1;
        if (ucTarget == DEVICES + 2)
        {
            // A device menu's command (copy, paste, reset a channel ...): the device, the tag and the
            // channel from the record's first, fifth and ninth bytes.
            apDevices[p[0] % DEVICES]->vHandleDeviceMenuCommand(p[4], p[8] % 64);
            continue;
        }
        if (ucTarget == DEVICES + 4)
        {
            // A frame a unit sent: the device from the record's first byte, then the frame's channel and
            // object (signed bytes: -1 a device-level frame), its method (two bytes) and the length of
            // its payload (two bytes), which follows the record, in a buffer of exactly its size.
            CDevice& d = *apDevices[p[0] % DEVICES];
            const int32_t lChannel = int8_t(p[1]);
            const int32_t lObject = int8_t(p[2]);
            const int32_t lMethod = int32_t(p[3] | (p[4] << 8));
            const size_t nLength =
                std::min<size_t>({size_t(p[5] | (p[6] << 8)), size - (i + RECORD), COMMS_MAX_FRAME_PAYLOAD});
            std::unique_ptr<uint8_t[]> pchPayload(new uint8_t[nLength ? nLength : 1]);
            std::memcpy(pchPayload.get(), data + i + RECORD, nLength);
            CCommsMessage cMessage;
            cMessage.vSetMessage(lChannel, lObject, lMethod, uint32_t(nLength), pchPayload.get(), true);
            if (lChannel == -1)
                d.vHandleDeviceMessage(lMethod, uint32_t(nLength), cMessage.pchGetPayload());
            else
                d.bHandleChannelMessage(&cMessage, uint32_t(nLength));
            i += nLength;
            continue;
        }
        if (ucTarget == DEVICES + 3)
        {
            // A core request that changes the system without a window: undo and redo, links and their
            // members and flags, racks, system groups and link groups made and deleted.
            static const int32_t s_alRequests[] = {7,  8,  11, 12, 15,  16,  17,  19, 20,
                                                   21, 22, 33, 34, 104, 105, 112, 113};
            const int32_t lRequest = s_alRequests[p[0] % (sizeof s_alRequests / sizeof s_alRequests[0])];
            ParamRef cRequest = fuzzrefs::cRef(p, PARAMREF_CORE);
            cRequest.ulChIdx = 0;
            cRequest.ulObj = 0;
            cRequest.ulMthd = lRequest;
            core.ulExecuteCommand(fuzzrefs::cValue(p, cRequest), nullptr, nullptr, cFlags);
            continue;
        }
        ParamRef ref;
        if (ucTarget < DEVICES)
        {
            ref = fuzzrefs::cRef(p, apDevices[ucTarget]->m_ulDeviceId);
            if (apDevices[ucTarget]->bAsksUser(ref))
                continue;
        }
        else
        {
            const bool bSystemGroup = ucTarget == DEVICES;
            ref = fuzzrefs::cRef(p, bSystemGroup ? PARAMREF_SYSTEM_GROUP : PARAMREF_LINK_GROUP);
            ref.ulChIdx = bSystemGroup ? r.lSystemGroup : r.lLinkGroup;
        }
        const CParamValue cValue = fuzzrefs::cValue(p, ref);
        if (!bFromPeer)
            core.ulExecuteCommand(cValue, nullptr, nullptr, cFlags);
        else if (ucTarget < DEVICES)
            apDevices[ucTarget]->vApplyPeerParameter(cValue);
        else if (ucTarget == DEVICES)
        {
            if (CSystemGroup* pGroup = core.pcGetSystemGroup(r.lSystemGroup))
                pGroup->vApplyPeerParameter(cValue);
        }
        else if (CLinkGroup* pLink = core.pcGetLinkGroup(r.lLinkGroup))
            pLink->vApplyPeerParameter(cValue);
    }
    for (CDevice* pDevice : apDevices)
        pDevice->vClearQueue();
    if (data[0] & 4)
    {
        fuzzroundtrip::vCheckSavesAndReopens(*r.pRZ8, [&r] { return pcFreshRZ8Device(*r.pRZ8); });
        vCheckFresh<CK37Device>(*r.pK37);
        vCheckFresh<CRZ6Device>(*r.pRZ6);
        vCheckFresh<CRZ7Device>(*r.pRZ7);
        vCheckFresh<CTQN29Device>(*r.pTQN29);
        vCheckFresh<CJ9Device>(*r.pJ9);
        vCheckFresh<CHB6Device>(*r.pHB6);
        vCheckFresh<CPXRDevice>(*r.pPXR);
    }
    for (CDevice* pDevice : apDevices)
    {
        CXPString strError;
        if (!pDevice->bValidateLoadedSettings(strError))
        {
            std::fprintf(stderr, "%s\n", strError.m_strString.c_str());
            std::abort();
        }
    }
    if (data[0] & 8)
    {
        // The whole system file: what is stored opens again (into the same core, which then holds the
        // opened system; the rig's device pointers are not used after this).
        CXPArchive out;
        if (!core.vSerialize(out))
        {
            std::fprintf(stderr, "the system could not be stored\n");
            std::abort();
        }
        int32_t lLength = 0;
        const std::unique_ptr<uint8_t[]> pchSaved(out.pchCopyStreamData(lLength));
        CXPArchive again(pchSaved.get(), lLength);
        if (!pchSaved || lLength <= 0 || !core.vSerialize(again))
        {
            std::fprintf(stderr, "the stored system did not open again\n");
            std::abort();
        }
    }
    return 0;
}
