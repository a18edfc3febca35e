/*
 * Hands the RZ6's flag and rename methods and the flag ids 0 to 3 to the shared recall-flag preset
 * list.
 */
#include "ui/panels/rz6/RZ6PresetControl.h"

CRZ6PresetControl::CRZ6PresetControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                     uint32_t ulRows, uint32_t ulStyle)
    : CRecallFlagPresetList(pPanel, cRect, cRef, ulRows, ulStyle,
                            SFamilyRequests{RZ6_FLAG_METHOD, RZ6_RENAME_METHOD, {0, 1, 2, 3}})
{
}

CRZ6PresetControl::~CRZ6PresetControl() = default;
