#pragma once
// The outputs a module's ways are assigned to (six entries, an output index or -1), checked against
// the outputs' link bytes before the module loads: two assigned outputs linked with each other
// refuse the load; otherwise the user confirms the list of every output the load overwrites (the
// assigned ones and those linked with them). Main thread, inside an asking command (windows).

#include <cstdint>

// No assigned output is linked with another assigned output. The links: a byte (up to 8 outputs) or
// a word (up to 32) per output, bit j = linked with output j.
bool bModuleOutputsUnlinked(const int32_t alAssignment[6], const uint8_t* pucOutputLinks, uint32_t ulOutputs);
bool bModuleOutputsUnlinked(const int32_t alAssignment[6], const uint32_t* pulOutputLinks,
                            uint32_t ulOutputs);
// The refusal or the confirmation shown; true when the load may go ahead.
bool bConfirmModuleOutputs(const int32_t alAssignment[6], const uint8_t* pucOutputLinks, uint32_t ulOutputs);
bool bConfirmModuleOutputs(const int32_t alAssignment[6], const uint32_t* pulOutputLinks, uint32_t ulOutputs);
