#pragma once
// One gain block: a channel gain, a matrix cross-point, a module or group gain. Three on/off flags
// (the families use bit 0 as mute and bit 1 as polarity), two extra levels and a lock byte.

#include "model/ParamLimits.h"
#include "model/ProcObj.h"

class CXPArchive;

// Device forms of a gain object, fixed by the family that builds it.
inline constexpr int32_t GAIN_LAYOUT_1 = 1; // 16-byte block with extra levels and lock byte
inline constexpr int32_t GAIN_LAYOUT_2 = 2; // 8-byte block: gain and flags

class CGainObj : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        GAIN = 0,
        FLAG_BIT0 = 1,
        FLAG_BIT1 = 2,
        FLAG_BIT2 = 3,
        EXTRA_LEVEL1 = 4,
        EXTRA_LEVEL2 = 5,
        LOCK = 6,
    };

    explicit CGainObj(int32_t lLayout = GAIN_LAYOUT_2);

    std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) override;
    CParamValue cGetParameter(const ParamRef& cRef) const override;
    uint32_t ulUnpack(const uint8_t* pData, size_t nSize) override;
    uint32_t ulPack(uint8_t* pData, size_t nSize) const override;
    void vSetDefaults() override;
    bool bIsParameterEnabled(const ParamRef& cRef) const override;
    bool bIsParameterHidden(const ParamRef& cRef) const override;
    bool bIsParameterLocked(const ParamRef& cRef) const override;
    bool bIsValid() const override;

    // Module form of the setter: no clamping, methods 0, 1, 2 and 6 only; a layout-2 message
    // {int32 prefix, int32 gain, uint8 flags} (the module record passes its ulExData1 as prefix).
    std::unique_ptr<CCommsMessage> pcSetParameterPrefixed(const CParamValue& cValue, int32_t lPrefix,
                                                          bool bMakeMsg);

    // Archive form: int32 version 1, gain, extra level 1, extra level 2, flags, lock byte.
    void vSerialize(CXPArchive& ar);

    // Values, flags, lock byte, layout and limits (compared by content).
    bool bIsEqual(const CGainObj& other) const;

    void vSetLayout(int32_t lLayout) { m_lLayout = lLayout; }
    int32_t lGetLayout() const { return m_lLayout; }
    void vSetLimits(const ParamLimits* pcLimits) { m_pcLimits = pcLimits; }
    const ParamLimits* pcGetLimits() const { return m_pcLimits; }
    // Span of the device block in the current layout (0 for an unknown layout).
    uint32_t ulGetPackedSize() const;

    int32_t m_lGain = 0;
    int32_t m_lExtraLevel1 = 0;
    int32_t m_lExtraLevel2 = 0;
    uint8_t m_ucFlags = 0;
    uint8_t m_ucLockByte = 0; // bit 7 all; bit 0 gain, bit 1 flag bit 0, bit 2 flag bit 1
    const ParamLimits* m_pcLimits = nullptr;
    int32_t m_lLayout = GAIN_LAYOUT_2;

private:
    std::unique_ptr<CCommsMessage> pcBuildGainMessage(const ParamRef& cRef) const;
    // Mask of the method (with limits) and lock byte bits (without); false for other methods.
    static bool bLockBits(int32_t lMethod, uint32_t& ulEditMask, uint32_t& ulViewMask, uint8_t& ucByteBits);
};
