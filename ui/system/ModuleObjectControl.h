#pragma once
// The system-view object of one loaded module of a device (type 1, reference {device, -2, -2, 0,
// module, 0}): a white box 100 + (ways - 1) x 20 world units wide with the module's name, a mute
// icon while the module is muted, and its gain and delay as value boxes. A double click opens the
// device's control panel at its modules page; a drag stores the new position with the device.

#include "ui/system/MoveableObjectControl.h"
#include "ui/toolkit/EditDelegate.h"

class CImageControl;
class CTextControl;

class CModuleObjectControl;

// The rename editor's delegate of a module object: its commit reaches CModuleObjectControl::vCommitName while
// the object lives.
class ModuleObjectControlDelegate : public CEditDelegate
{
public:
    explicit ModuleObjectControlDelegate(CModuleObjectControl* pParent);
    ~ModuleObjectControlDelegate() override;
};

class CModuleObjectControl : public CMoveableObjectControl
{
public:
    // Way counts a device may report (anything else is taken as the nearest).
    static constexpr int32_t MAX_WAYS = 64;

    CModuleObjectControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                         CXPImage* pIcon, uint32_t ulColour, uint32_t ulStyle);
    ~CModuleObjectControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    // Release: the moved position goes to the device; double click: the device's panel.
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    void vSetRect(const CXPRect& cRect) override;
    void vRefresh() override;
    void vBeginRename() override;
    // Sent as typed (the device keeps its own limit).
    void vCommitName(const CXPString& strText) override;
    EditDelegateHolder pcCreateNameDelegate() override;

    // Name, way count and width from the core.
    void vRefreshFromCore();
    CXPRect cGetNameRect() const;
    int32_t nGetDeviceId() const { return m_nDeviceId; }
    int32_t nGetWayCount() const { return m_nWayCount; }
    ParamRef cGetNameRef() const { return ParamRef{m_nDeviceId, -2, 100, 102, m_nModuleIndex, 0}; }
    ParamRef cGetPositionRef() const { return ParamRef{m_nDeviceId, -2, 100, 119, m_nModuleIndex, 0}; }

    // ---- Members, in order (after those of CMoveableObjectControl)
    int32_t m_nWayCount = 1;
    int32_t m_nDeviceId;
    int32_t m_nModuleIndex;
    uint8_t m_ucMAC[6] = {};
    CImageControl* m_pcMuteIcon = nullptr; // children, owned through m_vecChildren
    CTextControl* m_pcGainText = nullptr;
    CTextControl* m_pcDelayText = nullptr;
};
