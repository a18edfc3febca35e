#pragma once
// A parametric band that can be assigned to a system group: it knows the group that owns it, its
// index within the group, and the per-band ranges and lock mask of its device channel.

#include "model/FilterLimits.h"
#include "model/FilterObj.h"

// Group id of a band that nobody owns; -2 marks a band of the channel itself.
inline constexpr int32_t FILTER_GROUP_FREE = -1;
inline constexpr int32_t FILTER_GROUP_CHANNEL = -2;
inline constexpr uint8_t FILTER_BAND_INDEX_NONE = 255;

class CFilterDynObj : public CFilterObj
{
public:
    enum EDynMethod : int32_t
    {
        GROUP_ID = 7,
        BAND_INDEX = 8,
    };

    CFilterDynObj();
    // Copies values, lock byte, group id and band index. The copy has no limits record and keeps
    // its own band limits (those belong to the channel it sits in).
    CFilterDynObj(const CFilterDynObj& other);
    CFilterDynObj& operator=(const CFilterDynObj& other);

    std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) override;
    CParamValue cGetParameter(const ParamRef& cRef) const override;
    uint32_t ulUnpack(const uint8_t* pData, size_t nSize) override;
    uint32_t ulPack(uint8_t* pData, size_t nSize) const override;
    // Filter defaults, then free (group -1, band index 255) and bypassed.
    void vSetDefaults() override;
    bool bIsParameterEnabled(const ParamRef& cRef) const override;
    bool bIsParameterHidden(const ParamRef& cRef) const override;
    bool bIsParameterLocked(const ParamRef& cRef) const override;

    // Archive form: int32 version 1, gain, frequency, Q, type, bypass, int32 group id, band index.
    void vSerialize(CXPArchive& ar) override;
    // 8-byte crossover form: uint32 frequency, uint8 type, uint8 bypass, two spare bytes.
    uint32_t ulUnpackXover(const uint8_t* pData, size_t nSize) override;
    uint32_t ulPackXover(uint8_t* pData, size_t nSize) const override;

    int32_t lGetGroupId() const { return m_lGroupId; }
    void vSetGroupId(int32_t lGroupId) { m_lGroupId = lGroupId; }
    uint8_t ucGetBandIndex() const { return m_ucBandIndex; }
    void vSetBandIndex(uint8_t ucIndex) { m_ucBandIndex = ucIndex; }
    bool bIsFree() const { return m_lGroupId == FILTER_GROUP_FREE; }
    void vSetBandLimits(const FilterLimits* pcLimits) { m_pcBandLimits = pcLimits; }
    const FilterLimits* pcGetBandLimits() const { return m_pcBandLimits; }
    // Band limits attached and the band hidden by them (mask bit 13).
    bool bIsBandHidden() const;
    // The band's bypass may be edited (mask has none of 0x80001080).
    bool bIsEditEnabled() const;
    // No band limits, or band limits equal to their defaults.
    bool bHasDefaultLimits() const;
    // Gain, frequency, Q, type, bypass, lock byte and band index equal; the group id is not compared.
    bool bIsEqual(const CFilterDynObj& other) const;

    int32_t m_lGroupId = FILTER_GROUP_FREE;
    uint8_t m_ucBandIndex = FILTER_BAND_INDEX_NONE;
    const FilterLimits* m_pcBandLimits = nullptr;

private:
    uint32_t ulMask() const { return m_pcBandLimits ? m_pcBandLimits->ulLockMask : 0; }
};
