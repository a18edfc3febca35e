#pragma once
// One source selection: a source number and an enable byte (the automatic level control's two
// sources; the routing of some families reads the byte as a source kind).

#include "model/ProcObj.h"

class CXPArchive;

class CSourceSelectObj : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        SOURCE = 0,
        ENABLE = 1,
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
    // Selections carry no range of their own; owners validate them in context.
    bool bIsValid() const override { return false; }

    // Archive form: int32 version 1, int32 source, uint8 enable.
    void vSerialize(CXPArchive& ar);

    uint32_t m_ulSource = 0;
    uint8_t m_ucEnable = 0;
};
