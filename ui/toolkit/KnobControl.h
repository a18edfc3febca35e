#pragma once
// The rotary control of the device panels and the system group panel: an arc track with a coloured
// value arc, tick marks and optional labels. A vertical drag over a fixed 100-pixel line, centred by
// the press on the current value, turns it (one undo step per drag); a double click toggles the
// mute of the object the knob belongs to. A muted object's knob shows a full red arc and refuses
// drags.
//
// Angles are in degrees, 0 at the top and growing clockwise: the scale runs from -150 (lower left)
// over the top to +150 (lower right).
//
// Style bits: 0x1 no ticks and no labels; 0x2 labels; 0x4 not mute-aware.

#include "graphics/XPColour.h"
#include "ui/toolkit/BaseControl.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CXPImage;
class IGraphicsImage;

class CKnobControl : public CBaseControl
{
public:
    enum : uint32_t
    {
        STYLE_NO_SCALE = 0x1,
        STYLE_LABELS = 0x2,
        STYLE_NOT_MUTE_AWARE = 0x4,
    };
    // The length of the drag line, in pixels, whatever the knob's size.
    static constexpr int32_t DRAG_LENGTH = 100;

    // The pointer image is not owned and may be null. Note the order: minimum before maximum.
    CKnobControl(CBaseControlPanel* pPanel, const CXPRect& cRect, CXPImage* pPointerImage,
                 const ParamRef& cRef, uint32_t ulStyle, int32_t iMin, int32_t iMax);
    ~CKnobControl() override;

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    // The knob has no hover look: nothing to redraw, the hover flag stays as it is.
    CXPRect cOnMouseLeave() override;
    CXPRect cOnMouseEnter() override;
    // Knobs of objects with a mute follow every method of their object (a mute change recolours
    // them); others compare all six words.
    bool bIsParamRef(const CParamValue& cValue) override;

    // ---- Added operations
    // Forgets the arc pictures the knobs share (each knob keeps the ones it draws from).
    static void vForgetSharedArcs();
    // The angle of the current value; the end angle for a muted knob.
    float fGetValueAngle();

    // The object has a mute flag (method 1) that the knob follows, and it is set.
    bool bIsMuteAware() const;
    bool bIsMuted() const;
    // The angle of a value, not limited above m_iMax.
    float fGetAngleOf(float fValue) const;

    // ---- Members, in order (after those of CBaseControl)
    CXPColour m_cValueColour{0xFFAACCFF};
    CXPColour m_cScaleColour{0xFFFFFFFF};
    int32_t m_iStartAngle = -150;
    int32_t m_iEndAngle = 150;
    int32_t m_iMax;
    int32_t m_iMin;
    int32_t m_nScaleMarks = 10;
    int32_t m_nSubdivisions = 5;
    int32_t m_iArcWidth = 8;
    CXPImage* m_pPointerImage;
    int32_t m_iFaderTop = 0;
    int32_t m_iFaderBottom = 0;
    uint8_t m_bDragging = 0;
    uint8_t m_bUndoRecorded = 0;

private:
    // What an arc is drawn from: a picture painted for one key serves every draw until the key
    // changes (the knob's place is not in it: the picture moves with the knob).
    struct SArcKey
    {
        int32_t nWidth = 0, nHeight = 0;
        double dStartAngle = 0.0, dEndAngle = 0.0;
        double dLineWidth = 0.0;
        uint32_t ulColour = 0;
        bool operator==(const SArcKey&) const = default;
    };
    // An arc painted once into a transparent picture reaching nPad pixels beyond the knob on every
    // side; no picture where the platform makes none (the arc is then stroked in place).
    struct SArcPicture
    {
        SArcKey sKey;
        bool bPainted = false;
        int32_t nPad = 0;
        std::shared_ptr<IGraphicsImage> pcImage;
    };

    // The arc pictures the knobs share (see vDrawArc), at most MAX_SHARED_ARCS of them.
    struct SSharedArc;
    static std::vector<SSharedArc>& rSharedArcs();
    static constexpr size_t MAX_SHARED_ARCS = 256;

    // Objects whose method 1 is their mute.
    static bool bIsMuteObject(int32_t lObj);
    ParamRef cGetMuteRef() const;
    // The arc of the knob's circle from one knob angle to another, with round ends, from its
    // picture.
    void vDrawArc(IGraphicsContext& cContext, SArcPicture& sPicture, const SArcKey& sKey);
    void vStrokeArc(IGraphicsContext& cContext, const SArcKey& sKey) const;
    void vDrawScale(IGraphicsContext& cContext);

    // The dark track and the value arc over it: stroking their curves was most of a small knob's
    // draw, and a panel may show hundreds of knobs.
    SArcPicture m_sTrack;
    SArcPicture m_sValueArc;
};
