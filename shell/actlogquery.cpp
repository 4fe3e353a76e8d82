/*
 * Wraps the query panel in a modal dialog that ends with a finished command or with nothing. run
 * creates the dialog on the stack and executes it; querybutClick has the panel build the command
 * and closes the dialog only when that succeeds, leaving the text in built for run to return.
 */
#include "shell/actlogquery.h"

#include "platform/uiport.h"
#include "shell/actlogpanel.h"
#include "wire/clock.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

Tactlogquery_f::Tactlogquery_f(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("actlogquery_f"));
    setWindowTitle(QStringLiteral("Activity log query"));
    panel = new korv::ActlogPanel(this, {});
    panel->setperiod(korv::clock().now());

    auto *buttons = new QHBoxLayout;
    auto *query = new QPushButton(QStringLiteral("Query the activity log"), this);
    query->setObjectName(QStringLiteral("querybut"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelbut"));
    query->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(query);
    buttons->addWidget(cancel);
    auto *l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addLayout(buttons);
    connect(query, &QPushButton::clicked, this, &Tactlogquery_f::querybutClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tactlogquery_f::querybutClick()
{
    const korv::BuiltCommand b = panel->command();
    // On an error the dialog stays open with its fields untouched, so the entry can be corrected
    // and sent again.
    if (!b.error.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), b.error);
        return;
    }
    built = b.command;
    accept();
}

std::optional<QString> Tactlogquery_f::run(QWidget *owner)
{
    Tactlogquery_f dlg(owner);
    const plat::Answer a = plat::ui().modalDialog(dlg.windowTitle(), QString(), [&dlg] {
        return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    // The caller gets a command only when the dialog was accepted and the text is not empty.
    if (a != plat::Answer::Ok || dlg.built.isEmpty())
        return std::nullopt;
    return dlg.built;
}
