#pragma once
// Builds the per-channel columns of a family panel from a table. Each row of the table makes one
// control of a strip (creating it and storing it in the panel's member for that strip) and says
// which side it belongs to, which views show it and whether it is refreshed with the meters. The
// builder walks the strips in order, inputs first, and for each the rows in table order, so the
// creation order (hit-test and update order) is the table's within each strip. A row's function
// may return null when the strip has no such control (it may then add several controls itself, as
// a matrix row does). A row may also name the panel's show/hide groups its control joins: the
// builder records them, strip by strip, in the panel's CChannelStripGroups, so that the panel shows
// and hides a strip's groups without lists of its own.
//
//   CChannelStripBuilder cBuilder(*this, lDevice, 4, 8, 4); // outputs are device channels 4-11
//   cBuilder.vBuild({
//       {CChannelStripBuilder::BOTH, ulViewMask({0, 5}), false,
//        [&](const auto& s) { return m_pcGainText[s.ulStrip] = new CTextControl(this, ..., s.cRef(0, 0),
//        ...); }},
//   });

#include "core/ParamValue.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CBaseControl;
class CChannelStripGroups;
class CFamilyControlPanel;

class CChannelStripBuilder
{
public:
    enum ESides : uint32_t
    {
        INPUTS = 1,
        OUTPUTS = 2,
        BOTH = INPUTS | OUTPUTS,
    };

    // The strip a row is building.
    struct SStrip
    {
        uint32_t ulStrip = 0; // position among all strips, inputs first
        bool bInput = true;
        uint32_t ulIndex = 0; // input or output number
        int32_t lChannel = 0; // the device's channel index
        int32_t lDevice = 0;
        // A reference to the channel's object: {device, channel, object, method, extra 1, extra 2}.
        ParamRef cRef(int32_t lObj, int32_t lMthd, int32_t lEx1 = 0, int32_t lEx2 = 0) const
        {
            return ParamRef{lDevice, lChannel, lObj, lMthd, lEx1, lEx2};
        }
    };

    struct SRow
    {
        uint32_t ulSides; // ESides
        uint64_t ulViews; // view positions of the panel's view set (CFamilyControlPanel::vAddControl)
        bool bMeter;      // also in the meter-update list
        std::function<CBaseControl*(const SStrip&)> fnBuild;
        uint32_t ulGroups = 0; // the panel's show/hide groups (bits) the row's control joins
    };

    // The strips of ulInputs inputs (device channels 0..) and ulOutputs outputs (device channels
    // lFirstOutputChannel..).
    CChannelStripBuilder(CFamilyControlPanel& rcPanel, int32_t lDevice, uint32_t ulInputs, uint32_t ulOutputs,
                         int32_t lFirstOutputChannel);

    // The views a strip's control of a row stands in, from the row's views: for a family whose strips
    // differ in views by strip (a strip the model lacks, a side shown in other views). Without one
    // every strip takes the row's views.
    using FViewFilter = std::function<uint64_t(const SStrip&, uint64_t ulRowViews)>;
    void vSetViewFilter(FViewFilter fn) { m_fnViewFilter = std::move(fn); }

    uint32_t ulGetStripCount() const { return m_ulInputs + m_ulOutputs; }
    // The strip at a position (inputs first).
    SStrip cStrip(uint32_t ulStrip) const;
    // Builds every strip from the rows; the controls of rows with groups are recorded in
    // pcGroups when given (by strip position).
    void vBuild(const std::vector<SRow>& vecRows, CChannelStripGroups* pcGroups = nullptr) const;

private:
    CFamilyControlPanel& m_rcPanel;
    int32_t m_lDevice;
    uint32_t m_ulInputs;
    uint32_t m_ulOutputs;
    int32_t m_lFirstOutputChannel;
    FViewFilter m_fnViewFilter;
};
