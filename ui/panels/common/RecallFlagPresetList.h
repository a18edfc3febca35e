#pragma once
// The scrollable preset list of the families whose presets carry four recall flags: one 14-pixel row
// per preset slot with the preset's name, the slot selected on the device highlighted, and four flag
// boxes filling the last 56 pixels of each row. A click selects a slot and, on a box, toggles its
// flag in the same press; a double click on a used slot's name (or the panel's rename action) opens a
// text field over the name, and the typed name goes to the device through the core.
//
// The list keeps no copy of the presets: every read is a query on its reference (the selection with
// ExData1 = the row count, a row's name with ExData1 = the row, a slot used with ExData2 = 1) and every
// change a command through the core with send, links and peers. A family gives its own methods and
// flag ids (the reference's method serves the slots).

#include "ui/panels/common/PresetListBase.h"
#include "ui/toolkit/ScrollableListControl.h"

#include <array>
#include <cstdint>
#include <string>

class CRecallFlagPresetList : public CPresetListBase<CScrollableListControl>
{
public:
    static constexpr int32_t FLAG_COUNT = 4;
    static constexpr int32_t FLAG_BOX_WIDTH = 14;

    // What a family asks: the method of its recall flags and of its rename, the ids of its four boxes
    // from left to right.
    struct SFamilyRequests
    {
        int32_t nFlagMethod;
        int32_t nRenameMethod;
        std::array<int32_t, FLAG_COUNT> anFlagIds;
    };

    CRecallFlagPresetList(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                          uint32_t ulRows, uint32_t ulStyle, const SFamilyRequests& cRequests);
    ~CRecallFlagPresetList() override;

    // ---- Overridden operations of the list, in slot order
    // Reads the selection from the device, then draws as every list does.
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPRect cOnMouseLeave() override;
    bool bIsParamRef(const CParamValue& cValue) override;
    // The panel's rename action: the rename field over the selected slot.
    void vBeginEdit() override { vStartRenameEditor(); }
    void vDrawRow(IGraphicsContext& cContext, uint32_t ulRow) override;
    // Whether the row is drawn: only rows that stand whole inside the list are, and only those
    // answer the mouse.
    bool bIsRowShown(uint32_t ulRow);
    void vSetSelectionColour(uint32_t ulColour) override;
    uint32_t ulGetRowCount() override { return m_ulRowCount; }
    std::string strGetRowText(uint32_t ulRow) override;
    // What a row shows: its name, unless the family numbers its rows.
    virtual std::string strGetRowCaption(uint32_t ulRow) { return strGetRowText(ulRow); }
    // The row's name part: the row without the flag boxes.
    CXPRect cGetRowRect(uint32_t ulRow) override;

    // Box k (0-3) of a row's rectangle; the boxes are drawn and hit only while the device exists.
    CXPRect cGetFlagBoxRect(const CXPRect& rRow, int32_t nBox) const;
    bool bHasFlagBoxes() const;
    // The slot the device has selected, and whether a flag of a slot is set.
    uint32_t ulGetSelectedSlot() const;
    bool bIsFlagSet(uint32_t ulSlot, int32_t nBox) const;

    // Opens the rename field over the selected slot's name; the slot is kept for the commit. While the
    // list's last field is still there, after that field's name has reached the device.
    void vStartRenameEditor();
    // The field over the selected slot's name, now.
    void vOpenRenameEditorNow();
    // The part of a row the rename field covers (grown by 1 pixel): the name part, unless the family
    // puts it over the whole row.
    virtual CXPRect cGetRenameFieldRow(uint32_t ulRow) { return cGetRowRect(ulRow); }
    // The field's commit: the name goes to the slot the editing started on; the list is redrawn.
    void vCommitPresetName(const CXPString& strText) override;
    uint32_t ulGetRenameRow() const { return m_ulRenameRow; }

    // ---- Members, in order
    EditDelegateHolder m_pEditDelegateHolder;
    uint8_t m_bPressed = 0;
    uint32_t m_ulRowCount;
    uint32_t m_ulRenameRow = 0;
    SFamilyRequests m_cRequests;
};
