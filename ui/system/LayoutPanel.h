#pragma once
// "Layout": an empty side panel the core keeps with its others. It draws nothing and ignores the
// mouse.

#include "ui/toolkit/BaseControlPanel.h"

class CLayoutPanel : public CBaseControlPanel
{
public:
    explicit CLayoutPanel(CCore* pCore);
    ~CLayoutPanel() override;

    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPString strGetTitle() override { return CXPString("Layout"); }
};
