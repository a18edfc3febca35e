#pragma once
// One filter of a channel: a parametric EQ band, or one side of a crossover (a high-pass and a
// low-pass filter at neighbouring band indexes). The band index travels in the reference's ulExData1.

#include "model/ParamLimits.h"
#include "model/ProcObj.h"

class CXPArchive;

// Filter types. 0-12 parametric kinds; 100 + s a crossover high-pass and 200 + s a crossover
// low-pass of slope s (0-11).
inline constexpr uint32_t FILTER_TYPE_PARAMETRIC = 0;
inline constexpr uint32_t FILTER_TYPE_LOW_SHELF = 1;
inline constexpr uint32_t FILTER_TYPE_HIGH_SHELF = 2;
inline constexpr uint32_t FILTER_TYPE_HIGH_PASS = 3;
inline constexpr uint32_t FILTER_TYPE_LOW_PASS = 4;
inline constexpr uint32_t FILTER_TYPE_NOTCH = 5;
inline constexpr uint32_t FILTER_TYPE_PHASE = 6;
inline constexpr uint32_t FILTER_TYPE_ALLPASS = 7;
inline constexpr uint32_t FILTER_TYPE_BAND_PASS = 8;
inline constexpr uint32_t FILTER_TYPE_XOVER_HIGH_PASS = 100;
inline constexpr uint32_t FILTER_TYPE_XOVER_LOW_PASS = 200;
inline constexpr uint32_t FILTER_XOVER_SLOPE_COUNT = 12;

// A frequency at or below this (10 Hz) means "Out"; it is sent to the device as 0.
inline constexpr uint32_t FILTER_FREQUENCY_OUT = 1000;

class CFilterObj : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        GAIN = 1,
        FREQUENCY = 2,
        Q = 3,
        TYPE = 4,
        BYPASS = 5,
        LOCK = 6,
        WHOLE_BAND = 99, // asked of the enabled, hidden and locked tests only
    };

    CFilterObj() = default;
    // Copies values and lock byte; the copy has no limits record.
    CFilterObj(const CFilterObj& other);
    CFilterObj& operator=(const CFilterObj& other);

    std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) override;
    CParamValue cGetParameter(const ParamRef& cRef) const override;
    uint32_t ulUnpack(const uint8_t* pData, size_t nSize) override;
    uint32_t ulPack(uint8_t* pData, size_t nSize) const override;
    void vSetDefaults() override;
    bool bIsParameterEnabled(const ParamRef& cRef) const override;
    bool bIsParameterHidden(const ParamRef& cRef) const override;
    bool bIsParameterLocked(const ParamRef& cRef) const override;
    bool bIsValid() const override;
    // Pulls every value that is merely out of range into it, so that bIsValid holds unless the
    // object is structurally impossible (a type that does not exist, a switch neither on nor off).
    void vClampToRange();

    // Defaults, then the given frequency (a band reset at its place in the spectrum).
    virtual void vSetDefaultsAtFrequency(uint32_t ulFrequency);
    // Archive form: int32 version 1, gain, frequency, Q, type, bypass, lock byte.
    virtual void vSerialize(CXPArchive& ar);
    // 8-byte crossover form: uint32 frequency, uint8 type, uint8 bypass, uint8 lock byte, one spare.
    virtual uint32_t ulUnpackXover(const uint8_t* pData, size_t nSize);
    virtual uint32_t ulPackXover(uint8_t* pData, size_t nSize) const;

    // Crossover high-pass LR-24 at 10 Hz, active; low-pass LR-24 at 20 kHz, bypassed.
    void vSetHighPassDefaults();
    void vSetLowPassDefaults();

    void vSetLimits(const ParamLimits* pcLimits) { m_pcLimits = pcLimits; }
    const ParamLimits* pcGetLimits() const { return m_pcLimits; }

    static bool bTypeHasGain(uint32_t ulType) { return ulType <= 2; }
    static bool bTypeHasQ(uint32_t ulType) { return ulType <= 10; }
    static bool bIsPeqType(uint32_t ulType) { return ulType <= 12; }
    static bool bIsHighPassType(uint32_t ulType) { return ulType >= 100 && ulType <= 111; }
    static bool bIsLowPassType(uint32_t ulType) { return ulType >= 200 && ulType <= 211; }
    static bool bIsCrossoverType(uint32_t ulType)
    {
        return bIsHighPassType(ulType) || bIsLowPassType(ulType);
    }
    static bool bIsValidType(uint32_t ulType) { return bIsPeqType(ulType) || bIsCrossoverType(ulType); }

    // Panel labels: type names ("Parametric" ...) and crossover slope labels; null when none.
    static const char* pszGetTypeName(uint32_t ulType);
    static const char* pszGetSlopeName(uint32_t ulSlope);
    static const char* pszGetSlopeShortName(uint32_t ulSlope);

    // Range rules shared by the set, load and validity code.
    static int32_t lClampGainForType(uint32_t ulType, int32_t lGain);
    static uint32_t ulClampQForType(uint32_t ulType, uint32_t ulQ);
    // Frequency rule applied when a frequency is set.
    static uint32_t ulApplyFrequencyRule(uint32_t ulType, uint32_t ulFrequency);

    static constexpr uint32_t PACKED_SIZE = 16;
    static constexpr uint32_t XOVER_PACKED_SIZE = 8;

    int32_t m_lGain = 0;
    uint32_t m_ulFrequency = 100000;
    uint32_t m_ulQ = 300;
    uint32_t m_ulType = FILTER_TYPE_PARAMETRIC;
    uint8_t m_ucBypass = 0;
    uint8_t m_ucLockByte = 0; // bit 7 all; bit 0 gain, 1 frequency, 2 Q, 3 type, 4 bypass
    const ParamLimits* m_pcLimits = nullptr;

protected:
    // Stores a new type with its dependent Q, frequency and gain, and refreshes the moved values.
    void vApplyType(const ParamRef& cRef, uint32_t ulType);
    // Clamps after an archive load (whatever the version held).
    void vClampAfterLoad();
    void vCopyFilterValues(const CFilterObj& other);
    // Message frequency: 0 for "Out".
    uint32_t ulWireFrequency() const { return m_ulFrequency <= FILTER_FREQUENCY_OUT ? 0 : m_ulFrequency; }

private:
    // Keeps a crossover side from passing its partner at the neighbouring band index.
    uint32_t ulApplyCrossoverOrder(const ParamRef& cRef, uint32_t ulFrequency) const;
};
