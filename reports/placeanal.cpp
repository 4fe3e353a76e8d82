/*
 * Answers two questions from the occupancy table: which storage pools hold a node's data, and
 * which nodes have data in a pool. Each button checks its choice, stores the query, its subject
 * and the chosen value, and calls updatecontent; buildcontent runs the stored query, so a later
 * update repeats it. The mode and the chosen value stay behind for volumescommand, which combines
 * them with the selected row.
 */
#include "reports/placeanal.h"

#include "core/choicesread.h"
#include "core/picklists.h"
#include "display/gengrid.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "reports/activity.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The combo box and the button come back through combo and but. Both are children of the returned
// box, which belongs to owner, so they are destroyed with it.
QGroupBox *querygroup(QWidget *owner, const char *title, const char *label, QComboBox **combo,
                      const char *comboname, QPushButton **but, const char *butname)
{
    auto *box = new QGroupBox(QLatin1String(title), owner);
    auto *row = new QHBoxLayout(box);
    row->addWidget(new QLabel(QLatin1String(label), box));
    *combo = new QComboBox(box);
    (*combo)->setObjectName(QLatin1String(comboname));
    (*combo)->setMinimumContentsLength(16);
    row->addWidget(*combo, 1);
    *but = new QPushButton(QStringLiteral("Do it"), box);
    (*but)->setObjectName(QLatin1String(butname));
    row->addWidget(*but);
    return box;
}

} // namespace

Tplaceanal_f::Tplaceanal_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("placeanal_f"));
    setWindowTitle(QStringLiteral("Data placement analysis"));
    capsave = windowTitle();
    using korv::ListColumn;
    const auto mbcol = [](const char *caption, bool text = false) {
        return ListColumn(QLatin1String(caption), 75, -3, {}, 0, text);
    };
    const auto files = [](const char *caption) {
        return ListColumn(QLatin1String(caption), 75, -1, {}, 0, false);
    };
    // The 13 columns are the entity and three groups of four: backup, archive and total, each with
    // logical, physical and reported megabytes and a number of files. The rows from placementrows
    // go in by position and have to keep this order.
    list = new korv::ListBlock(
        this,
        {ListColumn(QStringLiteral("Entity"), 120), mbcol("Log. backup"), mbcol("Phy. backup"),
         mbcol("Rep. backup", true), files("Backup files"), mbcol("Log. archive"), mbcol("Phy. archive"),
         mbcol("Rep. archive", true), files("Archive files"), mbcol("Log. total"), mbcol("Phy. total"),
         mbcol("Rep. total", true), files("Total files")},
        {korv::ListAction(QStringLiteral("Show volumes used"), QStringLiteral("Showvolumesused1"), 0, 0, {},
                          [this] { Showvolumesused1Click(); })});
    auto *row = new QHBoxLayout;
    row->addWidget(querygroup(this, "Where does this node have its data ?", "Node :", &nodelist, "nodelist",
                              &nodebut, "nodebut"));
    row->addWidget(querygroup(this, "Who has data in this storage pool ?", "Pool :", &poollist, "poollist",
                              &poolbut, "poolbut"));
    list->layout->insertLayout(1, row);
    connect(nodebut, &QPushButton::clicked, this, [this] {
        if (!busy())
            nodebutClick();
    });
    connect(poolbut, &QPushButton::clicked, this, [this] {
        if (!busy())
            poolbutClick();
    });
    Loaded();
}

void Tplaceanal_f::localformshow()
{
    korv::fillcombo(
        nodelist, [this](QStringList &l) { return listnodes(l, QString(), QString(), mytcol(), mytserv()); });
    korv::fillcombo(poollist,
                    [this](QStringList &l) { return liststgpools(l, QString(), mytcol(), mytserv()); });
    // The first entry is chosen in advance. An empty list gets -1, which leaves currentText empty
    // for the test in chosen.
    nodelist->setCurrentIndex(nodelist->count() > 0 ? 0 : -1);
    poollist->setCurrentIndex(poollist->count() > 0 ? 0 : -1);
}

bool Tplaceanal_f::chosen(const QComboBox *combo, const QString &what)
{
    // Text in the box is enough even when the list was not read. An empty box passes if the list
    // was read, and sqlstring then gets the empty name to judge.
    if (korv::choicesread(combo) || !combo->currentText().trimmed().isEmpty())
        return true;
    list->message(
        what + QStringLiteral(" could not be read: nothing was asked. Open the window again to read it."), 1);
    // An empty list here found nothing because nothing could be asked.
    if (list->hg->rowcount() == 0)
        list->hg->setnotread(true);
    return false;
}

