#pragma once
// One frame of the device protocol as the emulated device sees it, with the emulator's own byte
// helpers. Frame: int32 channel, int32 object, int32 method, uint32 payload length, payload; all
// little-endian. Written independently of the engine's link code so that both cannot share a misreading.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t EMU_HEADER_SIZE = 16;
inline constexpr uint32_t EMU_MAX_PAYLOAD = 4096;
inline constexpr int32_t EMU_ACK_VALUE = 2222;

// Method ids the generic device knows.
enum EEmuMethod : int32_t
{
    EMU_START_FIRMWARE_LOAD = 100,
    EMU_SEND_FIRMWARE_BLOCK = 101,
    EMU_END_FIRMWARE_LOAD = 102,
    EMU_DEVICE_INFO = 104,
    EMU_STATUS = 111,
    EMU_IDENTIFY = 112,
    EMU_GLOBAL_MUTE = 123,
    EMU_RESET_TO_DHCP = 193,
    EMU_RESET_TO_DHCP_ACK = 195,
    EMU_KEEP_ALIVE = 1066,
    EMU_BARE_ACK = 2222,
};

// Little-endian helpers. Readers take the buffer size and return false instead of reading past it.
void vAppendInt32(std::vector<uint8_t>& v, int32_t value);
void vAppendUInt32(std::vector<uint8_t>& v, uint32_t value);
void vPutUInt32At(std::vector<uint8_t>& v, size_t offset, uint32_t value); // grows v when needed
bool bGetUInt32At(const uint8_t* p, size_t size, size_t offset, uint32_t& value);
bool bGetInt32At(const uint8_t* p, size_t size, size_t offset, int32_t& value);

class CEmulatorFrame
{
public:
    CEmulatorFrame() = default;
    CEmulatorFrame(int32_t lChannel, int32_t lObject, int32_t lMethod, std::vector<uint8_t> vecPayload = {});

    // Same channel, object and method with the 4-byte payload 2222.
    static CEmulatorFrame cMakeAck(const CEmulatorFrame& request);
    // Same channel, object and method with the one int32 as payload (a return code).
    static CEmulatorFrame cMakeReply(const CEmulatorFrame& request, int32_t lValue);

    std::vector<uint8_t> vecEncode() const;
    void vAppendTo(std::vector<uint8_t>& datagram) const;

    // Splits a datagram into frames laid back to back. Stops at a length word above 4096 or a frame
    // that does not fit in the rest; such a rest (and a trailing piece shorter than a header) is
    // reported in strError and left out. Returns false when anything was left out.
    static bool bParseDatagram(const uint8_t* p, size_t size, std::vector<CEmulatorFrame>& frames,
                               std::string& strError);

    // First int32 of the payload; false when the payload is shorter than 4 bytes.
    bool bGetFirstWord(int32_t& value) const;
    bool bIsPlainAck() const;
    std::string strDescribe() const; // "ch=-1 ob=0 me=104 len=4"

    int32_t m_lChannel = 0;
    int32_t m_lObject = 0;
    int32_t m_lMethod = 0;
    std::vector<uint8_t> m_vecPayload;
};
