/*
 * Turns one parameter's value into text to draw and typed text back into a value to send. Both
 * directions choose by the value kind the core reports and share the same scales: hundredths for
 * levels, frequencies and Q, microseconds for delays and times, so a scale or unit changed in one
 * direction has to change in the other. An edit starts by storing the opening text and setting
 * m_bEditing; the commit compares against that text, parses, limits, executes and then posts
 * redraws. Mute and enable states are read again from the core on each draw rather than cached.
 * All boxes share one lock image, kept alive by a count of live boxes.
 */
#include "ui/toolkit/TextControl.h"

#include "core/Core.h"
#include "core/Device.h"
#include "foundation/PlatformServices.h"
#include "foundation/PointerWord.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/TextEngine.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/TextControlDelegate.h"
#include "ui/toolkit/TextControlShared.h"

#include <boost/asio/ip/address_v4.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace
{
// Speed of sound of the distance units, metres per second.
constexpr double SPEED_OF_SOUND = 343.37189;

// One lock image for all text boxes: loaded by the first box, freed by the last.
CXPImage* s_pcLockImage = nullptr;
// Raised in the constructor and lowered in the destructor; the step from 0 to 1 loads the image
// and the step back to 0 frees it, so the two must stay paired.
int s_nLiveBoxes = 0;

// Declared apart from its definition because the format attribute, which lets the compiler check
// the arguments against the format, belongs on a declaration.
std::string strPrintf(const char* pchFormat, ...) __attribute__((format(printf, 1, 2)));
std::string strPrintf(const char* pchFormat, ...)
{
    // vsnprintf returns the length the whole text would have had, not what was stored, so the copy
    // is capped at 127 characters; longer results are cut, and a negative return gives an empty
    // string.
    char achText[128];
    va_list args;
    va_start(args, pchFormat);
    const int n = std::vsnprintf(achText, sizeof achText, pchFormat, args);
    va_end(args);
    return n < 0 ? std::string()
                 : std::string(achText, std::min<size_t>(static_cast<size_t>(n), sizeof achText - 1));
}

// Milliseconds (or a distance) with three, two or one decimals by size.
std::string strThreeFigures(float f)
{
    // The limits sit just below 10 and 100 so that a value about to round up already has the
    // shorter format: 9.996 gives "10.00", not "9.996". Further examples are 2.5 as "2.500" and
    // 123.44 as "123.4".
    const double d = f;
    if (d < 9.99)
        return strPrintf("%.3f", d);
    if (d < 99.99)
        return strPrintf("%.2f", d);
    return strPrintf("%.1f", d);
}

// The longest prefix from pos (after leading blanks) that reads as a decimal number: a sign,
// digits with at most one point, an exponent. pos moves past it. False when there is none or it
// does not fit a double.
bool bReadNumber(const std::string& s, size_t& pos, double& dOut)
{
    // On failure neither pos nor dOut is touched; both are written only after the conversion has
    // succeeded.
    const size_t n = s.size();
    auto bDigit = [&](size_t i) { return i < n && s[i] >= '0' && s[i] <= '9'; };
    size_t i = pos;
    while (i < n && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    // The sign is taken off here and put back at the end, since from_chars accepts no leading
    // plus.
    bool bNegative = false;
    if (i < n && (s[i] == '+' || s[i] == '-'))
    {
        bNegative = s[i] == '-';
        ++i;
    }
    const size_t nStart = i;
    size_t nDigits = 0;
    while (bDigit(i))
        ++i, ++nDigits;
    if (i < n && s[i] == '.')
    {
        ++i;
        while (bDigit(i))
            ++i, ++nDigits;
    }
    // A lone sign or point has no digits and is refused, while ".5" and "5." each have one and
    // pass.
    if (nDigits == 0)
        return false;
    // An exponent counts only when at least one digit follows it. For "5e" or "5e+" the number
    // ends before the e, and pos is left on that letter for the caller to see.
    size_t nEnd = i;
    if (i < n && (s[i] == 'e' || s[i] == 'E'))
    {
        size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            ++j;
        size_t k = j;
        while (bDigit(k))
            ++k;
        if (k > j)
            nEnd = k;
    }
    // from_chars does not take a lone trailing or leading point in every library: spell it out.
    std::string strNumber = s.substr(nStart, nEnd - nStart);
    if (strNumber.front() == '.')
        strNumber.insert(strNumber.begin(), '0');
    // "3." becomes "3.0" and "3.e2" becomes "3.0e2"; a point that already has a digit after it is
    // left alone.
    const size_t nPoint = strNumber.find('.');
    if (nPoint != std::string::npos &&
        (nPoint + 1 == strNumber.size() || !std::isdigit(static_cast<unsigned char>(strNumber[nPoint + 1]))))
        strNumber.insert(nPoint + 1, "0");
    double d = 0.0;
    const auto res = std::from_chars(strNumber.data(), strNumber.data() + strNumber.size(), d);
    if (res.ec != std::errc() || !std::isfinite(d))
        return false;
    dOut = bNegative ? -d : d;
    pos = nEnd;
    return true;
}

// Nearest integer, an exact half going down; below zero the next integer down.
double dRoundHalfDown(double d)
{
    // 2.5 gives 2 and 2.51 gives 3, but -2.4 gives -3.
    return d < 0.0 ? std::floor(d) : std::ceil(d - 0.5);
}

// Nearest integer, an exact half going toward negative infinity.
double dRoundHalfAway(double d)
{
    // Differs from dRoundHalfDown only below zero: -2.4 gives -2 here and -3 there, and -2.5 gives
    // -3 in both.
    return std::ceil(d - 0.5);
}

// A typed decimal scaled to the unit sent lands a hair off the number the user meant
// ("2.01" x 100 is 200.99999999999997 in binary). Within a few units in the last place of a whole or
// half number it is taken as that number, so that truncation and rounding act on what was typed.
double dSnapTyped(double d)
{
    // Doubling, rounding and halving finds the nearest multiple of 0.5. The tolerance is relative
    // to d, so it grows with the number: for 200.99999999999997 it is about 2e-10 and the result
    // is 201, while 200.9 stays as it is.
    const double dHalf = std::round(d * 2.0) / 2.0;
    return std::fabs(d - dHalf) <= std::fabs(d) * 1e-12 ? dHalf : d;
}

// A number limited first and converted after, so that no value can overflow the conversion.
double dLimit(double d, double dMin, double dMax)
{
    // The upper limit is applied last, so it wins if the two are ever crossed. Infinity ends up at
    // a limit too, which matters because scaling a huge typed number can overflow to infinity.
    if (d < dMin)
        d = dMin;
    if (d > dMax)
        d = dMax;
    return d;
}

// The list of endings must close with a null pointer, which is what stops the loop. The comparison
// is case-sensitive, so callers list each spelling.
bool bEndsWith(const std::string& s, const char* const* ppchEndings)
{
    for (; *ppchEndings; ++ppchEndings)
    {
        const std::string strEnd(*ppchEndings);
        if (s.size() >= strEnd.size() && s.compare(s.size() - strEnd.size(), strEnd.size(), strEnd) == 0)
            return true;
    }
    return false;
}
} // namespace

// ---------------------------------------------------------------- construction

CTextControl::CTextControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                           int32_t iMin, int32_t iMax, CXPImage* pImage, uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle),
      m_cBorderColour(pPanel ? pPanel->ulGetHighlightColour() : 0xFFFFFFFF), m_pImage(pImage), m_iMax(iMax),
      m_iMin(iMin)
{
    m_cTextStyle.vSet("Oxygen", m_cTextColour, 10.0f);
    if (s_nLiveBoxes++ == 0)
        s_pcLockImage = new CXPImage("LockIconSVG");
    vInitEditState();
}

