#pragma once
// How the device families' dialogs are shown: modal windows as sheets of a parent window, file
// panels and pop-up menus, each waiting for the user like a function call. Tests install drivers in
// place of the blocking loops: a dialog driver gets the shown dialog, sets its fields and presses its
// buttons; a file driver answers a file panel; a menu driver picks an item. Main thread only.
//
//   CDialogRunner::fnSetDialogDriver([](QDialog& d) { ... press OK ... });
//   CDialogRunner::vRunSheet(dialog);           // returns once the driver has finished it

#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QDialog;
class QMenu;
class QWidget;

class CDialogRunner
{
public:
    // ---- Modal sheets
    // Shows the dialog as a sheet of the parent (the key window when null; free-standing when there
    // is none) and returns when it has finished; the dialog keeps its own result.
    static void vRunSheet(QDialog& cDialog, QWidget* pParent = nullptr);
    // The window sheets are shown over when no parent is given: the active modal window, else the
    // active window.
    static QWidget* pcKeyWindow();

    // A test's stand-in for the modal loop: called with the dialog shown (not modal); whatever it
    // leaves unfinished is rejected, as closing the window would. Returns the previous driver.
    using DialogDriver = std::function<void(QDialog&)>;
    static DialogDriver fnSetDialogDriver(DialogDriver fnDriver);

    // ---- File panels
    // An open (bSave false) or save panel limited to the extensions (without dots), application
    // modal; the chosen path, empty when cancelled. A save panel's path ends in the first extension.
    static QString strRunFilePanel(bool bSave, const QStringList& vecExtensions);
    // Tests: answers the panels instead (the path, or empty for Cancel).
    using FileDriver = std::function<QString(bool bSave, const QStringList& vecExtensions)>;
    static FileDriver fnSetFileDriver(FileDriver fnDriver);

    // ---- Pop-up menus
    // Pops the menu up at the mouse position with nothing preselected; the chosen action, or null
    // when the menu was dismissed.
    static QAction* pcRunPopUpMenu(QMenu& cMenu);
    // Tests: picks an action of the menu (null: dismissed).
    using MenuDriver = std::function<QAction*(QMenu&)>;
    static MenuDriver fnSetMenuDriver(MenuDriver fnDriver);
};
