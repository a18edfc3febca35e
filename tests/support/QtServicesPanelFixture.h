#pragma once
// A family panel fixture (FamilyPanelFixture.h) for a family whose panel is built by its Qt interface
// services: TServices is installed for the family ulFamily for the fixture's life, a context menu the panel
// opens is dismissed at once (counted, its titles kept), and the device's own commands go through
// the core as the panel's buttons give them. A family's fixture names its model and adds its own
// helpers (tests/ui/panels/j9/J9PanelTestSupport.h, tests/ui/panels/rz6/RZ6PanelTestSupport.h).

#include "core/Core.h"
#include "core/ParamValue.h"
#include "support/FamilyPanelFixture.h"
#include "support/ScopedDeviceUIServices.h"
#include "ui/dialogs/DialogRunner.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <cstdint>
#include <string>
#include <vector>

template <class TDevice, class TPanel, class TServices, uint32_t ulFamily>
class CQtServicesPanelFixture : public CFamilyPanelFixture<TDevice, TPanel>
{
protected:
    using CBase = CFamilyPanelFixture<TDevice, TPanel>;

    void SetUp() override
    {
        m_fnPreviousMenuDriver = CDialogRunner::fnSetMenuDriver(
            [this](QMenu& cMenu) -> QAction*
            {
                ++m_nMenusShown;
                m_vecMenuTitles.clear();
                for (QAction* pc : cMenu.actions())
                    if (!pc->isSeparator())
                        m_vecMenuTitles.push_back(pc->text().toStdString());
                return nullptr;
            });
        CBase::SetUp();
    }
    void TearDown() override
    {
        CBase::TearDown();
        CDialogRunner::fnSetMenuDriver(m_fnPreviousMenuDriver);
    }

    void vResize(int32_t w, int32_t h) { this->panel().vResize(CXPRect{0, 0, w, h}); }
    // The device's own command through the core, as a panel button gives it.
    void vCommand(int32_t lMthd, int32_t lObj = 0, int32_t lEx1 = 0, int32_t lEx2 = 0, uint32_t ulValue = 1)
    {
        CParamValue v;
        v.m_cParamRef = ParamRef{this->id(), -1, lObj, lMthd, lEx1, lEx2};
        v.ulValueType = PVT_ONOFF;
        v.ulValue = ulValue;
        std::vector<CXPRect> vecDirty;
        CExecuteFlags cFlags;
        cFlags.bSend = true;
        cFlags.bLinks = true;
        cFlags.bPeers = true;
        this->m_pcCore->ulExecuteCommand(v, &vecDirty, &this->panel(), cFlags);
        QCoreApplication::processEvents();
    }

    CScopedDeviceUIServices<TServices> m_cServices{ulFamily};
    CDialogRunner::MenuDriver m_fnPreviousMenuDriver;
    int m_nMenusShown = 0;
    std::vector<std::string> m_vecMenuTitles;
};
