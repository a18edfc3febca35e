#pragma once
// One prioritised source of one failover channel of an RZ8 device, in one custom-drawn strip of 26
// units: a force cell, four source-kind cells (none, analogue, AES, network) and one cell per
// source number of the chosen kind. Single presses force the slot, pick its kind or its number.
//
// The control's reference is {device, -1, failover channel, 66, slot, 0}; it works on methods 66
// (kind), 67 (number) and 100 (force flag) of that slot. Everything lives in the device and is read
// at each draw; each press is one undo step. Main thread only.

#include "ui/toolkit/BaseControl.h"

#include <cstdint>

class CRZ8Device;

class CRZ8FailoverConfigControl : public CBaseControl
{
public:
    enum : uint32_t
    {
        STYLE_NO_UNDO = 0x2,
    };
    enum : int32_t
    {
        METHOD_KIND = 66,
        METHOD_NUMBER = 67,
        METHOD_FORCE = 100,
        UNITS = 26,
    };

    CRZ8FailoverConfigControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                              CRZ8Device* pDevice, uint32_t ulStyle);
    ~CRZ8FailoverConfigControl() override;

    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    CXPRect cOnMouseLeave() override;
    // Methods 66, 67 and 100 of this slot (device, channel, object and slot compared).
    bool bIsParamRef(const CParamValue& cValue) override;

    int32_t nGetSourceKind();
    int32_t nGetSourceNumber();
    bool bIsForced();
    // Sources of a kind 1-6 on the device; 0 otherwise.
    uint32_t ulGetKindCount(int32_t nKind) const;

    // Cell rectangles: the force cell, kind cell i (0-3) and number cell j.
    int32_t nGetUnit() const { return (m_cRect.right - m_cRect.left) / UNITS; }
    CXPRect cGetForceCellRect() const;
    CXPRect cGetKindCellRect(int32_t i) const;
    CXPRect cGetNumberCellRect(int32_t j) const;

    // ---- Members, in order
    CRZ8Device* m_pcDevice; // not owned
    uint8_t m_bPressed = 0;

private:
    // The control's reference with another method and slot (ExData2 0).
    ParamRef cSlotRef(int32_t nMethod, int32_t nSlot) const;
    void vOnPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty);
};
