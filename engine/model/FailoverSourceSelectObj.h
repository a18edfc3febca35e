#pragma once
// One failover source of an RZ8 input: a source number, its type (0 not in use, 1 analogue, 2 AES,
// 3 network input), a flag byte that marks the source the device prefers, and a state value the
// change message carries. The device keeps the state itself: packing, unpacking and the validity
// test reset it to 0.

#include "model/ProcObj.h"

class CXPArchive;

class CFailoverSourceSelectObj : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        SOURCE = 0,
        SOURCE_TYPE = 1,
    };

    static constexpr uint32_t PACKED_SIZE = 16;
    static constexpr uint32_t MESSAGE_SIZE = 20;

    CFailoverSourceSelectObj() = default;

    // Method 0 the source, method 1 the low byte as source type (the source stays). The 20-byte
    // message is {int32 ulExData1, int32 source, uint8 type, uint8 flag, 2 padding, int64 state}.
    std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) override;
    CParamValue cGetParameter(const ParamRef& cRef) const override;
    // {int32 source, uint8 type, uint8 flag, 2 padding, 8 bytes state}; the state read is 0.
    uint32_t ulUnpack(const uint8_t* pData, size_t nSize) override;
    uint32_t ulPack(uint8_t* pData, size_t nSize) const override;
    void vSetDefaults() override;
    // Method 0 is enabled while the source is in use.
    bool bIsParameterEnabled(const ParamRef& cRef) const override;
    // False for a source number without a type.
    bool bIsValid() const override;

    // Archive form: int32 version 1, int32 source, uint8 type, int32 low and int32 high half of the
    // state (the flag is not kept). Another version fails the archive and changes nothing.
    void vSerialize(CXPArchive& ar);

    int32_t m_lSource = 0;
    uint8_t m_ucSourceType = 0;
    uint8_t m_ucFlag = 0;
    mutable int64_t m_llState = 0;
};
