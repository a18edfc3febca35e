#pragma once
// A device class standing in for a family that is not built yet (or not wanted in a test): it
// answers the family number it was made for, learns its MAC from a discovery reply (method 104,
// MAC at payload bytes 60-65) and records what the core asks of it. Objects are counted so that
// tests can see leaks and deletions.
//
// Going online only records the mode unless bRealLink is set: a device of a unit test must not
// open a socket towards an address that may exist on a real network.

#include "core/DSPDevice.h"
#include "core/DeviceTypeTable.h"
#include "support/ScopedDeviceFamily.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

class CTestFamilyDevice : public CDSPDevice
{
public:
    CTestFamilyDevice(CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName, uint32_t ulFamily)
        : CDSPDevice(pCore, lModel, lId, strName, nullptr), m_ulFamily(ulFamily)
    {
        ++s_nLive;
    }
    ~CTestFamilyDevice() override { --s_nLive; }

    // Pure operations.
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
        m_vecHandledMethods.push_back(ulMethod);
        if (ulMethod == 104 && p && ulLength >= 66)
            std::memcpy(m_ucMAC, p + 60, 6);
    }

    void vGoOnline(boost::asio::io_context& io, uint32_t ulMode) override
    {
        {
            std::lock_guard<std::mutex> lock(m_cRecordMutex);
            m_vecOnlineModes.push_back(ulMode);
        }
        if (m_bRealLink)
            CDSPDevice::vGoOnline(io, ulMode);
    }
    void vGoOffline() override
    {
        ++m_nOfflineCalls;
        CDSPDevice::vGoOffline();
    }
    void vSyncSettings(uint32_t ulMode) override
    {
        std::lock_guard<std::mutex> lock(m_cRecordMutex);
        m_vecSyncModes.push_back(ulMode);
    }

    // Answers a test can set.
    bool bIsLocked() override { return m_bLocked; }
    bool bAllRemoteTargetsResolved() override { return m_bTargetsResolved; }
    bool bSupportsRemoteFile() override { return m_bSupportsRemoteFile; }
    bool bRZ8Capability35() override { return m_bCapability35; }
    bool bHasRemoteFile() override { return m_pcRemoteFile != nullptr; }
    CRemoteFile* pcGetRemoteFile() override { return m_pcRemoteFile; }
    void vStoreRemoteFile(const CRemoteFile& cFile, CRemoteFileLoadSaveInfo&) override
    {
        ++m_nRemoteFileStores;
        m_pcLastStoredFile = &cFile;
    }
    void vDeleteRemoteFile() override { ++m_nRemoteFileDeletes; }
    void vSendControlPanelGains(uint32_t ulLength, const uint8_t* pchTable) override
    {
        m_vecGainTables.emplace_back(pchTable, pchTable + ulLength);
    }
    CBaseControlPanel* pcGetControlPanel() override { return m_pcPanel; }
    bool bIsFirmwareUpdateAvailable() override { return m_bFirmwareUpdate; }
    void vResolveTargetsOfDevice(int32_t lDeviceId, const uint8_t* ucMAC) override
    {
        m_vecResolvedTargets.push_back({lDeviceId, std::vector<uint8_t>(ucMAC, ucMAC + 6)});
    }
    bool bReplaceDeviceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override
    {
        m_vecReplacedMACs.push_back(
            {std::vector<uint8_t>(ucOld, ucOld + 6), std::vector<uint8_t>(ucNew, ucNew + 6)});
        return m_bNamesOtherMACs;
    }

    std::vector<uint32_t> vecOnlineModes()
    {
        std::lock_guard<std::mutex> lock(m_cRecordMutex);
        return m_vecOnlineModes;
    }
    std::vector<uint32_t> vecSyncModes()
    {
        std::lock_guard<std::mutex> lock(m_cRecordMutex);
        return m_vecSyncModes;
    }
    std::vector<int32_t> vecHandledMethods()
    {
        std::lock_guard<std::mutex> lock(m_cRecordMutex);
        return m_vecHandledMethods;
    }

    // A creator for the registry that makes these for the family.
    static DeviceCreator fnCreator(uint32_t ulFamily)
    {
        return [ulFamily](CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName) -> CDevice*
        { return new CTestFamilyDevice(pCore, lModel, lId, strName, ulFamily); };
    }

    static inline std::atomic<int> s_nLive{0};

    uint32_t m_ulFamily;
    bool m_bRealLink = false;
    bool m_bLocked = false;
    bool m_bTargetsResolved = true;
    bool m_bSupportsRemoteFile = false;
    bool m_bCapability35 = false;
    bool m_bFirmwareUpdate = false;
    bool m_bNamesOtherMACs = false; // what bReplaceDeviceMAC answers
    CRemoteFile* m_pcRemoteFile = nullptr;
    CBaseControlPanel* m_pcPanel = nullptr;
    int m_nRemoteFileStores = 0;
    int m_nRemoteFileDeletes = 0;
    const CRemoteFile* m_pcLastStoredFile = nullptr;
    std::vector<std::vector<uint8_t>> m_vecGainTables; // tables handed to vSendControlPanelGains
    std::atomic<int> m_nOfflineCalls{0};
    std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> m_vecReplacedMACs;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> m_vecResolvedTargets;

private:
    std::mutex m_cRecordMutex;
    std::vector<uint32_t> m_vecOnlineModes;
    std::vector<uint32_t> m_vecSyncModes;
    std::vector<int32_t> m_vecHandledMethods;
};

// Registers the test class for every family (the peer program too) for the life of the object.
class CTestFamilies
{
public:
    CTestFamilies()
    {
        for (uint32_t f = 0; f < DEVICE_FAMILY_COUNT; ++f)
            m_vecScopes.push_back(std::make_unique<CScopedDeviceFamily>(f, CTestFamilyDevice::fnCreator(f)));
    }

private:
    std::vector<std::unique_ptr<CScopedDeviceFamily>> m_vecScopes;
};
