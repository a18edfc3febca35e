#pragma once
// The table of a unit's own preset reports (114 stored, 115 recalled, 116 deleted, 117 renamed on the
// unit's side: its front panel, a wall remote), each handed to the device's link while our store,
// recall, delete or rename of that method waits for the unit's acknowledgement: the report leaves our
// request in flight; the acknowledgement ends it. The reports' layouts are the same in every family
// that has them.

#include "core/Device.h"
#include "support/MatchedRequestProbe.h"

#include <cstdint>
#include <vector>

namespace matchedprobe
{

inline void vExpectPresetReportKeeps(CDevice& d)
{
    using V = std::vector<uint8_t>;
    const V ours = {5, 0, 0, 0}; // our request names preset index 5
    const V ack = {0xAE, 0x08, 0x00, 0x00};
    matchedprobe::vExpectKeeps(
        d, {
               // Preset index 2 stored with recall flags 3 and the 4-byte name "Stag".
               {"a store on the unit",
                114,
                ours,
                {2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 'S', 't', 'a', 'g'},
                true},
               {"our store's acknowledgement", 114, ours, ack, false},
               {"a recall on the unit", 115, ours, {2, 0, 0, 0}, true},
               {"our recall's acknowledgement", 115, ours, ack, false},
               {"a delete on the unit", 116, ours, {2, 0, 0, 0}, true},
               {"our delete's acknowledgement", 116, ours, ack, false},
               // Preset index 2 renamed "Hall" (4 bytes).
               {"a rename on the unit", 117, ours, {2, 0, 0, 0, 4, 0, 0, 0, 'H', 'a', 'l', 'l'}, true},
               {"our rename's acknowledgement", 117, ours, ack, false},
           });
}

} // namespace matchedprobe
