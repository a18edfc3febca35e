#pragma once
// What the touch remote's two amplifier target lists share: rows of cells (address, MAC and the
// list's own columns) read through the core from the remote at every draw, the "not in use" labels
// of an amplifier addressed the other way, a press that selects a row's cell, a double click that
// opens a field over the cell, and the address and MAC commits. The lists keep copies of the pane's
// records only to count their rows.
//
// Main thread only.

#include "ui/toolkit/EditDelegate.h"
#include "ui/toolkit/ScrollableListControl.h"

class CKVXTargetListControl;

// The cell field's delegate: the typed text reaches the list's commit while the list lives.
class CKVXCellEditDelegate : public CEditDelegate
{
public:
    explicit CKVXCellEditDelegate(CKVXTargetListControl* pParent);
    ~CKVXCellEditDelegate() override;
};

class CKVXTargetListControl : public CScrollableListControl
{
public:
    enum : int32_t
    {
        COLUMN_ADDRESS = 0,
        COLUMN_MAC = 1,
    };

    // lTextRequest: the remote's cell-text request (row, column); lCommitRequest: its cell-commit
    // request (edit row, edit column); nChannelCount: the amplifier's channels.
    CKVXTargetListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                          int32_t nChannelCount, uint32_t ulStyle, int32_t lTextRequest,
                          int32_t lCommitRequest);
    ~CKVXTargetListControl() override;

    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    // The selection fill, the cells' texts, then the list's own extras.
    void vDrawRow(IGraphicsContext& cContext, uint32_t ulRow) override;

    // ---- Operations added here
    virtual int32_t nGetColumnCount() const = 0;
    virtual CXPRect cGetCellRect(uint32_t ulRow, int32_t nColumn) = 0;
    // After the cells (the gain list's channel boxes).
    virtual void vDrawRowExtras(IGraphicsContext& cContext, uint32_t ulRow);
    // A press inside the visible list: selects the row of the text cell under the point.
    virtual void vOnPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty);
    virtual void vCreateEditDelegate();
    // The field's commit of the edited cell.
    virtual void vCommitEdit(const CXPString& strText) = 0;

    // The cell's text as the remote gives it.
    std::string strGetCellText(uint32_t ulRow, int32_t nColumn);
    // Opens the field over (edit row, edit column) with the cell's text.
    void vBeginCellEdit();

    // A MAC shown is in use: it has the MAC's form, is not all zero and not all FF. An address shown
    // is in use: it has an address's form and is not 0.0.0.0. A MAC text may be committed: it has the
    // MAC's form (':', '.' or '-' between the fields).
    static bool bIsMACInUse(const std::string& strText);
    static bool bIsIPInUse(const std::string& strText);
    static bool bIsMACText(const std::string& strText);
    // Four decimal numbers 0-255 separated by ':', '.' or '-' (the remote shows addresses with colons):
    // the address, first number most significant. False with the reason otherwise.
    static bool bParseAddress(const std::string& strText, uint32_t& ulAddress, std::string& strError);

    // ---- Members, in order
    EditDelegateHolder m_pEditDelegateHolder;
    int32_t m_nEditRow = 0;
    int32_t m_nChannelCount;
    int32_t m_nEditColumn = 0;

protected:
    ParamRef cRequestRef(int32_t lMethod, int32_t lExData1, int32_t lExData2) const;
    // The scroll bar's width while it is shown, else 0.
    int32_t nBarWidth();
    // The address commit: the address as a kind-11 value, the redraws posted; a text that is no
    // address prints "Bad IP Address : <reason>" and changes nothing.
    void vCommitAddress(const std::string& strText);
    // The MAC commit: a text of the MAC's form as a kind-6 value; anything else changes nothing.
    void vCommitMAC(const std::string& strText);

private:
    int32_t m_lTextRequest;
    int32_t m_lCommitRequest;
};
