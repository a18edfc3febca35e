#pragma once
// Placing controls in a family panel's layout: a rectangle handed over normalised (a right edge left
// of the left one, or a bottom above the top, exchanged first), and a control moved or centred at its
// own size.

#include "ui/toolkit/BaseControl.h"

#include <cstdint>

class CControlPlacement
{
public:
    static int32_t nWidth(const CBaseControl* pc) { return pc->m_cRect.right - pc->m_cRect.left; }
    static int32_t nHeight(const CBaseControl* pc) { return pc->m_cRect.bottom - pc->m_cRect.top; }
    // The rectangle, normalised; nothing for a null control.
    static void vSet(CBaseControl* pc, int32_t l, int32_t t, int32_t r, int32_t b)
    {
        if (pc)
            pc->vSetRect(CBaseControl::cNormalised(CXPRect{l, t, r, b}));
    }
    // Keeps the control's size; its top-left corner goes to (l, t).
    static void vPlace(CBaseControl* pc, int32_t l, int32_t t)
    {
        if (pc)
            vSet(pc, l, t, l + nWidth(pc), t + nHeight(pc));
    }
    // Keeps the control's size, centred on x, top t.
    static void vCentre(CBaseControl* pc, int32_t x, int32_t t)
    {
        if (pc)
            vPlace(pc, x - nWidth(pc) / 2, t);
    }
    // Width w centred on x, top t, the control's own height.
    static void vCentreWidth(CBaseControl* pc, int32_t x, int32_t w, int32_t t)
    {
        if (pc)
            vSet(pc, x - w / 2, t, x + w / 2, t + nHeight(pc));
    }
};
