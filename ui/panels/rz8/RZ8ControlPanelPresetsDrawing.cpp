#include "ui/panels/rz8/RZ8ControlPanel.h"

// The drawing of the Presets page under its controls: the content box and title, the category
// headings over the preset list's option columns, the frames of the current-settings and library
// rows, the captions of the recall options and the notes, and the column captions over the
// recall-options list for the category shown.

#include "core/Core.h"
#include "core/ParamValue.h"
#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/panels/rz8/PresetRecallOptionsListControl.h"
#include "ui/panels/rz8/RZ8PresetControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/TextControl.h"

#include <string>

namespace
{
int32_t nRZ8PresetsDrawTrunc(float f)
{
    return static_cast<int32_t>(f);
}

// Rotated captions read upwards from their anchor, the list's top edge.
void vRZ8PresetsColumnCaption(IGraphicsContext& cContext, const CXPTextStyle& cStyle, int32_t x, int32_t y,
                              int32_t w, const char* pchText)
{
    vDrawTextRotated(cContext, CXPRect{x, y, x + iScale(120), y + w}, cStyle.m_strFontName,
                     cStyle.m_iSize / 100, CXPString(pchText), 0x11, cStyle.m_cColour, 270);
}

// The column anchors' right edge: the list's, less its scroll bar when it shows one.
int32_t nRZ8PresetsColumnRight(CScrollableListControl& cList)
{
    return cList.m_cRect.right - (cList.bNeedsScrollBar() ? 15 : 0);
}
} // namespace

void CRZ8ControlPanel::vDrawPresets(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (nGetCurrentView() != VIEW_PRESETS || !m_pcPresetList || !m_pcRecallOptionsList ||
        !m_pcPresetNotesText || !m_pcSavePresetFileButton || !m_pcSaveLibraryFileButton)
        return;
    const float s = fGetScale();
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const CXPColour cWhite(0xFFFFFFFF);
    auto vSize = [&](float fSize)
    { m_cTextStyle.vSetFont(m_cTextStyle.m_strFontName, m_cTextStyle.m_cColour, fSize); };
    auto vLabel = [&](const CXPRect& r, const char* pchText, uint32_t ulFlags)
    {
        vDrawText(cContext, CBaseControl::cNormalised(r), m_cTextStyle.m_strFontName,
                  m_cTextStyle.m_iSize / 100, CXPString(pchText), ulFlags, m_cTextStyle.m_cColour);
    };

    // Content box, title and the preset list's category headings.
    const CXPRect rBox = CBaseControl::cNormalised(CXPRect{6, nRZ8PresetsDrawTrunc(72 * s), W - 6, H - 6});
    const int32_t w = nRZ8PresetsDrawTrunc(14 * s);
    if (CBaseControl::bRectsMeet(rBox, rDirty))
    {
        vFillRoundedRectRGBA(cContext, rBox, 5, 0.1f, 0.1f, 0.1f, 0.5f);
        vSize(12 * s);
        vLabel(CXPRect{rBox.left + 5, rBox.top + nRZ8PresetsDrawTrunc(5 * s), rBox.right - 20,
                       rBox.top + nRZ8PresetsDrawTrunc(22 * s)},
               "Presets", 0x11);
        static constexpr const char* s_apszHeadings[9] = {
            "Links",   "Groups",         "Output Routing",   "Dante Sources", "Failovers",
            "Modules", "Module Sources", "Input Processing", "Input Sources",
        };
        vSize(9 * s);
        const int32_t R = nRZ8PresetsColumnRight(*m_pcPresetList);
        const int32_t y = m_pcPresetList->m_cRect.top - 2;
        for (int32_t k = 8; k >= 0; --k)
            vRZ8PresetsColumnCaption(cContext, m_cTextStyle, R - k * w - 5, y, w, s_apszHeadings[k]);
    }

    // Frames of the current-settings and library rows, each from its first button to the right.
    auto vRowFrame = [&](const CBaseControl* pcFirst, int32_t nCaptionHeight, const char* pchCaption,
                         float fSize, uint32_t ulFlags)
    {
        const CXPRect& b = pcFirst->m_cRect;
        const CXPRect rFrame =
            CBaseControl::cNormalised(CXPRect{b.left - 5, b.top - 5, W - 10, b.bottom + 5});
        if (CBaseControl::bRectsMeet(rFrame, rDirty))
            vStrokeRoundedRectColour(cContext, rFrame, 2, 1, cWhite);
        const CXPRect rCaption{rFrame.left, rFrame.top - nCaptionHeight, rFrame.right, rFrame.top};
        if (CBaseControl::bRectsMeet(CBaseControl::cNormalised(rCaption), rDirty))
        {
            vSize(fSize);
            vLabel(rCaption, pchCaption, ulFlags);
        }
    };
    vRowFrame(m_pcSavePresetFileButton, 20, "Current Settings", 9 * s, 0x21);
    vRowFrame(m_pcSaveLibraryFileButton, 14, "Preset Library", 10, 0x11);

    // Captions of the recall options and of the notes, and the notes' black background.
    const CXPRect& rOptions = m_pcRecallOptionsList->m_cRect;
    const CXPRect rOptionsCaption =
        CBaseControl::cNormalised(CXPRect{rOptions.left, rOptions.top - 100, rOptions.right, rOptions.top});
    if (CBaseControl::bRectsMeet(rOptionsCaption, rDirty))
    {
        vSize(10 * s);
        vLabel(rOptionsCaption, "Preset Recall Options", 0x41);
        vDrawRecallOptionColumns(cContext, w);
    }
    const CXPRect& rNotes = m_pcPresetNotesText->m_cRect;
    const CXPRect rNotesCaption{rNotes.left, rNotes.top - 100, rNotes.right, rNotes.top - 2};
    if (CBaseControl::bRectsMeet(CBaseControl::cNormalised(rNotesCaption), rDirty))
    {
        vSize(10 * s);
        vLabel(rNotesCaption, "Preset Notes", 0x41);
    }
    if (CBaseControl::bRectsMeet(CBaseControl::cNormalised(rNotes), rDirty))
        vFillRoundedRectColour(cContext, CBaseControl::cNormalised(rNotes), 5, CXPColour(0xFF000000));
}

