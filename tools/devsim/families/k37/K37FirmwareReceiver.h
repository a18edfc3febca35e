#pragma once
// How an emulated K37 unit takes a firmware image, written from the family's message tables:
//
//   100 start:  payload {int32 image length, int32 7}; reply {int32 code}
//   101 block:  object = block index from 0, payload up to 512 bytes (every block but the last
//               exactly 512); reply {int32 code}
//   102 end:    reply {int32 code}; the program then sends 108 (reboot), which expects no reply
//
// Code 0 is success; a reply carries the channel, object and method of its request. The last block
// sent again (the program resends when its reply wait runs out) is answered again, not taken twice.
// The unit checks what it receives: a start that is not {length > 0, 7}, a block
// out of order, of the wrong size or past the announced length, and an end before every byte
// arrived are answered with an error code and leave the transfer where it was (an end, or a new
// start, is needed). A test may make the unit fail a chosen block with a chosen code, as a unit whose
// flash fails would (CEmulatedDevice::m_cFirmwareRefusal): the block is answered with that code each
// time it comes and the transfer stays where it was.

#include <cstdint>
#include <vector>

class CEmulatedDevice;
class CEmulatorFrame;

// Per-unit transfer state beyond the generic device's (CEmulatedDevice keeps the bytes and counters).
struct CK37FirmwareState
{
    uint32_t m_ulAnnouncedLength = 0;
    uint32_t m_ulErrorsSent = 0;
    uint32_t m_ulRepeatedBlocks = 0; // the last block sent again, answered without taking it twice
    uint32_t m_ulLastBlockSize = 0;
    std::vector<int32_t> m_vecBlockOrder; // block indexes as they arrived and were taken
};

class CK37FirmwareReceiver
{
public:
    // Return codes of the unit.
    static constexpr int32_t CODE_OK = 0;
    static constexpr int32_t CODE_NOT_STARTED = 1;
    static constexpr int32_t CODE_BAD_START = 2;
    static constexpr int32_t CODE_OUT_OF_ORDER = 3;
    static constexpr int32_t CODE_BAD_BLOCK = 4;
    static constexpr int32_t CODE_INCOMPLETE = 6;

    static constexpr uint32_t BLOCK_SIZE = 512;
    static constexpr int32_t TRANSFER_KIND = 7;

    // Methods 100, 101 and 102 on channel -1; false for any other frame (left to the caller).
    static bool bHandle(CEmulatedDevice& d, CK37FirmwareState& s, const CEmulatorFrame& f,
                        std::vector<CEmulatorFrame>& replies);
};
