// The panel update fan-out: after a value changed, every view that may show it refreshes the
// controls bound to the reference, and the rectangles they report become redraw messages for the
// main thread. Also the batch flag of the interface's batch handlers and opening a control panel.

#include "core/Core.h"
#include "foundation/PointerWord.h"

#include "core/Device.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <functional>

namespace
{

// Posts one redraw of the panel's rectangle (1013 or 1027). The rectangle is a new block that the
// handler frees; with no interface installed nothing is posted, so nothing is allocated either.
void vPostRect(CCore* pCore, uint32_t ulId, CBaseControlPanel* pPanel, const CXPRect& rc)
{
    if (rc.bIsEmpty() || !pcGetPlatformServices())
        return;
    auto* pRect = new CXPRect(rc);
    PostUIMessage(pCore, ulId, ullPointer(pPanel), ullPointer(pRect));
}

void vPostRects(CCore* pCore, uint32_t ulId, CBaseControlPanel* pPanel, const std::vector<CXPRect>& vecRects)
{
    for (const CXPRect& rc : vecRects)
        vPostRect(pCore, ulId, pPanel, rc);
}

} // namespace

void CCore::vUpdatePanelsForParameter(const ParamRef& cRef, std::vector<CXPRect>& vecCallerRects,
                                      CBaseControlPanel* pOrigin)
{
    vUpdatePanelsForParameter(CParamValue(cRef), vecCallerRects, pOrigin);
}

void CCore::vCallOnMainThread(std::function<void()> fn, CDevice* pDevice)
{
    if (!fn)
        return;
    if (!bIsCommsThread())
    {
        fn();
        return;
    }
    vPostToMainThread(std::move(fn), pDevice);
}

void CCore::vPostToMainThread(std::function<void()> fn, CDevice* pDevice)
{
    if (!fn || !pcGetPlatformServices())
        return;
    PostUIMessage(this, UIMSG_MAIN_THREAD_CALL, ullPointer(pDevice),
                  ullPointer(new std::function<void()>(std::move(fn))));
}

void CCore::vUpdatePanelsForParameter(const CParamValue& cValue, std::vector<CXPRect>& vecCallerRects,
                                      CBaseControlPanel* pOrigin)
{
    ISidePanelFactory* pcPanels = m_pcSidePanelFactory;
    if (!pcPanels)
        return;
    // Panels and the open-panel list belong to the main thread; a value that changed on the comms
    // thread (a read-back, a peer's change) refreshes them there.
    if (bIsCommsThread())
    {
        vCallOnMainThread(
            [this, cValue]
            {
                std::vector<CXPRect> vecRects;
                vUpdatePanelsForParameter(cValue, vecRects, nullptr);
            });
        return;
    }

    // 1. The system view of the main window.
    if (CBaseControlPanel* pSystemView = m_cSidePanels.apcBase[SIDE_PANEL_SYSTEM_VIEW])
    {
        std::vector<CXPRect> vecRects;
        pcPanels->vOnParamChanged(pSystemView, cValue, vecRects);
        vPostRects(this, UIMSG_REDRAW_MAIN_VIEW_RECT, pSystemView, vecRects);
    }

    // 2. The floating panels, in opening order; the origin adds its rectangles to the caller's list.
    const std::vector<CBaseControlPanel*> vecPanels = m_vecOpenPanels;
    for (CBaseControlPanel* pPanel : vecPanels)
    {
        if (pPanel == pOrigin)
        {
            pcPanels->vOnParamChanged(pPanel, cValue, vecCallerRects);
            continue;
        }
        std::vector<CXPRect> vecRects;
        pcPanels->vOnParamChanged(pPanel, cValue, vecRects);
        vPostRects(this, UIMSG_REDRAW_PANEL_RECT, pPanel, vecRects);
    }

    // 3. The main panel only refreshes its controls.
    if (m_pMainPanel)
    {
        std::vector<CXPRect> vecDiscard;
        pcPanels->vOnParamChanged(m_pMainPanel, cValue, vecDiscard);
    }
}

void CCore::vUpdatePanelsForParameters(const std::vector<CParamValue>& vecValues,
                                       std::vector<CXPRect>& vecCallerRects, CBaseControlPanel* pOrigin)
{
    ISidePanelFactory* pcPanels = m_pcSidePanelFactory;
    if (!pcPanels || vecValues.empty())
        return;
    if (bIsCommsThread())
    {
        vCallOnMainThread(
            [this, vecValues]
            {
                std::vector<CXPRect> vecRects;
                vUpdatePanelsForParameters(vecValues, vecRects, nullptr);
            });
        return;
    }

    // 1. Each floating panel redraws once, the bounds of everything it reported.
    const std::vector<CBaseControlPanel*> vecPanels = m_vecOpenPanels;
    for (CBaseControlPanel* pPanel : vecPanels)
    {
        if (pPanel == pOrigin)
        {
            for (const CParamValue& cValue : vecValues)
                pcPanels->vOnParamChanged(pPanel, cValue, vecCallerRects);
            continue;
        }
        std::vector<CXPRect> vecRects;
        for (const CParamValue& cValue : vecValues)
            pcPanels->vOnParamChanged(pPanel, cValue, vecRects);
        bool bAny = false;
        CXPRect rcMerged;
        for (const CXPRect& rc : vecRects)
        {
            if (rc.bIsEmpty())
                continue;
            if (!bAny)
            {
                rcMerged = rc;
                bAny = true;
                continue;
            }
            rcMerged.left = std::min(rcMerged.left, rc.left);
            rcMerged.top = std::min(rcMerged.top, rc.top);
            rcMerged.right = std::max(rcMerged.right, rc.right);
            rcMerged.bottom = std::max(rcMerged.bottom, rc.bottom);
        }
        if (bAny)
            vPostRect(this, UIMSG_REDRAW_PANEL_RECT, pPanel, rcMerged);
    }

    // 2. The main panel only refreshes. 3. The system view is not asked.
    if (m_pMainPanel)
    {
        std::vector<CXPRect> vecDiscard;
        for (const CParamValue& cValue : vecValues)
            pcPanels->vOnParamChanged(m_pMainPanel, cValue, vecDiscard);
    }
}

