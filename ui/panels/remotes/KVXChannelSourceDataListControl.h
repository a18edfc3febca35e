#pragma once
// The amplifier targets of the selected state of the touch remote's selected amplifier source pane:
// one row per target with its address, MAC, amplifier channel and source. A press on a cell selects
// its row; a double click edits the cell in place (request 122): an address or MAC as for the gain
// list, a channel kept to 1..N, a source matched to the nearest name of the amplifier's sources.

#include "devices/remotes/KVXChannelSourceData.h"
#include "ui/panels/remotes/KVXTargetListControl.h"

#include <vector>

class CKVXChannelSourceDataListControl;

class KVXChannelSourceDataListControlDelegate : public CKVXCellEditDelegate
{
public:
    explicit KVXChannelSourceDataListControlDelegate(CKVXChannelSourceDataListControl* pParent);
};

class CKVXChannelSourceDataListControl : public CKVXTargetListControl
{
public:
    enum : int32_t
    {
        METHOD_SELECTED_STATE = 110,
        METHOD_TARGET_TEXT = 121,
        METHOD_TARGET_FIELD = 122,
        COLUMN_CHANNEL = 2,
        COLUMN_SOURCE = 3,
    };

    // cRef: the remote's {id, -1, 0, 121, 0, 0}; nChannelCount: the amplifier's channels (4 or 8).
    CKVXChannelSourceDataListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                     int32_t nChannelCount, uint32_t ulStyle);
    ~CKVXChannelSourceDataListControl() override;

    // The targets of the state the remote has selected; 0 without that state.
    uint32_t ulGetRowCount() override;
    int32_t nGetColumnCount() const override { return 4; }
    // Two sixths each for address and MAC, a sixth each for channel and source.
    CXPRect cGetCellRect(uint32_t ulRow, int32_t nColumn) override;
    void vCreateEditDelegate() override;
    void vCommitEdit(const CXPString& strText) override;

    void vRemoveAllStates();
    void vAddState(const CKVXChannelSourceData& cState);

    // The source name a typed text means: the name sharing most characters with it, its family
    // word ("Analog" or "Dante") taken from the text's first letter; empty when nothing matches.
    std::string strMatchSourceName(const std::string& strText) const;
    // The first name with the most characters in common with the text (lower case), or empty.
    std::string strClosestSourceName(const std::string& strText) const;
    // The characters of the text found one by one in what is left of the name.
    static int32_t nCountCommonChars(const std::string& strText, const std::string& strName);

    // ---- Members, in order
    std::vector<CKVXChannelSourceData> m_vecStates;
};
