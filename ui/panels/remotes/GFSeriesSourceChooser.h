#pragma once
// The GF-series source choosers of both wall-remote panels: under the DSP channel tree, a source
// type chooser and a source channel chooser say what the selected source row takes. The panels
// give their own tree and two choosers; the remote device keeps the chosen type and channel as its
// pending source and stores them with the source when it is added to a state.
//
// Source types (the type chooser's values): 0 "Unused Source", 1 "Analogue in.", 2 "AES in.",
// 3 "Dante in.", 4 "Failover" for every source row, and 5 "Input Proc." for the source rows of
// output modules only. Main thread only.

#include <cstdint>

class CComboBoxControl;
class CGFSeriesDSPChannelListControl;
class CTreeListItem;

class CGFSeriesSourceChooser
{
public:
    enum ESourceType : int32_t
    {
        SOURCE_UNUSED = 0,
        SOURCE_ANALOGUE = 1,
        SOURCE_AES = 2,
        SOURCE_DANTE = 3,
        SOURCE_FAILOVER = 4,
        SOURCE_INPUT_PROCESSING = 5,
    };

    // The controls are the panel's; any may still be null (then nothing is filled).
    void vAttach(CGFSeriesDSPChannelListControl* pcChannels, CComboBoxControl* pcType,
                 CComboBoxControl* pcChannel);

    // The type chooser rebuilt for the selected row: five types for an input channel's source row,
    // six for an output module's, none (and the channel chooser emptied too) for any other row, no
    // row or a device that has gone.
    void vFillSourceTypeCombo();
    // The channel chooser rebuilt for the type: the device's inputs of that kind by name, failover
    // sources numbered from 1, the processing channels by name; emptied for a device of another
    // family than the GF series and for type 0; left as it is for a type above 5.
    void vFillSourceChannelCombo(int32_t nSourceType);
    // The tree has a selected row and it is a source row.
    bool bIsGainTreeLeafSelected() const;

private:
    CGFSeriesDSPChannelListControl* m_pcChannels = nullptr;
    CComboBoxControl* m_pcType = nullptr;
    CComboBoxControl* m_pcChannel = nullptr;
};

// Rows of the DSP channel tree are the same row when kind, depth, MAC, device id and channel agree
// (names, shown flags and targets aside): the trees' own rule, as the editors keep the open branches
// across a rebuild.
bool bIsSameDSPChannelItem(const CTreeListItem& a, const CTreeListItem& b);

// Rows of the mute tree are the same row when kind, depth, MAC, device id and index agree and, for a
// mute, the mute's target too (names and shown flags aside).
bool bIsSameMuteTreeItem(const CTreeListItem& a, const CTreeListItem& b);
