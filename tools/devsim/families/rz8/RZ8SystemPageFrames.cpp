// The System page's settings of the emulated RZ8 unit: the screen record (219), the configuration
// flag word (220) and the GPIO words (142). The unit keeps them in its information block, so the
// next device information (104) reports what was set; the program shows what that report says.

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include <string>

namespace
{
constexpr uint32_t RZ8_GLOBAL_MUTE_BIT = 0x1;
constexpr size_t RZ8_SCREEN_RECORD_SIZE = 7;
constexpr size_t RZ8_GPIO_SIZE = 16;
} // namespace

bool CRZ8FamilyHandler::bHandleSystemPageFrame(CEmulatedDevice& d, CRZ8DeviceState& s,
                                               const CEmulatorFrame& f, std::vector<CEmulatorFrame>& replies)
{
    const std::vector<uint8_t>& p = f.m_vecPayload;
    // The payload as it came, at ulOffset of the block; acknowledged.
    const auto vKeep = [&](size_t ulOffset)
    {
        for (size_t i = 0; i < p.size(); ++i)
            d.vSetInfoByte(ulOffset + i, p[i]);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
    };
    switch (f.m_lMethod)
    {
    case METHOD_SCREEN:
    {
        // {uint32 number 0-300, daylight-saving enable 0 or 1, region, a byte the unit keeps as sent}.
        uint32_t ulNumber = 0;
        if (p.size() != RZ8_SCREEN_RECORD_SIZE || !bGetUInt32At(p.data(), p.size(), 0, ulNumber) ||
            ulNumber > SCREEN_NUMBER_MAX || p[4] > 1)
        {
            vRefuse(d, s, f, "a screen record {number 0-300, enable 0 or 1, region, byte} expected");
            return true;
        }
        vKeep(INFO_SCREEN);
        return true;
    }
    case METHOD_CONFIG_FLAGS:
    {
        // The word replaces the status flags except the global mute, which is the unit's own state and
        // changes only by the global mute message (123): a word the program built before its last mute
        // must not undo it.
        uint32_t ulWord = 0;
        if (p.size() != 4 || !bGetUInt32At(p.data(), p.size(), 0, ulWord))
        {
            vRefuse(d, s, f, "a configuration flag word of 4 bytes expected");
            return true;
        }
        const uint32_t ulMute = d.ulGetInfoWord(INFO_STATUS_FLAGS) & RZ8_GLOBAL_MUTE_BIT;
        vPutUInt32At(d.m_vecInfo, INFO_STATUS_FLAGS, (ulWord & ~RZ8_GLOBAL_MUTE_BIT) | ulMute);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    }
    case METHOD_GPIO:
        // The four GPIO words, one per input, as the block reports them.
        if (p.size() != RZ8_GPIO_SIZE)
        {
            vRefuse(d, s, f, "four GPIO words (16 bytes) expected");
            return true;
        }
        vKeep(INFO_GPIO);
        return true;
    default:
        return false;
    }
}