// The delegate's callback holds a bare pointer to this box, so the delegate is released before
// anything else is torn down.
CTextControl::~CTextControl()
{
    vReleaseEditDelegate(m_pEditDelegateHolder);
    if (--s_nLiveBoxes == 0)
    {
        delete s_pcLockImage;
        s_pcLockImage = nullptr;
    }
}

// Builds a new delegate whose callback hands the editor's text to vSetValueFromText. It also
// clears m_bEditing, so an edit in progress would no longer count as coming from the editor.
void CTextControl::vInitEditState()
{
    m_pEditDelegateHolder.reset();
    m_bEditing = 0;
    m_pEditDelegateHolder = std::make_shared<TextControlDelegate>(this, [this](const CXPString& strText)
                                                                  { vSetValueFromText(strText); });
}

// ---------------------------------------------------------------- mute and state

bool CTextControl::bIsMuteAware() const
{
    const int32_t lObj = m_cParamRef.ulObj;
    const bool bObject =
        lObj == 0 || lObj == 1 || (lObj >= 12 && lObj <= 15) || (lObj == 20 && m_cParamRef.ulMthd == 0);
    return bObject && m_cParamRef.ulChIdx != -1 && m_cParamRef.ulDeviceId != PARAMREF_CORE;
}

// Reads method 1 of the same object through a copy of the reference; a box whose object has no
// mute flag is never muted and causes no read.
bool CTextControl::bIsMuted() const
{
    if (!bIsMuteAware())
        return false;
    ParamRef r = m_cParamRef;
    r.ulMthd = 1;
    return cReadValue(r).ulValue == 1;
}

bool CTextControl::bIsBlocked() const
{
    return bIsMuted() || !bIsEnabled(m_cParamRef);
}

