#pragma once
// One entry of a crossover filter-type button's pop-up list.

#include "foundation/XPString.h"
#include "ui/toolkit/TypePopupList.h"

// The filter type code sent to the core and the rectangle in the open pop-up (m_iType, m_cRect)
// come from the pop-up entry.
class CXoverTypeItem : public CTypePopupList::CEntry
{
public:
    CXPString m_strName;
    CXPString m_strShortName;
};
