/*
 * Shows one input channel of a device as a box and leaves most of the drawing, layout and sending
 * to helpers shared with other movable objects. Device and input index are copied from the
 * reference at construction and then used to build the references the object reads or sends. New
 * names and dragged positions go out through cGetNameRef and cGetPositionRef.
 */
#include "ui/system/InputChannelObjectControl.h"

#include "ui/system/SystemView.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/TextControl.h"

CInputChannelObjectControl::CInputChannelObjectControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                       const ParamRef& cRef, CXPImage* pIcon,
                                                       uint32_t ulColour, uint32_t ulStyle)
    : CMoveableObjectControl(pPanel, cRect, cRef, pIcon, ulColour, ulStyle), m_nDeviceId(cRef.ulDeviceId),
      m_nInputIndex(cRef.ulChIdx)
{
    // Needs the device and input index, which the initialiser list has already set.
    vRefreshFromCore();
    m_ulType = SYSVIEW_OBJECT_INPUT_CHANNEL;
    vCreateValueChildren(ParamRef{m_nDeviceId, m_nInputIndex, 0, 0, 0, 0},
                         ParamRef{m_nDeviceId, m_nInputIndex, 2, 0, 0, 0}, m_pcMuteIcon, m_pcGainText,
                         m_pcDelayText);
}

CInputChannelObjectControl::~CInputChannelObjectControl()
{
    vReleaseImage("Mute_Icon");
}

void CInputChannelObjectControl::vRefreshFromCore()
{
    // Here the input sits in the object field and the channel is -1, unlike in cGetNameRef, where
    // the input is the channel.
    m_strName = strReadName(ParamRef{m_nDeviceId, -1, m_nInputIndex, 22, 0, 0});
}

CXPRect CInputChannelObjectControl::cGetNameRect() const
{
    const CXPRect& r = m_cRect;
    const int32_t H = r.bottom - r.top;
    // The middle third: at height 60 the name takes 20 to 40 below the top edge.
    return CXPRect{r.left + 5, r.top + H / 3, r.right, r.bottom - H / 3};
}

void CInputChannelObjectControl::vSetRect(const CXPRect& cRect)
{
    const CXPRect r = cNormalised(cRect);
    vLayoutValueChildren(r, m_pcMuteIcon, m_pcGainText, m_pcDelayText);
    CBaseControl::vSetRect(r);
}

void CInputChannelObjectControl::vDraw(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    vDrawValueObject(cContext, rDirty, cGetNameRef(), cGetNameRect(),
                     ParamRef{m_nDeviceId, m_nInputIndex, 0, 1, 0, 0}, m_pcMuteIcon);
}

void CInputChannelObjectControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                          std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CMoveableObjectControl::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    if (nType == MOUSE_LEFT_UP)
        vCommitPosition(cGetPositionRef(), vecDirty);
    else if (nType == MOUSE_DOUBLE_CLICK)
        vOpenDevicePanel(m_nDeviceId, {ParamRef{m_nDeviceId, -1, 0, 1, 0, 0},
                                       ParamRef{m_nDeviceId, -1, 0, 9, m_nInputIndex, 0}});
}

void CInputChannelObjectControl::vBeginRename()
{
    vOpenNameEditor(cGetNameRect());
}

void CInputChannelObjectControl::vCommitName(const CXPString& strText)
{
    // The text goes on as typed; unlike in the group object, an empty one is not stopped here.
    vSendName(cGetNameRef(), strText, cGetNameRect());
}

// The callback holds a plain pointer and relies on the life token for the object's life.
InputChannelObjectControlDelegate::InputChannelObjectControlDelegate(CInputChannelObjectControl* pParent)
    : CEditDelegate(pParent->cGetLifeToken(), [pParent](const CXPString& s) { pParent->vCommitName(s); })
{
}

InputChannelObjectControlDelegate::~InputChannelObjectControlDelegate() = default;

EditDelegateHolder CInputChannelObjectControl::pcCreateNameDelegate()
{
    return std::make_shared<InputChannelObjectControlDelegate>(this);
}
