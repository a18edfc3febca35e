// The value text box's gestures: the drag that works like an invisible fader, the arrow-key and
// wheel steps on the frequency, Q and delay grids, and the double click that opens the editor.

#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/TextControlShared.h"

#include "core/Core.h"
#include "foundation/SharedHelpers.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The largest angle of the degrees filter type.
constexpr float DEGREES_SPAN = 179.0f;

bool bLogarithmic(int32_t nKind)
{
    return nKind == PVT_FREQUENCY || nKind == PVT_Q || nKind == PVT_TIME;
}

// The word a kind is shown and sent in.
int64_t llWordOf(const CParamValue& v)
{
    return v.ulValueType == PVT_LEVEL ? v.lValue : static_cast<int64_t>(v.ulValue);
}

int64_t llToUnsignedRange(int64_t ll)
{
    return std::clamp<int64_t>(ll, 0, std::numeric_limits<uint32_t>::max());
}

int64_t llToSignedRange(int64_t ll)
{
    return std::clamp<int64_t>(ll, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}
} // namespace

// ---------------------------------------------------------------- grids

const std::array<uint32_t, CTextControl::FREQUENCY_GRID_SIZE>& CTextControl::aulFrequencyGrid()
{
    static const std::array<uint32_t, FREQUENCY_GRID_SIZE> s_aulGrid = []
    {
        std::array<uint32_t, FREQUENCY_GRID_SIZE> a{};
        for (int k = 0; k < FREQUENCY_GRID_SIZE; ++k)
            a[k] = static_cast<uint32_t>(std::lround(100000.0 * std::pow(2.0, (k - 169) / 30.0)));
        return a;
    }();
    return s_aulGrid;
}

const std::array<uint32_t, CTextControl::Q_GRID_SIZE>& CTextControl::aulQGrid()
{
    static const std::array<uint32_t, Q_GRID_SIZE> s_aulGrid = {
        25,   26,   28,   30,   31,   33,   35,   37,   40,    42,    45,    47,    50,   53,   56,   59,
        63,   67,   71,   75,   79,   84,   89,   94,   100,   106,   112,   119,   126,  130,  140,  150,
        160,  170,  180,  190,  200,  210,  220,  240,  250,   270,   280,   300,   320,  340,  360,  380,
        400,  430,  450,  480,  500,  530,  570,  600,  640,   670,   710,   760,   800,  850,  900,  950,
        1010, 1070, 1130, 1200, 1270, 1350, 1400, 1500, 1600,  1700,  1800,  1900,  2000, 2100, 2300, 2400,
        2500, 2700, 2900, 3000, 3200, 3400, 3600, 3800, 4000,  4300,  4500,  4800,  5100, 5400, 5700, 6000,
        6400, 6800, 7200, 7600, 8100, 8500, 9100, 9600, 10200, 10800, 11400, 12100, 12800};
    return s_aulGrid;
}

namespace
{
// The neighbour of v on a grid: the value at the grid index above (below) v's cell. A value on the
// grid moves to its neighbour; a value between two points moves down to the lower one and up to
// the one above the upper one. False when there is none.
template <size_t N>
bool bGridStep(const std::array<uint32_t, N>& aGrid, uint32_t v, bool bUp, uint32_t& ulOut)
{
    size_t d;
    if (v < aGrid[0] + 1)
        d = 0;
    else
    {
        d = N;
        for (size_t i = 1; i < N; ++i)
        {
            if (aGrid[i - 1] < v && v <= aGrid[i])
            {
                d = i;
                break;
            }
        }
    }
    if (bUp)
    {
        if (d + 1 >= N)
            return false;
        ulOut = aGrid[d + 1];
        return true;
    }
    if (d == 0)
        return false;
    ulOut = aGrid[d - 1];
    return true;
}
} // namespace

// ---------------------------------------------------------------- mouse and keys

void CTextControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t, std::vector<CXPRect>& vecDirty,
                            int32_t nWheel)
{
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
        if (!bIsBlocked())
            vOnPress(cPoint, vecDirty);
        break;
    case MOUSE_MOVE:
        if (!bIsBlocked())
            vOnDrag(cPoint, vecDirty);
        break;
    case MOUSE_LEFT_UP:
        // A release always ends the drag, even when the box was muted or locked meanwhile:
        // otherwise it would keep the panel's mouse for good.
        m_bDragging = 0;
        vecDirty.push_back(m_cRect);
        if (m_pcPanel && m_pcPanel->m_pcCaptureControl == this)
            m_pcPanel->m_pcCaptureControl = nullptr;
        break;
    case MOUSE_WHEEL:
        if (m_pcPanel && m_pcPanel->m_pcFocusControl == this)
            vStepValue(nWheel > 0, false);
        break;
    case MOUSE_DOUBLE_CLICK:
        if (bIsVisible() && bRectContains(m_cRect, cPoint) && !(m_ulStyle & STYLE_NO_EDIT) &&
            bIsEnabled(m_cParamRef))
            vBeginEdit();
        break;
    default:
        break;
    }
}

void CTextControl::vOnPress(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty)
{
    m_bDragging = 1;
    m_bUndoRecorded = 0;
    m_cPressPoint = cPoint;
    vecDirty.push_back(m_cRect);
    if (m_pcPanel)
        m_pcPanel->m_pcCaptureControl = this;

    const CAppPreferences cPrefsNow = cTextControlPrefs();
    if (!(m_ulStyle & STYLE_FADER) || !cPrefsNow.m_bTextBoxesWorkAsFaders)
        return;
    // The press point stands for the current value, the line's top for m_iMax, its bottom for m_iMin.
    const CParamValue cValue = cReadValue(m_cParamRef);
    const int32_t nKind = cValue.ulValueType;
    float r;
    if (bLogarithmic(nKind) && m_iMin > 0 && m_iMax > m_iMin)
    {
        const float fLogMin = std::log10(static_cast<float>(m_iMin));
        const float fLogMax = std::log10(static_cast<float>(m_iMax));
        r = (std::log10(static_cast<float>(cValue.ulValue)) - fLogMin) / (fLogMax - fLogMin);
    }
    else
    {
        const int64_t llSpan = static_cast<int64_t>(m_iMax) - m_iMin;
        const float fValue =
            nKind == PVT_LEVEL ? static_cast<float>(cValue.lValue) : static_cast<float>(cValue.ulValue);
        r = llSpan != 0 ? (fValue - static_cast<float>(m_iMin)) / static_cast<float>(llSpan) : 0.0f;
    }
    r = r >= 0.0f ? std::min(r, 1.0f) : 0.0f; // also for a value of 0 on a logarithmic scale
    const float fSize = static_cast<float>(cPrefsNow.m_ulTextBoxFaderSize);
    m_iFaderTop = cPoint.y - static_cast<int32_t>((1.0f - r) * fSize);
    m_iFaderBottom = cPoint.y + static_cast<int32_t>(r * fSize);
}

void CTextControl::vOnDrag(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty)
{
    if (!m_bDragging || !(m_ulStyle & STYLE_FADER) || !cTextControlPrefs().m_bTextBoxesWorkAsFaders)
        return;
    // A click without motion never alters the value.
    if (cPoint.x == m_cPressPoint.x && cPoint.y == m_cPressPoint.y)
        return;
    const CParamValue cValue = cReadValue(m_cParamRef);
    const int32_t nKind = cValue.ulValueType;
    if (nKind < PVT_LEVEL || nKind > PVT_PLAIN || nKind == PVT_ONOFF || nKind == PVT_TEXT)
        return;
    if (m_iFaderBottom == m_iFaderTop)
        return;
    float d =
        static_cast<float>(m_iFaderBottom - cPoint.y) / static_cast<float>(m_iFaderBottom - m_iFaderTop);
    d = std::clamp(d, 0.0f, 1.0f);
    const float fSpan = static_cast<float>(static_cast<int64_t>(m_iMax) - m_iMin);
    auto llLinear = [&] { return m_iMin + static_cast<int64_t>(d * fSpan); };
    auto llLogarithmic = [&]() -> int64_t
    {
        if (m_iMin <= 0 || m_iMax <= m_iMin)
            return llLinear(); // no logarithmic scale without positive limits
        const float fLogMin = std::log10(static_cast<float>(m_iMin));
        const float fLogMax = std::log10(static_cast<float>(m_iMax));
        return static_cast<int64_t>(std::pow(10.0f, d * (fLogMax - fLogMin) + fLogMin));
    };

    int64_t llNew = 0;
    switch (nKind)
    {
    case PVT_LEVEL:
        llNew = llLinear();
        if (m_ulStyle & STYLE_WHOLE_DB)
            llNew = static_cast<int64_t>(iRoundHalfAway(static_cast<float>(llNew) / 100.0f)) * 100;
        llNew = llToSignedRange(llNew);
        break;
    case PVT_FREQUENCY:
    case PVT_TIME:
        llNew = llLogarithmic();
        break;
    case PVT_Q:
        llNew = ulGetFilterType() == TEXT_FILTER_TYPE_DEGREES ? static_cast<int64_t>(d * DEGREES_SPAN)
                                                              : llLogarithmic();
        break;
    case PVT_INTEGER:
        llNew = m_iMin + static_cast<int64_t>(iRoundHalfAway(d * fSpan));
        break;
    default: // delays and plain numbers
        llNew = llLinear();
        break;
    }
    if (nKind != PVT_LEVEL)
        llNew = llToUnsignedRange(llNew);

    if (!m_bUndoRecorded && llNew != llWordOf(cValue))
    {
        m_bUndoRecorded = 1;
        vRecordUndoStep();
    }
    vExecute(cMakeValue(m_cParamRef, nKind, llNew), vecDirty);
}

