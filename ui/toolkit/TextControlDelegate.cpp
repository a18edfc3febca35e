/*
 * Filters what is typed into a value box's editor and handles its Return and Tab commands. Each
 * text change looks up the parameter's current kind, runs the text through that kind's character
 * set and writes it back only when something was dropped. The parent is a raw pointer, so the kind
 * lookup and the line break first ask whether it is still alive.
 */
#include "ui/toolkit/TextControlDelegate.h"

#include "platform/InPlaceTextField.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <cstring>

TextControlDelegate::TextControlDelegate(CBaseControl* pParent, CommitFunction fnCommit)
    : CEditDelegate(pParent->cGetLifeToken(), std::move(fnCommit)), _parent(pParent)
{
    vSetTabAware(true);
}

TextControlDelegate::~TextControlDelegate() = default;

const char* TextControlDelegate::pchAllowedCharacters(int32_t nKind)
{
    switch (nKind)
    {
    case PVT_LEVEL:
        return " +-DBdb.0123456789";
    case PVT_FREQUENCY:
        return " KHZkhz.0123456789";
    case PVT_Q:
    case PVT_PLAIN:
        return " .0123456789";
    case PVT_DELAY:
        // With the c of centimetres: without it "10cm" would be left as "10m", a hundred times more.
        return " 'CUMSFTcumsft.0123456789";
    case PVT_TIME:
        return " 'MUSmus.0123456789";
    default:
        return nullptr;
    }
}

std::string TextControlDelegate::strFilter(int32_t nKind, const std::string& strText)
{
    const char* pchAllowed = pchAllowedCharacters(nKind);
    if (!pchAllowed)
        return strText;
    std::string strKept;
    // The zero byte needs its own test, because strchr would find it as the set's terminator.
    for (char ch : strText)
    {
        // Bytes of multi-byte characters are never in the set.
        if (ch != '\0' && static_cast<unsigned char>(ch) < 0x80 && std::strchr(pchAllowed, ch))
            strKept.push_back(ch);
    }
    return strKept;
}

int32_t TextControlDelegate::nValueKind() const
{
    // A dead parent yields a kind without a character set, so the text is then left as typed.
    if (!bIsParentAlive())
        return PVT_EMPTY;
    return CBaseControl::cReadValue(_parent->cGetParamRef()).ulValueType;
}

void TextControlDelegate::vTextDidChange(CInPlaceTextField& cField)
{
    const int32_t nKind = nValueKind();
    if (!pchAllowedCharacters(nKind))
        return;
    const std::string strText = cField.strGetText();
    const std::string strKept = strFilter(nKind, strText);
    if (strKept == strText)
        return;
    // Keep the cursor where it was, less the characters dropped before it.
    const int nCursor = cField.cursorPosition();
    // With "1x2" and the cursor at 3, the part before the cursor filters to "12" and the cursor
    // goes to 2. Kept characters are all ASCII, so the byte count is also the cursor position.
    const QString strBefore = cField.text().left(nCursor);
    const int nNewCursor = static_cast<int>(strFilter(nKind, strBefore.toStdString()).size());
    cField.setText(QString::fromStdString(strKept));
    cField.setCursorPosition(nNewCursor);
}

void TextControlDelegate::vOnCommandReturn(CInPlaceTextField& cField)
{
    if (!bIsParentAlive())
        return;
    if (nValueKind() == PVT_TEXT && (_parent->ulGetStyle() & STYLE_MULTI_LINE))
        cField.insert(QStringLiteral("\n\r"));
}

void TextControlDelegate::vOnTabCommitted()
{
    if (CBaseControlPanel* pcPanel = _parent->pcGetPanel())
        pcPanel->vFocusNextTextControl();
}
