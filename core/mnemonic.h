#pragma once
// Keyboard mnemonics for menus and dialogs: each caption of a group gets a letter of its own,
// marked with "&", so that Alt and the letter reach it.

#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace korv {

// The captions with a mnemonic each: the first word start, else the first letter or digit, not
// taken by an earlier caption (nor by taken, lower case). A caption whose letters are all taken
// gets none; an "&" in a caption stays a plain "&". taken grows by the letters given.
QStringList withmnemonics(const QStringList &captions, QSet<QChar> *taken = nullptr);
QString withmnemonic(const QString &caption, QSet<QChar> &taken);
// The caption as shown, without its mnemonic mark.
QString withoutmnemonic(const QString &caption);

// Gives the buttons of a dialog's button row, then its check boxes, radio buttons, other
// buttons and the labels that name a control, in the order they were made, a mnemonic each
// where they have none; letters already marked stay theirs.
void givemnemonics(QWidget *dialog);

} // namespace korv
