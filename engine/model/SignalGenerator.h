#pragma once
// Settings of a device's built-in test signal generator: signal type, level, an on/off switch and,
// for the type that has one, a frequency. No lock, no limits, no archive form.

#include "model/ProcObj.h"

class CSignalGenerator : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        LEVEL = 0,
        ENABLE = 1,
        TYPE = 2,
        FREQUENCY = 3,
    };

    // The one signal type that takes a frequency.
    static constexpr uint32_t TYPE_WITH_FREQUENCY = 4;
    static constexpr uint32_t PACKED_SIZE = 16;

    CSignalGenerator() = default;

    std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) override;
    CParamValue cGetParameter(const ParamRef& cRef) const override;
    uint32_t ulUnpack(const uint8_t* pData, size_t nSize) override;
    uint32_t ulPack(uint8_t* pData, size_t nSize) const override;
    void vSetDefaults() override;
    bool bIsParameterEnabled(const ParamRef& cRef) const override;
    bool bIsValid() const override { return m_lLevel <= 0; }

    uint32_t m_ulType = 0;
    int32_t m_lLevel = -2000;
    uint8_t m_ucEnable = 1; // bit 0: on
    uint32_t m_ulFrequency = 100000;
};
