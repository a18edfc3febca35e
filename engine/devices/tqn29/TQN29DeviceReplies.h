#pragma once
// The TQN29 device's handler of device-level messages (channel -1): acknowledgements, device
// information, status and meters, presets (through TQN29DevicePresets), the preset chain of a device
// going online, the current settings section by section, the progress of a send, the production
// record, switch bits, lock code, the crossover notice, contact inputs and network input names.
//
// Every message comes from the unit: its length is checked against its layout before a field is
// read, indexes outside their tables refuse it, and it is checked whole before anything of it is
// applied. An acknowledgement (a bare 2222) in the place of a reply that carries data names nothing
// and is refused. The handler never calls the panel: it posts interface messages.
//
// Comms thread, under the device's comms mutex (the link's read handler).

#include "core/ParamValue.h"

#include <cstdint>
#include <string>
#include <vector>

class CCore;
class CTQN29Device;
class CTQN29DeviceSync;

// Device-level replies handled here.
inline constexpr int32_t TQN29_METHOD_PRODUCTION_INFO = 128;
inline constexpr int32_t TQN29_METHOD_SET_CAL_INFO = 129;
inline constexpr int32_t TQN29_METHOD_AES_SETUP = 130;
inline constexpr int32_t TQN29_METHOD_LOCK_CODE = 131;
inline constexpr int32_t TQN29_METHOD_NEW_XOVER = 132;
inline constexpr uint32_t TQN29_PRODUCTION_INFO_SIZE = 76;
inline constexpr uint32_t TQN29_NETWORK_NAME_SIZE = 64;
inline constexpr uint32_t TQN29_NAMES_PER_PAGE = 8;
// Device item: the function of a contact input (EX1 its index).
inline constexpr int32_t TQN29_ITEM_GPIO_FUNCTION = 34;
// Views of the panel the replies look at.
inline constexpr int32_t TQN29_VIEW_OUTPUTS_1_8 = 0;
inline constexpr int32_t TQN29_VIEW_OUTPUTS_9_16 = 1;
inline constexpr int32_t TQN29_VIEW_MATRIX = 3;
inline constexpr int32_t TQN29_VIEW_PRESETS = 4;
inline constexpr int32_t TQN29_VIEW_SYSTEM = 5;
// Status report (111): 32 meter words, then the status word and the fire-alarm mute.
inline constexpr uint32_t TQN29_STATUS_METER_WORDS = 32;

// Meter words in hundredths of dB: a gain reduction against 2^24; an output level against 2^23 and
// 0.76 dB down (0xFFFFFFFF reads as 0). A word of 0 is silence, the lowest level there is.
int32_t lTQN29GainReduction(uint32_t ulWord);
int32_t lTQN29OutputLevel(uint32_t ulWord);

class CTQN29DeviceReplies
{
public:
    CTQN29DeviceReplies(CTQN29Device& cDevice, CTQN29DeviceSync& cSync);

    void vHandleDeviceMessage(int32_t lMethod, uint32_t ulLength, const uint8_t* p);

    // The values a current-settings section (140) reports, in the order the unit's settings are
    // applied, read from an image holding the section: per output its delay lock and delay; the input
    // gains; the matrix gains and mutes; per output its bands, filters, offset gain, gain and limiter.
    // Empty for a section outside 0-9.
    static std::vector<CParamValue> vecSectionValues(int32_t lDeviceId, const class CTQN29ProcObjSet& cSet,
                                                     int32_t lSection);
    // The lines a current-settings section prints, one per object it carries, from an image holding
    // it; empty for a section outside 0-9.
    static std::string strSectionLines(const class CTQN29ProcObjSet& cSet, int32_t lSection);

private:
    void vHandleAck(int32_t lMethod);
    void vHandleReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p);
    void vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p);
    void vHandleStatus(uint32_t ulLength, const uint8_t* p);
    void vHandleMemoryRecord(uint32_t ulLength, const uint8_t* p);
    void vHandleCurrentSection(uint32_t ulLength, const uint8_t* p);
    void vHandleSwitchWord(int32_t lMethod, uint32_t ulLength, const uint8_t* p);
    void vRequestNewCrossover();
    void vHandleGPIO(uint32_t ulLength, const uint8_t* p);
    void vHandleNetworkNames(uint32_t ulLength, const uint8_t* p);
    // 135: a wall remote's page change, for the entries naming this unit.
    void vHandlePageChange(uint32_t ulLength, const uint8_t* p);

    void vRefuse(int32_t lMethod, const char* pszWhy, uint32_t ulLength) const;
    int32_t nPanelView() const; // -1 without a panel
    CCore* pcCore() const;

    CTQN29Device& m_cDevice;
    CTQN29DeviceSync& m_cSync;
};
