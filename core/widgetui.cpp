/*
 * Puts the program's questions to the user as Qt dialogs and gives back the answers as values free
 * of widget types. Each method runs its dialog through ongui, so a worker thread may ask too: it
 * blocks until the GUI thread has run the dialog and the answer is written. The GUI thread must
 * therefore keep handling events while a worker asks; if it blocked on that worker, neither would
 * go on.
 */
#include "widgetui.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>

namespace korv {

void ongui(const std::function<void()> &fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    // On the GUI thread fn is called directly, since a blocking queued call to one's own thread
    // would deadlock. From elsewhere the call blocks until fn has returned, which is why the
    // callers can let fn write to their local variables.
    if (!app || QThread::currentThread() == app->thread())
        fn();
    else
        QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

plat::Answer WidgetUi::messageBox(const QString &caption, const QString &text, plat::Buttons buttons)
{
    plat::Answer answer = plat::Answer::Cancel;
    ongui([&] {
        QMessageBox::StandardButtons b;
        switch (buttons) {
        case plat::Buttons::Ok:
            b = QMessageBox::Ok;
            break;
        case plat::Buttons::OkCancel:
            b = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case plat::Buttons::YesNo:
            b = QMessageBox::Yes | QMessageBox::No;
            break;
        case plat::Buttons::YesNoCancel:
            b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        }
        // An error box also when its caption says where the error came from ("Error executing
        // command on PROD01").
        const bool error = caption == QLatin1String("Error") || caption.startsWith(QLatin1String("Error "));
        // The caption alone picks the icon. The space in "Error " keeps a caption such as "Errors"
        // from counting as an error.
        const QMessageBox::Icon icon = error                                   ? QMessageBox::Critical
                                       : caption == QLatin1String("Attention") ? QMessageBox::Question
                                                                               : QMessageBox::Information;
        QMessageBox box(icon, caption, text, b, QApplication::activeWindow());
        switch (box.exec()) {
        case QMessageBox::Ok:
            answer = plat::Answer::Ok;
            break;
        case QMessageBox::Yes:
            answer = plat::Answer::Yes;
            break;
        case QMessageBox::No:
            answer = plat::Answer::No;
            break;
        // A result other than Ok, Yes or No counts as Cancel, also for boxes that have no Cancel
        // button.
        default:
            answer = plat::Answer::Cancel;
            break;
        }
    });
    return answer;
}

std::optional<QString> WidgetUi::inputQuery(const QString &caption, const QString &prompt, const QString &value,
                                            bool secret)
{
    // Stays empty when the user cancels, which callers can tell from an empty text confirmed with
    // OK.
    std::optional<QString> result;
    ongui([&] {
        bool ok = false;
        const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                                   secret ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
        if (ok)
            result = text;
    });
    return result;
}

// The caption and text are not used here: run shows the dialog itself, and only the thread it runs
// on is seen to.
plat::Answer WidgetUi::modalDialog(const QString &, const QString &, const std::function<plat::Answer()> &run)
{
    plat::Answer answer = plat::Answer::Cancel;
    ongui([&] { answer = run(); });
    return answer;
}

} // namespace korv
