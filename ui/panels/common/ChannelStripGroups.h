#pragma once
// Which controls of each channel strip belong to which of the panel's show/hide groups, recorded
// as the strips are built (CChannelStripBuilder::vBuild). A family names its groups as bits
// (e.g. "shown while the strip is edited", "shown while its compressor acts") and shows or hides a
// strip's groups in one call, instead of keeping lists of its controls by hand. A control may
// stand in several groups; the calls touch each matching control once, in build order.
//
//   enum : uint32_t { STRIP_EDITED = 1, STRIP_COMPRESSOR = 2 };
//   m_cStripGroups.vShow(ulStrip, STRIP_EDITED, bEdited);

#include <cstdint>
#include <vector>

class CBaseControl;

class CChannelStripGroups
{
public:
    // Records a control of the strip in the groups whose bits are set (nothing for a null control
    // or no groups).
    void vAdd(uint32_t ulStrip, CBaseControl* pcControl, uint32_t ulGroups);
    // Shows or hides the strip's controls in any of the groups; nothing for a strip not built.
    void vShow(uint32_t ulStrip, uint32_t ulGroups, bool bShow) const;
    // The strip's controls in any of the groups, in build order.
    std::vector<CBaseControl*> vecControls(uint32_t ulStrip, uint32_t ulGroups) const;
    uint32_t ulGetStripCount() const { return static_cast<uint32_t>(m_vecStrips.size()); }
    void vClear() { m_vecStrips.clear(); }

private:
    struct SMember
    {
        CBaseControl* pcControl;
        uint32_t ulGroups;
    };
    std::vector<std::vector<SMember>> m_vecStrips;
};
