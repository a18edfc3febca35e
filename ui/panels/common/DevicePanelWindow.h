#pragma once
// The windows the device families' sheets belong to. Main thread.

class CDevice;
class QDialog;
class QWidget;

// The window showing the device's control panel, else the key window (CDialogRunner).
QWidget* pcDevicePanelWindow(CDevice& cDevice);
// The application's main window when shown, else the key window.
QWidget* pcApplicationMainWindow();
// Runs the window as a sheet over the device panel's window (pcDevicePanelWindow), where the user left
// a window of its kind the last time, relative to that window; the first time centred over it. A
// window built anew for each opening would otherwise stand wherever the toolkit puts a new window,
// which depends on the window active at that moment.
void vRunSheetWhereLeft(QDialog& cDialog, CDevice& cDevice);
