#pragma once
// "Web user setup": one web user line (user, password, server, domains). A new user is typed
// whole; an existing one keeps its name. The domains come from the chosen server.

#include "core/dialogblock.h"

#include <optional>

class QComboBox;
class QLineEdit;
class Tcomboframe_f;

class Tedwebuser_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tedwebuser_f(QWidget *owner);

    QLineEdit *eduser = nullptr;
    QLineEdit *edpass = nullptr;
    QComboBox *myservlist = nullptr;
    Tcomboframe_f *domselect = nullptr;

    // The domains of the server chosen, ticked as the line names them.
    void filldomselect();
    void okbutClick() override;

protected:
    void FormShow() override;
};

namespace korv {
// The line the web user dialog works on: empty for a new user, the line edited otherwise, and
// after OK the new line.
QString &webuserline();
// Runs the dialog on line for the servers of collector (server names the window it serves);
// the new line after OK.
std::optional<QString> runedwebuser(QWidget *owner, const QString &line, int collector,
                                    const QString &server);
} // namespace korv
