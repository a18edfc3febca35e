#pragma once
// Compressor of an input channel: threshold, ratio, attack, release and soft knee, plus a mode word
// that the device forms carry. The threshold is kept absolute; the device forms carry
// threshold - offset. Attack and release are coupled: release stays above twice the attack.

#include "model/ProcObj.h"

class CXPArchive;

class CCompressorObj : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        THRESHOLD = 0,
        RATIO = 1,
        ATTACK = 2,
        RELEASE = 3,
        KNEE = 4,
    };

    static constexpr uint32_t MAX_RELEASE = 720000;
    static constexpr uint32_t MIN_ATTACK = 100;

    CCompressorObj() = default;

    std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) override;
    CParamValue cGetParameter(const ParamRef& cRef) const override;
    uint32_t ulUnpack(const uint8_t* pData, size_t nSize) override;
    uint32_t ulPack(uint8_t* pData, size_t nSize) const override;
    void vSetDefaults() override;
    bool bIsValid() const override;
    // Pulls every value that is merely out of range into it, so that bIsValid holds unless the
    // object is structurally impossible (a type that does not exist, a switch neither on nor off).
    void vClampToRange();

    // Archive form: int32 version 1, threshold (absolute), ratio, attack, release, knee, mode.
    void vSerialize(CXPArchive& ar);

    // Stores the offset and adds it to the stored threshold.
    void vSetThresholdOffset(int32_t lOffset);
    int32_t lGetThresholdOffset() const { return m_lThresholdOffset; }

    static constexpr uint32_t PACKED_SIZE = 24;

    int32_t m_lThreshold = 0;
    uint32_t m_ulRatio = 1;
    uint32_t m_ulAttack = 45000;
    uint32_t m_ulRelease = MAX_RELEASE;
    int32_t m_lKnee = 400;
    int32_t m_lMode = 0;
    int32_t m_lThresholdOffset = 0;
};
