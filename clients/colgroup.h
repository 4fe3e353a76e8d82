#pragma once
// Window 111, "Collocation groups" for servers below 7.1.0: the groups, the nodes in no group
// and the members of the chosen group as plain lists.

#include "display/jtform.h"
#include "display/listitem.h"

class QLabel;
class QListWidget;
class TButton;
class Ttopbar_f;

class Tcolgroup_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 111;

    Tcolgroup_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    Ttopbar_f *tb = nullptr;
    QListWidget *grouplist = nullptr;
    QListWidget *nodelist = nullptr;
    QListWidget *memberlist = nullptr;
    QLabel *groupdesc = nullptr;
    TButton *addbut = nullptr;
    TButton *rembut = nullptr;
    TButton *defbut = nullptr;
    TButton *delbut = nullptr;
    TButton *descbut = nullptr;

    void buildcontent() override;
    void updategroups();
    void updatenodes();
    // The chosen group's description, then its members.
    void showgroup();
    void showmembers();

    void addClick();
    void removeClick();
    void defineClick();
    void deleteClick();
    void descriptionClick();

    // The group chosen; empty when none.
    QString group() const;

private:
    // The chosen group's description and members were read: the description is offered to
    // edit and a delete decides from the members whether they go first, only when read.
    bool m_descread = false;
    bool m_membersread = false;
    // Sends "<verb> <group> <nodes>" for the nodes selected in list, then shows the group anew.
    void changemembers(QListWidget *list, const char *verb);
};
