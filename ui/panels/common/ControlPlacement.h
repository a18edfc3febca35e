#pragma once
// Placing controls in a family panel's layout: a rectangle handed over normalised (a right edge left
// of the left one, or a bottom above the top, exchanged first), and a control moved or centred at its
// own size. Every operation takes a null control (a control the model does not build): nothing is
// placed and its size is 0.

#include "ui/toolkit/BaseControl.h"

#include <cstdint>

class CControlPlacement
{
public:
    static int32_t nWidth(const CBaseControl* pc) { return pc ? pc->m_cRect.right - pc->m_cRect.left : 0; }
    static int32_t nHeight(const CBaseControl* pc) { return pc ? pc->m_cRect.bottom - pc->m_cRect.top : 0; }
    // The control's rectangle (an empty one for a null control).
    static const CXPRect& rcOf(const CBaseControl* pc)
    {
        static const CXPRect s_rcNone{};
        return pc ? pc->m_cRect : s_rcNone;
    }
    // The rectangle, normalised; nothing for a null control.
    static void vSet(CBaseControl* pc, int32_t l, int32_t t, int32_t r, int32_t b)
    {
        if (pc)
            pc->vSetRect(CBaseControl::cNormalised(CXPRect{l, t, r, b}));
    }
    // The same, answering the normalised rectangle (whether or not there is a control).
    static CXPRect cSetRect(CBaseControl* pc, int32_t l, int32_t t, int32_t r, int32_t b)
    {
        const CXPRect rc = CBaseControl::cNormalised(CXPRect{l, t, r, b});
        if (pc)
            pc->vSetRect(rc);
        return rc;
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
    // Keeps the control's width, half of it (rounded down) each side of x, so that an odd width comes
    // out a pixel narrower; from t to b.
    static void vCentreHalves(CBaseControl* pc, int32_t x, int32_t t, int32_t b)
    {
        if (pc)
            vSet(pc, x - nWidth(pc) / 2, t, x + nWidth(pc) / 2, b);
    }
    // The same at the control's own height, top t.
    static void vCentreHalves(CBaseControl* pc, int32_t x, int32_t t)
    {
        if (pc)
            vCentreHalves(pc, x, t, t + nHeight(pc));
    }
    // Keeps the control's width, right edge at x, from t to b.
    static void vRightAt(CBaseControl* pc, int32_t x, int32_t t, int32_t b)
    {
        if (pc)
            vSet(pc, x - nWidth(pc), t, x, b);
    }
    // Keeps the control's size, right edge at x, top t.
    static void vRightAt(CBaseControl* pc, int32_t x, int32_t t)
    {
        if (pc)
            vPlace(pc, x - nWidth(pc), t);
    }
};
