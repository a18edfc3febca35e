#pragma once
// Output limiter of a channel: threshold, attack and release, a clip limiter with its own threshold
// and release, and an automatic mode that fixes the time constants. The threshold is kept absolute;
// the device forms carry threshold - offset.

#include "model/ProcObj.h"

class CXPArchive;

// Attack time (microseconds) for a crossover frequency (Hz x 100): faster for higher bands.
uint32_t ulLimiterAttackForFrequency(uint32_t ulFrequency);

class CLimiterObj : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        THRESHOLD = 0,
        ATTACK = 1,
        RELEASE = 2,
        CLIP_THRESHOLD = 3,
        CLIP_RELEASE = 4,
        AUTOMATIC = 5,
        ATTACK_FROM_FREQUENCY = 6, // set only
        LOCK = 7,
    };

    CLimiterObj() = default;
    CLimiterObj(const CLimiterObj& other) = default;
    // Copies values and lock byte; keeps this object's own threshold offset (the threshold is
    // copied as stored).
    CLimiterObj& operator=(const CLimiterObj& other);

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

    // Archive form: int32 version 1, threshold (absolute), attack, release, clip threshold, clip
    // release, automatic, lock byte. Loading clamps out-of-range values.
    void vSerialize(CXPArchive& ar);

    // Stores the offset and adds it to the stored threshold.
    void vSetThresholdOffset(int32_t lOffset);
    int32_t lGetThresholdOffset() const { return m_lThresholdOffset; }

    static constexpr uint32_t PACKED_SIZE = 28;

    int32_t m_lThreshold = 0;
    uint32_t m_ulAttack = 45000;
    uint32_t m_ulRelease = 16;
    int32_t m_lClipThreshold = 400;
    uint32_t m_ulClipRelease = 16;
    uint32_t m_ulAutomatic = 1;
    uint8_t m_ucLockByte = 0; // bit 7 all; bits 0-5 methods 0-5
    int32_t m_lThresholdOffset = 0;

private:
    void vWriteDeviceForm(uint8_t* pData, size_t nSize) const;
};