void Tplaceanal_f::nodebutClick()
{
    if (!chosen(nodelist, QStringLiteral("The node list")))
        return;
    // The name is quoted before a member changes, so a refused one leaves the last query, which an
    // update repeats, as it was.
    const korv::Quoted node = korv::sqlstring(u"Node", nodelist->currentText().trimmed());
    if (!node) {
        list->message(node.error, 1);
        return;
    }
    // nodemode and m_value must change together with m_select: volumescommand reads the rows of
    // that query by them.
    nodemode = true;
    m_value = nodelist->currentText().trimmed();
    m_subject = QStringLiteral("Data placement for ") + m_value;
    m_select = QStringLiteral("select stgpool_name,type,sum(logical_mb),sum(physical_mb),sum(num_files),"
                              "sum(reporting_mb) from occupancy where node_name=") +
               node.text + QStringLiteral(" group by stgpool_name,type order by stgpool_name,type");
    updatecontent();
}

void Tplaceanal_f::poolbutClick()
{
    if (!chosen(poollist, QStringLiteral("The storage pool list")))
        return;
    const korv::Quoted pool = korv::sqlstring(u"Pool", poollist->currentText().trimmed());
    if (!pool) {
        list->message(pool.error, 1);
        return;
    }
    nodemode = false;
    m_value = poollist->currentText().trimmed();
    m_subject = QStringLiteral("Data occupancy in ") + m_value;
    // The same six columns as in the node query, with node_name in front, so buildcontent treats
    // both replies alike. Rows with an empty node name are left out; volumescommand could give no
    // command for them.
    m_select = QStringLiteral("select node_name,type,sum(logical_mb),sum(physical_mb),sum(num_files),"
                              "sum(reporting_mb) from occupancy where stgpool_name=") +
               pool.text +
               QStringLiteral(" and node_name<>'' group by node_name,type order by node_name,type");
    updatecontent();
}

void Tplaceanal_f::buildcontent()
{
    // The subject of the last query is the caption's base.
    if (!m_subject.isEmpty())
        capsave = m_subject;
    korv::BuildScope scope(*this);
    // The window's own update repeats the last query; before the first one it asks nothing.
    plat::StringGrid raw;
    if (!m_select.isEmpty())
        list->report(scope, mydocmd(u'S', m_select, {}, {}, {}, korv::Receiver::of(raw)));
    // The query groups by type as well, so one entity can have several reply rows. Cells 0 and 1
    // are the entity and the type, 2 to 5 the sums; placementrows turns them into the rows of the
    // list.
    std::vector<QStringList> reply;
    for (int r = 0; r < raw.tag(); ++r)
        reply.push_back(
            {raw.cell(0, r), raw.cell(1, r), raw.cell(2, r), raw.cell(3, r), raw.cell(4, r), raw.cell(5, r)});
    const std::vector<QStringList> rows = korv::placementrows(reply);
    plat::StringGrid &g = list->newrows();
    g.setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        g.setRowCells(r, rows[size_t(r)]);
    g.setTag(int(rows.size()));
    list->show();
}

QString Tplaceanal_f::volumescommand() const
{
    if (list->hg->rowcount() == 0)
        return {};
    const QString entity = list->hg->cell(0);
    if (entity.isEmpty() || m_value.isEmpty())
        return {};
    // The row's entity is a pool after the node query and a node after the pool query. Node ALPHA
    // with the row DISKPOOL selected, or pool DISKPOOL with the row ALPHA selected, both give "q
    // noded ALPHA stg=DISKPOOL".
    const korv::Quoted node = korv::ispword(u"Node", nodemode ? m_value : entity);
    const korv::Quoted pool = korv::ispword(u"Pool", nodemode ? entity : m_value);
    if (!node || !pool)
        return {};
    return QStringLiteral("q noded ") + node.text + QStringLiteral(" stg=") + pool.text;
}

void Tplaceanal_f::Showvolumesused1Click()
{
    // An empty command means that there is no usable row or that ispword refused a name; no grid
    // is opened then.
    const QString cmd = volumescommand();
    if (!cmd.isEmpty())
        gengrid_f()->display(4, cmd, mytserv(), mytcol());
}