void CCore::vSetDeviceParameter(const CParamValue& cValue, std::vector<CXPRect>& vecCallerRects,
                                CBaseControlPanel* pOrigin, bool bSend)
{
    const int32_t lId = cValue.m_cParamRef.ulDeviceId;
    CDevice* pDevice = lId == 0 ? nullptr : pcGetDevice(lId);
    if (!pDevice)
        return;
    pDevice->ulExecuteCommand(cValue, CExecuteFlags{.bSend = bSend, .bLinks = true});

    ISidePanelFactory* pcPanels = m_pcSidePanelFactory;
    if (!pcPanels)
        return;
    const std::vector<CBaseControlPanel*> vecPanels = m_vecOpenPanels;
    for (CBaseControlPanel* pPanel : vecPanels)
    {
        if (pPanel == pOrigin)
        {
            pcPanels->vOnMeterChanged(pPanel, cValue, vecCallerRects);
            continue;
        }
        std::vector<CXPRect> vecRects;
        pcPanels->vOnMeterChanged(pPanel, cValue, vecRects);
        vPostRects(this, UIMSG_REDRAW_PANEL_RECT, pPanel, vecRects);
    }
    if (m_pMainPanel)
    {
        std::vector<CXPRect> vecDiscard;
        pcPanels->vOnMeterChanged(m_pMainPanel, cValue, vecDiscard);
    }
}

void CCore::vSetPendingAction(uint8_t ucKind)
{
    m_ucPendingActionKind = ucKind;
    m_bPendingAction = 1;
}

void CCore::vClearPendingAction()
{
    m_bPendingAction = 0;
    m_ucPendingActionKind = 0;
}

bool CCore::bCanApplyMeterBatch() const
{
    return m_bPendingAction != 1 && m_ucPendingActionKind == 0;
}

void CCore::vShowControlPanel(CBaseControlPanel* pPanel)
{
    if (!pPanel)
        return;
    if (std::find(m_vecOpenPanels.begin(), m_vecOpenPanels.end(), pPanel) != m_vecOpenPanels.end())
    {
        SendUIMessage(this, UIMSG_BRING_PANEL_TO_FRONT, ullPointer(pPanel), 0);
        return;
    }
    // The interface opens the window before the call returns.
    SendUIMessage(this, UIMSG_SHOW_DEVICE_PANEL, ullPointer(pPanel), 0);
    vAddOpenPanel(pPanel);
}

namespace
{

// Frees a posted batch: every record, then the list.
void vFreeBatch(std::vector<CParamValue*>* pvecValues)
{
    if (!pvecValues)
        return;
    for (CParamValue* p : *pvecValues)
        delete p;
    delete pvecValues;
}

} // namespace

void CCore::vApplyParameterBatch(std::vector<CParamValue*>* pvecValues,
                                 const std::function<void()>& fnEndMultiUpdate)
{
    vSetPendingAction(0);
    std::vector<CXPRect> vecRects;
    if (pvecValues)
    {
        // Front first; each record is freed once applied.
        for (CParamValue*& p : *pvecValues)
        {
            if (p)
                ulExecuteCommand(*p, &vecRects, nullptr, EXECUTE_DEVICE_REPORT);
            delete p;
            p = nullptr;
        }
    }
    vFreeBatch(pvecValues);
    if (fnEndMultiUpdate)
        fnEndMultiUpdate();
    vClearPendingAction();
}

bool CCore::bApplyMeterBatch(std::vector<CParamValue*>* pvecValues,
                             const std::function<void()>& fnStartMultiUpdate,
                             const std::function<void()>& fnEndMultiUpdate)
{
    if (!bCanApplyMeterBatch())
    {
        vFreeBatch(pvecValues);
        return false;
    }
    if (fnStartMultiUpdate)
        fnStartMultiUpdate();
    vSetPendingAction(1);
    std::vector<CXPRect> vecRects;
    if (pvecValues)
    {
        for (CParamValue*& p : *pvecValues)
        {
            if (p)
                vSetDeviceParameter(*p, vecRects, nullptr, false);
            delete p;
            p = nullptr;
        }
    }
    vFreeBatch(pvecValues);
    if (fnEndMultiUpdate)
        fnEndMultiUpdate();
    vClearPendingAction();
    return true;
}
