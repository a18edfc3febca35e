#pragma once
// The last level a device reported for one meter point of a channel. Reply handlers store levels
// through pcSetParameter and meter controls read them; it never sends a value of its own and takes
// no room in the device settings blocks.
//
// A meter also knows whether a unit has reported into it at all. Until one has, its stored level is
// whatever its set was made with (0 for a meter made plainly, which would read as full scale), so
// everything that shows a meter (tiles, the system monitor, the panels' rows) reads it through
// lGetReading with the value the meter shows at rest. A copy of a meter is a copy of both, so a
// set read from a file or a snapshot brings meters that show nothing until the unit reports again.

#include "model/ProcObj.h"

class CMeterObj : public CProcObj
{
public:
    enum EMethod : int32_t
    {
        LEVEL = 0,
    };

    // -200.00 dB: a level meter at rest.
    static constexpr int32_t SILENCE = -20000;

    CMeterObj() = default;

    std::unique_ptr<CCommsMessage> pcSetParameter(const CParamValue& cValue, bool bMakeMsg) override;
    CParamValue cGetParameter(const ParamRef& cRef) const override;
    uint32_t ulUnpack(const uint8_t*, size_t) override { return 0; }
    uint32_t ulPack(uint8_t*, size_t) const override { return 0; }
    void vSetDefaults() override
    {
        m_lLevel = 0;
        m_bReported = false;
    }
    bool bIsValid() const override { return true; }

    // Stores a level the unit reported.
    void vSetLevel(int32_t lLevel)
    {
        m_lLevel = lLevel;
        m_bReported = true;
    }
    bool bHasReading() const { return m_bReported; }
    // What the meter shows: the level reported last, or lResting (SILENCE for a level, 0 for a gain
    // reduction) while no unit has reported one.
    int32_t lGetReading(int32_t lResting) const { return m_bReported ? m_lLevel : lResting; }

    int32_t m_lLevel = 0;
    // Never archived or sent: it belongs to this program's copy of the meter.
    bool m_bReported = false;
};
