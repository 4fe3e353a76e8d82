/*
 * Builds the button rows of dialogs: buttonrow makes the box and adds the usual buttons, onebutton
 * starts from an empty row and adds a single one, and both create their buttons through addbutton.
 */
#include "core/buttonrow.h"

#include "core/flatbutton.h"

#include <QDialog>

namespace korv {

TButton *addbutton(QDialogButtonBox *box, const QString &caption, const char *name,
                   QDialogButtonBox::ButtonRole role)
{
    auto *b = new TButton(caption, box);
    b->setObjectName(QLatin1String(name));
    // Only the dialog's default button answers Enter.
    b->setAutoDefault(false);
    box->addButton(b, role);
    if (role == QDialogButtonBox::RejectRole) {
        // A box whose parent is no dialog gets the button without the connection.
        if (auto *dlg = qobject_cast<QDialog *>(box->parentWidget()))
            QObject::connect(b, &QPushButton::clicked, dlg, &QDialog::reject);
    }
    return b;
}

ButtonRow buttonrow(QDialog *dlg, const QString &ok, const QString &cancel, const QString &help)
{
    ButtonRow row;
    row.box = new QDialogButtonBox(Qt::Horizontal, dlg);
    row.box->setObjectName(QStringLiteral("buttons"));
    if (!ok.isEmpty()) {
        row.ok = addbutton(row.box, ok, "okbut", QDialogButtonBox::AcceptRole);
        row.ok->setDefault(true);
    }
    if (!cancel.isEmpty())
        row.cancel = addbutton(row.box, cancel, "cancelbut", QDialogButtonBox::RejectRole);
    if (!help.isEmpty())
        row.help = addbutton(row.box, help, "helpbut", QDialogButtonBox::HelpRole);
    return row;
}

TButton *onebutton(QDialog *dlg, const QString &caption, const char *name)
{
    // An empty OK caption, with the cancel and help captions empty by default, gives a box without
    // buttons.
    QDialogButtonBox *box = buttonrow(dlg, {}).box;
    box->setCenterButtons(true);
    TButton *b = addbutton(box, caption, name, QDialogButtonBox::AcceptRole);
    // Needed because addbutton turns autoDefault off, and without it Enter would not press the
    // button.
    b->setDefault(true);
    return b;
}

} // namespace korv
