#pragma once
// Shared by the Qt tests: one QApplication for the test program, event pumping with a deadline, and
// answering the message box that a call is about to show.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

inline QApplication* pcTestApp()
{
    static int argc = 1;
    static char name[] = "vantor-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = []
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return app;
}

// Processes events until pred() holds; false when the deadline passes first.
inline bool bPumpUntil(const std::function<bool()>& pred,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    QElapsedTimer t;
    t.start();
    while (!pred())
    {
        if (t.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// What a message box showed when it was answered.
struct CSeenBox
{
    bool bSeen = false;
    QString strWindowTitle, strText, strInformativeText;
    QStringList vecButtons;
    QMessageBox::Icon eIcon = QMessageBox::NoIcon;
    Qt::WindowModality eModality = Qt::NonModal;
    QWidget* pcParent = nullptr;
};

// Waits (inside the box's own modal loop) for a message box to show, records it, and presses the
// button with the given text. The watch ends when the box was answered or the result is dropped.
inline std::shared_ptr<CSeenBox> pcAnswerNextBox(const QString& button)
{
    auto seen = std::make_shared<CSeenBox>();
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, weak = std::weak_ptr<CSeenBox>(seen), button]
                     {
                         auto seen = weak.lock();
                         if (!seen)
                         {
                             timer->stop();
                             timer->deleteLater();
                             return;
                         }
                         for (QWidget* w : QApplication::topLevelWidgets())
                         {
                             auto* box = qobject_cast<QMessageBox*>(w);
                             if (!box || !box->isVisible())
                                 continue;
                             seen->bSeen = true;
                             seen->strWindowTitle = box->windowTitle();
                             seen->strText = box->text();
                             seen->strInformativeText = box->informativeText();
                             seen->eIcon = box->icon();
                             seen->eModality = box->windowModality();
                             seen->pcParent = box->parentWidget();
                             for (QAbstractButton* b : box->buttons())
                                 seen->vecButtons << b->text().remove('&');
                             for (QAbstractButton* b : box->buttons())
                                 if (b->text().remove('&') == button)
                                 {
                                     timer->stop();
                                     timer->deleteLater();
                                     b->click();
                                     return;
                                 }
                         }
                     });
    timer->start();
    return seen;
}
