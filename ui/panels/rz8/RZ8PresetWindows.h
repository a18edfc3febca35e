#pragma once
// The two preset windows of an RZ8 device, run as sheets over the window of the view that hosts
// the device's panel (the key window when the panel is not shown). The family's interface services
// answer the device's store and recall questions with these. Main thread only.

#include <cstdint>
#include <string>

class CRZ8Device;

// Which parts a preset stored now holds, from the flags of the preset it overwrites (0 for a free
// slot): the store flags, 0 when cancelled or nothing is ticked.
uint32_t ulRunRZ8PresetStoringWindow(CRZ8Device& cDevice, uint32_t ulOldFlags);
// How a recall treats the preset's links and groups that reach other devices: -1 do not recall,
// else bit 0 implement the groups, bit 1 implement the links.
int32_t nRunRZ8PresetRecallOptionsWindow(CRZ8Device& cDevice, bool bShowLinks, const std::string& strLinks,
                                         bool bShowGroups, const std::string& strGroups);
