// libs: vantor_core
// Arbitrary bytes as a datagram on the core's device port (discovery replies of devices and peer
// programs, wall-remote broadcasts) and on its discovery port: nothing may read past the datagram,
// crash, or leave a device object that the system does not own. One core lives for the whole run;
// the system is emptied now and then so that memory stays bounded.
#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DSPDevice.h"
#include "core/DeviceFamilyRegistry.h"
#include "core/PeerIdentity.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// A device of any family that reads every byte it is handed, so that an overstated length shows.
class CFuzzDevice : public CDSPDevice
{
public:
    CFuzzDevice(CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName, uint32_t ulFamily)
        : CDSPDevice(pCore, lModel, lId, strName, nullptr), m_ulFamily(ulFamily)
    {
    }
    bool bValidateLoadedSettings(CXPString&) override { return true; }
    int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 0; }
    int32_t nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&) override { return 0; }
    CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
    uint32_t ulGetLatestFirmwareVersion() override { return 0; }
    std::wstring strGetLatestFirmwarePath() override { return std::wstring(); }
    uint32_t ulGetDeviceFamily() override { return m_ulFamily; }
    void vAddCommsMessage(CCommsMessage* p) override { vQueueCommsMessage(p, eQueueAtEnd, false); }
    void vGoOnline(boost::asio::io_context&, uint32_t) override {}
    void vHandleDeviceMessage(int32_t, uint32_t ulLength, const uint8_t* p) override { vTouch(ulLength, p); }
    void vHandleControlPanelRequest(int32_t, uint32_t ulLength, const uint8_t* p) override
    {
        vTouch(ulLength, p);
    }
    bool bIsLocked() override { return m_ulFamily == 3; }
    bool bAllRemoteTargetsResolved() override { return m_ulDeviceId % 2 == 0; }

protected:
    void vTouch(uint32_t ulLength, const uint8_t* p)
    {
        for (uint32_t i = 0; i < ulLength; ++i)
            m_ucSum = static_cast<uint8_t>(m_ucSum + p[i]);
    }
    uint32_t m_ulFamily;
    uint8_t m_ucSum = 0;
};

class CFuzzPeer : public CFuzzDevice, public IPeerIdentity
{
public:
    CFuzzPeer(CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName)
        : CFuzzDevice(pCore, lModel, lId, strName, 0), m_cGUID(1)
    {
    }
    void vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* p) override
    {
        vTouch(ulLength, p);
        if (ulMethod == 104 && ulLength >= 20)
            std::memcpy(m_cGUID.m_UUID.data(), p + 4, 16);
    }
    const CGUID& cGetPeerGUID() const override { return m_cGUID; }
    CGUID m_cGUID;
};

CCore& cCore()
{
    // Made once and kept until the process ends.
    static CCore* pCore = []
    {
        for (uint32_t f = 0; f < 9; ++f)
            vRegisterDeviceFamily(f,
                                  [f](CCore* c, int32_t m, int32_t id, const CXPString& n) -> CDevice*
                                  {
                                      if (f == 0)
                                          return new CFuzzPeer(c, m, id, n);
                                      return new CFuzzDevice(c, m, id, n, f);
                                  });
        auto* p = new CCore();
        p->m_astrInterfaceIP[0] = "10.0.0.1";
        p->m_astrInterfaceIP[1] = "10.0.1.1";
        return p;
    }();
    return *pCore;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCore& core = cCore();
    // The first byte picks the socket, the online mode and whether an offline device waits; the
    // rest is the datagram, copied into a buffer of exactly its size.
    const uint8_t ucControl = size > 0 ? data[0] : 0;
    const size_t n = size > 0 ? size - 1 : 0;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[n ? n : 1]);
    if (n)
        std::memcpy(copy.get(), data + 1, n);

    const int32_t lSlot = static_cast<int32_t>(ucControl % 3) - 1;
    core.m_ulGoOnlineMode = (ucControl >> 2) & 1;
    if ((ucControl & 0x08) && core.m_vecDevices.size() < 4)
        core.vAddDevice(core.pcCreateDeviceOfModel(201, 0, "", ""), 0, false); // offline, no MAC

    core.vHandleDevicePortDatagram(copy.get(), n, (ucControl & 0x10) ? "10.0.0.1" : "10.0.0.77",
                                   static_cast<uint16_t>(ucControl), lSlot);
    const std::vector<std::string> vecInterface = {(ucControl & 0x20) ? "10.0.0.1" : "10.0.9.9"};
    (void)core.bIsDiscoveryRequestToAnswer(copy.get(), n, "10.0.0.50",
                                           (ucControl & 0x40) ? &vecInterface : nullptr);

    // A reply record whose stated length is larger than what it holds.
    if (n >= 16)
    {
        CCommsMessage m;
        m.vSetMessage((ucControl & 0x80) ? -5 : -1, 0, 104, static_cast<uint32_t>(n - 16), copy.get() + 16,
                      true);
        m.m_ulLength = static_cast<int32_t>(copy[0] | (copy[1] << 8));
        if (CDevice* p = core.pcHandleDiscoveryReply(&m, "10.0.0.78", "10.0.0.1", 0))
        {
            core.m_vecPeers.erase(std::remove(core.m_vecPeers.begin(), core.m_vecPeers.end(), p),
                                  core.m_vecPeers.end());
            p->vStopLink();
            delete p;
        }
    }

    if (core.m_vecDevices.size() > 64 || core.nGetMatchListSize() > 64)
    {
        core.vResetSystem(false);
        for (CDevice* p : core.vecTakeMatchList())
        {
            p->vStopLink();
            delete p;
        }
    }
    return 0;
}
