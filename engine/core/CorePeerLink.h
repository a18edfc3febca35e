#pragma once
// The core's side of the link with other copies of the program: what a datagram on a peer socket
// asks for (changes to apply, records and acknowledgements to send back), the record this program
// gives about itself, and the application of a peer's change to the core, a group or a device.
// Free functions on the core's public state, so that Core.h stays as it is; the read handlers of the
// peer sockets (CoreComms.cpp) call them under CCore::m_cMutex.

#include <cstddef>
#include <cstdint>
#include <vector>

class CCore;
class CDevice;

// Frames on a peer socket: longest payload walked.
inline constexpr uint32_t PEER_MAX_FRAME_PAYLOAD = 4096;
// Payload of an acknowledgement between peers.
inline constexpr int32_t PEER_ACK_VALUE = 2222;
// Methods that a peer only logs.
inline constexpr int32_t PEER_METHOD_SET_GLOBAL_MUTE = 123;
inline constexpr int32_t PEER_METHOD_QUIET = 1066;

// Seconds since the core went online, 0 while it is offline.
uint32_t ulGetOnlineSeconds(const CCore& core);

// The peer record answering a peer's information request (channel -1, object 0, method 104): model
// 999, this program's GUID, the user name, the RX and TX counters kept for the asking program (found
// by the 16-byte GUID of the request; 0 when it is no peer of ours), global mute and seconds online.
// Returns the whole frame.
std::vector<uint8_t> vecBuildPeerInfoReply(CCore& core, const uint8_t* pchAskingGUID);

// The peer whose GUID is the 16 bytes, or null.
CDevice* pcFindPeerByGUID(CCore& core, const uint8_t* pchGUID);

// Applies one peer change message (channel -5, method 0) with the target object (0 device, -2 core,
// -3 system group, -4 link group): counters checked, the target found locally, the value decoded and
// applied without being sent back to peers. Every offset is checked against the length.
void vHandlePeerMessage(CCore& core, int32_t lObject, const uint8_t* pchPayload, uint32_t ulLength);

// Walks one datagram of a peer socket and returns the frames to send back to its sender, in order.
// pchReader names the read handler in the lines printed ("vTarnReadHandler1").
std::vector<std::vector<uint8_t>> vecHandlePeerDatagram(CCore& core, const uint8_t* pchData, size_t nLength,
                                                        const char* pchReader);
