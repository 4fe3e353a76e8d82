/*
 * Lists the volumes that hold data of one node or of one collocation group, and runs volume
 * commands on them. The two combo boxes exclude each other; buildcontent passes the choice to
 * nodevolstail, which gives the from clause, and the list block selects with it. Audit, access and
 * same-pool moves go through volcommand for the current row, whereas a move to another pool gets
 * its command from a dialog and may cover several rows.
 */
#include "storage/nodevols.h"

#include "core/choicesread.h"
#include "core/editform.h"
#include "core/picklists.h"
#include "core/registry.h"
#include "core/topbar.h"
#include "core/winservices.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "storage/volcontent.h"
#include "storage/voldlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace korv {

// Three results are possible: a clause, an error, or an empty text without error when both names
// are blank, which buildcontent takes as nothing chosen. The node wins if both are given. Names
// are trimmed before the test and the quoting, so " NODE1 " asks for NODE1.
Quoted nodevolstail(const QString &node, const QString &group)
{
    QString cond;
    if (!node.trimmed().isEmpty()) {
        const Quoted q = sqlstring(u"Node", node.trimmed());
        if (!q)
            return q;
        cond = QStringLiteral(" and node_name=") + q.text;
    } else if (!group.trimmed().isEmpty()) {
        const Quoted q = sqlstring(u"Collocation group", group.trimmed());
        if (!q)
            return q;
        // A group is resolved on the server by a subselect over its member nodes, so one query
        // covers them all.
        cond = QStringLiteral(" and node_name in (select distinct node_name from collocgroup where "
                              "collocgroup_name=") +
               q.text + u')';
    } else {
        return {};
    }
    // The grouping folds usage rows that agree in all these columns into a single line. Each
    // column selected by the constructor's list appears in it, and a new column must be added here
    // too. volume_name exists in both tables and so needs its prefix.
    return {QStringLiteral(" from volumeusage r,volumes p where r.volume_name=p.volume_name") + cond +
                QStringLiteral(
                    " group by node_name,copy_type,r.volume_name,r.stgpool_name,access,status,location"),
            QString()};
}

} // namespace korv

