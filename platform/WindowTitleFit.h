#pragma once
// Keeps every dialog wide enough for its title. The window manager draws the title as Qt formats it
// (the title, then " — " and the application's display name) between the window's icon and its
// buttons, and cuts what does not fit ("Store … Vantor"): a dialog sized for its fields alone is
// often narrower than that. Installed once on the application, it widens each dialog as it is shown.

#include <QObject>

class QWidget;

class CWindowTitleFit : public QObject
{
    Q_OBJECT

public:
    explicit CWindowTitleFit(QObject* pParent = nullptr);

    // What the title bar shows for the window's title, and the width a window needs to show it
    // whole: the text in the title font and the room of the icon and the buttons beside it.
    static QString strFormattedTitle(const QWidget& cWindow);
    static int nGetTitleWidth(const QWidget& cWindow);
    // Widens the window to its title width when it is narrower.
    static void vFit(QWidget& cWindow);

protected:
    bool eventFilter(QObject* pcWatched, QEvent* e) override;
};
