#pragma once
// The one button row of the console's dialogs: a QDialogButtonBox holding the console's own
// buttons (TButton), each named as the dialogs and their tests know it. The box places the
// buttons by their role in the order of the platform, so no dialog arranges them by hand.
//
//   const korv::ButtonRow row = korv::buttonrow(this, QStringLiteral("OK"), QStringLiteral("Cancel"));
//   connect(row.ok, &QPushButton::clicked, this, &Tmydialog_f::okbutClick);
//   layout->addWidget(row.box);
//
// Cancel rejects the dialog; what OK does is the dialog's own business, so it is left
// unconnected.

#include <QDialogButtonBox>
#include <QString>

class QDialog;
class TButton;

namespace korv {

struct ButtonRow
{
    QDialogButtonBox *box = nullptr;
    TButton *ok = nullptr;     // "okbut", the default button; nullptr without an OK caption
    TButton *cancel = nullptr; // "cancelbut"; nullptr without a cancel caption
    TButton *help = nullptr;   // "helpbut"; nullptr without a help caption
};

// The row of dlg with the buttons whose captions are not empty.
ButtonRow buttonrow(QDialog *dlg, const QString &ok, const QString &cancel = {}, const QString &help = {});

// A further button of a row, named name. Buttons of the reject role reject the dialog.
TButton *addbutton(QDialogButtonBox *box, const QString &caption, const char *name,
                   QDialogButtonBox::ButtonRole role);

// A row of one button in the middle ("Close", "Go"), named name, that Enter presses. What it
// does is left to the dialog; the row, the button's parent, goes into the dialog's layout.
TButton *onebutton(QDialog *dlg, const QString &caption, const char *name);

} // namespace korv