Tnodevols_f::Tnodevols_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("nodevols_f"));
    setWindowTitle(QStringLiteral("Volumes used by a node or collocation group"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    const auto c = [](const char *caption, int code, const char *select) {
        return ListColumn(QLatin1String(caption), 80, code, QLatin1String(select));
    };
    std::vector<ListAction> popup = {
        ListAction(QStringLiteral("Audit volume fix=no"), QStringLiteral("auditno"), 0, 0, n,
                   [this] {
                       volcommand(QStringLiteral("audit vol "), QStringLiteral(" fix=no"),
                                  QStringLiteral("Audit started"), false);
                   }),
        ListAction(QStringLiteral("Audit volume fix=yes"), QStringLiteral("audityes"), 0, 0, n,
                   [this] {
                       volcommand(QStringLiteral("audit vol "), QStringLiteral(" fix=yes"),
                                  QStringLiteral("Audit started"), false);
                   }),
        ListAction(QStringLiteral("Change access to"), QStringLiteral("accmenu"), 0, 0, n, {})};
    // Each entry holds the action name, the caption and the value for acc=. "accreado" thus sends
    // "upd vol <volume> acc=reado".
    const char *const access[][3] = {{"accreadw", "Read/Write", "readw"},
                                     {"accreado", "Read only", "reado"},
                                     {"accunavail", "Unavailable", "unavail"},
                                     {"accoffsite", "Offsite", "offsite"}};
    for (const auto &e : access) {
        const QString acc = QLatin1String(e[2]);
        popup.push_back(ListAction(
            QLatin1String(e[1]), QLatin1String(e[0]), 0, 0, n,
            [this, acc] {
                // The access column shows what this command changes, so the list is built again,
                // unlike after the audits and moves.
                volcommand(QStringLiteral("upd vol "), QStringLiteral(" acc=") + acc,
                           QStringLiteral("Status of %1 has changed"), true);
            },
            QStringLiteral("accmenu")));
    }
    popup.push_back(ListAction(QStringLiteral("Move data to other volumes in same stgpool"),
                               QStringLiteral("movedataint"), 0, 0, n, [this] {
                                   volcommand(QStringLiteral("move data "), QString(),
                                              QStringLiteral("Action for %1 has started"), false);
                               }));
    popup.push_back(ListAction(QStringLiteral("Move data to another stgpool ..."), QStringLiteral("movedata"),
                               0, 1, n, [this] { movedata(); }));
    popup.push_back(ListAction(QStringLiteral("Show contents of volume"), QStringLiteral("showcontents"), 0,
                               0, n, [this] { showcontents(); }));
    // Column 0 is the node and column 1 the volume; the methods below read cells by these numbers.
    list = new korv::ListBlock(this,
                               {c("Nodename", -1001, "node_name"), c("Volume", -1001, "r.volume_name"),
                                c("Storagepool", -1001, "r.stgpool_name"), c("Backup type", -1, "copy_type"),
                                c("Access", -101, "access"), c("Status", -1, "status"),
                                c("Location", -201, "location")},
                               popup, {}, korv::kStatusLine);
    hg = list->hg;
    hg->setrangeselect(true);
    tb = list->tb;

    auto *row = new QHBoxLayout;
    nodecombo = new QComboBox(this);
    nodecombo->setObjectName(QStringLiteral("nodecombo"));
    colloccombo = new QComboBox(this);
    colloccombo->setObjectName(QStringLiteral("colloccombo"));
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setObjectName(QStringLiteral("gobut"));
    row->addWidget(new QLabel(QStringLiteral("Node :"), this));
    row->addWidget(nodecombo);
    row->addWidget(new QLabel(QStringLiteral("Collocation group :"), this));
    row->addWidget(colloccombo);
    row->addWidget(gobut);
    row->addStretch(1);
    list->layout->insertLayout(1, row);
    // Choosing in one combo box blanks the other.
    connect(nodecombo, &QComboBox::activated, this, [this] {
        // activated is sent for a choice by the user only, so blanking the other combo from here
        // does not set off its handler in turn. Picking the first entry leaves the other combo
        // alone.
        if (nodecombo->currentIndex() > 0)
            colloccombo->setCurrentIndex(0);
    });
    connect(colloccombo, &QComboBox::activated, this, [this] {
        if (colloccombo->currentIndex() > 0)
            nodecombo->setCurrentIndex(0);
    });
    connect(gobut, &QPushButton::clicked, this, [this] {
        if (!busy())
            buildcontent();
    });
    Loaded();
}

// Fills both combos for the servers the window is aimed at, and puts them on index 0, which
// buildcontent reads as nothing chosen.
void Tnodevols_f::localformshow()
{
    korv::fillcombo(nodecombo, [this](QStringList &l) {
        return listnodes(l, QStringLiteral(" "), QString(), mytcol(), mytserv());
    });
    korv::fillcombo(colloccombo, [this](QStringList &l) {
        return listcollocgroups(l, QStringLiteral(" "), mytcol(), mytserv());
    });
    nodecombo->setCurrentIndex(0);
    colloccombo->setCurrentIndex(0);
}

void Tnodevols_f::buildcontent()
{
    const korv::Quoted tail =
        korv::nodevolstail(nodecombo->currentIndex() > 0 ? nodecombo->currentText() : QString(),
                           colloccombo->currentIndex() > 0 ? colloccombo->currentText() : QString());
    // A refused name returns before the build scope opens and leaves the present list standing.
    if (!tail) {
        plat::showMessage(QStringLiteral("Error"), tail.error);
        return;
    }
    korv::BuildScope scope(*this);
    // Nothing chosen lists nothing; where the choices could not be read, that is no list of none.
    const bool chosen = !tail.text.isEmpty();
    // The select runs inside this expression, and only when something is chosen. The row count is
    // looked at after it, and only if the read was incomplete: rows from some servers still count
    // as a read. With nothing chosen, both choice lists must have been read.
    const bool read = chosen ? list->select(scope, tail.text).complete() || hg->buildgrid().tag() > 0
                             : korv::choicesread(nodecombo) && korv::choicesread(colloccombo);
    // No select has replaced the rows in this case, so those of the previous choice are cleared
    // here.
    if (!chosen)
        list->newrows();
    list->show(QStringLiteral("Number of volumes : ") +
               (read ? QString::number(hg->buildgrid().tag()) : QStringLiteral("(not read)")));
    if (!chosen && !read)
        hg->setnotread(true);
}

// Works on the current row only, even when several are selected. head must end with a blank and
// tail start with one, as in "audit vol " and " fix=no". A refused name or a failed command ends
// the method before any message or rebuild.
void Tnodevols_f::volcommand(const QString &head, const QString &tail, const QString &okmsg, bool rebuild)
{
    if (hg->rowcount() == 0)
        return;
    const QString vol = hg->cell(1);
    const korv::Quoted q = korv::ispvalue(u"Volume", vol);
    if (!q) {
        plat::showMessage(QStringLiteral("Error"), q.error);
        return;
    }
    // Remembered before the rebuild, which replaces the rows and their selection. It is a
    // position, not a volume, and it is checked against the new row count because the list may
    // have become shorter.
    const int keep = hg->sel1;
    if (!myperformcmd(head + q.text + tail, QString()))
        return;
    // Some messages have no place for the volume name, and calling arg on a text without a
    // placeholder makes Qt print a warning.
    list->message(okmsg.contains(u"%1") ? okmsg.arg(vol) : okmsg);
    if (rebuild) {
        buildcontent();
        if (keep >= 0 && keep < hg->rowcount())
            hg->selectrow(keep);
    }
}

void Tnodevols_f::movedata()
{
    const auto create = korv::dialogcreator(QStringLiteral("Tmovedata_f"));
    if (!create || hg->rowcount() == 0)
        return;
    auto *dlg = qobject_cast<Tvoldlg_f *>(create(this));
    if (!dlg)
        return;
    QString tmpl;
    // The dialog writes its command template through this pointer into a local variable, so
    // rundialog must not return before the dialog has finished with it. A template left empty
    // means there is nothing to send.
    dlg->movetemplate = &tmpl;
    rundialog(dlg, hg->multiselect() ? QStringLiteral("Multiple volumes") : hg->cell(1));
    // Column 1 supplies the volume for each selected row; -1 stands where other callers name a
    // second column.
    if (!tmpl.isEmpty())
        hg->docommand(tmpl, 1, -1);
}

void Tnodevols_f::showcontents()
{
    if (hg->rowcount() == 0)
        return;
    // The contents window opens with the volume and this row's node: one query, for that node.
    Tvolcontent_f::nextnode = hg->cell(0);
    korv::services().startwindow(Tvolcontent_f::kWinnum, mytserv(), hg->cell(1), mytcol());
    // nextnode is static and shared by all contents windows. It is set just before the start and
    // cleared right after, so that a window opened later from elsewhere does not take over this
    // node.
    Tvolcontent_f::nextnode.clear();
}
