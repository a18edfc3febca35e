#pragma once
// "System Snapshots": the page of the main view that lists the system's snapshots (the stored
// settings of every device) with buttons to store, recall and delete the selected one and to store a
// global preset. Each button carries a core request; the core does the work and asks its own
// confirmations.
//
// Main thread only.

#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControlPanel.h"

class CButtonControl;
class CSnapshotListControl;

class CSystemSnapshotPanel : public CBaseControlPanel
{
public:
    explicit CSystemSnapshotPanel(CCore* pCore);
    ~CSystemSnapshotPanel() override;

    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vResize(const CXPRect& cRect) override;
    CXPString strGetTitle() override { return CXPString("System Snapshot Panel"); }

    // ---- Members, in order
    CXPTextStyle m_cTextStyle;
    CButtonControl* m_pcStoreButton;
    CButtonControl* m_pcDeleteButton;
    CButtonControl* m_pcRecallButton;
    CSnapshotListControl* m_pcSnapshotList;
    CButtonControl* m_pcGlobalPresetButton;
};
