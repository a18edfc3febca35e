/*
 * Passes the core to the base panel and leaves painting and mouse handling empty.
 */
#include "ui/system/LayoutPanel.h"

CLayoutPanel::CLayoutPanel(CCore* pCore) : CBaseControlPanel(pCore) {}

CLayoutPanel::~CLayoutPanel() = default;

void CLayoutPanel::vPaint(IGraphicsContext&, const CXPRect&) {}

void CLayoutPanel::vOnMouse(int32_t, const CXPPoint&, int32_t, std::vector<CXPRect>&, int32_t) {}
