// Discovery: the periodic broadcast of method 104 from every adapter in use, the replies of devices and
// peer programs that arrive on the device port (new devices made and routed, known ones moved back
// online, forged floods bounded), and this program's answers to other programs' requests.
//
// Every handler runs on the comms thread and holds m_cMutex for its whole run (see CoreComms.cpp).

#include "core/CoreComms.h"

#include "core/CommsMessage.h"
#include "core/Device.h"
#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceTypeTable.h"
#include "core/FrameWalker.h"
#include "core/NetworkAdapters.h"
#include "core/PeerIdentity.h"
#include "foundation/BriefLock.h"
#include "foundation/PlatformServices.h"
#include "foundation/SharedHelpers.h"

#include <boost/asio.hpp>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace asio = boost::asio;
using asio::ip::udp;
using namespace corecomms;

namespace
{

constexpr size_t DISCOVERY_READ_SIZE = 2048;
// Datagrams of the discovery port read in one turn of the comms thread (see vReceiveWithRecvMsg).
constexpr size_t DISCOVERY_READS_PER_TURN = 32;
// Devices found but not yet taken over by the main thread, and devices offered for matching: beyond
// these a flood of answers creates nothing more (a real device is found again by the next broadcast).
constexpr size_t MAX_WAITING_DISCOVERED = 1024;
// A refused discovery reply is logged at most this often per source address, and so many sources
// are remembered for it at most.
constexpr auto DISCOVERY_REFUSAL_LOG_PERIOD = std::chrono::seconds(10);
constexpr size_t MAX_REFUSAL_SOURCES = 4096;
// An address asking for this program is answered at most this often (see vAnswerDiscoveryRequest).
constexpr auto DISCOVERY_ANSWER_PERIOD = std::chrono::milliseconds(250);
// The user name this program sends in its peer record.
constexpr size_t MAX_PEER_NAME = 255;
// Bounds of the devices discovery replies add, so that forged replies cannot fill memory: per source
// address (a real unit has an address of its own, and the factory takes one device per model and
// address, so a forger would otherwise add one of every model; emulators of a few families may share
// one host) and in all.
constexpr size_t MAX_DISCOVERED_PER_SOURCE = 4;
constexpr size_t MAX_DISCOVERED_DEVICES = 512;
// The same for peer programs, told apart by identifiers a forger can choose freely: each one kept
// also opens a link of its own. A few programs may run on one host.
constexpr size_t MAX_PEERS_PER_SOURCE = 4;
constexpr size_t MAX_DISCOVERED_PEERS = 64;

// Whether a refused reply from the address is logged now: at most once every 10 s per address.
// The record lives in the comms context (none while it is closed: then every refusal is logged).
bool bShouldLogRefusal(CCoreComms* pComms, const std::string& strAddress)
{
    if (!pComms)
        return true;
    std::map<std::string, std::chrono::steady_clock::time_point>& mapLogged = pComms->m_mapRefusalLogged;
    const auto tNow = std::chrono::steady_clock::now();
    auto it = mapLogged.find(strAddress);
    if (it != mapLogged.end() && tNow - it->second < DISCOVERY_REFUSAL_LOG_PERIOD)
        return false;
    // Forged replies may name any number of sources: the record of them stays small.
    if (it == mapLogged.end() && mapLogged.size() >= MAX_REFUSAL_SOURCES)
        mapLogged.clear();
    mapLogged[strAddress] = tNow;
    return true;
}

// Whether a reply from the address may add one more device (or peer program): not beyond the bounds
// above, counted over those discovery added (those with an address: the offline devices of the file
// have none until a unit matches them), the waiting ones and the ones offered for matching. A
// refusal is logged. m_cMutex held.
bool bMayAddDiscoveredDevice(CCore& core, CCoreComms* pComms, const std::string& strAddress, bool bPeer)
{
    size_t nTotal = 0;
    size_t nFromSource = 0;
    auto vCount = [&](const CDevice* p)
    {
        if (!p || p->m_strIPAddress.bIsEmpty())
            return;
        ++nTotal;
        if (p->m_strIPAddress.sGetString() == strAddress)
            ++nFromSource;
    };
    for (const CDevice* p : core.m_vecDevices)
        if ((p->m_ulModelId == DEVICE_MODEL_PEER) == bPeer)
            vCount(p);
    for (const CCore::CPendingDevice& w : core.m_vecPendingDevices)
        if (w.bPeer == bPeer)
            vCount(w.pDevice);
    if (!bPeer && pComms)
        for (const CCoreComms::CDiscoveredUnit& u : pComms->m_vecDiscoveredUnits)
        {
            ++nTotal;
            if (u.strAddress == strAddress)
                ++nFromSource;
        }
    if (!bPeer)
    {
        std::lock_guard<std::mutex> matchLock(core.m_cMatchListMutex);
        for (const CDevice* p : core.m_vecMatchList)
            vCount(p);
    }
    const char* pchWhat = bPeer ? "peers" : "devices";
    std::string strBound;
    if (nFromSource >= (bPeer ? MAX_PEERS_PER_SOURCE : MAX_DISCOVERED_PER_SOURCE))
        strBound = std::to_string(nFromSource) + " " + pchWhat + " from this address";
    else if (nTotal >= (bPeer ? MAX_DISCOVERED_PEERS : MAX_DISCOVERED_DEVICES))
        strBound = std::to_string(nTotal) + " discovered " + pchWhat + " in all";
    if (strBound.empty())
        return true;
    if (bShouldLogRefusal(pComms, strAddress))
    {
        const std::string strLine = "Discovery reply from " + strAddress + " makes no " +
                                    (bPeer ? "peer" : "device") + ": already " + strBound;
        std::printf("%s\n", strLine.c_str());
        core.vLogString(strLine);
    }
    return false;
}

// Whether a device of the program has its link at the address and port: a connected device of the
// system, or one joining it, waiting to be built or to be matched. (An offline device's endpoint is
// free: a unit put in another's place may take over its address.) m_cMutex held.
bool bIsUnitEndpointTaken(CCore& core, CCoreComms* pComms, const std::string& strAddress, uint16_t usPort)
{
    auto bAt = [&](const CDevice* p) {
        return p && p->m_ulPort == static_cast<int32_t>(usPort) &&
               p->m_strIPAddress.sGetString() == strAddress;
    };
    if (std::any_of(core.m_vecDevices.begin(), core.m_vecDevices.end(),
                    [&](const CDevice* p) { return bAt(p) && p->bIsConnected(); }))
        return true;
    for (const CCore::CPendingDevice& w : core.m_vecPendingDevices)
        if (bAt(w.pDevice))
            return true;
    if (pComms)
        for (const CCoreComms::CDiscoveredUnit& u : pComms->m_vecDiscoveredUnits)
            if (u.usFromPort == usPort && u.strAddress == strAddress)
                return true;
    std::lock_guard<std::mutex> matchLock(core.m_cMatchListMutex);
    return std::any_of(core.m_vecMatchList.begin(), core.m_vecMatchList.end(), bAt);
}

} // namespace