// Meaningful only for a Q box: the answer decides whether its value is a Q or an angle in degrees,
// both for display and for typed text.
uint32_t CTextControl::ulGetFilterType() const
{
    ParamRef r = m_cParamRef;
    r.ulMthd = 4;
    return cReadValue(r).ulValue;
}

int32_t CTextControl::nGetValueKind()
{
    return cReadValue(m_cParamRef).ulValueType;
}

// The wider match leaves out the method, so a change of the mute flag also reaches a box that
// shows the level, whose colour and text depend on it. Other boxes need the exact reference.
bool CTextControl::bIsParamRef(const CParamValue& cValue)
{
    const ParamRef& q = cValue.m_cParamRef;
    const int32_t lMthd = m_cParamRef.ulMthd;
    if (bIsMuteAware() && (lMthd == 0 || lMthd == 1 || lMthd == 7))
        return q.ulDeviceId == m_cParamRef.ulDeviceId && q.ulChIdx == m_cParamRef.ulChIdx &&
               q.ulObj == m_cParamRef.ulObj && q.ulExData1 == m_cParamRef.ulExData1;
    return bIsSameParamRef(q, m_cParamRef);
}

// An empty rectangle means nothing to redraw, which is the answer for a hidden box or a value
// without a kind.
CXPRect CTextControl::cOnParamChanged(const CParamValue& cValue)
{
    return cValue.ulValueType != PVT_EMPTY && bIsVisible() ? cGetRect() : CXPRect{};
}

CXPRect CTextControl::cOnMouseLeave()
{
    m_bHover = 0;
    return m_cRect;
}

// ---------------------------------------------------------------- display

