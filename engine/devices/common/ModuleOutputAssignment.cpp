/*
 * Decides from the assignment and the link masks whether a module may load. Both public functions
 * come in a byte and a word form, which share one template each, so a rule changed in the template
 * holds for both mask widths. The confirmation runs the link check first and asks the user only
 * when that passes.
 */
#include "devices/common/ModuleOutputAssignment.h"

#include "devices/common/AskingWindows.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Drops -1 and any index outside the outputs, so the callers can index the link array with the
// result unchecked. Order and duplicates are kept; a null assignment gives an empty list.
std::vector<uint32_t> vecAssignedOutputs(const int32_t alAssignment[6], uint32_t ulOutputs)
{
    std::vector<uint32_t> v;
    if (!alAssignment)
        return v;
    for (int32_t k = 0; k < 6; ++k)
        if (alAssignment[k] >= 0 && alAssignment[k] < static_cast<int32_t>(ulOutputs))
            v.push_back(static_cast<uint32_t>(alAssignment[k]));
    return v;
}

// The link bytes or words of the outputs, bit j = linked with output j.
template <class TLink>
bool bModuleOutputsUnlinkedIn(const int32_t alAssignment[6], const TLink* pLinks, uint32_t ulOutputs)
{
    // Each pair is tested in both directions, so a link noted in only one of the two masks still
    // counts. An output's bit for itself is ignored, and the width test keeps the shift inside the
    // mask type.
    const std::vector<uint32_t> v = vecAssignedOutputs(alAssignment, ulOutputs);
    for (uint32_t a : v)
        for (uint32_t b : v)
            if (a != b && b < 8 * sizeof(TLink) && ((pLinks[a] >> b) & 1u))
                return false;
    return true;
}

template <class TLink>
bool bConfirmModuleOutputsIn(const int32_t alAssignment[6], const TLink* pLinks, uint32_t ulOutputs)
{
    if (!bModuleOutputsUnlinkedIn(alAssignment, pLinks, ulOutputs))
    {
        CAskingWindows::bShowMessageBox(
            CXPString("Cannot load module as 2 or more of the selected channels are linked together.\n"), 0);
        return false;
    }
    // The selected outputs and every output linked with one of them, in order, once each.
    std::vector<uint32_t> vecOutputs = vecAssignedOutputs(alAssignment, ulOutputs);
    // Walks a fresh copy of the assigned list, because vecOutputs grows inside the loop and
    // push_back would invalidate its iterators. Only direct links are added. With outputs 0 and 2
    // assigned and mask 0x02 on output 0, the list becomes 0, 2, 1.
    for (uint32_t o : vecAssignedOutputs(alAssignment, ulOutputs))
        for (uint32_t j = 0; j < ulOutputs && j < 8 * sizeof(TLink); ++j)
            if ((pLinks[o] >> j) & 1u)
                vecOutputs.push_back(j);
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    std::sort(vecOutputs.begin(), vecOutputs.end());
    vecOutputs.erase(std::unique(vecOutputs.begin(), vecOutputs.end()), vecOutputs.end());
    std::string strText =
        "Loading this module will overwrite any changes made to the following output channels:\n";
    // Indexes count from 0, the names shown from 1: output 0 is "Channel 1".
    for (uint32_t o : vecOutputs)
        strText += "Channel " + std::to_string(o + 1) + "\n";
    return CAskingWindows::bShowMessageBox(CXPString(strText), 1);
}
} // namespace

bool bModuleOutputsUnlinked(const int32_t alAssignment[6], const uint8_t* pucOutputLinks, uint32_t ulOutputs)
{
    return bModuleOutputsUnlinkedIn(alAssignment, pucOutputLinks, ulOutputs);
}

bool bModuleOutputsUnlinked(const int32_t alAssignment[6], const uint32_t* pulOutputLinks, uint32_t ulOutputs)
{
    return bModuleOutputsUnlinkedIn(alAssignment, pulOutputLinks, ulOutputs);
}

bool bConfirmModuleOutputs(const int32_t alAssignment[6], const uint8_t* pucOutputLinks, uint32_t ulOutputs)
{
    return bConfirmModuleOutputsIn(alAssignment, pucOutputLinks, ulOutputs);
}

bool bConfirmModuleOutputs(const int32_t alAssignment[6], const uint32_t* pulOutputLinks, uint32_t ulOutputs)
{
    return bConfirmModuleOutputsIn(alAssignment, pulOutputLinks, ulOutputs);
}
