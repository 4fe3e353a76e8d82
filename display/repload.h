#pragma once
// The named item picker: lists the names of items the collector keeps (named node or virtual
// machine selections, report definitions) and lets the user pick one to load or delete, or
// type a name to save under. It asks the collector only for the list; the caller sends the
// load, save or delete request with the name it gives back.

#include "core/jform.h"

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace korv {

enum class PickMode { Load = 0, Save = 1, Delete = 2 };
// "Select what to load", "Save of report", "Select what to delete".
QString pickcaption(PickMode mode);
// "Load", "Save", "Delete".
QString pickbutton(PickMode mode);
// The names of a list reply's cell (0, 0), one per line, blank lines left out.
QStringList picknames(const QString &cell);

} // namespace korv

class Trepload_f : public Tjform
{
    Q_OBJECT

public:
    explicit Trepload_f(QWidget *owner);

    int mode = 0;
    // The list request: kind, sub-code and second parameter.
    QString cmd1, cmd2, cmd3;
    // Where the list is asked: the current collector and server unless set.
    int listcol = -1;
    QString listserv;
    // The name: proposed on the way in, chosen on the way out (also after Cancel).
    QString parm;
    // OK (action button) or Cancel.
    bool accepted = false;

    QListWidget *list = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *fname = nullptr;
    QPushButton *actbut = nullptr;
    QPushButton *cancelbut = nullptr;
    plat::StringGrid localgrid;

    // Fetches the list and sets the captions by mode.
    void FormShow();
    void listClick(QListWidgetItem *item);
    bool localclosequery() override;
    void actbutClick();
    void cancelbutClick();

Q_SIGNALS:
    void finished(bool accepted, const QString &parm);
};

// Runs the picker modally with the list request (cmd1, cmd2, cmd3) and the proposed name; the
// chosen name after OK, nothing after Cancel. The list comes from collector and server (the
// current ones for -1 and empty).
std::optional<QString> runrepload(QWidget *owner, korv::PickMode mode, const QString &cmd1,
                                  const QString &cmd2, const QString &cmd3, const QString &parm = {},
                                  int collector = -1, const QString &server = {});
