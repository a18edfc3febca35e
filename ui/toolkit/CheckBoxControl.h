#pragma once
// A labelled square that toggles an on/off parameter through the core with one undo step. Only a
// press on the box toggles; the caption is a label.

#include "graphics/XPColour.h"
#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControl.h"

#include <cstdint>

class CCheckBoxControl : public CBaseControl
{
public:
    // Style bits.
    enum : uint32_t
    {
        STYLE_BOX_RIGHT = 0x01, // box on the right, caption on its left
        STYLE_NO_UNDO = 0x02,
        STYLE_OUTLINE = 0x10000,    // rounded outline round the control
        STYLE_BACKGROUND = 0x20000, // the control's background filled
        STYLE_CAPTION_LEFT = 0x40000,
        STYLE_CAPTION_RIGHT = 0x100000, // neither: centred
        STYLE_CAPTION_TOP = 0x200000,
        STYLE_CAPTION_BOTTOM = 0x800000, // neither: middle
        // The caption breaks at words onto the lines the control's height holds, and the tick box
        // stays one line high (15 units, scaled), in the control's middle: for a box narrower than
        // its caption.
        STYLE_CAPTION_WRAP = 0x10000000,
    };

    // Note the order: caption before reference, rectangle after it.
    CCheckBoxControl(CBaseControlPanel* pPanel, const CXPString& strCaption, const ParamRef& cRef,
                     const CXPRect& cRect, uint32_t ulStyle);
    ~CCheckBoxControl() override;

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPRect cOnMouseLeave() override;

    // The tick box: a square as high as the control at its left (right with STYLE_BOX_RIGHT) end;
    // with STYLE_CAPTION_WRAP no higher than one line.
    CXPRect cGetBoxRect() const;
    // The text flags of the caption by the style's alignment bits.
    uint32_t ulGetCaptionFlags() const;
    // A tick box as every check box and option list draws it: the square outlined in the ink, and
    // when ticked a check mark in it (a filled square reads as "on" or "off" only by comparison).
    static void vDrawTickBox(IGraphicsContext& cContext, const CXPRect& rBox, bool bTicked,
                             const CXPColour& cInk);

    // ---- Members, in order (after those of CBaseControl)
    CXPColour m_cColour{0xFFFFFFFF};
    CXPColour m_cOutlineColour{0xFFFFFFFF};
    CXPColour m_cBackgroundColour{0xFF000000};
    CXPTextStyle m_cTextStyle;
    CXPString m_strCaption;
};
