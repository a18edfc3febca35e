/*
 * Resets one group slot and converts its name between std::string and a fixed, zero-padded
 * character array.
 */
#include "devices/rz8/RZ8SystemGroupSlot.h"

#include <algorithm>

void CRZ8SystemGroupSlot::vInit()
{
    chName.fill('\0');
    cGuid = CGUID(1);
    lPosX = 0;
    lPosY = 0;
    cGain.vSetDefaults();
    cGain.vSetLayout(GAIN_LAYOUT_2);
    cDelay.vSetDefaults();
    sMember.fill(CRZ8GroupMember{});
    ulMessageCounter = 0;
}

std::string CRZ8SystemGroupSlot::strGetName() const
{
    return std::string(chName.begin(), std::find(chName.begin(), chName.end(), '\0'));
}

void CRZ8SystemGroupSlot::vSetName(const std::string& strName)
{
    chName.fill('\0');
    // Copies at most 63 bytes, so the fill above still leaves a terminating zero.
    std::copy_n(strName.begin(), std::min(strName.size(), chName.size() - 1), chName.begin());
}
