#pragma once
// The server groups of one ISP server: the groups, the chosen group's description and members
// next to the servers that are not members; servers move in and out, groups are defined,
// described, copied, renamed and deleted.

#include "display/jtform.h"

#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace korv {

// A command of the window, or why it cannot be sent; both empty when there is nothing to send
// (an empty answer, no server chosen).
struct GroupCommand
{
    QString command;
    QString error;
};

// "def grpmem G A,B" (add) or "del grpmem G A,B".
GroupCommand membercommand(bool add, const QString &group, const QStringList &servers);

enum class GroupAction { Define, Describe, Copy, Rename };
// The command of an action with the text the user typed: "def servergroup N",
// "upd servergr G desc='..'", "cop servergr G N", "ren servergr G N".
GroupCommand groupcommand(GroupAction action, const QString &group, const QString &typed);

} // namespace korv

class Tservgroup_f : public Tjtform
{
    Q_OBJECT

public:
    Tservgroup_f(QWidget *owner, bool crosscap = false, int winnum = 153);

    QListWidget *grouplist = nullptr;
    QListWidget *servlist = nullptr;
    QListWidget *memberlist = nullptr;
    QLabel *groupdesc = nullptr;
    QPushButton *includebut = nullptr;
    QPushButton *excludebut = nullptr;
    QPushButton *defgroupbut = nullptr;
    QPushButton *delgroupbut = nullptr;
    QPushButton *descgroupbut = nullptr;
    QPushButton *copygroupbut = nullptr;
    QPushButton *rengroupbut = nullptr;

    void buildcontent() override;
    // Fills the groups and chooses the first; the members and the servers follow.
    void updategroups();
    void grouplistClick();
    void showmembers();
    void updateservers();
    void includebutClick();
    void excludebutClick();
    void defgroupbutClick();
    void delgroupbutClick();
    void descgroupbutClick();
    void copygroupbutClick();
    void rengroupbutClick();
    // The buttons' actions with the text the user answered.
    void defgroup(const QString &typed);
    void describegroup(const QString &typed);
    void groupaction(korv::GroupAction action, const QString &typed);

private:
    QString group() const;
    // Column 0 of every row of the select, into list; false when the select could not be read.
    bool fill(QListWidget *list, const QString &select);
    // Runs a built command; true when it was sent and succeeded.
    bool run(const korv::GroupCommand &cmd);

    bool m_membersread = false; // memberlist holds the chosen group's members as the server listed them
};
