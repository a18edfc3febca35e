#pragma once
// Device classes for the discovery tests: a device of any family that records what the core hands it
// (discovery replies, control-panel requests, going online), and a peer-program device that learns
// its GUID from the peer record. Registering them for the life of a CDiscoveryTestFamilies object
// makes the core's factory create them for every family.
//
// Going online only records the mode unless s_bRealLink is set: a unit test must not open a link
// towards an address that may exist on a real network (network tests inside a private namespace set it).

#include "core/DSPDevice.h"
#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceTypeTable.h"
#include "core/PeerIdentity.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct CRecordedDeviceMessage
{
    int32_t lMethod = 0;
    std::vector<uint8_t> payload;
};

class CDiscoveryTestDevice : public CDSPDevice
{
public:
    CDiscoveryTestDevice(CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName,
                         uint32_t ulFamily)
        : CDSPDevice(pCore, lModel, lId, strName, nullptr), m_ulFamily(ulFamily)
    {
        ++s_nLive;
        m_bLocked = s_bLockedByDefault;
        m_bTargetsResolved = s_bTargetsResolvedByDefault;
    }
    ~CDiscoveryTestDevice() override { --s_nLive; }

    bool bValidateLoadedSettings(CXPString&) override { return true; }
    int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 0; }
    int32_t nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&) override { return 0; }
    CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
    uint32_t ulGetLatestFirmwareVersion() override { return 0; }
    std::wstring strGetLatestFirmwarePath() override { return std::wstring(); }
    uint32_t ulGetDeviceFamily() override { return m_ulFamily; }
    void vAddCommsMessage(CCommsMessage* p) override { vQueueCommsMessage(p, eQueueAtEnd, false); }

    void vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* p) override
    {
        std::lock_guard<std::mutex> lock(m_cRecordMutex);
        // Copying every byte it is told about shows (under the sanitizers) a length that overstates
        // the bytes handed over.
        m_vecMessages.push_back({ulMethod, std::vector<uint8_t>(p, p + ulLength)});
    }
    void vHandleControlPanelRequest(int32_t ulMethod, uint32_t ulLength, const uint8_t* p) override
    {
        std::lock_guard<std::mutex> lock(m_cRecordMutex);
        m_vecPanelRequests.push_back({ulMethod, std::vector<uint8_t>(p, p + ulLength)});
    }
    void vGoOnline(boost::asio::io_context& io, uint32_t ulMode) override
    {
        {
            std::lock_guard<std::mutex> lock(m_cRecordMutex);
            m_vecOnlineModes.push_back(ulMode);
        }
        if (s_bRealLink)
            CDSPDevice::vGoOnline(io, ulMode);
    }
    // Stops the link, then lets a test act while the core is still on its way offline.
    void vGoOffline() override
    {
        CDSPDevice::vGoOffline();
        if (s_fnGoingOffline)
            s_fnGoingOffline(*this);
    }
    // No settings traffic: the link only keeps itself alive.
    void vSyncSettings(uint32_t) override {}
    bool bIsLocked() override { return m_bLocked; }
    bool bAllRemoteTargetsResolved() override { return m_bTargetsResolved; }
    bool bSupportsDHCPReset() override { return m_bSupportsDHCPReset; }

    std::vector<CRecordedDeviceMessage> vecMessages()
    {
        std::lock_guard<std::mutex> lock(m_cRecordMutex);
        return m_vecMessages;
    }
    std::vector<CRecordedDeviceMessage> vecPanelRequests()
    {
        std::lock_guard<std::mutex> lock(m_cRecordMutex);
        return m_vecPanelRequests;
    }
    std::vector<uint32_t> vecOnlineModes()
    {
        std::lock_guard<std::mutex> lock(m_cRecordMutex);
        return m_vecOnlineModes;
    }

    static inline std::atomic<int> s_nLive{0};
    static inline std::atomic<bool> s_bRealLink{false};
    static inline std::function<void(CDiscoveryTestDevice&)> s_fnGoingOffline;
    static inline std::atomic<bool> s_bLockedByDefault{false};
    static inline std::atomic<bool> s_bTargetsResolvedByDefault{true};

    uint32_t m_ulFamily;
    bool m_bLocked = false;
    bool m_bTargetsResolved = true;
    bool m_bSupportsDHCPReset = true;

private:
    std::mutex m_cRecordMutex;
    std::vector<CRecordedDeviceMessage> m_vecMessages;
    std::vector<CRecordedDeviceMessage> m_vecPanelRequests;
    std::vector<uint32_t> m_vecOnlineModes;
};

// The peer program: its GUID comes from bytes 4-19 of the record.
class CDiscoveryTestPeer : public CDiscoveryTestDevice, public IPeerIdentity
{
public:
    CDiscoveryTestPeer(CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName)
        : CDiscoveryTestDevice(pCore, lModel, lId, strName, DEVICE_FAMILY_PEER), m_cGUID(1)
    {
    }
    void vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* p) override
    {
        CDiscoveryTestDevice::vHandleDeviceMessage(ulMethod, ulLength, p);
        if (ulMethod == 104 && ulLength >= 20)
            std::memcpy(m_cGUID.m_UUID.data(), p + 4, 16);
    }
    const CGUID& cGetPeerGUID() const override { return m_cGUID; }

    CGUID m_cGUID;
};

// Registers the classes above for every family while it lives, then puts back what was there.
class CDiscoveryTestFamilies
{
public:
    CDiscoveryTestFamilies()
    {
        for (uint32_t f = 0; f < DEVICE_FAMILY_COUNT; ++f)
            m_vecPrevious.push_back(vRegisterDeviceFamily(
                f,
                [f](CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName) -> CDevice*
                {
                    if (f == DEVICE_FAMILY_PEER)
                        return new CDiscoveryTestPeer(pCore, lModel, lId, strName);
                    return new CDiscoveryTestDevice(pCore, lModel, lId, strName, f);
                }));
    }
    ~CDiscoveryTestFamilies()
    {
        for (uint32_t f = 0; f < DEVICE_FAMILY_COUNT; ++f)
            vRegisterDeviceFamily(f, std::move(m_vecPrevious[f]));
    }
    CDiscoveryTestFamilies(const CDiscoveryTestFamilies&) = delete;
    CDiscoveryTestFamilies& operator=(const CDiscoveryTestFamilies&) = delete;

private:
    std::vector<DeviceCreator> m_vecPrevious;
};

// Little-endian frame bytes, written out field by field.
inline void vDiscoveryPutLE32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

inline std::vector<uint8_t> vecDiscoveryFrame(int32_t ch, int32_t ob, int32_t me,
                                              const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> v;
    vDiscoveryPutLE32(v, uint32_t(ch));
    vDiscoveryPutLE32(v, uint32_t(ob));
    vDiscoveryPutLE32(v, uint32_t(me));
    vDiscoveryPutLE32(v, uint32_t(payload.size()));
    v.insert(v.end(), payload.begin(), payload.end());
    return v;
}

// A device's reply to method 104: int32 model at 0, the MAC at 60-65, zeros elsewhere (92 bytes).
inline std::vector<uint8_t> vecDeviceInfoPayload(int32_t lModel, const uint8_t mac[6], size_t nLength = 92)
{
    std::vector<uint8_t> p(nLength, 0);
    for (int i = 0; i < 4 && size_t(i) < nLength; ++i)
        p[size_t(i)] = static_cast<uint8_t>(uint32_t(lModel) >> (8 * i));
    for (int i = 0; i < 6 && 60 + size_t(i) < nLength; ++i)
        p[60 + size_t(i)] = mac[i];
    return p;
}
