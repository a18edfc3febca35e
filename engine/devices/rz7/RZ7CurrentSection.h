#pragma once
// One section (0-6) of the unit's current settings as GET_CURRENT_SETTINGS_SECTION (140) answers it,
// decoded field by field into the values it reports, in the order they are applied: inputs 0-3 and
// 4-7 (264 bytes each), the sixteen delays (12 bytes each), the local and the network matrix
// (outputs 8-15, inputs 0-7 inside each, 16 bytes a cross-point), outputs 8-11 and 12-15 (332 bytes
// each). The reply is word 0 the section, word 1 the data size (said only), the data from byte 8.
//
// From the bytes alone: a section whose data is shorter than its layout reports nothing, and a
// section above 6 only its log line. Thresholds come against their headroom: 2200 for compressors,
// dynamic EQ bands and limiters, 1400 for the limiters of the first four outputs of a lettered model.

#include "devices/common/ReportedValueBatch.h"
#include "foundation/DiagnosticLines.h"

#include <cstdint>

class CRZ7CurrentSection
{
public:
    static constexpr uint32_t HEADER_SIZE = 8;
    static constexpr uint32_t SECTION_COUNT = 7;
    static constexpr uint32_t INPUT_RECORD_SIZE = 264;
    static constexpr uint32_t DELAY_RECORD_SIZE = 12;
    static constexpr uint32_t CROSSPOINT_SIZE = 16;
    static constexpr uint32_t OUTPUT_RECORD_SIZE = 332;

    // Bytes of a section's data; 0 for a section there is not.
    static uint32_t ulSectionSize(uint32_t ulSection);

    // Decodes a 140 reply of ulLength bytes for device lDeviceId. False (nothing added) when the
    // reply is shorter than its header or its section's data, or names no section; the lines say why.
    static bool bDecode(int32_t lDeviceId, bool bLettered, const uint8_t* p, uint32_t ulLength,
                        CReportedValueBatch& cBatch, CDiagnosticLines& cLines);
};
