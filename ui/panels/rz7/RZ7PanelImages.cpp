/*
 * Binds the RZ7 image names to one shared cache and looks images up in it by enum value.
 */
#include "ui/panels/rz7/RZ7PanelImages.h"

namespace
{
// The order must follow ERZ7Image, as the enum value is the index. On and off do not keep one
// order: mute has ON first, auto and bypass have OFF first.
constexpr const char* s_apszRZ7ImageNames[RZ7_IMG_COUNT] = {
    "Fader_BlueSVG",
    "Fader_RedSVG",
    "Button_Mute_ON_Short_SVG",
    "Button_Mute_Off_Short_SVG",
    "Button_Phase_Pol_1_ON",
    "Button_Phase_Pol_1_OFF",
    "Button_Auto_OFF_SVG",
    "Button_Auto_ON_SVG",
    "Button_Byp_Off_SVG",
    "Button_Byp_ON_SVG",
    "Button_Byp_Narrow_Off_SVG",
    "Button_Byp_Narrow_ON_SVG",
    "OKT_ButtonOnSVG",
    "OpenFileIconSVG",
    "SaveIconSVG",
    "WarningIconSVG",
    "QVLLogosOriginforDarkBkgdRGB",
    "OKTLogoNoBackgroundSVG",
    "Dante_LogoVerticalSVG",
    "WENLogoSVG",
};
} // namespace

CSharedImageCache& CRZ7PanelImages::cCache()
{
    static CSharedImageCache s_cCache(s_apszRZ7ImageNames, RZ7_IMG_COUNT);
    return s_cCache;
}

CXPImage* CRZ7PanelImages::pcImage(ERZ7Image e)
{
    return cCache().pcImage(e);
}