CXPString CTextControl::strFormatValue()
{
    const CParamValue v = cReadValue(m_cParamRef);
    const CAppPreferences cPrefsNow = cTextControlPrefs();
    std::string s;
    switch (v.ulValueType)
    {
    case PVT_LEVEL:
    {
        // The format bits are tested in order and the first one set wins. Whole decibels come from
        // an integer division that cuts toward zero, so -250 shows as -2. With no format bit there
        // is no number at all.
        if (m_ulStyle & STYLE_DB_WHOLE)
            s = strPrintf("%.1d", v.lValue / 100);
        else if (m_ulStyle & STYLE_DB_TWO_DIGITS)
            s = strPrintf("%.2d", v.lValue / 100);
        else if (m_ulStyle & STYLE_DB_ONE_DECIMAL)
        {
            float f = static_cast<float>(v.lValue) / 100.0f;
            if (m_ulStyle & STYLE_DB_OFFSET)
                f += static_cast<float>(m_iDisplayOffset) / 100.0f;
            s = strPrintf("%.1f", static_cast<double>(f));
        }
        else if (m_ulStyle & STYLE_DB_PERCENT)
        {
            // Worked in 64 bits because the difference times 100 can exceed 32 bits. With a range
            // of -6000 to 0, a value of -3000 gives 3000 * 100 / 6000 = 50%. An empty range leaves
            // the text blank instead of dividing by zero.
            const int64_t llSpan = static_cast<int64_t>(m_iMax) - m_iMin;
            if (llSpan != 0)
                s = strPrintf("%d%%",
                              static_cast<int32_t>((static_cast<int64_t>(v.lValue) - m_iMin) * 100 / llSpan));
        }
        if (m_ulStyle & STYLE_UNIT)
            s += " dB";
        // A level the device shows as a word (a threshold's top position switches it off).
        if (const CDevice* pcDevice = g_pCore ? g_pCore->pcGetDevice(m_cParamRef.ulDeviceId) : nullptr)
            if (pcDevice->bIsLevelOff(m_cParamRef, v.lValue))
                s = "Off";
        break;
    }
    case PVT_FREQUENCY:
    {
        // The value is hertz times 100. Anything up to 1000, that is 10 Hz, reads "Out" and skips
        // the unit; 6350 gives "63.5", 25000 gives "250" and 125000 gives "1.25" in kilohertz.
        const uint32_t ul = v.ulValue;
        if (ul <= 1000)
        {
            s = "Out";
            break;
        }
        std::string strUnit;
        if (ul < 100000)
        {
            const float fHz = static_cast<float>(ul) / 100.0f;
            s = strPrintf(fHz > 100.0f ? "%3.f" : "%.1f", static_cast<double>(fHz));
            strUnit = "Hz";
        }
        else
        {
            const float fKHz = static_cast<float>(ul) / 100000.0f;
            s = strPrintf(fKHz >= 10.0f ? "%.1f" : "%.2f", static_cast<double>(fKHz));
            strUnit = "kHz";
            if (m_ulStyle & STYLE_K_DECIMAL)
            {
                const size_t nPoint = s.find('.');
                if (nPoint != std::string::npos)
                    s[nPoint] = 'k';
            }
        }
        if (m_ulStyle & STYLE_UNIT)
            s += strUnit;
        break;
    }
    case PVT_Q:
    {
        if (ulGetFilterType() == TEXT_FILTER_TYPE_DEGREES)
        {
            s = strPrintf("%d", static_cast<int32_t>(v.ulValue)) + "\xC2\xB0";
            break;
        }
        const float fQ = static_cast<float>(v.ulValue) / 100.0f;
        float x = fQ;
        if (cPrefsNow.m_bDisplayQasBandwidth)
        {
            // Bandwidth in octaves is the base-2 logarithm of A + sqrt(A * A - 1) with A = 1 + 1 /
            // (2 * Q * Q); dividing by 0.301, about log10(2), changes the base. A stored 141 is Q
            // 1.41, A is about 1.25 and the result is about 1.00. eParseText holds the inverse.
            const float fA = 1.0f + 1.0f / (2.0f * fQ * fQ);
            x = std::log10(fA + std::sqrt(fA * fA - 1.0f)) / 0.301f;
        }
        // A Q of 0 has no bandwidth to show.
        if (!std::isfinite(x))
            break;
        const double d = x;
        if (x > 30.0f)
            s = strPrintf("%2.f", d);
        else if (x > 10.0f)
            s = strPrintf("%2.1f", d);
        else if (x > 1.0f)
            s = strPrintf("%1.2f", d);
        else
            s = strPrintf("%.3f", d);
        break;
    }
    case PVT_INTEGER:
        s = strPrintf("%dx", static_cast<int32_t>(v.ulValue));
        break;
    case PVT_TEXT:
        s = v.strValue.sGetString();
        // A device's fixed-size text field comes with the zeros that fill it after the text.
        if (const size_t n = s.find('\0'); n != std::string::npos)
            s.erase(n);
        break;
    case PVT_DELAY:
    {
        // The value is in microseconds and fMs in milliseconds. In unit 0, 250 gives "250us", 2500
        // gives "2.500ms" and 1500000 gives "1.500s". The other two units multiply by the distance
        // sound covers in a millisecond, so 10000 gives "3.434m" or "11.27ft". An unknown unit
        // gives empty text.
        const uint32_t ulUnits = cPrefsNow.m_ulDelayUnits;
        const float fMs = static_cast<float>(v.ulValue) / 1000.0f;
        if (ulUnits == 0)
        {
            if (v.ulValue == 0)
                s = "0.00ms";
            else if (static_cast<double>(fMs) < 0.99)
                s = strPrintf("%dus", static_cast<int32_t>(v.ulValue));
            else if (static_cast<double>(fMs) >= 999.9)
                s = strPrintf("%.3fs", static_cast<double>(fMs / 1000.0f));
            else
                s = strThreeFigures(fMs) + "ms";
        }
        else if (ulUnits == 1)
            s = strThreeFigures(fMs * 0.3433719f) + "m";
        else if (ulUnits == 2)
            s = strThreeFigures(fMs * 1.1265483f) + "ft";
        break;
    }
    case PVT_TIME:
    {
        // The delay unit preference plays no part here, and seconds lose decimals as they grow:
        // "1.500s", "15.00s", "150.0s".
        const float fMs = static_cast<float>(v.ulValue) / 1000.0f;
        if (v.ulValue == 0)
            s = "0.00ms";
        else if (static_cast<double>(fMs) < 0.99)
            s = strPrintf("%dus", static_cast<int32_t>(v.ulValue));
        else if (static_cast<double>(fMs) >= 999.9)
        {
            const float fS = fMs / 1000.0f;
            s = strPrintf(fS > 100.0f ? "%.1fs" : fS > 10.0f ? "%.2fs" : "%.3fs", static_cast<double>(fS));
        }
        else
            s = strThreeFigures(fMs) + "ms";
        break;
    }
    case PVT_PLAIN:
        s = strPrintf("%d", static_cast<int32_t>(v.ulValue));
        break;
    case PVT_IPV4:
        // The highest byte comes first, the same order as the to_uint result that eParseText
        // sends.
        s = strPrintf("%d.%d.%d.%d", static_cast<int>(v.ulValue >> 24),
                      static_cast<int>((v.ulValue >> 16) & 0xFF), static_cast<int>((v.ulValue >> 8) & 0xFF),
                      static_cast<int>(v.ulValue & 0xFF));
        break;
    case PVT_TWO_DIGIT:
        s = strPrintf("%02d", static_cast<int32_t>(v.ulValue));
        break;
    case PVT_SIX_DIGIT:
        s = strPrintf("%06d", static_cast<int32_t>(v.ulValue));
        break;
    default:
        break;
    }
    return CXPString(s);
}

