#pragma once
// The system-view object of one system group (type 2, reference {-3, group, -3, 0, 0, 0}): an
// orange box with the group's name, a thumbnail of the group's EQ (the sum of its bands' responses,
// or "No EQ"), the group's gain and delay as value boxes, a mute icon while the group is muted and
// a warning icon while a member device is offline. A double click opens the group's control panel;
// a drag stores the new position; its context menu's commands come here.

#include "ui/system/MoveableObjectControl.h"
#include "ui/toolkit/EditDelegate.h"

#include <vector>

class CEQCurveData;
class CFilterDynObj;
class CImageControl;
class CTextControl;

class CGroupObjectControl;

// The rename editor's delegate of a group object: its commit reaches CGroupObjectControl::vCommitName while
// the object lives.
class GroupObjectControlDelegate : public CEditDelegate
{
public:
    explicit GroupObjectControlDelegate(CGroupObjectControl* pParent);
    ~GroupObjectControlDelegate() override;
};

class CGroupObjectControl : public CMoveableObjectControl
{
public:
    // Tags of the group's context menu.
    enum : int32_t
    {
        MENU_SHOW_MODULES = 1,
        MENU_ADD_REMOVE_MODULES = 2,
        MENU_OPEN_GROUP_EQ = 3,
        MENU_DELETE_GROUP = 4,
        MENU_RENAME_GROUP = 5,
    };

    CGroupObjectControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                        CXPImage* pIcon, uint32_t ulColour, uint32_t ulStyle);
    ~CGroupObjectControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    void vSetRect(const CXPRect& cRect) override;
    // Any EQ band of the group, or methods 1-4 of any of its objects.
    bool bIsParamRef(const CParamValue& cValue) override;
    void vRefresh() override;
    void vBeginRename() override;
    // An empty name is refused; a longer one is cut to its first 64 characters.
    void vCommitName(const CXPString& strText) override;
    EditDelegateHolder pcCreateNameDelegate() override;

    void vOnMenuCommand(int32_t nCommand);
    // A curve for one band of the group's pool (the group's filter object; not owned). The thumbnail
    // draws the curves of the bands the group owns, "No EQ" when it owns none.
    void vAddEQCurve(CFilterDynObj* pFilter);
    void vInvalidateEQCurves();
    CXPRect cGetNameRect() const;
    CXPRect cGetEQRect() const;
    int32_t nGetGroupId() const { return m_cParamRef.ulChIdx; }

    // ---- Members, in order (after those of CMoveableObjectControl)
    std::vector<CEQCurveData*> m_vecCurves; // owned
    std::vector<double> m_pdSum;            // one per thumbnail column
    CXPColour m_cCurveColour{0xFFAFFFCD};
    int32_t m_nMaxGain = 1800;
    int32_t m_nMinGain = -1800;
    uint32_t m_ulMaxFreq = 2000000;
    uint32_t m_ulMinFreq = 1000;
    CImageControl* m_pcWarningIcon;
    CImageControl* m_pcMuteIcon;
    CTextControl* m_pcDelayText;
    CTextControl* m_pcGainText;

private:
    // What the thumbnail takes of one band of the pool (a curve's filter).
    struct SBandValues
    {
        bool bOwned = false;
        uint32_t ulType = 0;
        uint32_t ulFrequency = 0;
        uint32_t ulQ = 0;
        int32_t lGain = 0;
        bool bBypass = false;
        bool bLeftOut = false; // a locked filter band: not in the sum
    };
    // A recall rewrites the group's bands and name on the comms thread under the core's lock: the
    // object copies them under it, one group at a time, and draws the copies.
    std::vector<SBandValues> vecCopyBands() const;
    void vDrawThumbnail(IGraphicsContext& cContext, const std::vector<SBandValues>& vecBands);
    int32_t m_nColumns = -1;
};
