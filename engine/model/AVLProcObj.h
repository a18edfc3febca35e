#pragma once
// One automatic level control block of a device: a name, an on/off switch, a target level, two time
// constants, two source selections and a frequency. No lock, no limits, no archive form.

#include "model/ProcObj.h"
#include "model/SourceSelectObj.h"

#include <array>
#include <string>

class CAVLProcObj : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        NAME = 0,
        ENABLE = 1,
        LEVEL = 2,
        FIRST_TIME = 3,
        SECOND_TIME = 4,
        SOURCE = 5, // member ulExData1 (0 or 1), its method ulExData2 (0 source, 1 enable)
        FREQUENCY = 6,
    };

    static constexpr size_t NAME_SIZE = 32;
    static constexpr size_t SOURCE_COUNT = 2;
    static constexpr uint32_t PACKED_SIZE = 68;   // written
    static constexpr uint32_t UNPACKED_SIZE = 36; // read: the device's form has no name
    static constexpr const char* DEFAULT_NAME = "AVL";

    CAVLProcObj();

    std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) override;
    CParamValue cGetParameter(const ParamRef& cRef) const override;
    uint32_t ulUnpack(const uint8_t* pData, size_t nSize) override;
    uint32_t ulPack(uint8_t* pData, size_t nSize) const override;
    void vSetDefaults() override;
    bool bIsValid() const override { return m_lLevel <= 0; }

    // Defaults, then the name when it has 1 to 31 characters (otherwise "AVL" stays).
    virtual void vSetDefaultsWithName(const std::string& strName);

    // The name up to its terminator.
    std::string strGetName() const;

    std::array<char, NAME_SIZE> m_achName{}; // zero-terminated, at most 31 characters
    uint32_t m_ulEnable = 0;
    int32_t m_lLevel = -2000;
    uint32_t m_ulFirstTime = 1000000;
    uint32_t m_ulSecondTime = 30000000;
    std::array<CSourceSelectObj, SOURCE_COUNT> m_acSources;
    uint32_t m_ulFrequency = 40000;

private:
    void vSetName(const std::string& strName);
    void vWriteDeviceForm(uint8_t* pData, size_t nSize) const;
};
