/*
 * Runs an editable drop-down as a modal question and returns the text of its field. asklist()
 * builds the dialog on the stack, fills it and hands the platform port a callback that runs it.
 * Both the key handler and the returned text depend on cancellable, so it is set before the dialog
 * runs.
 */
#include "getlist.h"

#include "core/buttonrow.h"
#include "core/flatbutton.h"
#include "platform/uiport.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

Tgetlist_f::Tgetlist_f(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Tgetlist_f"));
    datalist = new QComboBox(this);
    datalist->setObjectName(QStringLiteral("datalist"));
    datalist->setEditable(true);
    // Otherwise Enter would add the typed text to the choices.
    datalist->setInsertPolicy(QComboBox::NoInsert);
    datalist->setMinimumWidth(280);
    const korv::ButtonRow row = korv::buttonrow(this, QStringLiteral("&Ok"));
    okbut = row.ok;
    auto *col = new QVBoxLayout(this);
    col->addWidget(datalist);
    col->addWidget(row.box);

    connect(okbut, &QPushButton::clicked, this, &QDialog::accept);

    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void Tgetlist_f::keyPressEvent(QKeyEvent *event)
{
    if (!cancellable && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString asklist(QWidget *owner, const QString &prompt, const QString &choices, const QString &initial,
                bool cancellable)
{
    Tgetlist_f dlg(owner);
    dlg.cancellable = cancellable;
    dlg.setWindowTitle(prompt);
    // Every ";" ends an item; the text after the last one is the last item.
    dlg.datalist->addItems(choices.split(u';'));
    // Filling the list selects its first item, so the index is set again: with "a;b" an initial
    // "b" gives 1, and a text not in the list gives -1. The text follows because changing the
    // index rewrites the field.
    dlg.datalist->setCurrentIndex(int(dlg.datalist->findText(initial)));
    dlg.datalist->setEditText(initial);
    const plat::Answer a = plat::ui().modalDialog(prompt, choices, [&dlg] {
        return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    return cancellable && a != plat::Answer::Ok ? QString() : dlg.datalist->currentText();
}
