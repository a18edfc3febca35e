/*
 * Tries one brand test after another and returns the literal for the first that holds, so the
 * order decides should two of them hold.
 */
#include "devices/common/BrandLogo.h"

#include "core/DSPDevice.h"

const char* pszPartnerLogoName(const CDSPDevice& d)
{
    if (d.bIsOKTDevice())
        return "OKTLogoRackSVG";
    if (d.bIsBraskNineDevice())
        return "BraskNineLogoRackSVG";
    if (d.bIsTarpoDevice())
        return "TarpoLogoRackSVG";
    if (d.bIsWENDevice())
        return "WENLogoRackSVG";
    if (d.bIsGrindleDevice())
        return "GrindleLogoRackSVG";
    if (d.bIsLXMDevice())
        return "LXMLogoRackSVG";
    return nullptr;
}
