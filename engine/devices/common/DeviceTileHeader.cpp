#include "devices/common/DeviceTileHeader.h"

#include "foundation/XPString.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"

int32_t lDrawDeviceTileLogo(IGraphicsContext& cContext, const CXPImage* pcLogo, const CXPRect& rcTile,
                            int32_t lRightInset)
{
    const int32_t L = rcTile.left, T = rcTile.top, H = rcTile.bottom - rcTile.top;
    // A missing image, or a band of no height, takes no room.
    if (!pcLogo || pcLogo->nGetHeight() <= 0 || H <= 0)
        return L + iScale(lRightInset);
    const double k = double(H) / (pcLogo->nGetHeight() * 1.7);
    const CXPRect rcLogo{L + iScale(6), T + iScale(10),
                         L + iScale(lRightInset) + static_cast<int32_t>(pcLogo->nGetWidth() * k),
                         T + iScale(10) + static_cast<int32_t>(pcLogo->nGetHeight() * k)};
    pcLogo->vDraw(cContext, CXPRect::cFromCorners(rcLogo.left, rcLogo.top, rcLogo.right, rcLogo.bottom));
    return rcLogo.right;
}

void vDrawDeviceTileNames(IGraphicsContext& cContext, const CXPRect& rcTile, int32_t lLogoRight,
                          const CXPString& strName, CXPColour cNameColour, const CXPString& strModel,
                          CXPColour cModelColour)
{
    const int32_t T = rcTile.top, R = rcTile.right, H = rcTile.bottom - rcTile.top;
    const CXPRect rcName = CXPRect::cFromCorners(lLogoRight + iScale(5), T, R - iScale(5), T + H / 2);
    vDrawText(cContext, rcName, CXPString("Oxygen"), 12, strName, TEXT_ALIGN_LEFT | TEXT_ALIGN_BOTTOM,
              cNameColour);
    const int32_t lNameHeight = rcName.bottom - rcName.top;
    const CXPRect rcModel{rcName.left + 1, rcName.top + lNameHeight + iScale(4), rcName.right + 1,
                          rcName.bottom + lNameHeight + iScale(4)};
    vDrawText(cContext, rcModel, CXPString("Oxygen"), 10, strModel, TEXT_ALIGN_LEFT | TEXT_ALIGN_TOP,
              cModelColour);
}
