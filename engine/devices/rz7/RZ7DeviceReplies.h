#pragma once
// The RZ7 device's handler of device-level messages (channel -1): acknowledgements, device
// information, GPIO configuration, network channel names, the status and calibration records, the
// crossover notice, the preset chain of a device going online and the progress of a send.
//
// Every message comes from the unit: its length is checked against its layout before a field is
// read, indexes outside their tables refuse it, and it is checked whole before anything of it is
// applied. An acknowledgement (a bare 2222) in the place of a reply that carries data names nothing
// and is refused. The handler never calls the panel: it posts interface messages.
//
// Comms thread, under the device's comms mutex (the link's read handler).

#include <cstdint>
#include <functional>
#include <string>

class CCore;
class CRZ7Device;
class CRZ7DeviceSync;
class IDevicePanel;

// Device-level replies handled here.
inline constexpr int32_t RZ7_METHOD_STATUS_RECORD = 128;
inline constexpr int32_t RZ7_METHOD_SET_CAL_INFO = 129;
inline constexpr int32_t RZ7_METHOD_NEW_XOVER = 132;
inline constexpr int32_t RZ7_METHOD_LOCK_CODE = 131;
inline constexpr int32_t RZ7_METHOD_FACTORY_RESET = 194;
inline constexpr int32_t RZ7_METHOD_FIRMWARE_IMAGES = 237;
inline constexpr int32_t RZ7_METHOD_ERASE_IMAGE_1 = 238;
inline constexpr int32_t RZ7_METHOD_ERASE_IMAGE_2 = 239;
inline constexpr int32_t RZ7_METHOD_RESYNC = 1009;
inline constexpr uint32_t RZ7_STATUS_RECORD_SIZE = 76;
inline constexpr uint32_t RZ7_NETWORK_NAME_SIZE = 64;
// Views of the panel the replies look at.
inline constexpr int32_t RZ7_VIEW_NETWORK_IN = 5;
inline constexpr int32_t RZ7_VIEW_NETWORK_OUT = 39;
inline constexpr int32_t RZ7_VIEW_DEQ = 3;
inline constexpr int32_t RZ7_VIEW_SYSTEM = 7;
// Status report (111): 48 meter words, then the message error count and the fire-alarm mute.
inline constexpr uint32_t RZ7_STATUS_METER_WORDS = 48;

// A status word in hundredths of dB (2000 x log10(x / scale), truncated). Without a logarithm (x of
// 0, or a negative signed word) the level is the lowest there is; input levels are 0.76 dB up and
// output levels 0.76 dB down, the lowest level of an input too.
int32_t lRZ7InputLevel(uint32_t ulWord);
int32_t lRZ7OutputLevel(uint32_t ulWord);
int32_t lRZ7SignedMeter(uint32_t ulWord, double dScale);

class CRZ7DeviceReplies
{
public:
    CRZ7DeviceReplies(CRZ7Device& cDevice, CRZ7DeviceSync& cSync);

    void vHandleDeviceMessage(int32_t lMethod, uint32_t ulLength, const uint8_t* p);

    // Tells peer programs what to read again after this program changed the unit's settings
    // (0 all settings, 2 the wall-remote file).
    void vNotifyPeerResync(int32_t lWhat) const;

private:
    void vHandleAck(int32_t lMethod);
    // A section of the current settings (140), decoded whole and applied as the unit's own values.
    void vHandleCurrentSection(uint32_t ulLength, const uint8_t* p);
    void vHandleReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p);
    void vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p);
    void vHandleGPIO(uint32_t ulLength, const uint8_t* p);
    void vHandleNetworkNames(int32_t lMethod, uint32_t ulLength, const uint8_t* p);
    void vRequestNewCrossover();
    void vHandleStatus(uint32_t ulLength, const uint8_t* p);
    void vHandleLockCode(uint32_t ulLength, const uint8_t* p);

    void vRefuse(int32_t lMethod, const char* pszWhy, uint32_t ulLength) const;
    int32_t nPanelView() const; // -1 without a panel
    void vPost(uint32_t ulMessage, uintptr_t ulData1 = 0, uintptr_t ulData2 = 0) const;
    CCore* pcCore() const;

    CRZ7Device& m_cDevice;
    CRZ7DeviceSync& m_cSync;
};
