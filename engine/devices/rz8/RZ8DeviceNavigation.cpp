// The panel's navigation commands: device-level references (channel -1) whose method is a view
// number or a sub-page. They build no message and leave the settings alone; they steer the panel,
// remember the last input and output shown, and redraw the panel. Indexes come from the panel's own
// buttons, yet a reference can also come from a system file or a peer: each is checked before use.

#include "devices/rz8/RZ8Device.h"

#include "core/CoreMethods.h"
#include "devices/rz8/RZ8Panel.h"
#include "model/FilterDynObj.h"

namespace
{
// No PEQ band selected on the channel, and the graph highlights none.
void vRZ8ClearBandSelection(IRZ8Panel& cPanel)
{
    const uint32_t c = cPanel.ulGetSelectedChannel();
    cPanel.vSelectPEQBand(c, -1, FILTER_GROUP_CHANNEL);
    cPanel.vSetEQGraphSelectedBand(c, -1);
}
} // namespace

bool CRZ8Device::bExecuteNavigationCommand(const ParamRef& r)
{
    const int32_t lMethod = r.ulMthd;
    const bool bSubPage = (lMethod >= 78 && lMethod <= 84) || lMethod == 101 || lMethod == 106 ||
                          lMethod == 107 || (lMethod >= 109 && lMethod <= 111);
    const bool bView = (lMethod >= 0 && lMethod <= 10) || lMethod == 33 || lMethod == 55 || lMethod == 65 ||
                       lMethod == 133 || lMethod == 134 || lMethod == 143 || lMethod == 144;
    if (!bView && !bSubPage)
        return false;
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    if (!pcPanel)
        return true;
    IRZ8Panel& p = *pcPanel;
    switch (lMethod)
    {
    case 1:
        p.vSelectChannel(m_ulLastInputChannel);
        p.vSetChannelSubPage(6);
        p.vResetDEQ();
        vRZ8ClearBandSelection(p);
        p.vSetView(1);
        break;
    case 2:
    {
        const int32_t m = nGetModuleOfChannel(int32_t(m_ulLastOutputChannel));
        if (m >= 0)
        {
            p.vSelectModule(uint32_t(m));
            p.vSelectChannel(m_ulLastOutputChannel);
        }
        else
        {
            if (r.ulExData1 < 0 || r.ulExData1 >= int32_t(RZ8_MODULE_SLOTS))
                return true;
            p.vSelectModule(uint32_t(r.ulExData1));
            // A module without a first output leaves the edited channel as it is.
            const int32_t o = nGetModuleChannelOutput(r.ulExData1, 0);
            if (o >= 0 && o < int32_t(RZ8_NUM_OUTPUTS))
                p.vSelectChannel(uint32_t(o) + RZ8_NUM_INPUTS);
        }
        vRZ8ClearBandSelection(p);
        p.vSetView(2);
        break;
    }
    case 6:
    case 7:
        p.vSetChannelSubPage(lMethod);
        p.vSetView(1);
        break;
    case 8:
    {
        if (r.ulExData1 < 0 || r.ulExData1 >= int32_t(RZ8_MODULE_SLOTS))
            return true;
        p.vSelectModule(uint32_t(r.ulExData1));
        const int32_t o = nGetModuleChannelOutput(r.ulExData1, 0);
        if (o >= 0 && o < int32_t(RZ8_NUM_OUTPUTS))
        {
            p.vSelectChannel(uint32_t(o) + RZ8_NUM_INPUTS);
            m_ulLastOutputChannel = uint32_t(o) + RZ8_NUM_INPUTS;
        }
        vRZ8ClearBandSelection(p);
        p.vSetView(2);
        break;
    }
    case 9:
        if (r.ulExData1 < 0 || r.ulExData1 >= int32_t(RZ8_NUM_INPUTS))
            return true;
        p.vSelectChannel(uint32_t(r.ulExData1));
        m_ulLastInputChannel = uint32_t(r.ulExData1);
        p.vResetDEQ();
        vRZ8ClearBandSelection(p);
        p.vSetView(p.nGetView());
        break;
    case 10:
    {
        if (r.ulExData1 < 0 || r.ulExData1 >= int32_t(RZ8_NUM_OUTPUTS))
            return true;
        const uint32_t c = uint32_t(r.ulExData1) + RZ8_NUM_INPUTS;
        const int32_t m = nGetModuleOfChannel(int32_t(c));
        p.vSelectModule(uint32_t(m));
        m_ulLastOutputChannel = c;
        p.vSelectChannel(c);
        vRZ8ClearBandSelection(p);
        p.vSetView(p.nGetView());
        break;
    }
    case 33:
        m_bShowBandCurves = !m_bShowBandCurves;
        p.vShowEQBandCurves(m_bShowBandCurves);
        break;
    case 55:
        p.vSetPopupOpen(!p.bIsPopupOpen());
        p.vSetView(p.nGetView());
        break;
    case 65:
        p.vSetSubPageIndex(r.ulExData1);
        p.vSetView(65);
        break;
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
    case 83:
    case 84:
        p.vSetPresetRecallTab(lMethod - 78);
        p.vSetView(3);
        break;
    case 101:
    case 109:
    case 110:
    case 111:
        p.vSetSystemSubPage(lMethod);
        p.vSetView(p.nGetView());
        break;
    case 106:
    case 107:
        p.vSetOutputSubPage(lMethod);
        p.vSetView(0);
        break;
    default: // 0, 3, 4, 5, 133, 134, 143, 144: the method is the view
        p.vSetView(lMethod);
        break;
    }
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
    return true;
}
