#pragma once
// The state of one emulated device: who it is (model, name, MAC, address), what it reports (its
// device-information block), what it holds (settings image, firmware received) and what happened to it
// (identify flashes, address resets, keep-alives). The emulator owns it and guards it with its mutex;
// family handlers change it from the emulator's thread.

#include "FirmwareRefusal.h"
#include "ReplyFaults.h"
#include "SettingsImage.h"

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class EKeepAliveReply
{
    eAck,     // same channel, object and method with the payload 2222
    eBareAck, // method 2222, object 0, no payload
    eNone,    // not answered
};

class CEmulatedDevice
{
public:
    // MAC as six two-digit hexadecimal bytes separated by colons.
    std::string strMacText() const;
    // Name and MAC are also written into the information block.
    void vSetName(const std::string& strName);
    void vSetMac(const std::array<uint8_t, 6>& mac);
    void vSetFirmwareVersion(uint32_t ulVersion);
    // Stores the state and writes it into the block where the family keeps it.
    void vSetGlobalMute(bool bMute);
    // Fields of the information block: 0 past its end; a byte written past it grows the block.
    uint32_t ulGetInfoWord(size_t ulOffset) const;
    uint8_t ucGetInfoByte(size_t ulOffset) const;
    void vSetInfoByte(size_t ulOffset, uint8_t ucValue);
    // A line for the emulator's log; the emulator prints the pending lines after each frame.
    void vLog(const std::string& strLine);

    uint32_t m_ulIndex = 0;
    int32_t m_lModel = 0;
    uint32_t m_ulFamily = 0;
    std::string m_strName;
    std::array<uint8_t, 6> m_aucMAC{};
    uint32_t m_ulFirmwareVersion = 0;
    std::string m_strAddress;    // address the device socket is bound to
    uint16_t m_usDevicePort = 0; // port it is bound to (known once started)

    std::vector<uint8_t> m_vecInfo; // the family's information block, sent after the model word
    CSettingsImage m_cSettings;
    std::any m_aFamilyState; // whatever a family handler keeps per device

    EKeepAliveReply m_eKeepAliveReply = EKeepAliveReply::eAck;
    bool m_bGlobalMute = false;
    uint32_t m_ulMeterLevel = 0x00200000; // meter word the generic status reports (2^23 = full scale)

    // Firmware transfer: blocks must arrive in order from index 0.
    bool m_bFirmwareLoading = false;
    std::vector<uint8_t> m_vecFirmware;
    uint32_t m_ulFirmwareBlocks = 0;
    uint32_t m_ulFirmwareLoadsCompleted = 0;
    CFirmwareRefusal m_cFirmwareRefusal; // a block the unit refuses

    // Replies spoiled on request (the family handler applies them to what it answers).
    CReplyFaults m_cReplyFaults;

    // Counters.
    uint32_t m_ulIdentifyCount = 0;
    uint32_t m_ulDhcpResetCount = 0;
    uint32_t m_ulKeepAliveCount = 0;
    uint32_t m_ulDiscoveryAnswers = 0;
    uint32_t m_ulStatusSent = 0;

    // Where replies and status frames go: the last sender of a frame on the device port.
    bool m_bHasPeer = false;
    std::string m_strPeerAddress;
    uint16_t m_usPeerPort = 0;

    std::vector<std::string> m_vecPendingLog;
};
