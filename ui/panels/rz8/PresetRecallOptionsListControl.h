#pragma once
// The list beside the RZ8 preset list: for the selected preset and the recall-option category the
// panel's category buttons chose, one row per item of that category (input, stored module,
// failover channel, network input or output) with one or four option boxes. A click in a box
// toggles that option of the selected preset (one undo step). The list keeps no data: the category,
// the selection, the rows and the options are queries on its reference {device, -1, 0, 77}.
// Main thread only.

#include "ui/toolkit/ScrollableListControl.h"

#include <cstdint>
#include <string>

class CDevice;

class CPresetRecallOptionsListControl : public CScrollableListControl
{
public:
    enum : int32_t
    {
        METHOD_OPTION = 77,         // x1 row, x2 box
        METHOD_CATEGORY = 85,       // the category shown, 0-6
        METHOD_PRESET = 19,         // x1 64: the selected preset; x1 p, x2 1: slot p is used
        METHOD_HOLDS_CATEGORY = 86, // x1 preset, x2 category
        METHOD_MODULE_COUNT = 125,  // x1 preset
        METHOD_ITEM_NAME = 126,     // x1 preset, x2 item
        SELECTION_ROW = 64,
    };

    CPresetRecallOptionsListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                    uint32_t ulStyle);
    ~CPresetRecallOptionsListControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    CXPRect cOnMouseLeave() override;
    // Device, channel, object and method: every option of the device reaches the list.
    bool bIsParamRef(const CParamValue& cValue) override;
    void vDrawRow(IGraphicsContext& cContext, uint32_t ulRow) override;
    uint32_t ulGetRowCount() override;
    CXPRect cGetRowRect(uint32_t ulRow) override;

    // ---- Operations added here
    virtual CXPRect cGetOptionsRowRect(uint32_t ulRow);
    virtual std::string strGetOptionsRowText(uint32_t ulRow, int32_t nCategory);

    // The category shown, the selected preset, and whether that preset holds the category.
    int32_t nGetCategory() const;
    int32_t nGetSelectedPreset() const;
    // 4 boxes for the source categories 0 and 2, else 1.
    static int32_t nGetBoxCount(int32_t nCategory);
    CXPRect cGetOptionBoxRect(uint32_t ulRow, int32_t nBox, int32_t nBoxes);

    // ---- Members, in order
    uint8_t m_bPressed = 0;

private:
    ParamRef cRequest(int32_t nMethod, int32_t nExData1, int32_t nExData2) const;
    CDevice* pcDevice() const;
    bool bIsOptionSet(uint32_t ulRow, int32_t nBox) const;
    void vOnPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty);
};
