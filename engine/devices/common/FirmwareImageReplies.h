#pragma once
// The unit's firmware images, as every family with a factory image and two upgrade images answers
// for them: the factory reset (194), the image versions (237) that open the erase window, and the
// erase of upgrade image 1 or 2 (238, 239). Each reply is told to the user in an OK box; an
// acknowledgement in place of a reply is a failure (code 2222), as is a reply too short for its code.
//
// Comms thread: the boxes and the window are posted to the main thread.

#include <cstdint>

class CCore;
class CDevice;

class CFirmwareImageReplies
{
public:
    static constexpr int32_t FACTORY_RESET = 194;
    static constexpr int32_t GET_IMAGES = 237;
    static constexpr int32_t ERASE_IMAGE_1 = 238;
    static constexpr int32_t ERASE_IMAGE_2 = 239;

    static bool bIsImageMethod(int32_t lMethod)
    {
        return lMethod == FACTORY_RESET || (lMethod >= GET_IMAGES && lMethod <= ERASE_IMAGE_2);
    }
    // One of the methods above; pszFamily opens the refusal line of a short 237.
    static void vHandle(CDevice& cDevice, CCore* pcCore, const char* pszFamily, int32_t lMethod,
                        uint32_t ulLength, const uint8_t* p, bool bAck);
};
