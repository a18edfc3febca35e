#pragma once
// Messages queued to the main thread name panels and devices by address, and an address can be
// taken by a new object once its first one has gone. Each message therefore carries the life token
// that was current when it was queued; a panel or device stamps its end with a later token, so a
// message queued before the end of whatever lived at its address is known to be stale and dropped,
// even when a new panel or device lives there now.

#include <cstdint>

class CLifeTokens
{
public:
    // The token for a message queued now (any thread).
    static uint64_t ullNow();
    // From the destructor of a panel or device (any thread): its address is stamped gone.
    static void vNoteGone(const void* pObject);
    // True when an object at this address (a message word) ended after ullToken was taken.
    static bool bGoneSince(uint64_t ullWord, uint64_t ullToken);
};
