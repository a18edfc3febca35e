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
};

// Runs a warning alert with the buttons in order and returns 1000 + the index of the button
// pressed (1000 for the first); -1 when it could not be shown. Goes through the installed platform
// services, so tests can answer it.
long nRunModalAlertSheet(const std::string& strMessage, const std::string& strInformative,
                         const std::vector<std::string>& vecButtons);
