#pragma once
// The value text box: one parameter shown as text in the unit of its value kind (decibels, hertz,
// Q or bandwidth, delay as time or distance, times, addresses, codes, plain text). A double click
// (or Return on the focused box) opens an in-place editor whose text is parsed by the value kind
// and sent through the core. With style 0x1 and the preference "text boxes work as faders" a
// vertical drag moves the value like an invisible fader; the arrow keys and the wheel step it while
// the box has the panel's text focus. Boxes also serve as plain labels (style 0x4).
//
// This class is the one place where a value record becomes text (strFormatValue) and typed text
// becomes a value (vSetValueFromText).

#include "graphics/XPColour.h"
#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControl.h"

#include <array>
#include <cstdint>
#include <string>

class CXPImage;

class CTextControl : public CBaseControl
{
public:
    // Style bits.
    enum : uint32_t
    {
        STYLE_FADER = 0x1,            // may work as a fader when the preference allows it
        STYLE_NO_EDIT = 0x4,          // no in-place editing
        STYLE_DB_ONE_DECIMAL = 0x100, // "%.1f" of the decibels
        STYLE_DB_TWO_DIGITS = 0x200,  // "%.2d" of the whole decibels
        STYLE_DB_WHOLE = 0x400,       // "%.1d" of the whole decibels
        STYLE_DB_FORMATS = 0xF00,
        STYLE_UNIT = 0x1000, // " dB", "Hz" or "kHz" after the number
        STYLE_BORDER = 0x10000,
        STYLE_BACKGROUND = 0x20000,
        STYLE_ALIGN_LEFT = 0x40000,
        STYLE_ALIGN_RIGHT = 0x100000,
        STYLE_ALIGN_TOP = 0x200000,
        STYLE_ALIGN_BOTTOM = 0x800000,
        STYLE_WHOLE_DB = 0x1000000,   // typed and dragged decibels are rounded to whole decibels
        STYLE_K_DECIMAL = 0x2000000,  // "1k25" for 1.25 kHz
        STYLE_DB_OFFSET = 0x4000000,  // m_iDisplayOffset is added to a decibel display
        STYLE_DB_PERCENT = 0x8000000, // decibels as a percentage of the range
        STYLE_WRAP = 0x10000000,
        STYLE_VERTICAL = 0x20000000, // read from bottom to top
        STYLE_MULTI_LINE = 0x40000000,
    };

    // The frequency and Q grids of the arrow-key and wheel steps.
    static constexpr int FREQUENCY_GRID_SIZE = 299;
    static constexpr int Q_GRID_SIZE = 109;
    // Hertz x 100, 1/30 octave apart: F[169] is 1 kHz.
    static const std::array<uint32_t, FREQUENCY_GRID_SIZE>& aulFrequencyGrid();
    static const std::array<uint32_t, Q_GRID_SIZE>& aulQGrid();

    // The image is not owned and may be null. Note the order: minimum before maximum.
    CTextControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, int32_t iMin,
                 int32_t iMax, CXPImage* pImage, uint32_t ulStyle);
    ~CTextControl() override;

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    // Press, move and release drag the value (style 0x1); the wheel steps it while the box has the
    // text focus; a double click opens the editor.
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    // Up (38) and down (40) step the value, finely with Shift; other keys do nothing.
    CXPRect cOnKey(int32_t nKey, int32_t nSecond) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPRect cOnMouseLeave() override;
    // Mute-aware boxes on methods 0, 1 and 7 follow every method of their object.
    bool bIsParamRef(const CParamValue& cValue) override;
    void vBeginEdit() override;

    // ---- Added operations
    // The text of the current value (also the editor's first text).
    CXPString strFormatValue();
    // Commits typed text: parsed by the parameter's kind, limited to the range and sent.
    void vSetValueFromText(const CXPString& strText);
    // The kind the core reports for the parameter now.
    int32_t nGetValueKind();
    // Moves the panel's text focus on (back with Shift) and opens the next box's editor.
    void vTabToNext();
    // One step of the arrow keys and the wheel.
    void vStepValue(bool bUp, bool bFine);
    void vInitEditState();

    // The box's object has a mute flag (method 1) on a device channel; it is set.
    bool bIsMuteAware() const;
    bool bIsMuted() const;
    // Muted, or the core does not let the parameter be edited.
    bool bIsBlocked() const;
    // What vDraw writes: strFormatValue, or "Mute" for a muted box of an object other than 0.
    CXPString strGetDisplayText();

    // ---- Members, in order (after those of CBaseControl)
    EditDelegateHolder m_pEditDelegateHolder;
    CXPColour m_cTextColour{0xFFFFFFFF};
    CXPColour m_cBorderColour;
    CXPColour m_cBackgroundColour{0xFF000000};
    CXPTextStyle m_cTextStyle;
    CXPImage* m_pImage;
    int32_t m_iMax;
    int32_t m_iMin;
    int32_t m_iDisplayOffset = 0;
    int32_t m_iFaderTop = 0;
    int32_t m_iFaderBottom = 0;
    int32_t m_nEditFormat = 0; // 4 or 6: the editor takes only a 4- or 6-digit number
    uint8_t m_bDragging = 0;
    uint8_t m_bUndoRecorded = 0;
    CXPPoint m_cPressPoint{0, 0};
    uint8_t m_bEditing = 0;

private:
    // The text the open editor started with: committed unchanged, it sends nothing, since the
    // shown text is rounded and would otherwise move the value (a Tab through a row of boxes
    // would cut every delay and frequency to its shown digits).
    std::string m_strEditStartText;
    // The filter type of the band a Q box belongs to (method 4 of the same reference).
    uint32_t ulGetFilterType() const;
    // What typed text gives: a value to send, nothing, or an address that does not parse.
    enum class EParse
    {
        Send,
        Nothing,
        BadAddress,
    };
    EParse eParseText(const CParamValue& cCurrent, const std::string& strText, CParamValue& cOut);
    void vOnPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty);
    void vOnDrag(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty);
    // Posts the non-empty rectangles as redraws of the panel (work outside a mouse event).
    void vPostRedraws(std::vector<CXPRect>& vecDirty);
};