void CRZ8ControlPanel::vDrawRecallOptionColumns(IGraphicsContext& cContext, int32_t w)
{
    // Only for a stored preset that holds the category shown.
    if (!m_pcCore)
        return;
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const int32_t nPreset = int32_t(m_pcCore->cGetParameter(ParamRef{d, -1, 0, 19, 64, 0}).ulValue);
    const int32_t nCategory = m_nPresetRecallTab.load();
    if (nPreset < 0 || nPreset >= 64 || nCategory < 0 || nCategory > 3 ||
        m_pcCore->cGetParameter(ParamRef{d, -1, 0, 19, nPreset, 1}).ulValue == 0 ||
        m_pcCore->cGetParameter(ParamRef{d, -1, 0, 86, nPreset, nCategory}).ulValue == 0)
        return;
    m_cTextStyle.vSetFont(m_cTextStyle.m_strFontName, m_cTextStyle.m_cColour, 8 * fGetScale());
    const int32_t R = nRZ8PresetsColumnRight(*m_pcRecallOptionsList);
    const int32_t y = m_pcRecallOptionsList->m_cRect.top - 2;
    if (nCategory == 0 || nCategory == 2)
    {
        static constexpr const char* s_apszSources[4] = {"Source 4", "Source 3", "Source 2", "Source 1"};
        for (int32_t k = 0; k < 4; ++k)
            vRZ8PresetsColumnCaption(cContext, m_cTextStyle, R - k * w - 5, y, w, s_apszSources[k]);
    }
    else
        vRZ8PresetsColumnCaption(cContext, m_cTextStyle, R - 5, y, w, nCategory == 1 ? "Channel" : "Module");
}
