#pragma once
// Window 50, "Server scripts": the ISP server scripts of one server or of many, and the dialogs
// that define, update and copy them and show how one script starts another.

#include "core/dialogblock.h"
#include "display/jtform.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
namespace korv {
class ListBlock;
}

class Tscripts_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 50;

    Tscripts_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    plat::StringGrid localgrid1;

    void buildcontent() override;
    QString script() const;

    void copyotherClick();
    void copywithinClick();
    void defineClick();
    void deleteClick();
    void mailClick();
    void runwaitClick();
    void runClick();
    void runparamsClick();
    void renameClick();
    void updateClick();
    void howtostartClick();

    // The commands behind the prompts; true when the server accepted them.
    bool copywithin(const QString &target);
    bool rename(const QString &target);
    bool run(const QString &params);
    // Nothing is run for a receiver of 4 characters or fewer.
    bool mail(const QString &receiver);

private:
    // The outcome of a request that starts the script: "Script execution started" on the top
    // bar, or the failure told and the top bar cleared; true when it started.
    bool started(int rc);
};

// "Define new server script" and, with update, "Update a server script".
class Tdefscript_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefscript_f(QWidget *owner, bool update = false);

    QPlainTextEdit *memo() const;
    // Profiles of this configuration manager the script belongs to (update).
    QStringList profiles;
    int profcount = 0;

    void okbutClick() override;
    // "Edit in external editor": the memo through the configured editor, else the built-in one.
    void editbutClick();

protected:
    void filled() override;

private:
    bool m_update;
};

class Tupdscript_f : public Tdefscript_f
{
    Q_OBJECT

public:
    explicit Tupdscript_f(QWidget *owner)
        : Tdefscript_f(owner, true)
    {}
};

// "Copy script to other server(s)": run with the script name, the source server and collector.
class Tcopyscript_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tcopyscript_f(QWidget *owner);

    QLabel *scriptlab = nullptr;
    QListWidget *servlist = nullptr;
    QLabel *resultlab = nullptr;
    QPlainTextEdit *msgmemo = nullptr;

    void okbutClick() override;
    void selectall(bool on);

protected:
    void filled() override;
};

// "Start a server script from another script and e-mail the result": run with the script name;
// shows the line to copy into the other script. It sends nothing.
class Tstartscript_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tstartscript_f(QWidget *owner);

    QLineEdit *lineedit = nullptr;
    void update();
    // "Exit".
    void okbutClick() override;

protected:
    void filled() override;
};

namespace korv {
void registerscripts();
}
