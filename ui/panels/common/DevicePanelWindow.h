#pragma once
// The windows the device families' sheets belong to. Main thread.

class CDevice;
class QWidget;

// The window showing the device's control panel, else the key window (CDialogRunner).
QWidget* pcDevicePanelWindow(CDevice& cDevice);
// The application's main window when shown, else the key window.
QWidget* pcApplicationMainWindow();
