#pragma once
// The system-view object of one input channel of a device (type 4, reference {device, input, 400,
// 0, 0, 0}): a light grey box 100 world units wide with the input's name, a mute icon while the
// input is muted, and its gain and delay as value boxes. A double click opens the device's control
// panel at the input page with this input selected; a drag stores the new position with the device.

#include "ui/system/MoveableObjectControl.h"
#include "ui/toolkit/EditDelegate.h"

class CImageControl;
class CTextControl;

class CInputChannelObjectControl;

// The rename editor's delegate of an input channel object: its commit reaches
// CInputChannelObjectControl::vCommitName while the object lives.
class InputChannelObjectControlDelegate : public CEditDelegate
{
public:
    explicit InputChannelObjectControlDelegate(CInputChannelObjectControl* pParent);
    ~InputChannelObjectControlDelegate() override;
};

class CInputChannelObjectControl : public CMoveableObjectControl
{
public:
    CInputChannelObjectControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                               CXPImage* pIcon, uint32_t ulColour, uint32_t ulStyle);
    ~CInputChannelObjectControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    void vSetRect(const CXPRect& cRect) override;
    void vBeginRename() override;
    void vCommitName(const CXPString& strText) override;
    EditDelegateHolder pcCreateNameDelegate() override;

    void vRefreshFromCore();
    CXPRect cGetNameRect() const;
    int32_t nGetDeviceId() const { return m_nDeviceId; }
    int32_t nGetInputIndex() const { return m_nInputIndex; }
    ParamRef cGetNameRef() const { return ParamRef{m_nDeviceId, m_nInputIndex, 401, 405, 0, 0}; }
    ParamRef cGetPositionRef() const { return ParamRef{m_nDeviceId, m_nInputIndex, 401, 406, 0, 0}; }

    // ---- Members, in order (after those of CMoveableObjectControl)
    int32_t m_nDeviceId;
    int32_t m_nInputIndex;
    CImageControl* m_pcMuteIcon = nullptr;
    CTextControl* m_pcGainText = nullptr;
    CTextControl* m_pcDelayText = nullptr;
};
