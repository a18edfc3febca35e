#pragma once
// The last level a device reported for one meter point of a channel. Reply handlers store levels
// through pcSetParameter and meter controls read them; it never sends a value of its own and takes
// no room in the device settings blocks.

#include "model/ProcObj.h"

class CMeterObj : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        LEVEL = 0,
    };

    CMeterObj() = default;

    std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) override;
    CParamValue cGetParameter(const ParamRef& cRef) const override;
    uint32_t ulUnpack(const uint8_t*, size_t) override { return 0; }
    uint32_t ulPack(uint8_t*, size_t) const override { return 0; }
    void vSetDefaults() override { m_lLevel = 0; }
    bool bIsValid() const override { return true; }

    int32_t m_lLevel = 0;
};
