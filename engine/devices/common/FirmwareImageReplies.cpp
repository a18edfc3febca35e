/*
 * Turns a device's replies about its stored firmware images into messages for the user interface.
 * A reset or erase reply becomes one result text chosen by its return code. An image query reply
 * has its versions unpacked and logged, and on success they are posted with the device to open the
 * erase dialog.
 */
#include "devices/common/FirmwareImageReplies.h"

#include "core/CommsMessage.h"
#include "core/Device.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPString.h"

#include <cstdio>
#include <string>

namespace
{
// The texts are made only when there is an interface to take them (it frees them).
void vFirmwareImagesTell(CCore* pcCore, const std::string& strText)
{
    if (pcGetPlatformServices())
        PostUIMessage(pcCore, UIMSG_SHOW_OK_MESSAGE_BOX, reinterpret_cast<uintptr_t>(new CXPString(strText)),
                      0);
}
} // namespace

void CFirmwareImageReplies::vHandle(CDevice& cDevice, CCore* pcCore, const char* pszFamily, int32_t lMethod,
                                    uint32_t ulLength, const uint8_t* p, bool bAck)
{
    // A bare acknowledgement takes precedence over the payload, and a payload under 4 bytes gives
    // -1, so a truncated erase reply is told as a failure.
    const int32_t lCode = bAck ? DEVICE_ACK_VALUE : (p && ulLength >= 4 ? lGet32(p) : -1);
    char chText[160];
    switch (lMethod)
    {
    case FACTORY_RESET:
        if (lCode == 0)
            vFirmwareImagesTell(pcCore, "Device reset to factory firmware - please reboot device");
        else
        {
            std::snprintf(chText, sizeof chText, "Failed to erase boot images - Error code %dkB", lCode);
            vFirmwareImagesTell(pcCore, chText);
        }
        return;
    case ERASE_IMAGE_1:
        vFirmwareImagesTell(pcCore, lCode == 0 ? "Successfully Erased Upgrade Image 1."
                                               : "Failed To Erase Upgrade Image 1.");
        return;
    case ERASE_IMAGE_2:
        vFirmwareImagesTell(pcCore, lCode == 0 ? "Successfully Erased Upgrade Image 2."
                                               : "Failed To Erase Upgrade Image 2.");
        return;
    case GET_IMAGES:
        break;
    default:
        return;
    }
    // 237: the return code and the packed versions of the factory image and upgrade images 1 and 2.
    if (!p || ulLength < 16)
    {
        std::printf("%s message %d refused: too short (%u bytes)\n", pszFamily, lMethod, ulLength);
        return;
    }
    uint32_t aulVersion[3];
    // Reads the words at offsets 4, 8 and 12, the last ending at byte 16, which is why shorter
    // payloads are refused above.
    for (uint32_t k = 0; k < 3; ++k)
        aulVersion[k] = ulGet32(p + 4 + 4 * k);
    std::string strLog = "Handling Get Firmware Images: ";
    const char* apszLabel[3] = {"Factory", "Upgrade1", "Upgrade2"};
    for (uint32_t k = 0; k < 3; ++k)
    {
        const uint32_t v = aulVersion[k];
        // Splits the decimal digits from the right into 3, 2 and 2, with the rest in front:
        // 10203045 prints as 1.2.3.45.
        std::snprintf(chText, sizeof chText, "\n%s FW Version : %u.%u.%u.%u\n", apszLabel[k], v / 10000000,
                      v % 10000000 / 100000, v % 100000 / 1000, v % 1000);
        strLog += chText;
    }
    std::printf("%s", strLog.c_str());
    // Checked after the log, so the versions are printed even when the device reports an error.
    if (lCode != 0)
    {
        vFirmwareImagesTell(pcCore, "Unsuccessful Getting Firmware Images.");
        return;
    }
    // The versions go on still packed, as plain decimals separated by commas, for example
    // "10203045,0,0".
    std::snprintf(chText, sizeof chText, "%u,%u,%u", aulVersion[0], aulVersion[1], aulVersion[2]);
    if (pcGetPlatformServices())
        PostUIMessage(pcCore, UIMSG_ERASE_FIRMWARE_DIALOG, reinterpret_cast<uintptr_t>(&cDevice),
                      reinterpret_cast<uintptr_t>(new CXPString(chText)));
}
