#pragma once
// The source-picking grid of the RZ8 panel's Outputs view: one row per output of one output group
// (analogue, AES or network outputs); in each row a cell per source kind (the entries the panel
// adds) and a cell per source number of the kind the row has chosen. One press picks an output's
// source kind or its number; hovering a number cell shows that source's name as the tooltip.
//
// Columns: 0 stays empty, entry i is column 1 + i, then one gap column, then source number j in
// column E + 2 + j. The number columns are as many as the largest source count of any entry's
// kind, so that every number cell lies inside the control on every model (the panel's column
// captions read the same geometry through cGetKindCellRect).
//
// The routing lives in the device: every draw reads it through the core, every press changes it
// through the core with one undo step. Main thread only.

#include "ui/toolkit/BaseControl.h"

#include <cstdint>
#include <vector>

class CRZ8Device;

class CRZ8OutputRoutingControl : public CBaseControl
{
public:
    enum : uint32_t
    {
        STYLE_NO_UNDO = 0x2,
    };
    struct SourceItem
    {
        CXPString strCaption;
        int32_t nValue = 0;
    };

    CRZ8OutputRoutingControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                             CRZ8Device* pDevice, uint32_t ulStyle);
    ~CRZ8OutputRoutingControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    CXPRect cOnMouseLeave() override;
    // The group's kind or number method on the control's device, channel and object; the output
    // is not compared, so a change of any output redraws the whole grid.
    bool bIsParamRef(const CParamValue& cValue) override;
    // One output's row: its entry cells and the number cells of its kind.
    virtual void vDrawOutputRow(IGraphicsContext& cContext, int32_t nOutput);

    // Set-up by the panel: the output kind, 0 analogue, 1 AES, 3 network outputs.
    void vSetOutputGroup(int32_t nGroup) { m_nOutputGroup = nGroup; }
    void vAddSourceItem(const CXPString& strCaption, int32_t nValue);
    const std::vector<SourceItem>& vecGetSourceItems() const { return m_vecSources; }

    // The source kind and number output o has now (through the core).
    int32_t nGetSourceKind(int32_t nOutput);
    int32_t nGetSourceNumber(int32_t nOutput);
    // The kind and number methods of the group (other codes are read like the network group).
    int32_t nGetKindMethod() const;
    int32_t nGetNumberMethod() const { return nGetKindMethod() + 1; }
    // Outputs of the group on the device; 0 without a device.
    int32_t nGetOutputCount() const;
    // Columns and their width in pixels (0 when the grid has no columns).
    int32_t nGetColumnCount() const;
    int32_t nGetColumnWidth() const;
    // Sources of a kind: 0 for kind 0, unknown kinds and without a device.
    uint32_t ulGetKindCount(int32_t nKind) const;

    // Cell rectangles (normalised); all zero when the group has no outputs.
    CXPRect cGetRowRect(int32_t nOutput) const;
    CXPRect cGetKindCellRect(int32_t nOutput, int32_t nEntry) const;
    CXPRect cGetNumberCellRect(int32_t nOutput, int32_t nNumber) const;

    // ---- Members, in order
    int32_t m_nOutputGroup = 0;
    CRZ8Device* m_pcDevice; // not owned
    uint8_t m_bPressed = 0;
    std::vector<SourceItem> m_vecSources;

private:
    ParamRef cOutputRef(int32_t nMethod, int32_t nOutput) const;
    // The row under the point, or -1.
    int32_t nGetRowAt(const CXPPoint& cPoint) const;
    void vOnPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty);
    void vOnMove(const CXPPoint& cPoint);
};
