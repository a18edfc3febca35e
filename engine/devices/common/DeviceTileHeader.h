#pragma once
// The header band of a device tile, the parts every family draws alike: the logo scaled to the band
// and the device's name with its model under it, right of the logo.

#include "foundation/XPRect.h"
#include "graphics/XPColour.h"

#include <cstdint>

class CXPImage;
class CXPString;
class IGraphicsContext;

// The logo (null or empty: none) scaled to k = band height / (logo height x 1.7), from 6 units in
// and 10 down to lRightInset units in plus its scaled width (the families differ by a unit there).
// Returns the logo's right edge, or the band's left plus lRightInset without a logo.
int32_t lDrawDeviceTileLogo(IGraphicsContext& cContext, const CXPImage* pcLogo, const CXPRect& rcTile,
                            int32_t lRightInset);

// The name (12 points, at the bottom of the band's upper half) and the model under it (10 points),
// from 5 units right of lLogoRight to 5 units before the band's right.
void vDrawDeviceTileNames(IGraphicsContext& cContext, const CXPRect& rcTile, int32_t lLogoRight,
                          const CXPString& strName, CXPColour cNameColour, const CXPString& strModel,
                          CXPColour cModelColour);