// Only drawing uses the word; vBeginEdit takes strFormatValue directly, so the editor of a muted
// box opens on the number. A muted box of object 0 keeps its number and shows the mute by colour
// alone.
CXPString CTextControl::strGetDisplayText()
{
    if (m_cParamRef.ulObj != 0 && bIsMuted())
        return CXPString("Mute");
    return strFormatValue();
}

// ---------------------------------------------------------------- drawing

void CTextControl::vDraw(IGraphicsContext& cContext, const CXPRect&)
{
    if (!bIsVisible())
        return;
    cContext.vSaveGState();

    // An image replaces both background and border, whatever the style bits say.
    if (m_pImage)
        m_pImage->vDraw(cContext, m_cRect);
    else
    {
        if (m_ulStyle & STYLE_BACKGROUND)
            vFillRoundedRectColour(cContext, m_cRect, 4, m_cBackgroundColour);
        if (m_ulStyle & STYLE_BORDER)
            vStrokeRoundedRectColour(cContext, m_cRect, static_cast<uint32_t>(iScale(1)),
                                     static_cast<uint32_t>(iScale(1)), m_cBorderColour);
    }

    if (m_pcPanel && m_pcPanel->m_pcFocusControl == this)
    {
        const CXPRect rOuter{m_cRect.left, m_cRect.top, m_cRect.right - 1, m_cRect.bottom - 1};
        const CXPRect rInner{rOuter.left + 1, rOuter.top + 1, rOuter.right - 1, rOuter.bottom - 1};
        vStrokeRoundedRectColour(cContext, rOuter, static_cast<uint32_t>(iScale(4)),
                                 static_cast<uint32_t>(iScale(1)), m_cBorderColour);
        vStrokeRoundedRectColour(cContext, rInner, static_cast<uint32_t>(iScale(3)),
                                 static_cast<uint32_t>(iScale(1)), m_cBorderColour);
    }

    // The order sets the priority: muted first, then a level below the box's minimum, then
    // disabled. A disabled box that is also muted therefore keeps the mute colour and is not
    // dimmed.
    const bool bMuted = bIsMuted();
    CXPColour cInk = m_cTextColour;
    if (bMuted)
        cInk = CXPColour(0xFFFF0000);
    else if (bIsMuteAware() && cReadValue(m_cParamRef).lValue < m_iMin)
        cInk = CXPColour(0xFFFFFF00);
    else if (!bIsEnabled(m_cParamRef))
        cInk = CXPColour(0xFF, static_cast<uint8_t>(m_cTextColour.m_ucRed / 2),
                         static_cast<uint8_t>(m_cTextColour.m_ucGreen / 2),
                         static_cast<uint8_t>(m_cTextColour.m_ucBlue / 2));

    // A hidden parameter loses only its text; the frame, the focus outline and the lock are still
    // drawn.
    if (!bIsHidden(m_cParamRef))
    {
        const CXPString strText = strGetDisplayText();
        const float fScale = m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
        // The style keeps its size in hundredths of a point. The panel scale is applied before the
        // cut to a whole number, so the size follows zooming.
        int32_t nSize = static_cast<int32_t>(static_cast<float>(m_cTextStyle.m_iSize) / 100.0f * fScale);
        if (m_ulStyle & STYLE_VERTICAL)
        {
            // The text runs up from the bottom and ends inside the rectangle: a name longer than
            // the rectangle is high is drawn smaller (down to 7 points) instead of past its top,
            // where it would run into what stands above (a meter's channel number).
            ITextEngine& cEngine = cGetTextEngine();
            // Turned text runs along the height, so the height is the room for its width.
            // Measuring one size larger than the text is drawn leaves a small margin. A size
            // already at 7 or below is not reduced.
            const double dRoom = m_cRect.bottom - m_cRect.top;
            while (nSize > 7 &&
                   cEngine.cGetLineMetrics(CFontSpec{m_cTextStyle.m_strFontName.m_strString, nSize + 1.0},
                                           strText.m_strString)
                           .dWidth > dRoom)
                --nSize;
            // The rectangle starts at the horizontal middle of the box and has no height, which
            // places the start of the turned text at the bottom edge.
            const int32_t nWidth = m_cRect.right - m_cRect.left;
            const CXPRect rPivot{m_cRect.left + nWidth / 2, m_cRect.bottom, m_cRect.right, m_cRect.bottom};
            vDrawTextRotated(cContext, rPivot, m_cTextStyle.m_strFontName, nSize, strText, 0, cInk, 270);
        }
        else
        {
            // One flag is chosen from each group: horizontal, vertical and wrapping. Left wins
            // over right and top over bottom if both bits are set; with neither, the text is
            // centred.
            uint32_t ulFlags = (m_ulStyle & STYLE_ALIGN_LEFT)    ? 0x1
                               : (m_ulStyle & STYLE_ALIGN_RIGHT) ? 0x4
                                                                 : 0x2;
            ulFlags |= (m_ulStyle & STYLE_ALIGN_TOP) ? 0x10 : (m_ulStyle & STYLE_ALIGN_BOTTOM) ? 0x40 : 0x20;
            ulFlags |= (m_ulStyle & STYLE_WRAP) ? 0x100 : 0x80;
            vDrawText(cContext, m_cRect, m_cTextStyle.m_strFontName, nSize, strText, ulFlags, cInk);
        }
    }

    if (s_pcLockImage && bIsParameterLocked(m_cParamRef))
    {
        // The lock fills the middle third, drawn after the text so that it lies on top: a box 90
        // wide has it from 30 to 60.
        const int32_t nThird = (m_cRect.right - m_cRect.left) / 3;
        s_pcLockImage->vDraw(
            cContext, CXPRect{m_cRect.left + nThird, m_cRect.top, m_cRect.right - nThird, m_cRect.bottom});
    }
    cContext.vRestoreGState();
}

