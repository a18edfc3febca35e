#pragma once
// One source selection: a source number and a byte that switches it on. The automatic level
// control's two sources read the byte as on/off; the RZ8 family's channel inputs and output routing
// read it as the source type (0 none, 1 analogue, 2 AES, 3 network input, 4 failover channel,
// 5 input and 6 output processing channel), where bit 3 alone does not enable the source number.

#include "model/ProcObj.h"

class CXPArchive;

class CSourceSelectObj : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        SOURCE = 0,
        ENABLE = 1,
        TYPE = ENABLE,
    };

    static constexpr uint32_t PACKED_SIZE = 8;

    CSourceSelectObj() = default;

    // Method 1 with 0 also clears the source number. The 9-byte message is
    // {int32 ulExData1, uint32 source, uint8 enable}.
    std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) override;
    CParamValue cGetParameter(const ParamRef& cRef) const override;
    uint32_t ulUnpack(const uint8_t* pData, size_t nSize) override;
    uint32_t ulPack(uint8_t* pData, size_t nSize) const override;
    void vSetDefaults() override;
    // Method 0 is enabled only while the type (masked with 0xF7) selects something.
    bool bIsParameterEnabled(const ParamRef& cRef) const override;
    // Selections carry no range of their own; owners validate them in context.
    bool bIsValid() const override { return false; }

    // Archive form: int32 version 1, int32 source, uint8 enable.
    void vSerialize(CXPArchive& ar);

    uint32_t m_ulSource = 0;
    uint8_t m_ucEnable = 0; // the source type where the byte is one

    uint8_t ucGetType() const { return m_ucEnable; }
};
