#pragma once
// Base of the processor families, the wall remotes and the peer-program device. Adds no members and
// no virtual operations to CDevice: only helpers that every family uses.

#include "core/Device.h"

class CDSPDevice : public CDevice
{
public:
    CDSPDevice(CCore* pCore, int32_t ulModelId, int32_t ulDeviceId, const CXPString& strName,
               const uint8_t* ucMAC);
    ~CDSPDevice() override;

    // Queues method 123 (channel -1, object 0, int32 on, expects a reply).
    void vSendGlobalMute(bool bOn);
    // A name the user gave the device, kept as the unit keeps it: at most 49 bytes, cut before a
    // character that would not fit whole, so that the program shows what the unit reports.
    void vKeepDeviceName(const CXPString& strName);
    // Queues method 113 (channel -1, object 0, int32 50 and the device's name in 50 bytes: at most
    // 49 of its bytes, whole characters, zeros after; expects a reply within lWaitMs).
    void vSendDeviceNameMessage(int32_t lWaitMs);
    // Tells the core (request 121, with the MAC as text) that this device is sending its settings,
    // then (re)arms the wait; when the wait runs out unrenewed, request 122 (kind 4, value 1) closes
    // the network-receiving window.
    void vStartNetworkReceiving(uint32_t ulMilliseconds, int32_t lValue);
    // All expected sections arrived: request 122 (kind 5, value 1). Fewer: keep the window 4 s more.
    void vCheckNetworkReceivingDone();

    // Brand and model tests on m_ulModelId.
    bool bIsQVLDevice() const;
    bool bIsOKTDevice() const;
    bool bHasLetteredOutputs() const;
    bool bIsBraskNineDevice() const;
    bool bIsTarpoDevice() const;
    bool bIsWENDevice() const;
    bool bIsGrindleDevice() const;
    bool bIsLXMDevice() const;
    bool bIsVKHDevice() const;
    bool bIsPavoxDevice() const;
    bool bIsModel321() const;
    bool bIsLumenyDevice() const;
    bool bIsValumyDevice() const;
    bool bIsMirelaneDevice() const;
};