// ---------------------------------------------------------------- editing

void CTextControl::vBeginEdit()
{
    // Labels, hidden boxes and parameters the core will not change get no editor, however asked.
    if (!bIsVisible() || (m_ulStyle & STYLE_NO_EDIT) || !bIsEnabled(m_cParamRef))
        return;
    if (!m_pEditDelegateHolder)
        vInitEditState();
    // Set before the editor opens so that a commit is recognised as coming from it, and taken back
    // below if no editor could be opened.
    m_bEditing = 1;
    m_pEditDelegateHolder->reset();
    const int32_t nFormat = (m_nEditFormat == 4 || m_nEditFormat == 6) ? m_nEditFormat : 0;
    // The stored text and the text handed to the editor must be the same cleaned string; a
    // difference would make an untouched edit look like a change.
    m_strEditStartText = sMakeValidUTF8(strFormatValue().sGetString());
    if (!CEditDelegate::pcOpenEditor(m_pcPanel, m_cRect, CXPString(m_strEditStartText),
                                     m_cTextStyle.m_iSize / 100, nFormat, m_pEditDelegateHolder))
        m_bEditing = 0; // no view to edit in
}

void CTextControl::vTabToNext()
{
    if (m_pcPanel)
        m_pcPanel->vFocusNextTextControl();
}

