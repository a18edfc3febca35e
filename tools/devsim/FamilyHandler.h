#pragma once
// What an emulated device does with the frames it receives. This base class is the generic device
// every family shares: discovery and device information, keep-alive, identify, global mute, reset to
// DHCP, firmware transfer (with a block refused on request, CFirmwareRefusal), and parameter frames
// stored in the settings image and acknowledged; and the reply faults a unit is told to make
// (CReplyFaults), which a family applies to its own replies with vSpoilReplies.
// A family derives from it, overrides what its devices do differently and calls the base for the rest.
//
// One handler object serves every device of an emulator and is called from the emulator's thread with
// the emulator's lock held: keep per-device state in the device (CEmulatedDevice::m_aFamilyState or the
// settings image), never in the handler, and never call back into the emulator.

#include "ReplyFaults.h"

#include <cstdint>
#include <vector>

class CEmulatedDevice;
class CEmulatorFrame;

class CFamilyHandler
{
public:
    virtual ~CFamilyHandler() = default;

    // A new device: the information block with the family's defaults, name, MAC and firmware version.
    virtual void vInitDevice(CEmulatedDevice& d);

    // Payload of the reply to method 104: int32 model, int32 0, the information block.
    virtual std::vector<uint8_t> vecBuildDeviceInfoReply(const CEmulatedDevice& d);

    // Payload of one status report (method 111); ulTick counts the reports of this device.
    virtual std::vector<uint8_t> vecBuildStatus(CEmulatedDevice& d, uint32_t ulTick);

    // A frame that arrived on the discovery port: a discovery request (method 104 with the one word 0)
    // or an address reset (193) naming this device's MAC. Replies go to the sender from the device port.
    virtual void vHandleDiscoveryFrame(CEmulatedDevice& d, const CEmulatorFrame& f,
                                       std::vector<CEmulatorFrame>& replies);

    // A frame that arrived on the device port; replies go back to its sender.
    virtual void vHandleFrame(CEmulatedDevice& d, const CEmulatorFrame& f,
                              std::vector<CEmulatorFrame>& replies);

    // Every device this handler sets up from now on starts with these reply faults.
    void vSetInitialReplyFaults(const CReplyFaults& cFaults) { m_cInitialReplyFaults = cFaults; }

protected:
    // Pieces of the generic behaviour a family may reuse.
    void vHandleKeepAlive(CEmulatedDevice& d, const CEmulatorFrame& f, std::vector<CEmulatorFrame>& replies);
    void vHandleResetToDhcp(CEmulatedDevice& d, const CEmulatorFrame& f,
                            std::vector<CEmulatorFrame>& replies);
    void vHandleFirmware(CEmulatedDevice& d, const CEmulatorFrame& f, std::vector<CEmulatorFrame>& replies);

    // The device's reply faults applied to the replies from nFirst on (CEmulatedDevice::m_cReplyFaults).
    void vSpoilReplies(CEmulatedDevice& d, std::vector<CEmulatorFrame>& replies, size_t nFirst) const;
    // The same for a status report's payload: it always goes on channel -1, so only payload faults.
    void vSpoilStatus(CEmulatedDevice& d, std::vector<uint8_t>& vecPayload) const;
    // The channels a unit of the family has: a fault of an unknown channel moves a reply past them.
    virtual int32_t lGetChannelCount(const CEmulatedDevice& d) const;
    // A fault whose kind depends on the family's reply layouts (size, version, range); the default
    // knows no layout.
    virtual CReplyFaults::ELayoutSpoil eSpoilReplyLayout(CReplyFaults::EKind eKind, CEmulatorFrame& f) const;

private:
    CReplyFaults m_cInitialReplyFaults;
};