// ---- Discovery broadcast ----------------------------------------------------------------------------------

void CCore::vStartDiscoveryTimer(uint32_t ulMilliseconds)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    if (m_pcComms)
        m_pcComms->vArmTimer(true, ulMilliseconds);
}

void CCore::vSendDiscoveryMessage()
{
    if (!m_pcComms)
        return;
    CCoreComms* pComms = m_pcComms.get();
    pComms->vOnCommsThread([pComms] { pComms->vSendDiscoveryNow(); });
}

void CCoreComms::vSendDiscoveryNow()
{
    const CCommsSettings& s = m_cCore.m_cCommsSettings;
    udp::endpoint to;
    try
    {
        to = udp::endpoint(asio::ip::make_address_v4(s.m_strBroadcastAddress), s.m_usBroadcastPort);
    }
    catch (const std::exception& e)
    {
        const std::string strLine = std::string("vSendDiscoveryMessage() error - ") + strErrorText(e);
        std::printf("%s\n", strLine.c_str());
        m_cCore.vLogString(strLine);
        return;
    }
    std::vector<uint8_t> payload;
    vPutInt32(payload, 0);
    const std::vector<uint8_t> frame = vecFrame(-1, 0, DEVICE_INFO_METHOD, payload);
    // From every adapter in use; one that fails does not keep the other quiet.
    for (CCoreSocket& sock : m_acDevice)
        bSendFrom(sock, frame, to, "vSendDiscoveryMessage()");
}

