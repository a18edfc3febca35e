#pragma once
// The vertical gain fader of the device panels and the system group panel: a thumb on a scaled
// track showing one level parameter (kind 1, dB x 100). Dragging the thumb sends every position
// through the core, with one undo step per drag taken at the first move that changes the value; a
// click beside the thumb steps the value by one decibel towards the click, without an undo step.
//
// Style bits: 0x1 no scale labels; 0x2 labels on the left, right-aligned (else on the right).

#include "graphics/XPColour.h"
#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControl.h"

#include <cstdint>

class CXPImage;

class CFaderControl : public CBaseControl
{
public:
    enum : uint32_t
    {
        STYLE_NO_LABELS = 0x1,
        STYLE_LABELS_LEFT = 0x2,
    };

    // The thumb image is not owned (the panel family shares it) and may be null.
    CFaderControl(CBaseControlPanel* pPanel, const CXPRect& cRect, CXPImage* pThumbImage,
                  const ParamRef& cRef, uint32_t ulStyle, int32_t iMax, int32_t iMin);
    ~CFaderControl() override;

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    // The control rectangle and 3 pixels right and below it, where the thumb's shadow falls.
    CXPRect cGetRect() override;
    CXPRect cOnMouseLeave() override;

    // ---- Added operations
    // The thumb for the current value: on the bottom edge at m_iMin (and below it), on the top edge
    // at m_iMax (and above it: the thumb never leaves the control).
    CXPRect cGetThumbRect();

    // The thumb's height: 36 with an image, twice the control's width without.
    int32_t nGetThumbHeight() const;
    // The scale runs between the thumb centres at the two ends of the travel.
    int32_t nGetScaleTop() const;
    int32_t nGetScaleBottom() const;

    // ---- Members, in order (after those of CBaseControl)
    CXPColour m_cThumbColour{0xFF800000};
    CXPColour m_cHighlightColour{0xFFB0B0B0};
    CXPColour m_cScaleColour{0xFFFFFFFF};
    int32_t m_iMax;
    int32_t m_iMin;
    uint8_t m_bDragging = 0;
    uint8_t m_bUndoRecorded = 0;
    uint8_t m_bShowScale = 1;
    uint8_t m_bShowTrack = 1;
    int32_t m_nScaleMarks = 10;
    int32_t m_nSubdivisions = 5;
    CXPColour m_cTextColour{0xFF000000};
    CXPTextStyle m_cTextStyle; // only its size is used: the scale labels' size
    CXPImage* m_pThumbImage;
    CXPPoint m_cGrabOffset{0, 0};

private:
    void vDrawScale(IGraphicsContext& cContext);
    void vDrawThumb(IGraphicsContext& cContext, const CXPRect& rThumb);
    // A level value with the fader's reference.
    void vSend(int32_t lValue, std::vector<CXPRect>& vecDirty);
};
