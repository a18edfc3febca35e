#pragma once
// 28-band graphic equaliser of a channel: one gain per band and a bypass switch. The band is named
// by the reference's ulExData1.

#include "model/ProcObj.h"

#include <array>

class CXPArchive;

inline constexpr int32_t GEQ_BAND_COUNT = 28;

// Q x 100 with which the equaliser graph draws a graphic-EQ band of the given gain (dB x 100).
// Gains beyond the table (+-12.09 dB) get the Q of its last entry.
uint32_t ulGEQBandQ(int32_t lGain);

class CGEQObj : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        BAND_GAIN = 0,
        BYPASS = 1,
        FLATTEN = 2, // set only
    };

    static constexpr int32_t BULK_TIMEOUT = 250;

    CGEQObj() = default;

    std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) override;
    CParamValue cGetParameter(const ParamRef& cRef) const override;
    uint32_t ulUnpack(const uint8_t* pData, size_t nSize) override;
    uint32_t ulPack(uint8_t* pData, size_t nSize) const override;
    void vSetDefaults() override;
    bool bIsValid() const override { return true; }

    // Archive form: int32 version 1, 28 gains, bypass, spare byte.
    void vSerialize(CXPArchive& ar);

    // Gain of band 0..27; 0 for any other index.
    int32_t lGetBandGain(int32_t lBand) const;

    static constexpr uint32_t PACKED_SIZE = 116;

    std::array<int32_t, GEQ_BAND_COUNT> m_alBandGain{};
    uint8_t m_ucBypass = 0;
    uint8_t m_ucSpare = 0; // carried in the device form and the archive only
};
