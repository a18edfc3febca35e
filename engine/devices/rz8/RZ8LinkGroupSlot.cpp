/*
 * Resets a link slot and converts its name between a string and the fixed, zero-terminated array.
 */
#include "devices/rz8/RZ8LinkGroupSlot.h"

#include <algorithm>

void CRZ8LinkGroupSlot::vInit()
{
    *this = CRZ8LinkGroupSlot();
}

std::string CRZ8LinkGroupSlot::strGetName() const
{
    return std::string(chName.begin(), std::find(chName.begin(), chName.end(), '\0'));
}

void CRZ8LinkGroupSlot::vSetName(const std::string& strName)
{
    // Clearing first supplies the terminator and removes a longer old name; text past 63
    // characters is cut.
    chName.fill('\0');
    std::copy_n(strName.begin(), std::min(strName.size(), chName.size() - 1), chName.begin());
}
