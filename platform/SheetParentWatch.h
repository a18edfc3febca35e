#pragma once
// A sheet belongs to the code that runs it (the dialogs live on their callers' stacks), never to the
// window it is shown over. Qt deletes a window's children with the window, so a window that goes away
// while its sheet is up (a panel window closed by the program) would delete the dialog, and its
// caller would delete it a second time. The watch follows every window above the dialog: a widget
// tells that it is being destroyed before it deletes its children, and the dialog is taken off it
// then. Taking it off hides it and so ends its modal loop; the run shows it again on its own
// (bRunAgain). Main thread, for the length of one run.

#include <QMetaObject>

#include <vector>

class QDialog;

class CSheetParentWatch
{
public:
    explicit CSheetParentWatch(QDialog& cDialog);
    ~CSheetParentWatch();
    CSheetParentWatch(const CSheetParentWatch&) = delete;
    CSheetParentWatch& operator=(const CSheetParentWatch&) = delete;

    // The window went away while the dialog was still up and unanswered: it has to be run again.
    bool bRunAgain() const { return m_bTakenOff && !m_bFinished; }
    void vRunningAgain() { m_bTakenOff = false; }

private:
    void vTakeOff();

    QDialog& m_cDialog;
    std::vector<QMetaObject::Connection> m_vecConnections;
    bool m_bFinished = false;
    bool m_bTakenOff = false;
};
