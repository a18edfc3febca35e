/*
 * Fits the shared renameable list to a touch remote's timed presets, supplying the request
 * numbers, a capped row count, the rename delegate and a text colour that follows the enabled
 * state.
 */
#include "ui/toolkit/HB6TimedPresetListControl.h"

#include <algorithm>

namespace
{
constexpr uint32_t ulTouchRemoteTimedPresets = 10;
} // namespace

HB6TimedPresetListControlDelegate::HB6TimedPresetListControlDelegate(CHB6TimedPresetListControl* pParent)
    : CPageListRenameDelegate(pParent)
{
}

// The -1 stands where the page list passes its move request, since these rows are not dragged. The
// enabled request takes the place of the page list's user access request.
CHB6TimedPresetListControl::CHB6TimedPresetListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                       const ParamRef& cRef, uint32_t ulStyle)
    : CRenameablePageListControl(pPanel, cRect, cRef, ulStyle,
                                 SRequests{METHOD_TIMED_PRESET_NAME, -1, METHOD_RENAME_TIMED_PRESET,
                                           METHOD_TIMED_PRESET_ENABLED, false})
{
}

CHB6TimedPresetListControl::~CHB6TimedPresetListControl() = default;

uint32_t CHB6TimedPresetListControl::ulGetRowCount()
{
    return std::min(cReadValue(cRequestRef(METHOD_TIMED_PRESET_COUNT)).ulValue, ulTouchRemoteTimedPresets);
}

CXPColour CHB6TimedPresetListControl::cGetRowTextColour(uint32_t ulRow)
{
    if (cReadValue(cRequestRef(METHOD_TIMED_PRESET_ENABLED, static_cast<int32_t>(ulRow))).ulValue != 0)
        return m_cTextColour;
    // Each channel is halved in whole numbers, so 255 becomes 127; alpha is set to opaque whatever
    // the text colour holds.
    return CXPColour(0xFF, static_cast<uint8_t>(m_cTextColour.m_ucRed / 2),
                     static_cast<uint8_t>(m_cTextColour.m_ucGreen / 2),
                     static_cast<uint8_t>(m_cTextColour.m_ucBlue / 2));
}

void CHB6TimedPresetListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<HB6TimedPresetListControlDelegate>(this);
}
