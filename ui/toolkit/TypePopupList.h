#pragma once
// The pop-up list of the type buttons (crossover type, EQ filter type, add band): press and
// release on the button open it above the button and the button captures the mouse; the entry
// under the pointer is tracked; a press on an entry chooses its type and closes the list, a press
// anywhere else closes it. The list also places itself above the button inside the panel and draws
// the speech bubble around itself and, for the EQ buttons, the row of type icons.
//
// The button keeps the open flag, the hovered index and the entries; the list works on them
// through the references it is given, and asks the button, through the hooks, for what differs:
// the list's rectangle and entry layout, the command a choice sends, and whether entries may be
// chosen at the moment.

#include "foundation/XPPoint.h"
#include "foundation/XPRect.h"
#include "graphics/XPColour.h"

#include <cstdint>
#include <functional>
#include <vector>

class CBaseControlPanel;
class CButtonControl;
class CFilterTypeItem;
class IGraphicsContext;

class CTypePopupList
{
public:
    // What every entry of a type list has; the buttons' entry records derive from it.
    class CEntry
    {
    public:
        int32_t m_iType = 0; // type code sent when the entry is chosen
        CXPRect m_cRect{};   // in panel coordinates while the list is open
    };

    struct CHooks
    {
        // The list's rectangle now (the button's cGetPopupRect).
        std::function<CXPRect()> fnPopupRect;
        // Opens or closes the list (the button's vTogglePopup, which lays out the entries on opening).
        std::function<void(std::vector<CXPRect>&)> fnToggle;
        // Sends a chosen type; the list is already closed. Empty for the usual way: one undo step
        // of the button's parameter, then the type through the core.
        std::function<void(int32_t iType, std::vector<CXPRect>&)> fnChoose;
        // Whether the entries may be hovered and chosen now; empty for always.
        std::function<bool()> fnEntriesOffered;
    };

    // bListAlone: while open, the list alone counts as the button's area and a hover change
    // repaints the list only (the add-band button). Otherwise the button and the list count
    // together, grown by a pixel, everywhere.
    CTypePopupList(CButtonControl& cButton, uint8_t& bOpen, int32_t& iHover, CHooks cHooks, bool bListAlone);
    CTypePopupList(const CTypePopupList&) = delete;
    CTypePopupList& operator=(const CTypePopupList&) = delete;

    // A button's entry records as the list sees them.
    template <class TItem> static std::vector<const CEntry*> vecEntries(const std::vector<TItem*>& vItems)
    {
        return std::vector<const CEntry*>(vItems.begin(), vItems.end());
    }

    // The button's mouse handling (it replaces the plain button's).
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty,
                  const std::vector<const CEntry*>& vEntries);
    // Closes an open list or opens a closed one; fnLayOut sets the entries' rectangles from the
    // list's rectangle on opening.
    void vToggle(std::vector<CXPRect>& vecDirty, const std::function<void(const CXPRect& rPopup)>& fnLayOut);
    void vClose();
    // The button moves: the list closes and the panel's captured control is cleared, whoever it is.
    // A layout that puts the button where it already is leaves an open list open (a panel lays
    // itself out again whenever it resets its page, which a unit's status can ask for every second).
    void vCloseForNewRect(const CXPRect& cNewRect);
    // The panel's captured control is cleared when it is this button.
    void vReleaseCapture();

    // The button's cGetRect and cOnLoseFocus.
    CXPRect cGetRect();
    CXPRect cOnLoseFocus();

    // The list's rectangle: iWidth wide, centred on the button, from iRise above the button's top
    // to the gap for the bubble's tip, moved right to start at 0, or left to end at the panel's
    // width, or at the width less iRightMargin when it would reach into that margin.
    CXPRect cPlace(int32_t iWidth, int32_t iRise, int32_t iRightMargin) const;
    // The panel's drawing scale (1 without a panel).
    float fScale() const;

    // The EQ buttons' list: a row of n icon cells 50 apart with a strip for the name under them.
    CXPRect cPlaceIconRow(size_t n) const;
    void vLayOutIconRow(const CXPRect& rPopup, const std::vector<CFilterTypeItem*>& vItems) const;

    // The speech bubble around the list: from the top centre of the button up to the list's
    // rectangle, rounded corners of radius 12.
    static void vDrawBubble(IGraphicsContext& cContext, const CXPRect& rButton, const CXPRect& rPopup,
                            float fScale);
    // The panel's accent colour, red, green and blue x 1.2 (saturating) unless bPlain.
    static CXPColour cGlowColour(CBaseControlPanel* pPanel, bool bPlain);
    // The open list's icons, the hovered one with a glow and its name under the row.
    void vDrawIconRow(IGraphicsContext& cContext, const CXPRect& rPopup,
                      const std::vector<CFilterTypeItem*>& vItems, const CXPColour& cGlow) const;

private:
    // The button united with the list while it is open.
    CXPRect cButtonAndList();
    // What an opening or closing repaints.
    CXPRect cToggleArea();
    bool bEntriesOffered() const;

    CButtonControl& m_cButton;
    uint8_t& m_bOpen;
    int32_t& m_iHover;
    CHooks m_cHooks;
    bool m_bListAlone;
};
