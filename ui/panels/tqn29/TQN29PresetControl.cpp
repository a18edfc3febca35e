/*
 * Hands the family's option and rename methods and its four option ids to the shared preset list,
 * adding no behaviour of its own.
 */
#include "ui/panels/tqn29/TQN29PresetControl.h"

CTQN29PresetControl::CTQN29PresetControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                         const ParamRef& cRef, uint32_t ulRows, uint32_t ulStyle)
    : CRecallFlagPresetList(pPanel, cRect, cRef, ulRows, ulStyle,
                            SFamilyRequests{TQN29_OPTION_METHOD, TQN29_RENAME_METHOD, {0, 2, 3, 4}})
{
}

CTQN29PresetControl::~CTQN29PresetControl() = default;
