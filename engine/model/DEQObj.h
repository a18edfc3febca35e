#pragma once
// One dynamic equaliser band: a filter (gain, frequency, Q, type) whose action follows a detector
// with threshold, ratio, attack, release and knee, plus a mode word, an enable switch and two flag
// bytes carried for the device. The threshold is kept absolute; the device forms carry
// threshold - offset.

#include "model/ProcObj.h"

class CXPArchive;

class CDEQObj : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        GAIN = 1,
        FREQUENCY = 2,
        Q = 3,
        TYPE = 4,
        THRESHOLD = 5,
        RATIO = 6,
        ATTACK = 7,
        RELEASE = 8,
        KNEE = 9,
        FILTER_MODE = 10, // low 28 bits of the mode word
        ENABLE = 11,
        MODE_FLAGS = 12, // high 4 bits of the mode word, in place
    };

    static constexpr uint32_t MODE_FLAGS_MASK = 0xF0000000u;
    static constexpr uint32_t FILTER_MODE_MASK = 0x0FFFFFFFu;

    CDEQObj() = default;
    CDEQObj(const CDEQObj& other) = default;
    // Copies every value; keeps this object's own threshold offset.
    CDEQObj& operator=(const CDEQObj& other);

    std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) override;
    CParamValue cGetParameter(const ParamRef& cRef) const override;
    uint32_t ulUnpack(const uint8_t* pData, size_t nSize) override;
    uint32_t ulPack(uint8_t* pData, size_t nSize) const override;
    void vSetDefaults() override;
    bool bIsValid() const override;
    // Pulls every value that is merely out of range into it, so that bIsValid holds unless the
    // object is structurally impossible (a type that does not exist, a switch neither on nor off).
    void vClampToRange();

    // Defaults, then the given frequency.
    virtual void vSetDefaultsAtFrequency(uint32_t ulFrequency);

    // Archive form: int32 version 1, gain, frequency, Q, type, threshold (absolute), ratio, attack,
    // release, knee, mode word, enable, second and third flag bytes. Loading clamps, and a band
    // still out of range returns to its defaults.
    void vSerialize(CXPArchive& ar);

    // Stores the offset and adds it to the stored threshold.
    void vSetThresholdOffset(int32_t lOffset);
    int32_t lGetThresholdOffset() const { return m_lThresholdOffset; }

    static bool bTypeHasGain(uint32_t ulType) { return ulType < 3; }

    static constexpr uint32_t PACKED_SIZE = 44;

    int32_t m_lGain = 1200;
    uint32_t m_ulFrequency = 100000;
    uint32_t m_ulQ = 300;
    uint32_t m_ulType = 0;
    int32_t m_lThreshold = 0;
    uint32_t m_ulRatio = 8;
    uint32_t m_ulAttack = 45000;
    uint32_t m_ulRelease = 720000;
    int32_t m_lKnee = 0;
    uint32_t m_ulModeWord = 0x80000002u;
    uint8_t m_ucEnable = 1;
    uint8_t m_ucFlag2 = 0; // carried for the device only
    uint8_t m_ucFlag3 = 0; // carried for the device only
    int32_t m_lThresholdOffset = 0;

private:
    void vCopyValues(const CDEQObj& other);
};
