/*
 * Fills a source type combo and a source channel combo from the row selected in a channel tree.
 * vAttach has to supply the three controls first, since the fill methods return early while one
 * they need is null. The type fill empties the channel combo when no type fits but does not refill
 * it otherwise, so the caller runs the channel fill with the type it wants. Names are gathered
 * under the device's model lock and put into the combo after its release.
 */
#include "ui/panels/remotes/GFSeriesSourceChooser.h"

#include "core/Device.h"
#include "core/DeviceModelLock.h"
#include "core/DeviceSourceNames.h"
#include "core/DeviceTypeTable.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/DeviceMuteTreeviewControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/TreeListItem.h"

#include <string>
#include <vector>

namespace
{
// Indexed by ESourceType, so the order must follow the enum.
const char* const s_apszGFSourceTypeNames[] = {"Unused Source", "Analogue in.", "AES in.",
                                               "Dante in.",     "Failover",     "Input Proc."};
} // namespace

void CGFSeriesSourceChooser::vAttach(CGFSeriesDSPChannelListControl* pcChannels, CComboBoxControl* pcType,
                                     CComboBoxControl* pcChannel)
{
    m_pcChannels = pcChannels;
    m_pcType = pcType;
    m_pcChannel = pcChannel;
}

void CGFSeriesSourceChooser::vFillSourceTypeCombo()
{
    if (!m_pcChannels || !m_pcType || !m_pcChannel)
        return;
    CDevice* pcDevice = m_pcChannels->pcGetSelectedDevice();
    // -1 (no source row) compares above every count.
    const uint32_t ulChannel = static_cast<uint32_t>(m_pcChannels->nGetSelectedSourceChannel());
    m_pcType->vRemoveAllItems();
    int32_t nTypes = 0;
    // Inputs occupy the lowest channel numbers. With 4 inputs and 8 channels, channel 2 gets types
    // 0 to 4, channel 6 gets types 0 to 5, and channel 8 gets none.
    if (pcDevice && ulChannel < pcDevice->ulGetNumInputs())
        nTypes = SOURCE_FAILOVER + 1;
    else if (pcDevice && ulChannel < pcDevice->ulGetNumChannels())
        nTypes = SOURCE_INPUT_PROCESSING + 1;
    if (nTypes == 0)
    {
        m_pcChannel->vRemoveAllItems();
        return;
    }
    for (int32_t t = 0; t < nTypes; ++t)
        m_pcType->vAddItem(CXPString(s_apszGFSourceTypeNames[t]), t);
}

void CGFSeriesSourceChooser::vFillSourceChannelCombo(int32_t nSourceType)
{
    if (!m_pcChannels || !m_pcChannel)
        return;
    CDevice* pcDevice = m_pcChannels->pcGetSelectedDevice();
    if (!pcDevice || pcDevice->ulGetDeviceFamily() != DEVICE_FAMILY_RZ8)
    {
        m_pcChannel->vRemoveAllItems();
        return;
    }
    // Checked before the combo is cleared, so an out-of-range type leaves the old list standing.
    if (nSourceType < SOURCE_UNUSED || nSourceType > SOURCE_INPUT_PROCESSING)
        return;
    m_pcChannel->vRemoveAllItems();
    // The names, which a read-back writes on the comms thread under the device's model locks,
    // copied out under them first. The choosers are filled on the main thread (the panel's own
    // commands, with at most the core's lock held), never with a link's lock held alone.
    std::vector<CXPString> vecNames;
    {
        // The counts are read under the same hold as the names, so an index below the count still
        // fits when its name is fetched.
        const CDeviceModelLock cLock = cLockDeviceModel(*pcDevice);
        IDeviceSourceNames* pcNames = pcDevice->pcGetSourceNames();
        uint32_t ulCount = 0;
        switch (nSourceType)
        {
        case SOURCE_ANALOGUE:
            ulCount = pcDevice->ulGetNumAnalogueInputs();
            break;
        case SOURCE_AES:
            ulCount = pcDevice->ulGetNumAESInputs();
            break;
        case SOURCE_DANTE:
            ulCount = pcDevice->ulGetNumDanteInputs();
            break;
        case SOURCE_FAILOVER:
            ulCount = pcDevice->ulGetNumFailoverSources();
            break;
        case SOURCE_INPUT_PROCESSING:
            ulCount = pcDevice->ulGetNumInputs();
            break;
        // SOURCE_UNUSED ends here with a count of 0, which leaves the combo empty.
        default:
            break;
        }
        for (uint32_t i = 0; i < ulCount; ++i)
        {
            switch (nSourceType)
            {
            case SOURCE_ANALOGUE:
                // Without a name provider an empty string is still added, so the number of rows
                // matches the count.
                vecNames.push_back(pcNames ? pcNames->strGetInputName(i, false) : CXPString());
                break;
            case SOURCE_AES:
                // AES names follow the analogue ones in one list: with 4 analogue inputs, the
                // first AES input is read at index 4. Dante names have their own getter and start
                // at 0.
                vecNames.push_back(
                    pcNames ? pcNames->strGetInputName(pcDevice->ulGetNumAnalogueInputs() + i, false)
                            : CXPString());
                break;
            case SOURCE_DANTE:
                vecNames.push_back(pcNames ? pcNames->strGetNetworkInputName(i) : CXPString());
                break;
            case SOURCE_FAILOVER:
                vecNames.push_back(CXPString("Failover " + std::to_string(i + 1)));
                break;
            default:
                vecNames.push_back(pcDevice->strGetChannelName(i));
                break;
            }
        }
    }
    // The item value is the zero-based index within the type, so "Failover 1" has value 0.
    for (size_t i = 0; i < vecNames.size(); ++i)
        m_pcChannel->vAddItem(vecNames[i], static_cast<int32_t>(i));
}

bool CGFSeriesSourceChooser::bIsGainTreeLeafSelected() const
{
    if (!m_pcChannels)
        return false;
    const CTreeListItem* pcItem = m_pcChannels->pcGetSelectedItem();
    return pcItem && pcItem->m_nType == CTreeListItem::TYPE_SOURCE;
}

bool bIsSameDSPChannelItem(const CTreeListItem& a, const CTreeListItem& b)
{
    return CGFSeriesDSPChannelListControl::bIsSameTreeNode(a, b);
}

bool bIsSameMuteTreeItem(const CTreeListItem& a, const CTreeListItem& b)
{
    return CDeviceMuteTreeviewControl::bIsSameTreeNode(a, b);
}
