/*
 * Runs one in-place edit from opening to removal. Keys go first to the delegate as commands or
 * else to the line edit, and user changes are reported as they happen. Return, Tab or a lost focus
 * leads to vEndEditing, which locks the field and hands it to the delegate, or removes it when the
 * delegate has gone. m_bEnded ties these paths together, so that the end is reported once.
 */
#include "platform/InPlaceTextField.h"

#include "platform/PinValueFormatter4Digit.h"
#include "platform/PinValueFormatter6Digit.h"
#include "platform/QtStrings.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

CInPlaceTextField* CInPlaceTextField::pcOpen(QWidget* pHost, const QRect& rFrame, const std::string& strText,
                                             double dFontSize, int nPinDigits,
                                             std::weak_ptr<IInPlaceTextFieldDelegate> pDelegate)
{
    if (!pHost)
        return nullptr;
    auto* pcField = new CInPlaceTextField(pHost, std::move(pDelegate));
    pcField->setGeometry(rFrame);
    if (dFontSize > 0.0)
    {
        QFont cFont = pcField->font();
        // Rounds to the nearest pixel and never below 1: 12.5 gives 13, while 0.3 gives 0 and is
        // raised to 1.
        cFont.setPixelSize(std::max(1, static_cast<int>(dFontSize + 0.5)));
        pcField->setFont(cFont);
    }
    if (nPinDigits == 4)
        pcField->setValidator(new PinValueFormatter4Digit(pcField));
    else if (nPinDigits == 6)
        pcField->setValidator(new PinValueFormatter6Digit(pcField));
    // The formatter is attached first, so it is not asked about the text set here.
    pcField->setText(qstrFromUTF8(strText));
    pcField->show();
    pcField->raise();
    pcField->setFocus(Qt::OtherFocusReason);
    pcField->selectAll();
    return pcField;
}

CInPlaceTextField::CInPlaceTextField(QWidget* pHost, std::weak_ptr<IInPlaceTextFieldDelegate> pDelegate)
    : QLineEdit(pHost), m_pcDelegate(std::move(pDelegate))
{
    setFrame(false);
    setAutoFillBackground(true);
    QPalette cPalette = palette();
    cPalette.setColor(QPalette::Base, Qt::white);
    cPalette.setColor(QPalette::Window, Qt::white);
    cPalette.setColor(QPalette::Text, Qt::black);
    setPalette(cPalette);
    // Qt emits textEdited for the user's changes only, so the setText in pcOpen does not reach the
    // delegate.
    connect(this, &QLineEdit::textEdited, this,
            [this]
            {
                if (auto p = pcDelegate())
                    p->vTextDidChange(*this);
            });
}

CInPlaceTextField::~CInPlaceTextField() = default;

std::string CInPlaceTextField::strGetText() const
{
    return text().toStdString();
}

void CInPlaceTextField::vEndEditing()
{
    if (m_bEnded)
        return;
    // Set before the delegate is called: removing the field can take its focus away, and the
    // resulting focusOutEvent must find editing already ended.
    m_bEnded = true;
    setReadOnly(true);
    if (auto p = pcDelegate())
        p->vTextDidEndEditing(*this);
    else
        vRemoveFromSuperview();
}

void CInPlaceTextField::vRemoveFromSuperview()
{
    hide();
    // Deferred because this can run inside the field's own key or focus handler, which still uses
    // the object after it returns.
    deleteLater();
}

void CInPlaceTextField::keyPressEvent(QKeyEvent* e)
{
    if (m_bEnded)
        return;
    using ECommand = IInPlaceTextFieldDelegate::ECommand;
    bool bCommand = true;
    ECommand eCommand = ECommand::CancelOperation;
    switch (e->key())
    {
    case Qt::Key_Escape:
        eCommand = ECommand::CancelOperation;
        break;
    case Qt::Key_Tab:
        eCommand = (e->modifiers() & Qt::ShiftModifier) ? ECommand::InsertBacktab : ECommand::InsertTab;
        break;
    case Qt::Key_Backtab:
        eCommand = ECommand::InsertBacktab;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        eCommand = ECommand::InsertNewline;
        break;
    default:
        bCommand = false;
        break;
    }
    if (!bCommand)
    {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Accepted so that the key does not travel on to the host view as well.
    e->accept();
    if (auto p = pcDelegate())
    {
        // True means the delegate has dealt with the command, and the field does nothing more.
        if (p->bDoCommand(*this, eCommand, e->key(), e->modifiers()))
            return;
    }
    // Not handled: the field's own reaction. Escape does nothing here.
    if (eCommand != ECommand::CancelOperation)
        vEndEditing();
}

void CInPlaceTextField::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Another window or a pop-up taking the focus for a while does not end editing; a click
    // elsewhere in the window does.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    vEndEditing();
}

bool CInPlaceTextField::focusNextPrevChild(bool)
{
    // Returning false makes Qt pass Tab on to keyPressEvent, where it becomes a command.
    return false;
}
