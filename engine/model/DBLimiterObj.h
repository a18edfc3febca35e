#pragma once
// Two-band limiter: a crossover frequency splits the signal into two bands, each with threshold,
// attack, release and clip limiter. In single-band mode only the second band acts. Thresholds are
// kept absolute; the device forms carry threshold - offset. Locks come from the attached
// LimiterLimits mask (the owner always attaches one).

#include "model/LimiterLimits.h"
#include "model/ProcObj.h"

class CXPArchive;

class CDBLimiterObj : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        CROSSOVER = 0,
        BAND1_THRESHOLD = 1,
        BAND1_ATTACK = 2,
        BAND1_RELEASE = 3,
        BAND2_THRESHOLD = 4,
        BAND2_ATTACK = 5,
        BAND2_RELEASE = 6,
        BAND1_CLIP_THRESHOLD = 7,
        BAND1_CLIP_RELEASE = 8,
        BAND2_CLIP_THRESHOLD = 9,
        BAND2_CLIP_RELEASE = 10,
        AUTOMATIC = 11,
        MODE = 12,
        BAND1_ATTACK_FROM_FREQUENCY = 13, // set only
        BAND2_ATTACK_FROM_FREQUENCY = 14, // set only
    };

    static constexpr uint32_t DEFAULT_CROSSOVER = 200000; // 2 kHz

    CDBLimiterObj() = default;
    // Copies every value and both mode bytes; the copy has no limits record. A new copy takes the
    // offset too; assignment keeps the target's own offset.
    CDBLimiterObj(const CDBLimiterObj& other);
    CDBLimiterObj& operator=(const CDBLimiterObj& other);

    std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) override;
    CParamValue cGetParameter(const ParamRef& cRef) const override;
    uint32_t ulUnpack(const uint8_t* pData, size_t nSize) override;
    uint32_t ulPack(uint8_t* pData, size_t nSize) const override;
    void vSetDefaults() override;
    bool bIsParameterEnabled(const ParamRef& cRef) const override;
    bool bIsParameterHidden(const ParamRef& cRef) const override;
    bool bIsParameterLocked(const ParamRef& cRef) const override;
    bool bIsValid() const override;

    // Archive form: int32 version 1, crossover, band 1 threshold/attack/release, band 2
    // threshold/attack/release, band 1 clip threshold/release, band 2 clip threshold/release,
    // automatic, mode. Loading clamps out-of-range values.
    void vSerialize(CXPArchive& ar);

    // Stores the offset and adds it to both band thresholds.
    void vSetThresholdOffset(int32_t lOffset);
    int32_t lGetThresholdOffset() const { return m_lThresholdOffset; }
    void vSetLimits(const LimiterLimits* pcLimits) { m_pcLimits = pcLimits; }
    const LimiterLimits* pcGetLimits() const { return m_pcLimits; }

    static constexpr uint32_t PACKED_SIZE = 48;

    uint32_t m_ulCrossover = DEFAULT_CROSSOVER;
    int32_t m_lBand1Threshold = 0;
    uint32_t m_ulBand1Attack = 45000;
    uint32_t m_ulBand1Release = 16;
    int32_t m_lBand2Threshold = 0;
    uint32_t m_ulBand2Attack = 45000;
    uint32_t m_ulBand2Release = 16;
    int32_t m_lBand1ClipThreshold = 400;
    uint32_t m_ulBand1ClipRelease = 16;
    int32_t m_lBand2ClipThreshold = 400;
    uint32_t m_ulBand2ClipRelease = 16;
    uint8_t m_ucAutomatic = 1;
    uint8_t m_ucMode = 0; // 1 two bands, 0 single band
    const LimiterLimits* m_pcLimits = nullptr;
    int32_t m_lThresholdOffset = 0;

private:
    void vCopyValues(const CDBLimiterObj& other);
    void vWriteDeviceForm(uint8_t* pData, size_t nSize) const;
    uint32_t ulMask() const { return m_pcLimits ? m_pcLimits->ulLockMask : 0; }
};
