#pragma once
// Where the program's file dialogs open: in the folder of the file or folder last chosen in any of
// them (kept across runs), else in the user's documents folder, else in the home folder; never in
// the folder the program happened to be started from, nor in one of the kernel's own file systems
// (/proc, /sys, /dev), where the dialog's look at the files can block for good.

#include <QString>

// The folder the next file dialog opens in (an existing folder, or empty when none is known).
QString strFileDialogFolder();

// Notes a path the user chose in a file dialog (a file, or a folder when bIsFolder); an empty path
// (a cancelled dialog) changes nothing.
void vRememberFileDialogChoice(const QString& strPath, bool bIsFolder = false);
