/*
 * Shows the deduplication statistics of a server and can thin them to the newest row of each pool,
 * node and file space. buildcontent selects the sorted rows into localgrid1, a grid kept off
 * screen; builddisplay then copies them through dedupdisplay into the visible list. Because of
 * this split the radio buttons change the view without another select, while a change of node
 * starts a new one. The captions in the constructor, the select in buildcontent and the field
 * numbers in dedupdisplay depend on the same column order.
 */
#include "storage/dedupstats.h"

#include "core/editform.h"
#include "core/picklists.h"
#include "core/registry.h"
#include "core/topbar.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace korv {

// Each row is compared only with the last one kept, so rows of one key must be adjacent with the
// newest first. Sorted rows (P1,N1,1) of May, (P1,N1,1) of April and (P1,N1,2) of May give two
// rows with onlylast: the April row is skipped.
void dedupdisplay(const plat::StringGrid &rows, plat::StringGrid &out, bool onlylast)
{
    out.reset();
    out.setColCount(rows.colCount());
    int n = 0;
    QStringList last;
    for (int r = 0; r < rows.tag() && r < rows.rowCount(); ++r) {
        // Pool, node and file space id compared as fields: ("A","BC") is not ("AB","C").
        const QStringList key = {rows.cell(1, r), rows.cell(2, r), rows.cell(4, r)};
        if (onlylast && n > 0 && key == last)
            continue;
        last = key;
        out.setRowCount(n + 1);
        for (int c = 0; c < rows.colCount(); ++c)
            out.setCell(c, n, rows.cell(c, r));
        ++n;
    }
    // The tag carries the number of rows copied, 0 for an empty input, just as the loop above
    // reads it from rows.
    out.setTag(n);
}

} // namespace korv

Tdedupstats_f::Tdedupstats_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("dedupstats_f"));
    setWindowTitle(QStringLiteral("Dedup statistics"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    const auto c = [](const char *caption, int width, int code, bool text = true) {
        return ListColumn(QLatin1String(caption), width, code, {}, 0, text);
    };
    // The 17 captions stand in the order of the 17 columns selected in buildcontent, since
    // dedupdisplay copies column by column.
    list = new korv::ListBlock(
        this,
        {c("Date time", 120, -16), c("Storage pool", 100, -1), c("Node", 100, -1), c("Filespace", 100, -1),
         c("FSID", 50, -1), c("Dedup %", 50, -1, false), c("Total data protected", 100, -3, false),
         c("Total space used", 80, -3, false), c("Total space saved", 50, -3), c("Pct. saved", 50, -1),
         c("Non-dedup ext. count", 100, -1, false), c("Non-dedup ext. space used", 100, -2, false),
         c("Unique ext. count", 100, -1, false), c("Unique ext. space used", 100, -2, false),
         c("Shared ext. count", 100, -1, false), c("Shared ext. data protected", 100, -2, false),
         c("Shared ext. space used", 100, -2, false)},
        {ListAction(QStringLiteral("Delete dedupstats"), QStringLiteral("deldedup"), 0, -1, n,
                    [this] {
                        const auto create = korv::dialogcreator(QStringLiteral("Tdeletededupstats_f"));
                        if (create && rundialog(create(this)) == kDialogOk)
                            updatecontent();
                    }),
         ListAction(QStringLiteral("Generate dedupstats"), QStringLiteral("gendedup"), 0, 0, n,
                    [this] {
                        // The dialog is given the current row's storage pool. OK only starts the
                        // generation, so a message is shown and the list is not read again.
                        const auto create = korv::dialogcreator(QStringLiteral("Tgeneratededupstats_f"));
                        if (create && rundialog(create(this), hg->cell(1)) == kDialogOk)
                            tb->display(QStringLiteral("Generation was started"), 0);
                    })});
    hg = list->hg;
    tb = list->tb;
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Node(s):"), this));
    nodecombo = new QComboBox(this);
    nodecombo->setObjectName(QStringLiteral("nodecombo"));
    row->addWidget(nodecombo);
    allstats = new QRadioButton(QStringLiteral("All statistics"), this);
    allstats->setObjectName(QStringLiteral("allstats"));
    allstats->setChecked(true);
    laststats = new QRadioButton(QStringLiteral("Only last statistics"), this);
    laststats->setObjectName(QStringLiteral("laststats"));
    row->addWidget(allstats);
    row->addWidget(laststats);
    row->addStretch(1);
    list->layout->insertLayout(1, row);
    // One connection covers both buttons: they exclude each other, so choosing "All statistics"
    // toggles this one off. A toggle while the window is busy is skipped here, but the next
    // builddisplay reads the button itself.
    connect(laststats, &QRadioButton::toggled, this, [this] {
        if (!busy())
            builddisplay();
    });
    // activated comes only from a choice by the user, so filling the list in localformshow does
    // not start a select.
    connect(nodecombo, &QComboBox::activated, this, [this] { updatecontent(); });
    localgrid1 = new plat::StringGrid;
    // destroyed is emitted when the members of this class are already gone, hence the captured
    // copy of the pointer.
    connect(this, &QObject::destroyed, [g = localgrid1] { delete g; });
    Loaded();
}

void Tdedupstats_f::localformshow()
{
    korv::fillcombo(nodecombo, [this](QStringList &l) {
        return listnodes(l, QString(), QString(), mytcol(), mytserv());
    });
    // Index 0 has to stay the entry for all nodes: buildcontent adds a where clause only for an
    // index above 0.
    nodecombo->insertItem(0, QStringLiteral(" All nodes"));
    nodecombo->setCurrentIndex(0);
}

void Tdedupstats_f::buildcontent()
{
    korv::BuildScope scope(*this);
    cleargrid(*localgrid1);
    QString sel =
        QStringLiteral("select date_time,stgpool_name,node_name,filespace_name,filespace_id,dedup_pct,"
                       "protected_mb,physical_mb,total_saved_mb,total_saved_pct,non_dedup_count,"
                       "non_dedup_size,unique_count,unique_size,shared_count,shared_logsize,shared_physize "
                       "from dedupstats");
    if (nodecombo->currentIndex() > 0) {
        const korv::Quoted node = korv::sqlstring(u"Node", nodecombo->currentText());
        if (node)
            sel += QStringLiteral(" where node_name=") + node.text;
    }
    // dedupdisplay relies on this order: the three key fields bring equal keys together, and the
    // descending date puts the newest row first.
    sel += QStringLiteral(" order by stgpool_name,node_name,filespace_id,date_time desc");
    list->report(scope, mydocmd(u'S', sel, {}, {}, {}, korv::Receiver::of(*localgrid1)));
    builddisplay();
}

void Tdedupstats_f::builddisplay()
{
    plat::StringGrid &g = list->newrows();
    korv::dedupdisplay(*localgrid1, g, laststats->isChecked());
    list->show();
}