CTextControl::EParse CTextControl::eParseText(const CParamValue& cCurrent, const std::string& strText,
                                              CParamValue& cOut)
{
    // Turns text into a value without sending it; cOut is filled only when the result is Send.
    // Text and addresses are handled first because the other kinds need a leading number.
    const int32_t nKind = cCurrent.ulValueType;
    // The limits of the unsigned kinds compare as unsigned numbers.
    const double dMinU = static_cast<uint32_t>(m_iMin);
    // A limit of -1 stands for 4294967295 after this cast. Levels are signed and use m_iMin and
    // m_iMax directly instead.
    const double dMaxU = static_cast<uint32_t>(m_iMax);
    auto bUnsigned = [&](int32_t nSendKind, double d)
    {
        cOut = cMakeValue(m_cParamRef, nSendKind, static_cast<int64_t>(dLimit(d, dMinU, dMaxU)));
        return EParse::Send;
    };

    if (nKind == PVT_TEXT)
    {
        cOut = cMakeTextValue(m_cParamRef, CXPString(strText));
        return EParse::Send;
    }
    if (nKind == PVT_IPV4)
    {
        // The error code overload reports a bad address instead of throwing. BadAddress is kept
        // apart from Nothing because the caller then returns without a redraw.
        boost::system::error_code ec;
        const boost::asio::ip::address_v4 cAddress = boost::asio::ip::make_address_v4(strText, ec);
        if (ec)
        {
            std::printf("Bad IP Address : %s\n", ec.message().c_str());
            std::fflush(stdout);
            return EParse::BadAddress;
        }
        cOut = cMakeValue(m_cParamRef, PVT_IPV4, cAddress.to_uint());
        return EParse::Send;
    }

    // Only the start of the text has to be a number. For most kinds the rest is ignored, so "4x",
    // the form in which an integer is shown, reads back as 4.
    size_t nPos = 0;
    double dNumber = 0.0;
    if (!bReadNumber(strText, nPos, dNumber))
        return EParse::Nothing;

    switch (nKind)
    {
    case PVT_LEVEL:
    {
        // Cut toward zero after snapping: "-3.456" gives -345. With STYLE_WHOLE_DB, "3.75" goes
        // from 375 to 3.75 and then to 400, while an exact half goes down, so "2.5" gives 200.
        double d = std::trunc(dSnapTyped(dNumber * 100.0));
        if (m_ulStyle & STYLE_WHOLE_DB)
            d = dRoundHalfAway(d / 100.0) * 100.0;
        cOut = cMakeValue(m_cParamRef, PVT_LEVEL, static_cast<int64_t>(dLimit(d, m_iMin, m_iMax)));
        return EParse::Send;
    }
    case PVT_FREQUENCY:
    {
        // "1k5" and "1.5k" are both 1.5 kHz; the k (or a blank after it) is a decimal mark.
        // Blanks before the k are passed over: "1.2 kHz" is 1.2 kHz, not 1.2 Hz.
        while (nPos < strText.size() && (strText[nPos] == ' ' || strText[nPos] == '\t'))
            ++nPos;
        // Digits after the k are decimals of a kilohertz: "1k25" reads 1, then adds 0.2 and 0.05,
        // and 1250 Hz is sent as 125000. The fraction takes the sign of the number, so that it
        // moves away from zero. In "1.5k" no digits follow and only the factor applies.
        if (nPos < strText.size() && (strText[nPos] == 'k' || strText[nPos] == 'K'))
        {
            size_t i = nPos + 1;
            if (i < strText.size() && strText[i] == ' ')
                ++i;
            double dFraction = 0.0;
            double dPlace = 0.1;
            for (; i < strText.size() && strText[i] >= '0' && strText[i] <= '9'; ++i, dPlace /= 10.0)
                dFraction += (strText[i] - '0') * dPlace;
            dNumber = (dNumber + (dNumber < 0.0 ? -dFraction : dFraction)) * 1000.0;
        }
        return bUnsigned(PVT_FREQUENCY, dRoundHalfDown(dSnapTyped(dNumber * 100.0)));
    }
    case PVT_Q:
    {
        if (ulGetFilterType() == TEXT_FILTER_TYPE_DEGREES)
        {
            // Angles have their own limits of 1 to 179 and do not use the box's range; they are
            // whole degrees, not hundredths.
            const double d = dLimit(dRoundHalfDown(dNumber), 1.0, 179.0);
            cOut = cMakeValue(m_cParamRef, PVT_Q, static_cast<int64_t>(d));
            return EParse::Send;
        }
        double dQ = dNumber;
        if (cTextControlPrefs().m_bDisplayQasBandwidth)
        {
            // The inverse of the display formula: 1 octave gives sqrt(2) / (2 - 1) = 1.414, sent
            // as 141. A very large bandwidth makes infinity over infinity, which the check below
            // also turns away.
            const double dPower = std::pow(2.0, dNumber);
            dQ = std::sqrt(dPower) / (dPower - 1.0);
        }
        if (!std::isfinite(dQ))
            return EParse::Nothing; // a bandwidth of 0 octaves has no Q
        return bUnsigned(PVT_Q, dRoundHalfDown(dSnapTyped(dQ * 100.0)));
    }
    case PVT_INTEGER:
    case PVT_PLAIN:
    case PVT_TWO_DIGIT:
        // Decimals are dropped, not rounded, so "12.9" sends 12; a negative number ends at the
        // minimum.
        return bUnsigned(nKind, std::trunc(dNumber));
    case PVT_DELAY:
    case PVT_TIME:
    {
        // A minus sign is ignored: "-5" means the same as "5". From here on d is brought to
        // microseconds.
        double d = std::fabs(dNumber);
        std::string strUnit = strText;
        // Blanks after the unit are not part of it.
        while (!strUnit.empty() && (strUnit.back() == ' ' || strUnit.back() == '\t'))
            strUnit.pop_back();
        const bool bLong = strUnit.size() >= 2;
        const char chLast = strUnit.empty() ? '\0' : strUnit.back();
        static const char* const s_apchMicro[] = {"us", "Us", "uS", "US", nullptr};
        static const char* const s_apchMilli[] = {"ms", "Ms", "mS", "MS", nullptr};
        if (nKind == PVT_DELAY)
        {
            static const char* const s_apchMillimetres[] = {"mm", "Mm", "mM", "MM", nullptr};
            static const char* const s_apchCentimetres[] = {"cm", "Cm", "cM", "CM", nullptr};
            static const char* const s_apchFeet[] = {"ft", "Ft", "fT", "FT", nullptr};
            // Two-letter units must be tested before single letters, or "5ms" would be read as
            // seconds and "5mm" as metres. Microseconds need no factor, hence the empty branch.
            // "10ft" gives 10 * 1000 / 1.126548232 = 8876.67, sent as 8876, which displays as
            // "10.00ft".
            if (bLong && bEndsWith(strUnit, s_apchMicro))
                ;
            else if (bLong && bEndsWith(strUnit, s_apchMilli))
                d *= 1000.0;
            else if (bLong && bEndsWith(strUnit, s_apchMillimetres))
                d = d * 1000.0 / SPEED_OF_SOUND;
            else if (bLong && bEndsWith(strUnit, s_apchCentimetres))
                d = d * 1000.0 / (SPEED_OF_SOUND / 10.0);
            else if (bLong && (bEndsWith(strUnit, s_apchFeet) || chLast == '\''))
                d = d * 1000.0 / 1.126548232;
            else if (bLong && (chLast == 'm' || chLast == 'M'))
                d = d * 1000.0 / (SPEED_OF_SOUND / 1000.0);
            else if (bLong && (chLast == 's' || chLast == 'S'))
                d *= 1000000.0;
            else
            {
                // Without a unit the number is taken in the unit the box displays, so a shown
                // figure can be retyped bare. An unknown preference leaves it as microseconds.
                switch (cTextControlPrefs().m_ulDelayUnits)
                {
                case 0:
                    d *= 1000.0;
                    break;
                case 1:
                    d = d * 1000.0 / (SPEED_OF_SOUND / 1000.0);
                    break;
                case 2:
                    d = d * 1000.0 / 1.126548232;
                    break;
                default:
                    break;
                }
            }
        }
        else
        {
            // A bare number is in milliseconds here, so "20" sends 20000; for object 19 on a
            // device channel, "2" sends 2000000.
            if (bLong && bEndsWith(strUnit, s_apchMilli))
                d *= 1000.0;
            else if (bLong && bEndsWith(strUnit, s_apchMicro))
                ;
            else if (bLong && (chLast == 's' || chLast == 'S'))
                d *= 1000000.0;
            else if (m_cParamRef.ulChIdx != -1 && m_cParamRef.ulDeviceId != PARAMREF_CORE &&
                     m_cParamRef.ulObj == 19)
                d *= 1000000.0; // hold times are typed in seconds
            else
                d *= 1000.0;
        }
        return bUnsigned(nKind, std::trunc(dSnapTyped(d)));
    }
    case PVT_SIX_DIGIT:
    {
        // A code outside the range is refused, since limiting it would produce a different code.
        // It is read as PVT_SIX_DIGIT but sent as PVT_PLAIN, and its leading zeros exist only in
        // the display.
        const double d = std::trunc(dNumber);
        if (d > 999999.0 || d < 0.0)
            return EParse::Nothing;
        cOut = cMakeValue(m_cParamRef, PVT_PLAIN, static_cast<int64_t>(d));
        return EParse::Send;
    }
    default:
        return EParse::Nothing;
    }
}

