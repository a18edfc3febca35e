#pragma once
// The push and toggle button of every panel (view selectors, mutes, polarity, bypass, channel
// selectors, command buttons): a rounded rectangle in a colour, with an optional caption and
// optional off and on images. A click toggles the on/off parameter through the core with one undo
// step; a double click can run a second action or edit the caption in place. The EQ thumbnail and
// the filter-type buttons build on it (they replace vOnClick).

#include "graphics/XPColour.h"
#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControl.h"

#include <cstdint>

class CXPImage;

class CButtonControl : public CBaseControl
{
public:
    // Style bits.
    enum : uint32_t
    {
        STYLE_NEVER_ON = 0x01,      // always shows the off look (the value still toggles)
        STYLE_NO_UNDO = 0x02,       // a click records no undo step
        STYLE_INVERTED = 0x04,      // on look for the off value and off look for the on value
        STYLE_NO_HOVER = 0x08,      // no hover shade and no focus ring
        STYLE_OUTLINE_OFF = 0x10,   // without images: the off look is an outline
        STYLE_TINT_ON_IMAGE = 0x20, // the on image is tinted with the core's highlight colour
        STYLE_TOGGLE = 0x40,        // sets m_bToggle
        STYLE_FILL_BEHIND_IMAGE = 0x80,
        STYLE_INSET_LEFT = 0x100,
        STYLE_INSET_RIGHT = 0x200,
        STYLE_INSET_TOP = 0x400,
        STYLE_INSET_BOTTOM = 0x800,
        STYLE_IGNORE_CLICKS = 0x1000,
        STYLE_DOUBLE_CLICK = 0x2000, // a double click runs the second action (or edits the caption)
    };

    // The images are not owned (either may be null); the colour is 0xAARRGGBB.
    CButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, CXPImage* pOffImage,
                   CXPImage* pOnImage, uint32_t ulColour, uint32_t ulStyle);
    // With a second reference: the double-click action and the caption text; the caption editor's
    // delegate is made here and kept for the button's life.
    CButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, CXPImage* pOffImage,
                   CXPImage* pOnImage, uint32_t ulColour, uint32_t ulStyle, const ParamRef& cRef2);
    ~CButtonControl() override;

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    CXPRect cOnMouseLeave() override;
    // A button on object 1, method 1 refreshes on every change of object 1 in its channel that
    // carries the same ulExData2; every other button on its own reference only.
    bool bIsParamRef(const CParamValue& cValue) override;
    // Opens the caption editor over the button.
    void vBeginEdit() override;

    // ---- Added operations
    // The light veil over a hovered button that may be edited.
    virtual void vDrawHoverShade(IGraphicsContext& cContext);
    // The click: toggles the value of the reference (the second one when bSecond), with an undo
    // step unless STYLE_NO_UNDO; panel commands with an undo step of their panel's own.
    virtual void vOnClick(std::vector<CXPRect>& vecDirty, bool bSecond);

    // ---- Non-virtual operations
    void vInitEditor();
    void vCreateEditDelegate();
    // The caption editor's commit: the text becomes the value of the second reference, and the
    // caption is read back from the core (the name the device or core accepted).
    void vCommitCaption(const CXPString& strText);
    // The rectangle the images are drawn in: the control rectangle less the insets whose bits are set.
    CXPRect cGetImageRect() const;

    // ---- Members, in order (after those of CBaseControl)
    EditDelegateHolder m_pEditDelegateHolder;
    uint8_t m_bPressed = 0;
    uint8_t m_bToggle = 0;
    int32_t m_iRadius = 5;
    CXPColour m_cColour;
    CXPColour m_cTextColour{0xFFFFFFFF};
    CXPString m_strCaption;
    int32_t m_iFontSize = 10;
    int32_t m_iImageInsetLeft = 0;
    int32_t m_iImageInsetTop = 0;
    int32_t m_iImageInsetRight = 0;
    int32_t m_iImageInsetBottom = 0;
    CXPImage* m_pOffImage;
    CXPImage* m_pOnImage;
    ParamRef m_cParamRef2;
    uint8_t m_bCaptionEditable = 0;
    int32_t m_iValueType = 0;
    CXPTextStyle m_cTextStyle;
    uint8_t m_bEditing = 0;
};