CXPRect CTextControl::cOnKey(int32_t nKey, int32_t)
{
    if (nKey == KEY_UP)
        vStepValue(true, bIsShiftKeyDown());
    else if (nKey == KEY_DOWN)
        vStepValue(false, bIsShiftKeyDown());
    return CXPRect{};
}

// ---------------------------------------------------------------- steps

void CTextControl::vStepValue(bool bUp, bool bFine)
{
    if (bIsBlocked() || bIsParameterLocked(m_cParamRef))
        return;
    const CParamValue cValue = cReadValue(m_cParamRef);
    const int32_t nKind = cValue.ulValueType;
    const uint32_t v = cValue.ulValue;
    int64_t llNew = 0;
    switch (nKind)
    {
    case PVT_LEVEL:
        llNew = static_cast<int64_t>(cValue.lValue) + (bUp ? 10 : -10);
        if (llNew < m_iMin)
            llNew = m_iMin;
        if (llNew > m_iMax)
            llNew = m_iMax;
        break;
    case PVT_FREQUENCY:
    {
        uint32_t ul;
        if (!bGridStep(aulFrequencyGrid(), v, bUp, ul))
            return;
        llNew = ul;
        break;
    }
    case PVT_Q:
    {
        if (ulGetFilterType() == TEXT_FILTER_TYPE_DEGREES)
        {
            if (!bUp && v == 0)
                return;
            llNew = static_cast<int64_t>(v) + (bUp ? 1 : -1);
            break;
        }
        uint32_t ul;
        if (!bGridStep(aulQGrid(), v, bUp, ul))
            return;
        llNew = ul;
        break;
    }
    case PVT_DELAY:
    {
        // Coarse steps of a tenth of the decade the value is in, fine steps of a hundredth; a step
        // down from a decade's first value takes the smaller decade's step.
        int64_t llStep;
        if (bUp)
            llStep = v < 100       ? 1
                     : v < 1000    ? 10
                     : v < 10000   ? 100
                     : v < 100000  ? 1000
                     : v < 1000000 ? 10000
                                   : 100000;
        else
            llStep = v <= 100       ? 1
                     : v <= 1000    ? 10
                     : v <= 10000   ? 100
                     : v <= 100000  ? 1000
                     : v <= 1000000 ? 10000
                                    : 100000;
        if (bFine && llStep > 1)
            llStep /= 10;
        llNew = static_cast<int64_t>(v) + (bUp ? llStep : -llStep);
        if (llNew < 0)
            llNew = 0;
        if (llNew > static_cast<uint32_t>(m_iMax))
            llNew = static_cast<uint32_t>(m_iMax);
        break;
    }
    default:
        return;
    }
    // A key step runs outside any mouse event's redraw: the box and the rectangles the change
    // touched are posted.
    std::vector<CXPRect> vecDirty;
    vExecute(cMakeValue(m_cParamRef, nKind, llNew), vecDirty);
    vecDirty.push_back(m_cRect);
    vPostRedraws(vecDirty);
}
