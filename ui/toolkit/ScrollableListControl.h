#pragma once
// Abstract base of the list controls: a one-column list of text rows, 14 pixels high each (times the
// panel's drawing scale), with a selected row, on a background with a border and a vertical scroll
// bar that is shown only when the rows do not fit. The base keeps the scroll offset and handles the
// bar (arrows, page areas, thumb drag, wheel); subclasses count, name and hit the rows and call
// vOnMouse of the base first.
//
// Lists that rename a row in place keep EditDelegateHolder m_pEditDelegateHolder, m_bPressed,
// m_nRenameIndex and m_bEditing as their first own members; vCommitRenameValue is their commit.
//
// Main thread only.

#include "graphics/XPColour.h"
#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControl.h"

#include <QPointer>

#include <functional>
#include <string>

class CInPlaceTextField;

class CScrollableListControl : public CBaseControl
{
public:
    CScrollableListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                           uint32_t ulStyle);
    ~CScrollableListControl() override;

    // Background, border, rows and, when they do not fit, the scroll bar.
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    // The scroll bar's part of the mouse handling; the list takes the capture on a press.
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;

    // ---- Operations added here, in slot order
    virtual void vDrawScrollBar(IGraphicsContext& cContext, const CXPRect& rDirty);
    virtual void vDrawRow(IGraphicsContext& cContext, uint32_t ulRow);
    virtual void vSetSelectionColour(uint32_t ulColour);
    virtual uint32_t ulGetRowCount();
    virtual std::string strGetRowText(uint32_t ulRow);
    // Keeps the offset inside the content and the selection inside the rows.
    virtual void vClampScroll();
    virtual bool bNeedsScrollBar();
    virtual CXPRect cGetRowRect(uint32_t ulRow);
    virtual CXPRect cGetScrollUpRect();
    virtual CXPRect cGetScrollDownRect();
    virtual CXPRect cGetScrollBarRect();
    virtual CXPRect cGetThumbRect();
    virtual CXPRect cGetPageDownRect();
    virtual CXPRect cGetPageUpRect();
    virtual uint32_t ulGetContentHeight();

    // ---- Non-virtual operations
    // Selects row n, or row 0 when n is not a row.
    void vSetSelectedRow(uint32_t ulRow);
    // Row n's rectangle in panel coordinates, moved by the scroll offset; narrower by the bar when
    // it is shown. Consecutive rows share their boundary line.
    CXPRect cCalcRowRect(uint32_t ulRow);
    // The panel's drawing scale.
    float fScale() const;
    // Rows are drawn in the text colour; the page list draws some in another.
    void vDrawRowText(IGraphicsContext& cContext, const CXPRect& rRow, const std::string& strText,
                      CXPColour cColour);
    // The selection fill of a row rectangle.
    void vFillSelection(IGraphicsContext& cContext, const CXPRect& rRow);
    // The first row whose rectangle contains the point, or -1.
    int32_t nGetFirstRowAt(const CXPPoint& cPoint);
    // One line of a tree list: the selection fill when the line is selected, the text indented by
    // (depth + 1) steps of 8 x scale and, for an item that can open, a white triangle before the text,
    // pointing down while the item is open and right while it is closed.
    void vDrawTreeLine(IGraphicsContext& cContext, uint32_t ulLine, int32_t nDepth, bool bBranch,
                       bool bExpanded, const std::string& strText);

    // The commit of the renameable lists: the kind-6 value with the name, through the core with a
    // dirty list of the list's own, whose rectangles (and the list's) are posted as redraws (1013),
    // since a commit runs outside any event. A null reference sends nothing and redraws the list.
    void vCommitRenameValue(const ParamRef* pRef, const CXPString& strText);
    // A commit from outside any event: the value through the core with a dirty list of the list's
    // own, then, with bPostRedraws, its rectangles and the list's posted as redraws (1013). An empty
    // value sends nothing.
    void vCommitValue(const CParamValue& cValue, bool bPostRedraws = true);
    // Opens the rename field over rRow grown by 1 pixel, filled with the text (made valid UTF-8), with
    // the delegate the holder keeps (the list's own, just made) as the field's delegate.
    void vOpenRenameField(const EditDelegateHolder& pHolder, const CXPRect& rRow, const std::string& strText);
    // A rename begun while this list's last field is still there: that field is ended as Return
    // would end it (its name on its way to the owner for the row it was opened over; in a side panel
    // a click elsewhere leaves a field open), then fnOpen runs from the main queue after that commit,
    // so that the new field is filled with the name the commit gave. A rename action handled before
    // the commit of a field that a click has just ended (a quick click on a Rename button) would
    // otherwise show the old name, and committing it would undo the rename. False when no field is
    // there: the caller opens its field at once.
    bool bOpenAfterRenameField(std::function<void()> fnOpen);

    // The renameable lists' editor state: no delegate, not editing.
    static void vInitRenameEditor(EditDelegateHolder& pHolder, uint8_t& bEditing);

    // ---- Members, in order
    CXPColour m_cTextColour{0xFF000000};
    CXPColour m_cBorderColour{0xFF000000};
    CXPColour m_cBackgroundColour{0xFF000000};
    CXPColour m_cSelectionColour{0xFF000000};
    CXPTextStyle m_cTextStyle;
    int32_t m_nSelectedRow = 0;
    int32_t m_nScrollOffset = 0;
    uint8_t m_bDragging = 0;
    int32_t m_nDragStartScroll = 0;
    CXPPoint m_cDragStart;
    // Room below the last row, counted in the content height: scrolled to the end, the last row stands
    // this far above the list's bottom edge. A list over a long tree may take more.
    int32_t m_nContentMargin = 5;

    static constexpr int32_t ROW_HEIGHT = 14;
    static constexpr int32_t BAR_WIDTH = 15;

protected:
    // The colours and text style every list of the toolkit starts with: white text and border,
    // black background, the selection's plum, "Oxygen" 11 points.
    void vSetListColours();
    // The press and release of the plain lists, after the base's: a press inside the visible list
    // with no thumb drag sets bPressed and selects every row under the point (the lower of two on a
    // shared line); the list keeps the capture until the release.
    // With bOutsideBar a point in the scroll bar's column selects no row, shown or not.
    void vSelectOnPress(int32_t nType, const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty,
                        uint8_t& bPressed, bool bOutsideBar = false);
    // The mouse of the state lists, after the base's: a press selects the row under it through the
    // list's reference (kind 5, the row; extra data 0), a double click on a row hands it to fnRename.
    void vStateListMouse(int32_t nType, const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty,
                         uint8_t& bPressed, const std::function<void(int32_t)>& fnRename);
    // The release of a pressed list: clears bPressed, repaints and gives the capture back.
    void vReleasePress(std::vector<CXPRect>& vecDirty, uint8_t& bPressed);
    // The list rectangle when it is visible and the value has a kind.
    CXPRect cListChanged(const CParamValue& cValue);
    // An offset limited to 0 .. content - height.
    int32_t nLimitOffset(int64_t llOffset);

private:
    QPointer<CInPlaceTextField> m_pcRenameField;
};
