/*
 * Asks for one line of text in a modal dialog that lives only as long as the call. asktext() fills
 * the box, runs the dialog through the platform port and reads the box after "&Ok".
 */
#include "gettext.h"

#include "core/buttonrow.h"
#include "core/flatbutton.h"
#include "platform/uiport.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {

void centreonscreen(QWidget *w)
{
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The size must be settled first, since the position is worked out from it; that is why the
    // constructor calls this last.
    w->adjustSize();
    QRect r = w->frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    w->move(r.topLeft());
}

} // namespace

Tgettext_f::Tgettext_f(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Tgettext_f"));
    data_ed = new QLineEdit(this);
    data_ed->setObjectName(QStringLiteral("data_ed"));
    data_ed->setMinimumWidth(280);
    const korv::ButtonRow row = korv::buttonrow(this, QStringLiteral("&Ok"), QStringLiteral("&Cancel"));
    okbut = row.ok;
    cancelbut = row.cancel;
    auto *col = new QVBoxLayout(this);
    col->addWidget(data_ed);
    col->addWidget(row.box);

    connect(okbut, &QPushButton::clicked, this, &QDialog::accept);
    centreonscreen(this);
}

void Tgettext_f::reject()
{
    // Code that runs the dialog itself and reads data_ed also finds it empty after declining.
    data_ed->clear();
    QDialog::reject();
}

QString asktext(QWidget *owner, const QString &prompt, const QString &initial)
{
    Tgettext_f dlg(owner);
    dlg.setWindowTitle(prompt);
    dlg.data_ed->setText(initial);
    const plat::Answer a = plat::ui().modalDialog(prompt, initial, [&dlg] {
        return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    // "&Ok" on an empty box gives an empty text too, so callers cannot tell it from declining.
    if (a != plat::Answer::Ok)
        return QString();
    return dlg.data_ed->text();
}
