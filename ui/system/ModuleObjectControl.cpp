/*
 * Shows one device module as a box whose name, way count and width come from the core. The
 * constructor reads those first and then builds the mute, gain and delay children, which vSetRect
 * later places. Drawing goes through the base's vDrawValueObject. A mouse release hands the
 * position to vCommitPosition, and a rename runs from vBeginRename through the editor's delegate
 * to vCommitName, which sends the text to the reference that cGetNameRef builds.
 */
#include "ui/system/ModuleObjectControl.h"

#include "core/Core.h"
#include "core/Device.h"
#include "ui/system/SystemView.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>

CModuleObjectControl::CModuleObjectControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                           const ParamRef& cRef, CXPImage* pIcon, uint32_t ulColour,
                                           uint32_t ulStyle)
    : CMoveableObjectControl(pPanel, cRect, cRef, pIcon, ulColour, ulStyle), m_nDeviceId(cRef.ulDeviceId),
      m_nModuleIndex(cRef.ulExData1)
{
    // Needs m_nDeviceId and m_nModuleIndex, which the initialiser list has already set from the
    // reference.
    vRefreshFromCore();
    m_ulType = SYSVIEW_OBJECT_MODULE;
    vCreateValueChildren(ParamRef{m_nDeviceId, -2, 0, 0, m_nModuleIndex, 0},
                         ParamRef{m_nDeviceId, -2, 2, 0, m_nModuleIndex, 0}, m_pcMuteIcon, m_pcGainText,
                         m_pcDelayText);
}

CModuleObjectControl::~CModuleObjectControl()
{
    // Gives back the one use that vCreateValueChildren took in the constructor.
    vReleaseImage("Mute_Icon");
}

void CModuleObjectControl::vRefreshFromCore()
{
    m_strName = strReadName(cGetNameRef());
    // A device's way count is clamped before it sizes anything.
    const int64_t nWays =
        static_cast<int32_t>(cReadValue(ParamRef{m_nDeviceId, -2, 100, 111, m_nModuleIndex, 0}).ulValue);
    // The signed cast turns a reading of 0xFFFFFFFF into -1, which becomes 1 way; 200 becomes 64.
    m_nWayCount = static_cast<int32_t>(std::clamp<int64_t>(nWays, 1, MAX_WAYS));
    // 1 way gives 100 units, 4 ways give 160 and the limit of 64 gives 1360.
    m_ulWidth = static_cast<uint32_t>(100 + (m_nWayCount - 1) * 20);
}

void CModuleObjectControl::vRefresh()
{
    vRefreshFromCore();
}

CXPRect CModuleObjectControl::cGetNameRect() const
{
    const CXPRect& r = m_cRect;
    const int32_t H = r.bottom - r.top;
    // Each way takes 12 pixels off the right end: a box 120 wide and 50 high with 2 ways leaves a
    // name area 86 wide and 18 high.
    return CXPRect{r.left + 5, r.top + H / 3, r.right - 12 * m_nWayCount - 5, r.bottom - H / 3};
}

void CModuleObjectControl::vSetRect(const CXPRect& cRect)
{
    const CXPRect r = cNormalised(cRect);
    vLayoutValueChildren(r, m_pcMuteIcon, m_pcGainText, m_pcDelayText);
    CBaseControl::vSetRect(r);
}

void CModuleObjectControl::vDraw(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    vDrawValueObject(cContext, rDirty, cGetNameRef(), cGetNameRect(),
                     ParamRef{m_nDeviceId, -2, 0, 1, m_nModuleIndex, 0}, m_pcMuteIcon);
}

void CModuleObjectControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                    std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CMoveableObjectControl::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    if (nType == MOUSE_LEFT_UP)
        vCommitPosition(cGetPositionRef(), vecDirty);
    else if (nType == MOUSE_DOUBLE_CLICK)
    {
        CCore* pCore = m_pcPanel ? m_pcPanel->m_pcCore : nullptr;
        CDevice* pDevice = pCore ? pCore->pcGetDevice(m_nDeviceId) : nullptr;
        // Without a device the choice has no effect, as vOpenDevicePanel then returns before
        // sending a page.
        const int32_t nPage = (pDevice && pDevice->m_ulModelId == 602) ? 143 : 5;
        vOpenDevicePanel(m_nDeviceId, {ParamRef{m_nDeviceId, -1, 0, nPage, 0, 0}});
    }
}

void CModuleObjectControl::vBeginRename()
{
    vOpenNameEditor(cGetNameRect());
}

void CModuleObjectControl::vCommitName(const CXPString& strText)
{
    vSendName(cGetNameRef(), strText, cGetNameRect());
}

ModuleObjectControlDelegate::ModuleObjectControlDelegate(CModuleObjectControl* pParent)
    : CEditDelegate(pParent->cGetLifeToken(), [pParent](const CXPString& s) { pParent->vCommitName(s); })
{
}

ModuleObjectControlDelegate::~ModuleObjectControlDelegate() = default;

EditDelegateHolder CModuleObjectControl::pcCreateNameDelegate()
{
    return std::make_shared<ModuleObjectControlDelegate>(this);
}
