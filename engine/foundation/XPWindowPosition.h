#pragma once
// Placement of the main window, kept in the preferences.

#include "foundation/XPPoint.h"
#include "foundation/XPRect.h"

#include <cstdint>

class CXPArchive;

struct CXPWindowPosition
{
    CXPWindowPosition();

    // Archive form: int32 version 1, ulFlags, ulShowCmd, then the two points and the rectangle with
    // their own archive forms. A load of another version leaves the whole placement unread.
    void vSerialize(CXPArchive& ar);

    bool operator==(const CXPWindowPosition&) const = default;

    uint32_t ulFlags = 0;
    uint32_t ulShowCmd = 3;
    CXPPoint ptMaxPosition;
    CXPPoint ptMinPosition;
    CXPRect rcNormalPosition;
};