void CCoreComms::vOnTimeout(const boost::system::error_code& ec, uint64_t ullGen)
{
    if (bIsAborted(ec))
    {
        std::printf("vOnTimeout received ECANCELED\n");
        return;
    }
    if (bIsReset(ec))
    {
        std::printf("vOnTimeout received ECONNRESET trying to reconnect\n");
        return;
    }
    if (ec)
    {
        std::printf("vOnTimeout error, %s\n", ec.message().c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_cCore.m_cMutex);
    if (ullGen != m_ullDiscoveryTimerGen || !m_pcDiscoveryTimer)
        return;
    if (!m_cCore.m_bCommsRunning)
        return;
    if (!m_cCore.m_bOnline)
    {
        // Still going online (its warning about a missing adapter may stay open for any time): the
        // broadcasts wait for the core to be online, and the timer goes on, else they would never
        // start again and no unit would be found, nor one found meanwhile reconnected.
        vArmTimer(true, m_cCore.m_cCommsSettings.m_ulDiscoveryPeriodMs);
        return;
    }
    vCheckAdapterAddresses();
    vSendDiscoveryNow();
    vArmTimer(true, m_cCore.m_cCommsSettings.m_ulDiscoveryPeriodMs);
}

// ---- Discovery replies
// ---------------------------------------------------------------------------------------

CDevice* CCore::pcHandleDiscoveryReply(CCommsMessage* pReply, const std::string& strAddress,
                                       const std::string& strLocalAddress, uint16_t usFromPort)
{
    if (!pReply || !pReply->m_pchBuffer || pReply->m_ulSize < COMMS_HEADER_SIZE)
        return nullptr;
    // Every length below is checked against the bytes the record really holds.
    const uint32_t ulHeld = pReply->m_ulSize - COMMS_HEADER_SIZE;
    const uint32_t ulLength =
        pReply->m_ulLength < 0 ? 0 : std::min(static_cast<uint32_t>(pReply->m_ulLength), ulHeld);
    const uint8_t* p = pReply->pchGetPayload();
    if (ulLength < 4)
        return nullptr;
    const int32_t lModel = CFrameWalker::lReadInt32(p);

    std::lock_guard<std::recursive_mutex> lock(m_cMutex);

    // A peer program's record: model, GUID (16), uint32 name length L, the name.
    if (pReply->m_lChannel == PEER_MESSAGE_CHANNEL && lModel == DEVICE_MODEL_PEER)
    {
        if (ulLength < 24)
            return nullptr;
        const uint32_t ulNameLength = static_cast<uint32_t>(CFrameWalker::lReadInt32(p + 20));
        if (ulNameLength > ulLength - 24)
            return nullptr; // a name longer than the record carries
        std::string strName(reinterpret_cast<const char*>(p + 24), ulNameLength);
        strName = sMakeValidUTF8(strName.substr(0, std::min(strName.find('\0'), MAX_PEER_NAME)));
        // The address test of the factory is not applied here: a peer answering again from its known
        // address must still be compared by its identifier.
        CDevice* pPeer = pcCreateDeviceOfModel(DEVICE_MODEL_PEER, 0, std::string(), std::string());
        if (!pPeer)
            return nullptr;
        if (!strName.empty())
            pPeer->m_strName = CXPString(strName);
        pPeer->vSetAddresses(CXPString(strAddress), CXPString(strLocalAddress));
        pPeer->vHandleDeviceMessage(DEVICE_INFO_METHOD, ulLength, p);
        return pPeer;
    }

    // A device: the MAC is at bytes 60-65. Without one (a short reply, or all zero) it cannot be
    // told from other devices or from the offline devices of the file: nothing is made.
    if (ulLength < DEVICE_INFO_MAC_OFFSET + static_cast<uint32_t>(MAC_ADDRESS_LENGTH) ||
        bIsZeroMAC(p + DEVICE_INFO_MAC_OFFSET))
        return nullptr;
    const uint8_t* pMAC = p + DEVICE_INFO_MAC_OFFSET;
    if (lModel == DEVICE_MODEL_PEER)
        return nullptr; // a peer's record outside the peer channel is no discovery answer

    // A device of the system, or one waiting to join it, with the same model and MAC.
    CDevice* pKnown = nullptr;
    bool bWaiting = false;
    for (CDevice* pDevice : m_vecDevices)
        if (pDevice->m_ulModelId == lModel && bIsSameMAC(pDevice->m_ucMAC, pMAC))
        {
            pKnown = pDevice;
            break;
        }
    if (!pKnown)
        for (const CPendingDevice& w : m_vecPendingDevices)
            if (w.pDevice && w.pDevice->m_ulModelId == lModel && bIsSameMAC(w.pDevice->m_ucMAC, pMAC))
            {
                pKnown = w.pDevice;
                bWaiting = true;
                break;
            }
    if (!pKnown && m_pcComms)
        for (CCoreComms::CDiscoveredUnit& u : m_pcComms->m_vecDiscoveredUnits)
            if (u.lModel == lModel && bIsSameMAC(u.aucMAC, pMAC))
            {
                // Its device is not built yet: it is built at the address the unit answers from now.
                u.strAddress = strAddress;
                u.strLocalAddress = strLocalAddress;
                if (usFromPort)
                    u.usFromPort = usFromPort;
                return nullptr;
            }
    // A unit waiting on the match list joins the system through its sheet only (a MAC listed under
    // another model contradicts the system as much as one in use).
    if (!pKnown && bIsDeviceInMatchList(pMAC))
        return nullptr;
    if (pKnown)
    {
        const CXPString strNewAddress(strAddress);
        if (bWaiting || !pKnown->m_bConnected)
        {
            // A waiting device is started by the main thread when it joins the system.
            pKnown->vSetAddresses(strNewAddress, CXPString(strLocalAddress), usFromPort);
            if (!bWaiting && m_bOnline)
                pKnown->vGoOnline(cNextLinkIOContext(), static_cast<uint32_t>(m_ulGoOnlineMode));
        }
        else if (!(pKnown->m_strIPAddress == strNewAddress))
        {
            // The unit answers its link at the old address: a reply with its MAC from elsewhere is
            // a forgery or a stale echo, and moving the link would hand it to whoever sent it. A
            // unit that really moved stops answering, its link goes down and the next reply moves it.
            const std::string strLine = "Discovery reply from " + strAddress + " carries the MAC " +
                                        strMacToText(pMAC).sGetString() + " of the connected device at " +
                                        pKnown->m_strIPAddress.sGetString() + ": ignored";
            std::printf("%s\n", strLine.c_str());
            if (bShouldLogRefusal(m_pcComms.get(), strAddress))
                vLogString(strLine);
        }
        return nullptr;
    }

    // A MAC that a device of another model already has: the answer contradicts the system, and a
    // second object with that MAC would make every lookup by MAC ambiguous.
    bool bMACInUse = pcGetDeviceFromMAC(pMAC) != nullptr;
    for (const CPendingDevice& w : m_vecPendingDevices)
        bMACInUse = bMACInUse || (w.pDevice && bIsSameMAC(w.pDevice->m_ucMAC, pMAC));
    if (m_pcComms)
        for (const CCoreComms::CDiscoveredUnit& u : m_pcComms->m_vecDiscoveredUnits)
            bMACInUse = bMACInUse || bIsSameMAC(u.aucMAC, pMAC);
    if (bMACInUse)
    {
        std::printf("Discovery reply from %s: MAC %s already belongs to another device\n", strAddress.c_str(),
                    strMacToText(pMAC).sGetString().c_str());
        return nullptr;
    }

    const CDeviceTypeInfo* pType = CDeviceTypeTable::pcFind(lModel);
    if (!pType || pType->eFamily == DEVICE_FAMILY_PEER)
        return nullptr;
    // A unit answers from its own address and device port. Another unit named from the address and
    // port of a device the program has is a forgery or a stray echo: a second link to that endpoint
    // would take the replies of the first (both sockets are bound and connected alike), and the two
    // would lose and find the unit in turn, reading all its settings again each time.
    if (usFromPort && bIsUnitEndpointTaken(*this, m_pcComms.get(), strAddress, usFromPort))
    {
        if (bShouldLogRefusal(m_pcComms.get(), strAddress))
        {
            const std::string strLine = "Discovery reply from " + strAddress + ":" +
                                        std::to_string(usFromPort) +
                                        " makes no device: a device of the system answers there";
            std::printf("%s\n", strLine.c_str());
            vLogString(strLine);
        }
        return nullptr;
    }
    if (!bMayAddDiscoveredDevice(*this, m_pcComms.get(), strAddress, false))
        return nullptr;
    // One device of a model per address: a unit put in the place of another of the same model (a spare
    // at the same address) makes none, and the installer learns why it does not appear.
    if (const CDevice* pAtAddress = pcGetDeviceOfModelAtAddress(lModel, strAddress))
    {
        if (bShouldLogRefusal(m_pcComms.get(), strAddress))
        {
            const std::string strLine = "Discovery reply from " + strAddress + " (MAC " +
                                        strMacToText(pMAC).sGetString() +
                                        ") makes no device: " + pAtAddress->m_strName.sGetString() +
                                        ", a device of the same model, has that address";
            std::printf("%s\n", strLine.c_str());
            vLogString(strLine);
        }
        return nullptr;
    }
    // A unit that the user may match with an offline device of the file goes to the match list from
    // here, as before: only units joining the system as new devices wait for the main thread.
    std::vector<CDevice*> vecOffline;
    if (m_ulGoOnlineMode == 1)
        vGetOfflineDevicesOfModel(vecOffline, lModel);
    // (A family without a class is left to the factory, which says so and makes nothing.)
    if (bIsCommsThread() && vecOffline.empty() && CDeviceFamilyRegistry::bIsRegistered(pType->eFamily))
    {
        // The model is built by the main thread; the unit waits for it here. As the factory does, one
        // device of a model per address.
        std::vector<CCoreComms::CDiscoveredUnit>& vecWaiting = m_pcComms->m_vecDiscoveredUnits;
        const bool bAddressTaken = pcGetDeviceOfModelAtAddress(lModel, strAddress) ||
                                   std::any_of(vecWaiting.begin(), vecWaiting.end(),
                                               [&](const CCoreComms::CDiscoveredUnit& u)
                                               { return u.lModel == lModel && u.strAddress == strAddress; });
        if (bAddressTaken || vecWaiting.size() >= MAX_WAITING_DISCOVERED)
            return nullptr;
        CCoreComms::CDiscoveredUnit cUnit;
        cUnit.lModel = lModel;
        std::memcpy(cUnit.aucMAC, pMAC, MAC_ADDRESS_LENGTH);
        cUnit.strAddress = strAddress;
        cUnit.strLocalAddress = strLocalAddress;
        cUnit.usFromPort = usFromPort;
        cUnit.vecReply.assign(p, p + ulLength);
        cUnit.ullSerial = ++m_pcComms->m_ullDiscoveredSerial;
        const bool bFirst = vecWaiting.empty() && m_vecPendingDevices.empty();
        vecWaiting.push_back(std::move(cUnit));
        if (bFirst)
            PostUIMessage(this, UIMSG_ADD_DEVICE, 0, ADD_DEVICE_HANDOVER);
        return nullptr;
    }
    CDevice* pNew = pcCreateDeviceOfModel(lModel, 0, strAddress, strLocalAddress);
    if (!pNew)
        return nullptr;
    // The device answers from its device port; its link connects there.
    if (usFromPort)
        pNew->m_ulPort = usFromPort;
    pNew->m_lLocalPort = m_cCommsSettings.m_lDiscoveredDeviceLocalPort;
    // The MAC read and checked here is the device's identity even if its family finds the rest of
    // the reply too short for its layout.
    std::memcpy(pNew->m_ucMAC, pMAC, MAC_ADDRESS_LENGTH);
    pNew->m_bFoundByDiscovery = true;
    pNew->vHandleDeviceMessage(DEVICE_INFO_METHOD, ulLength, p);
    return pNew;
}

bool CCoreComms::bBuildDiscoveredUnits(size_t nMaxUnits)
{
    CCore& core = m_cCore;
    struct CBuild
    {
        CDiscoveredUnit cUnit;
        CXPString strName;
        int32_t lDeviceId = 0;
        int32_t lCounterBefore = 0;
        int32_t lNextCounter = 0;
        CDevice* pDevice = nullptr;
    };
    std::vector<CBuild> vecBuilds;
    {
        vLockBriefly(core.m_cMutex);
        std::lock_guard<std::recursive_mutex> lock(core.m_cMutex, std::adopt_lock);
        if (m_vecDiscoveredUnits.empty())
            return false;
        size_t nNamed = 0;
        for (const CDiscoveredUnit& u : m_vecDiscoveredUnits)
        {
            if (vecBuilds.size() >= std::max<size_t>(nMaxUnits, 1))
                break; // the rest wait for the next batch
            CBuild b;
            b.cUnit = u;
            // The ids are taken now: a peer the comms thread makes meanwhile takes the next one.
            b.lCounterBefore = core.m_cFileProperties.m_ulNextDeviceId;
            if (bReserveDeviceIdentity(core, u.lModel, 0, u.strAddress, b.strName, b.lDeviceId,
                                       b.lNextCounter, nNamed))
            {
                core.m_cFileProperties.m_ulNextDeviceId = b.lNextCounter;
                ++nNamed;
            }
            else
            {
                b.lDeviceId = 0;
            }
            vecBuilds.push_back(std::move(b));
        }
    }
    // Without the lock: the comms thread serves every other link while the models are built.
    for (CBuild& b : vecBuilds)
        if (b.lDeviceId != 0)
            b.pDevice = CDeviceFamilyRegistry::pcCreate(&core, b.cUnit.lModel, b.lDeviceId, b.strName);

    vLockBriefly(core.m_cMutex);
    std::lock_guard<std::recursive_mutex> lock(core.m_cMutex, std::adopt_lock);
    // The batch leaves the waiting list in one pass (the list keeps discovery's order, the batch is
    // taken from its front).
    std::vector<uint64_t> vecBuilt;
    vecBuilt.reserve(vecBuilds.size());
    for (const CBuild& b : vecBuilds)
        vecBuilt.push_back(b.cUnit.ullSerial);
    std::sort(vecBuilt.begin(), vecBuilt.end());
    std::erase_if(m_vecDiscoveredUnits, [&](const CDiscoveredUnit& w)
                  { return std::binary_search(vecBuilt.begin(), vecBuilt.end(), w.ullSerial); });
    for (CBuild& b : vecBuilds)
    {
        const CDiscoveredUnit& u = b.cUnit;
        if (!b.pDevice)
        {
            // An id is used up only by a device made.
            if (b.lDeviceId != 0 && core.m_cFileProperties.m_ulNextDeviceId == b.lNextCounter)
                core.m_cFileProperties.m_ulNextDeviceId = b.lCounterBefore;
            continue;
        }
        CDevice* pNew = b.pDevice;
        pNew->vSetAddresses(CXPString(u.strAddress), CXPString(u.strLocalAddress));
        if (u.usFromPort)
            pNew->m_ulPort = u.usFromPort;
        pNew->m_lLocalPort = core.m_cCommsSettings.m_lDiscoveredDeviceLocalPort;
        std::memcpy(pNew->m_ucMAC, u.aucMAC, MAC_ADDRESS_LENGTH);
        pNew->m_bFoundByDiscovery = true;
        pNew->vHandleDeviceMessage(DEVICE_INFO_METHOD, static_cast<uint32_t>(u.vecReply.size()),
                                   u.vecReply.data());
        vRouteDiscoveredDevice(pNew, -1, false);
    }
    return true;
}

void CCoreComms::vDiscard(CDevice* pDevice)
{
    vDiscardDevice(m_cCore, pDevice);
}

void CCoreComms::vRouteDiscoveredDevice(CDevice* pNew, int32_t lChannel, bool bPerAdapter)
{
    CCore& core = m_cCore;
    if (pNew->m_ulModelId == DEVICE_MODEL_PEER)
    {
        // Peers are kept only from the adapters' own sockets, on the peer channel.
        auto* pIdentity = dynamic_cast<IPeerIdentity*>(pNew);
        if (!bPerAdapter || lChannel != PEER_MESSAGE_CHANNEL || !pIdentity)
        {
            vDiscard(pNew);
            return;
        }
        // (Made off the comms thread, the new peer is already on the peer list itself.)
        std::vector<CDevice*> vecPeers;
        for (CDevice* pPeer : core.m_vecPeers)
            if (pPeer != pNew)
                vecPeers.push_back(pPeer);
        for (const CCore::CPendingDevice& w : core.m_vecPendingDevices)
            if (w.bPeer && w.pDevice != pNew)
                vecPeers.push_back(w.pDevice);
        bool bKnown = false;
        for (CDevice* pPeer : vecPeers)
        {
            auto* pPeerIdentity = dynamic_cast<IPeerIdentity*>(pPeer);
            if (!pPeerIdentity || pPeer->m_ulModelId != pNew->m_ulModelId ||
                pPeerIdentity->cGetPeerGUID() != pIdentity->cGetPeerGUID())
                continue;
            bKnown = true;
            if (!pPeer->m_bConnected)
            {
                pPeer->vSetAddresses(pNew->m_strIPAddress, pNew->m_strLocalIPAddress);
                if (core.m_bOnline)
                    pPeer->vGoOnline(core.cGetIOContext(), 0);
            }
        }
        if (bKnown || core.m_vecPendingDevices.size() >= MAX_WAITING_DISCOVERED ||
            !bMayAddDiscoveredDevice(core, this, pNew->m_strIPAddress.sGetString(), true))
            vDiscard(pNew);
        else
            core.vAddPeerDevice(pNew, 0, true);
        return;
    }

    if (core.bIsKnownDevice(pNew))
    {
        vDiscard(pNew);
        return;
    }
    std::vector<CDevice*> vecOffline;
    core.vGetOfflineDevicesOfModel(vecOffline, pNew->m_ulModelId);
    if (vecOffline.empty() || core.m_ulGoOnlineMode != 1 || pNew->bIsLocked())
    {
        if (core.m_vecPendingDevices.size() >= MAX_WAITING_DISCOVERED)
            vDiscard(pNew);
        else
            core.vAddDevice(pNew, 0, true);
        return;
    }
    const bool bResolved = std::all_of(vecOffline.begin(), vecOffline.end(),
                                       [](CDevice* d) { return d->bAllRemoteTargetsResolved(); });
    if (bResolved && core.nGetMatchListSize() < MAX_WAITING_DISCOVERED)
        core.vAddToMatchList(pNew);
    else
        vDiscard(pNew); // found again by the next broadcast
}

// ---- Answering discovery
// ------------------------------------------------------------------------------------

bool CCore::bIsDiscoveryRequestToAnswer(const uint8_t* pchData, size_t nLength, const std::string& strFrom,
                                        const std::vector<std::string>* pvecInterfaceAddresses)
{
    std::lock_guard<std::recursive_mutex> lock(m_cMutex);
    // Never this program's own broadcasts.
    for (const std::string& s : m_astrInterfaceIP)
        if (!s.empty() && s == strFrom)
            return false;
    if (pvecInterfaceAddresses)
    {
        const std::vector<std::string>& v = *pvecInterfaceAddresses;
        if (std::find(v.begin(), v.end(), strFrom) != v.end())
            return false;
        // Only requests that came in on an adapter in use.
        const bool bChosen =
            std::any_of(v.begin(), v.end(),
                        [&](const std::string& a)
                        { return !a.empty() && (a == m_astrInterfaceIP[0] || a == m_astrInterfaceIP[1]); });
        if (!bChosen)
            return false;
    }
    CFrameWalker cWalker(pchData, nLength, 0);
    CFrameView f;
    if (!pchData || !cWalker.bNext(f))
        return false;
    return f.lChannel == -1 && f.lObject == 0 && f.lMethod == DEVICE_INFO_METHOD && f.ulLength >= 4 &&
           CFrameWalker::lReadInt32(f.pchPayload) == 0;
}

std::vector<uint8_t> CCore::vecBuildDiscoveryAnswer()
{
    std::vector<uint8_t> payload;
    vPutInt32(payload, DEVICE_MODEL_PEER);
    const CGUID cNil(1);
    const CGUID& cGUID = m_pTarnGUID ? *m_pTarnGUID : cNil;
    payload.insert(payload.end(), cGUID.m_UUID.begin(), cGUID.m_UUID.end());
    std::string strName = strGetUserName();
    if (strName.size() > MAX_PEER_NAME)
        strName.resize(MAX_PEER_NAME);
    vPutInt32(payload, static_cast<int32_t>(strName.size()));
    payload.insert(payload.end(), strName.begin(), strName.end());
    return vecFrame(PEER_MESSAGE_CHANNEL, 0, DEVICE_INFO_METHOD, payload);
}

void CCoreComms::vAnswerDiscoveryRequest(CCoreSocket& s, const std::string& strTo)
{
    boost::system::error_code ec;
    const asio::ip::address_v4 to = asio::ip::make_address_v4(strTo, ec);
    if (ec)
        return;
    const auto tNow = std::chrono::steady_clock::now();
    // Per socket: a program on both adapters' networks is answered on each.
    const std::string strKey = strTo + (&s == &m_acDiscovery[1] ? "/1" : "/0");
    auto it = m_mapDiscoveryAnswered.find(strKey);
    if (it != m_mapDiscoveryAnswered.end() && tNow - it->second < DISCOVERY_ANSWER_PERIOD)
        return;
    // Forged requests may name any number of addresses: the record of them stays small.
    if (it == m_mapDiscoveryAnswered.end() && m_mapDiscoveryAnswered.size() >= MAX_REFUSAL_SOURCES)
        m_mapDiscoveryAnswered.clear();
    m_mapDiscoveryAnswered[strKey] = tNow;
    bSendFrom(s, m_cCore.vecBuildDiscoveryAnswer(),
              udp::endpoint(to, m_cCore.m_cCommsSettings.m_usRemoteDevicePort), "vReceiveWithRecvMsg()");
}

void CCoreComms::vStartRecvMsgWait(uint32_t ulSlot)
{
    CCoreSocket& s = m_acDiscovery[ulSlot & 1];
    if (!s.pcSocket)
        return;
    const uint64_t ullGen = s.ullGen;
    s.pcSocket->async_wait(udp::socket::wait_read, [this, ulSlot, ullGen](const boost::system::error_code& ec)
                           { vReceiveWithRecvMsg(ulSlot, ullGen, ec); });
}

void CCoreComms::vReceiveWithRecvMsg(uint32_t ulSlot, uint64_t ullGen, const boost::system::error_code& ec)
{
    if (ec)
    {
        std::printf("vReceiveWithRecvMsg Error %s\n", ec.message().c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_cCore.m_cMutex);
    CCoreSocket& s = m_acDiscovery[ulSlot & 1];
    if (!s.pcSocket || s.ullGen != ullGen)
        return;

    // What has arrived, each datagram with the interface it came in on; at most a batch a turn. A
    // flood that arrives faster than the requests in it are looked at would otherwise keep this loop,
    // and the core's lock with it, for as long as it lasts: no device link of the comms thread would
    // be served, and the main thread would wait on the lock. The rest is read at the next turn.
    for (size_t nRead = 0; nRead < DISCOVERY_READS_PER_TURN; ++nRead)
    {
        sockaddr_in from{};
        iovec iov{s.aucBuffer.data(), DISCOVERY_READ_SIZE};
        alignas(cmsghdr) uint8_t control[256];
        msghdr msg{};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(s.pcSocket->native_handle(), &msg, MSG_DONTWAIT);
        if (n < 0)
            break; // nothing more now (or a receive error): wait again

        int nInterface = 0;
        for (cmsghdr* pCmsg = CMSG_FIRSTHDR(&msg); pCmsg; pCmsg = CMSG_NXTHDR(&msg, pCmsg))
        {
            if (pCmsg->cmsg_level == IPPROTO_IP && pCmsg->cmsg_type == IP_PKTINFO &&
                pCmsg->cmsg_len >= CMSG_LEN(sizeof(in_pktinfo)))
            {
                in_pktinfo info;
                std::memcpy(&info, CMSG_DATA(pCmsg), sizeof info);
                nInterface = info.ipi_ifindex;
            }
            else
            {
                std::printf("Shouldn't Get Here\n");
            }
        }
        char achFrom[INET_ADDRSTRLEN] = {};
        if (from.sin_family != AF_INET || !inet_ntop(AF_INET, &from.sin_addr, achFrom, sizeof achFrom))
            continue;
        // The interface's addresses are looked up (a netlink exchange with the kernel) only for a request
        // that passes every other test: this program's own broadcast, which comes back here each time it
        // goes out, and anything that is no request need not.
        if (!m_cCore.bIsDiscoveryRequestToAnswer(s.aucBuffer.data(), static_cast<size_t>(n), achFrom,
                                                 nullptr))
            continue;
        char achName[IF_NAMESIZE] = {};
        std::vector<std::string> vecInterfaceAddresses;
        if (nInterface > 0 && if_indextoname(static_cast<unsigned>(nInterface), achName))
            vGetInterfaceIPAddresses(achName, vecInterfaceAddresses);
        if (vecInterfaceAddresses.empty())
            vecInterfaceAddresses.push_back("unknown");
        if (m_cCore.bIsDiscoveryRequestToAnswer(s.aucBuffer.data(), static_cast<size_t>(n), achFrom,
                                                &vecInterfaceAddresses))
            vAnswerDiscoveryRequest(s, achFrom);
        if (!s.pcSocket || s.ullGen != ullGen)
            return;
    }
    vStartRecvMsgWait(ulSlot);
}

void CCoreComms::vStartDiscoveryRead(uint32_t ulSlot)
{
    CCoreSocket& s = m_acDiscovery[ulSlot & 1];
    if (!s.pcSocket)
        return;
    const uint64_t ullGen = s.ullGen;
    s.pcSocket->async_receive_from(asio::buffer(s.aucBuffer.data(), DISCOVERY_READ_SIZE), s.cSender,
                                   [this, ulSlot, ullGen](const boost::system::error_code& ec, size_t n)
                                   { vDiscoveryMessageReadHandler(ulSlot, ullGen, ec, n); });
}

void CCoreComms::vDiscoveryMessageReadHandler(uint32_t ulSlot, uint64_t ullGen,
                                              const boost::system::error_code& ec, size_t nBytes)
{
    if (bIsAborted(ec))
    {
        std::printf("vDiscoveryMessageReadHandler received ECANCELED\n");
        return;
    }
    if (bIsReset(ec))
    {
        std::printf("vDiscoveryMessageReadHandler received ECONNRESET\n");
        return;
    }
    if (ec)
    {
        std::printf("vDiscoveryMessageReadHandler error, %s\n", ec.message().c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_cCore.m_cMutex);
    CCoreSocket& s = m_acDiscovery[ulSlot & 1];
    if (!s.pcSocket || s.ullGen != ullGen)
        return;
    boost::system::error_code ecAddress;
    const std::string strFrom = s.cSender.address().to_string(ecAddress);
    if (!ecAddress && m_cCore.bIsDiscoveryRequestToAnswer(s.aucBuffer.data(), nBytes, strFrom, nullptr))
        vAnswerDiscoveryRequest(s, strFrom);
    if (s.pcSocket && s.ullGen == ullGen)
        vStartDiscoveryRead(ulSlot);
}
