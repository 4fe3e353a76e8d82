#pragma once
// The questions the policy windows ask before a command: a new object's name and whether to
// delete.

#include <QString>
#include <QStringView>

class QWidget;

namespace korv {

// Asks for a name with prompt; the name as an ISP name, empty after Cancel, an empty answer or
// a name that is not one (the user told, naming field).
QString asknewname(QWidget *owner, const QString &prompt, QStringView field);
// "Attention" with question, Yes and No; true for Yes.
bool confirmed(const QString &question);

} // namespace korv
