#pragma once
// The tile logo of a DSP device by its brand.

class CDSPDevice;

// The logo asset of the device's partner brand, or null for the maker's own devices (whose logo is
// MAKER_LOGO_NAME).
const char* pszPartnerLogoName(const CDSPDevice& cDevice);

inline constexpr const char* MAKER_LOGO_NAME = "QVLLogoRackSVG";
