#pragma once
// The amplifier targets of the touch remote's selected amplifier gain pane: one row per target with
// its address, its MAC and one box per amplifier channel (filled while the pane controls that
// channel). A press on a text cell selects the row; a press on a box toggles that channel (request
// 119); a double click on a text cell edits it in place (request 120).

#include "devices/remotes/KVXGainTarget.h"
#include "ui/panels/remotes/KVXTargetListControl.h"

#include <vector>

class CKVXGainInfoListControl;

class KVXGainInfoListControlDelegate : public CKVXCellEditDelegate
{
public:
    explicit KVXGainInfoListControlDelegate(CKVXGainInfoListControl* pParent);
};

class CKVXGainInfoListControl : public CKVXTargetListControl
{
public:
    enum : int32_t
    {
        METHOD_TARGET_TEXT = 116,
        METHOD_TARGET_CHANNEL = 119,
        METHOD_TARGET_ADDRESS = 120,
    };

    // cRef: the remote's {id, -1, 0, 116, 0, 0}; nChannelCount: boxes a row.
    CKVXGainInfoListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                            int32_t nChannelCount, uint32_t ulStyle);
    ~CKVXGainInfoListControl() override;

    uint32_t ulGetRowCount() override;
    int32_t nGetColumnCount() const override { return 2; }
    // Address from the left to the middle of the text part, MAC from there to the boxes.
    CXPRect cGetCellRect(uint32_t ulRow, int32_t nColumn) override;
    void vDrawRowExtras(IGraphicsContext& cContext, uint32_t ulRow) override;
    void vOnPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty) override;
    void vCreateEditDelegate() override;
    void vCommitEdit(const CXPString& strText) override;

    // Box j of a row: 14 x scale square, the last one ending at the row's right end (before the bar).
    CXPRect cGetChannelBoxRect(uint32_t ulRow, int32_t nBox);
    void vRemoveAllTargets();
    void vAddTarget(const CKVXGainTarget& cTarget);

    // ---- Members, in order
    std::vector<CKVXGainTarget> m_vecTargets;
};
