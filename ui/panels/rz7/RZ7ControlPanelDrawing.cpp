#include "ui/panels/rz7/RZ7ControlPanel.h"

// The panel's own drawing under its controls: the background of each view; the section views'
// frames and captions come from RZ7ControlPanelFrames.cpp.

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"

void CRZ7ControlPanel::vDrawViewBackground(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    vDrawSectionFrames(cContext, rDirty);
}
