/*
 * Binds the shared recall-flag preset list to the J9's option and rename methods and puts a number
 * before each row's name.
 */
#include "ui/panels/j9/J9PresetControl.h"

#include <string>

CJ9PresetControl::CJ9PresetControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                   uint32_t ulRows, uint32_t ulStyle)
    : CRecallFlagPresetList(pPanel, cRect, cRef, ulRows, ulStyle,
                            SFamilyRequests{J9_OPTION_METHOD, J9_RENAME_METHOD, {0, 1, 2, 3}})
{
}

CJ9PresetControl::~CJ9PresetControl() = default;

std::string CJ9PresetControl::strGetRowCaption(uint32_t ulRow)
{
    // Rows count from 0, so row 0 reads "1. ".
    return std::to_string(ulRow + 1) + ". " + strGetRowText(ulRow);
}
