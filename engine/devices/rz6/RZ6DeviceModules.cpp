// Modules on an RZ6: which outputs a module's ways may go to, and the question before a load.

#include "devices/rz6/RZ6Device.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The selected outputs, in entry order; entries outside 0-7 select nothing.
std::vector<uint32_t> vecRZ6SelectedOutputs(const int32_t alAssignment[6])
{
    std::vector<uint32_t> v;
    if (!alAssignment)
        return v;
    for (int32_t k = 0; k < 6; ++k)
        if (alAssignment[k] >= 0 && alAssignment[k] < static_cast<int32_t>(RZ6_NUM_OUTPUTS))
            v.push_back(static_cast<uint32_t>(alAssignment[k]));
    return v;
}

} // namespace

bool CRZ6Device::bCanAssignModuleChannels(const int32_t alAssignment[6])
{
    const std::vector<uint32_t> v = vecRZ6SelectedOutputs(alAssignment);
    for (uint32_t a : v)
        for (uint32_t b : v)
            if (a != b && (m_cCurrentMemoryInfo.ucLinks[RZ6_NUM_INPUTS + a] & (1u << b)))
                return false;
    return true;
}

bool CRZ6Device::bConfirmModuleLoad(const int32_t alAssignment[6])
{
    if (!bCanAssignModuleChannels(alAssignment))
    {
        bShowMessageBox(
            CXPString("Cannot load module as 2 or more of the selected channels are linked together.\n"), 0);
        return false;
    }
    // The selected outputs and every output linked with one of them, in order, once each.
    std::vector<uint32_t> vecOutputs = vecRZ6SelectedOutputs(alAssignment);
    for (uint32_t o : vecRZ6SelectedOutputs(alAssignment))
        for (uint32_t j = 0; j < RZ6_NUM_OUTPUTS; ++j)
            if (m_cCurrentMemoryInfo.ucLinks[RZ6_NUM_INPUTS + o] & (1u << j))
                vecOutputs.push_back(j);
    std::sort(vecOutputs.begin(), vecOutputs.end());
    vecOutputs.erase(std::unique(vecOutputs.begin(), vecOutputs.end()), vecOutputs.end());
    std::string strText =
        "Loading this module will overwrite any changes made to the following output channels:\n";
    for (uint32_t o : vecOutputs)
        strText += "Channel " + std::to_string(o + 1) + "\n";
    return bShowMessageBox(CXPString(strText), 1);
}
