#pragma once
// One delay block: a delay and a second delay in microseconds, and a lock byte.

#include "model/ParamLimits.h"
#include "model/ProcObj.h"

class CXPArchive;

// Longest delay a device holds (1.3 s).
inline constexpr uint32_t DELAY_MAX_US = 1300000;

class CDelayObj : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        DELAY = 0,
        SECOND_DELAY = 1,
        LOCK = 2,
    };

    CDelayObj() = default;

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

    // Module form of the setter: the delay is not clamped, the lock refresh carries the request's
    // band words and the 13-byte payload begins with the prefix word.
    std::unique_ptr<CCommsMessage> pcSetParameterPrefixed(const CParamValue& cValue, int32_t lPrefix,
                                                          bool bMakeMsg);

    // Archive form: int32 version 1, uint32 delay, uint32 second delay, uint8 lock byte.
    void vSerialize(CXPArchive& ar);

    bool bIsEqual(const CDelayObj& other) const;

    void vSetLimits(const ParamLimits* pcLimits) { m_pcLimits = pcLimits; }
    const ParamLimits* pcGetLimits() const { return m_pcLimits; }

    static constexpr uint32_t PACKED_SIZE = 12;

    uint32_t m_ulDelay = 0;
    uint32_t m_ulSecondDelay = 0;
    uint8_t m_ucLockByte = 0; // bit 7 all; bit 0 delay
    const ParamLimits* m_pcLimits = nullptr;

private:
    bool bApply(const CParamValue& cValue, bool bClamp, bool bLockRefreshExtra);
};
