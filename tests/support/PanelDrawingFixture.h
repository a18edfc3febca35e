#pragma once
// What a family panel draws itself under its controls (its vDrawPanel), read through a recording
// context: the texts for a dirty rectangle or the whole panel, how often a text stands among them, and
// how many draw calls a dirty rectangle costs (a meter's or a graph's own redraw costs none). A
// family's drawing tests derive their fixture from it over the family's panel fixture.

#include "graphics/RecordingContext.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

template <class TPanelFixture> class CPanelDrawingFixture : public TPanelFixture
{
protected:
    // The texts the panel itself draws for the dirty rectangle (the controls' own texts left out).
    std::vector<std::string> vecPanelTexts(const CXPRect& rDirty)
    {
        CRecordingContext c;
        this->panel().vDrawPanel(c, rDirty);
        return c.vecGetTexts();
    }
    std::vector<std::string> vecAllPanelTexts()
    {
        return vecPanelTexts(CXPRect{0, 0, this->panel().m_cViewSize.x, this->panel().m_cViewSize.y});
    }
    static size_t nOf(const std::vector<std::string>& vec, const std::string& str)
    {
        return static_cast<size_t>(std::count(vec.begin(), vec.end(), str));
    }
    // The draw calls the panel makes for the dirty rectangle.
    size_t nCalls(const CXPRect& rDirty)
    {
        CRecordingContext c;
        this->panel().vDrawPanel(c, rDirty);
        return c.vecGetCalls().size();
    }
};
