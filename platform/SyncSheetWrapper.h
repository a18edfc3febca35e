#pragma once
// Questions and dialogs shown as sheets of a window while the asking code waits, like a function
// call. A sheet here is a window-modal dialog over its parent (a free-standing modal dialog when
// there is no parent window); the call returns when the dialog ends its modal loop.

#include <string>
#include <vector>

class QDialog;
class QWidget;

class SyncSheetWrapper
{
public:
    // Shows the dialog as a sheet of the parent and returns when it has finished (accept, reject
    // or done); the dialog keeps its own result. Main thread; from another thread the call is
    // carried out on the main thread and the caller waits.
    static void runModalSheet(QDialog* pSheet, QWidget* pParent);

    // What a dialog's controller calls once it has set its own result: the modal loop of the
    // innermost sheet running here ends, the sheet is ordered out (hidden, not closed, so the
    // controller's close handling does not run and its result stays as set) and its
    // runModalSheet returns. The code is the modal loop's response (QDialog::result), which
    // runModalSheet does not return. Nothing happens when no sheet is running. Any thread: from
    // another thread the stop is queued to the main thread and the caller does not wait.
    static void stopModal();
    static void stopModalWithCode(long lCode);
    // The innermost sheet running here, or null (main thread).
    static QDialog* pcRunningSheet();
};

// Runs a warning alert with the buttons in order and returns 1000 + the index of the button
// pressed (1000 for the first); -1 when it could not be shown. Goes through the installed platform
// services, so tests can answer it.
long nRunModalAlertSheet(const std::string& strMessage, const std::string& strInformative,
                         const std::vector<std::string>& vecButtons);
