#pragma once
// Node owner groups of one ISP server: who is mailed about which client nodes. The window edits
// the collector's "owners.txt" and shows, for every node, the group that claims it.

#include "core/readguard.h"
#include "display/jtform.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class Ttopbar_f;

namespace korv {
class ListBlock;
}

class Tnodeowners_f : public Tjtform
{
    Q_OBJECT

public:
    Tnodeowners_f(QWidget *owner, bool crosscap = false, int winnum = 183);

    korv::ListBlock *list = nullptr;
    Ttopbar_f *tb = nullptr;
    QComboBox *groupselect = nullptr;
    QLineEdit *titleed = nullptr;
    QPlainTextEdit *ownerlist = nullptr;
    QCheckBox *opt1check = nullptr;
    QCheckBox *opt2check = nullptr;
    QCheckBox *opt3check = nullptr;
    QCheckBox *opt4check = nullptr;
    QTabWidget *pagecontrol = nullptr;
    QListWidget *memberlist = nullptr;
    QPushButton *includebut = nullptr;
    QPushButton *excludebut = nullptr;
    QLineEdit *edprefix = nullptr;
    QLineEdit *edpostfix = nullptr;
    QComboBox *codomain = nullptr;
    QComboBox *coplatform = nullptr;
    QPushButton *newgroupbut = nullptr;
    QPushButton *delgroupbut = nullptr;
    QPushButton *savegroupbut = nullptr;

    // The whole file, five lines per group; the shown group's lines and its first line in
    // groups (-1: a new group); whether the file was stored during the window's life.
    QStringList groups;
    // The file is stored back whole: never after a read that failed.
    korv::ReadGuard groupsread{QStringLiteral("The node owner groups (owners.txt)")};
    QStringList edgroup;
    int curgroup = -1;
    bool groupchanged = false;

    void buildcontent() override;
    bool localclosequery() override;
    // Reads the groups and lists them; the read's result (a failure lists none and keeps Save
    // and Delete from storing).
    [[nodiscard]] korv::RequestResult updategroups();
    void showgroup();
    void updatenodes();
    void clearfields();
    void includebutClick();
    void excludebutClick();
    void newgroupbutClick();
    void delgroupbutClick();
    void savegroupbutClick();

private:
    // Stores groups as "owners.txt"; false when the collector did not take it (the user is told
    // notdone and why), or when the file could not be read (the user is told and nothing is
    // sent).
    bool store(const QString &notdone);
};
