#pragma once
// Window 168, "Node groups": the node groups of one server with their members, and every node
// with the groups it belongs to, to tick nodes into or out of a group.

#include "display/jtform.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <utility>

class QGroupBox;
class TButton;

namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;
// The nodes of a member cell: one node, or (from 6.3.0) the members as one comma list in double
// quotes. Empty names are left out.
QStringList nodegroupmembers(const QString &cell);
// The groups of every node from the rows (group, member cell), in the order they came.
QHash<QString, QStringList> groupsbynode(const plat::StringGrid &reply);
// The ticked names (check "1" in column 0, the name in column 1) of a frame, joined by ",";
// empty, with error set, when a name cannot be sent.
QString tickednames(const Theadgrid_f &hg, QString &error);
} // namespace korv

class Tnodegroup2_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 168;

    Tnodegroup2_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *hg_group = nullptr;
    korv::ListBlock *hg_memb = nullptr;
    korv::ListBlock *hg_node = nullptr;
    QGroupBox *membbox = nullptr;
    TButton *addbut = nullptr;
    TButton *rembut = nullptr;
    TButton *uncheckbut = nullptr;
    QString selgroup;
    QStringList selnodelist;

    void buildcontent() override;
    // The nodes and their domains, read by the build until a read succeeds: part of the build,
    // so that a failed read dates no data.
    void readnodes();
    void updategroups();
    void updatenodes();
    void showmembers();
    void groupClick();

    void addClick();
    void removeClick();
    void uncheckClick();
    void defineClick();
    void deleteClick();
    void descriptionClick();

    // --- korv::HeadgridOwner ------------------------------------------------------------
    void donefiltering(Theadgrid_f *phg) override;

private:
    bool command(const QString &cmd);
    // The group and the ticked nodes of hg for a member command, as ISP names; nothing (the
    // user told why) when no group is shown, no node is ticked or a name cannot be sent.
    std::optional<std::pair<QString, QString>> memberargs(const Theadgrid_f &hg) const;
    bool m_nodesread = false;
    // The members of selgroup were read (selnodelist holds them all).
    bool m_membersread = false;
    // A list being shown by the build, which reads the members and groups itself afterwards:
    // its selection and filter notices send nothing meanwhile.
    bool m_showing = false;
};
