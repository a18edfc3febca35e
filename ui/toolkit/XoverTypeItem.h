#pragma once
// One entry of a crossover filter-type button's pop-up list.

#include "foundation/XPRect.h"
#include "foundation/XPString.h"

#include <cstdint>

class CXoverTypeItem
{
public:
    int32_t m_iType = 0; // filter type code sent to the core
    CXPRect m_cRect{};   // in panel coordinates while the pop-up is open
    CXPString m_strName;
    CXPString m_strShortName;
};
