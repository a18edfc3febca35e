#pragma once
// The descriptive record of a module (a saved channel strip): its names, up to six ways with their
// names and output channels, notes, password, gain, delay, a few numeric properties, flags and a
// GUID. Controls and the core reach its fields as parameters (object 100 or 101, methods 101 to
// 123; the gain as object 0 and the delay as object 2). Two stored forms: the archive form (module
// files, system and device archives) and the fixed 551-byte device form.

#include "foundation/GUID.h"
#include "model/DelayObj.h"
#include "model/GainObj.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CCommsMessage;
class CParamValue;
class CXPArchive;
struct ParamRef;

inline constexpr uint32_t MODULE_INFO_PACKED_SIZE = 551;
inline constexpr int MODULE_WAY_COUNT = 6;
// The longest texts a module holds, in bytes (each field of the device form has one more).
inline constexpr size_t MODULE_NAME_MAX = 63;
inline constexpr size_t MODULE_PASSWORD_MAX = 31;
inline constexpr size_t MODULE_NOTES_MAX = 255;
inline constexpr size_t MODULE_WAY_NAME_MAX = 11;

class CModuleInfo
{
public:
    CModuleInfo();
    virtual ~CModuleInfo();

    // A field set from the value; only a module gain change with bMakeMsg makes a message (for the
    // module slot in ulExData1), a delay change its own module message. Owned by the caller.
    virtual CCommsMessage* pcSetParameter(const CParamValue& cValue, bool bMakeMsg);
    // The field as a value carrying the caller's reference; all zeros for what the record does not
    // hold.
    virtual CParamValue cGetParameter(const ParamRef& cRef);

    // Archive form, version 2 when stored; version 1 lacks properties 108, 119, 107, the flags and
    // the spare word. Any other version leaves the record as it was, and so does a record cut short.
    void vSerialize(CXPArchive& ar);
    // Device form: writes or reads MODULE_INFO_PACKED_SIZE bytes (the caller provides them all).
    // The bytes the layout leaves unused are written as zeros.
    uint32_t ulPack(uint8_t* pchOut) const;
    uint32_t ulUnpack(const uint8_t* pchIn);

    // A free slot's record: texts empty, no ways (every way output 255), the nil GUID, every number,
    // the gain and delay values and the position 0, not shown.
    void vClear();
    // Everything but the state value (108) equal; texts up to their first zero byte.
    static bool bIsEqual(const CModuleInfo& a, const CModuleInfo& b);

    int32_t m_ulProperty106 = 0;
    std::string m_strLabel;
    std::string m_strName;
    std::array<std::string, MODULE_WAY_COUNT> m_strWayNames;
    std::array<uint8_t, MODULE_WAY_COUNT> m_ucWayOutputs{};
    int32_t m_ulNumWays = 0;
    CGainObj m_cGain;
    CDelayObj m_cDelay;
    int64_t m_llProperty119 = 0;
    bool m_bProperty107 = false;
    std::string m_strPassword;
    std::string m_strNotes;
    int32_t m_ulProperty108 = 0;
    uint32_t m_ulFlags = 0;
    int32_t m_ulSpare = 0;
    CGUID m_cGUID;
};

// The 36 lower-case characters of the GUID's 16 bytes in the 8-4-4-4-12 form, without terminator.
void vGuidToText(const uint8_t* pchGUID, char* pchOut);
