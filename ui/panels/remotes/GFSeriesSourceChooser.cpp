#include "ui/panels/remotes/GFSeriesSourceChooser.h"

#include "core/Device.h"
#include "core/DeviceSourceNames.h"
#include "core/DeviceTypeTable.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/DeviceMuteTreeviewControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/TreeListItem.h"

#include <string>

namespace
{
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
    if (nSourceType < SOURCE_UNUSED || nSourceType > SOURCE_INPUT_PROCESSING)
        return;
    m_pcChannel->vRemoveAllItems();
    IDeviceSourceNames* pcNames = pcDevice->pcGetSourceNames();
    const auto ulCount = [pcDevice, nSourceType]() -> uint32_t
    {
        switch (nSourceType)
        {
        case SOURCE_ANALOGUE:
            return pcDevice->ulGetNumAnalogueInputs();
        case SOURCE_AES:
            return pcDevice->ulGetNumAESInputs();
        case SOURCE_DANTE:
            return pcDevice->ulGetNumDanteInputs();
        case SOURCE_FAILOVER:
            return pcDevice->ulGetNumFailoverSources();
        case SOURCE_INPUT_PROCESSING:
            return pcDevice->ulGetNumInputs();
        default:
            return 0;
        }
    };
    // The count is read again after every item, as the device may report a new one meanwhile.
    for (uint32_t i = 0; i < ulCount(); ++i)
    {
        CXPString strText;
        switch (nSourceType)
        {
        case SOURCE_ANALOGUE:
            strText = pcNames ? pcNames->strGetInputName(i, false) : CXPString();
            break;
        case SOURCE_AES:
            strText = pcNames ? pcNames->strGetInputName(pcDevice->ulGetNumAnalogueInputs() + i, false)
                              : CXPString();
            break;
        case SOURCE_DANTE:
            strText = pcNames ? pcNames->strGetNetworkInputName(i) : CXPString();
            break;
        case SOURCE_FAILOVER:
            strText = CXPString("Failover " + std::to_string(i + 1));
            break;
        default:
            strText = pcDevice->strGetChannelName(i);
            break;
        }
        m_pcChannel->vAddItem(strText, static_cast<int32_t>(i));
    }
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
