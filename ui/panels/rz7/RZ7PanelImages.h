#pragma once
// The images every RZ7 panel shares (fader caps, button faces, logos): loaded by the first panel,
// freed by the last. Main thread only, as panels are built and deleted there.

#include "ui/panels/common/SharedImageCache.h"

#include <cstddef>

class CXPImage;

enum ERZ7Image : size_t
{
    RZ7_IMG_FADER_BLUE,
    RZ7_IMG_FADER_RED,
    RZ7_IMG_MUTE_ON,
    RZ7_IMG_MUTE_OFF,
    RZ7_IMG_PHASE_ON,
    RZ7_IMG_PHASE_OFF,
    RZ7_IMG_AUTO_OFF,
    RZ7_IMG_AUTO_ON,
    RZ7_IMG_BYPASS_OFF,
    RZ7_IMG_BYPASS_ON,
    RZ7_IMG_NARROW_BYPASS_OFF,
    RZ7_IMG_NARROW_BYPASS_ON,
    RZ7_IMG_OKT_BUTTON_ON,
    RZ7_IMG_OPEN_FILE,
    RZ7_IMG_SAVE,
    RZ7_IMG_WARNING,
    RZ7_IMG_LOGO_MAKER,
    RZ7_IMG_LOGO_OKT,
    RZ7_IMG_LOGO_DANTE,
    RZ7_IMG_LOGO_WEN,
    RZ7_IMG_COUNT
};

class CRZ7PanelImages
{
public:
    static CSharedImageCache& cCache();
    // The image at its name's place while any RZ7 panel lives; null otherwise.
    static CXPImage* pcImage(ERZ7Image e);
};
