#pragma once
// The FIR filter of an output channel record: up to 1024 taps held in the top entries of the
// coefficient array (entry 1023 is the first tap of the file), the name of the coefficient set, the
// sample rate they were designed for, the tap count and a flag word. The device's 76-byte form
// carries everything but the coefficients, which travel in blocks of their own.

#include "foundation/XPString.h"
#include "model/ProcObj.h"

#include <array>
#include <cstdint>

class CXPArchive;

class COutputFIRObj : public CProcObj
{
public:
    static constexpr uint32_t TAPS = 1024;
    static constexpr uint32_t PACKED_SIZE = 76;
    static constexpr uint32_t NAME_FIELD = 64;
    static constexpr uint32_t DEFAULT_SAMPLE_RATE = 96000;
    enum : uint32_t
    {
        FLAG_COEFFICIENTS = 0x1, // coefficients loaded
        FLAG_HIDDEN = 0x2,       // response not drawn in the PEQ graph
        FLAG_NO_CAPTION = 0x4,   // name and group delay not printed in the PEQ graph
        FLAG_METHOD6 = 0x8,
    };
    enum EMethod : int32_t
    {
        HIDDEN = 4,
        NO_CAPTION = 5,
        BIT3 = 6,
        NAME = 7,
        TAP_COUNT = 8,
    };

    COutputFIRObj() = default;

    // No value is set through it: only method -1 answers, with the request of all values.
    std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) override;
    // Methods 4-6 flag bits 1-3 (on/off), 7 the name (text), 8 the tap count.
    CParamValue cGetParameter(const ParamRef& cRef) const override;
    // {char name[64], int32 sample rate, int32 taps, uint32 flags}. The name read stops at the first
    // zero byte or the field's end; a tap count outside 0-1024 is pulled into that range. A name
    // longer than 63 bytes is cut to 63 when packed.
    uint32_t ulUnpack(const uint8_t* pData, size_t nSize) override;
    uint32_t ulPack(uint8_t* pData, size_t nSize) const override;
    // Name empty, 96000, no taps, flags 0, every coefficient 0.
    void vSetDefaults() override;
    bool bIsValid() const override { return false; } // not part of the settings validation

    // Archive form, version 2: int32 2, the name (CXPString form), int32 sample rate, int32 taps,
    // uint32 flags, then with flag bit 0 and taps not 0 the taps coefficients from entry 1023
    // downwards. Version 1 (read only): the same head, then with flag bit 0 all 1024 coefficients
    // from entry 0. Any other version, a tap count outside 0-1024 or a record cut short fails the
    // archive and changes nothing.
    void vSerialize(CXPArchive& ar);

    std::array<float, TAPS> m_afCoefficients{};
    CXPString m_strName;
    uint32_t m_ulSampleRate = DEFAULT_SAMPLE_RATE; // Hz
    int32_t m_lTaps = 0;
    uint32_t m_ulFlags = 0;
};