void CTextControl::vSetValueFromText(const CXPString& strText)
{
    // Remembered before the flag is cleared, because it decides both the unchanged-text test and
    // the undo step. Text set by a direct call, with no edit open, is parsed and sent even if it
    // equals the last editor text.
    const bool bFromEditor = m_bEditing != 0;
    m_bEditing = 0;
    std::vector<CXPRect> vecDirty;
    CParamValue cSend;
    // An editor closed on the text it opened with changes nothing.
    const EParse eParse = bFromEditor && strText.sGetString() == m_strEditStartText
                              ? EParse::Nothing
                              : eParseText(cReadValue(m_cParamRef), strText.sGetString(), cSend);
    if (eParse == EParse::BadAddress)
        return;
    if (eParse == EParse::Send)
    {
        // The undo step is taken only for a value that is actually sent: refused text must not
        // push an empty step (and throw the redo stack away), nor the value that was already there.
        const CUndoStepScope cUndo(m_pcPanel, {m_cParamRef}, bFromEditor);
        vExecute(cSend, vecDirty);
    }
    // The box and its surroundings (the editor may have covered more than the box's own area).
    const CXPRect r = cGetRect();
    const int32_t w = r.right - r.left;
    const int32_t h = r.bottom - r.top;
    // Adds twice the width and height on each side: a box 50 by 10 at 100, 100 repaints from 0, 80
    // to 250, 130.
    vecDirty.push_back(CXPRect{r.left - 2 * w, r.top - 2 * h, r.right + 2 * w, r.bottom + 2 * h});
    vPostRedraws(vecDirty);
}

// Changes the caller's list by removing duplicates, so that the same area is not posted twice.
void CTextControl::vPostRedraws(std::vector<CXPRect>& vecDirty)
{
    vRemoveDuplicateRects(&vecDirty);
    for (const CXPRect& r : vecDirty)
    {
        // The message carries only a pointer, so each rectangle is copied to the heap; the
        // caller's vector may be gone by the time the message is handled.
        if (!r.bIsEmpty())
            PostUIMessage(g_pCore, UIMSG_REDRAW_PANEL_RECT, ullPointer(m_pcPanel),
                          ullPointer(new CXPRect(r)));
    }
}
