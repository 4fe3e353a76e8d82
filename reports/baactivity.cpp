/*
 * Asks the activity log for the end-of-session messages of a period with one select, has bawalk
 * turn them into four sets of rows with byte totals, and shows each set on its own tab. The index
 * into kPages ties everything together: blocks, sums, activity.rows and activity.bytes all follow
 * the same tab order. goClick sets m_asked and calls localbuildcontent; the opening build reads
 * the node and the m_asked that localformshow has set. While m_asked is false no request is made
 * and the grids are filled with nothing.
 */
#include "reports/baactivity.h"

#include "core/picklists.h"
#include "display/gridsource.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/pageengine.h"
#include "display/perselect.h"
#include "platform/stringgrid.h"
#include "wire/formatters.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using korv::ListColumn;

// The leading space belongs to the entry: findText in localformshow and the comparison in
// localbuildcontent both need exactly this text.
const QString kAllNodes = QStringLiteral(" All nodes");

// Gives 9 columns without backup and 9 + 5 + 1 = 15 with it. The count matters beyond the
// headings, since localbuildcontent cuts each row to the grid's column count.
std::vector<ListColumn> columns(const char *done, bool backup)
{
    const auto c = [](const char *caption, int width, int code, bool text = false) {
        return ListColumn(QLatin1String(caption), width, code, {}, 0, text);
    };
    std::vector<ListColumn> cols = {c("Nodename", 120, -1001, true),
                                    c("Ses. ID", 60, -1),
                                    c(done, 70, -5),
                                    c("Failed", 60, -5),
                                    c("Transferred", 70, -2),
                                    c("Elapsed time", 80, -1, true),
                                    c("Agg. rate", 90, -4),
                                    c("Network rate", 90, -4),
                                    c("Date", 100, -17, true)};
    // Restore and retrieve sessions keep columns 9 to 14 in their rows, unshown.
    if (backup) {
        for (const char *h : {"Inspected", "Deleted", "Updated", "Rebound", "Expired"})
            cols.push_back(c(h, 60, -5));
        cols.push_back(c("Compression", 75, -1));
    }
    return cols;
}

struct Page
{
    const char *tab, *name, *done, *sum, *title;
    int frametag;
    // Also set for Archive: it selects the six extra columns, not the Backup tab.
    bool backup;
};
// In tab order: Backup, Restore, Archive, Retrieve.
const Page kPages[] = {
    {"Backup", "back", "Backed up", "     Total data amount backed up : ", "Backup activity", 1, true},
    {"Restore", "rest", "Restored", "     Total data amount restored : ", "Restore activity", 2, false},
    {"Archive", "arch", "Archived", "     Total data amount archived : ", "Archive activity", 3, true},
    {"Retrieve", "retr", "Retrieved", "     Total data amount retrieved : ", "Retrieve activity", 3, false},
};

} // namespace

Tbaactivity_f::Tbaactivity_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("baactivity_f"));
    setWindowTitle(QStringLiteral("BA client activity"));
    capsave = windowTitle();
    auto *l = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Nodes :"), this));
    nodecombo = new QComboBox(this);
    nodecombo->setObjectName(QStringLiteral("nodecombo"));
    nodecombo->setToolTip(QStringLiteral("#000006"));
    nodecombo->setMinimumContentsLength(16);
    row->addWidget(nodecombo);
    period = new Tperselect_f(this);
    period->setObjectName(QStringLiteral("perselect"));
    row->addWidget(period);
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setObjectName(QStringLiteral("gobut"));
    row->addWidget(gobut);
    row->addStretch(1);
    l->addLayout(row);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pagecontrol"));
    // Tab, grid and total label i all come from kPages[i]. The arrays blocks and sums hold four
    // entries each, so a further page needs them enlarged as well.
    for (size_t i = 0; i < std::size(kPages); ++i) {
        const Page &p = kPages[i];
        auto *host = new QWidget(pages);
        blocks[i] =
            new korv::ListBlock(this, host, QLatin1String(p.name), p.frametag, columns(p.done, p.backup));
        sums[i] = new QLabel(host);
        sums[i]->setObjectName(QLatin1String(p.name) + QStringLiteral("sum"));
        blocks[i]->layout->addWidget(sums[i]);
        pages->addTab(host, QLatin1String(p.tab));
    }
    l->addWidget(pages, 1);
    connect(gobut, &QPushButton::clicked, this, &Tbaactivity_f::goClick);
    Loaded();
}

void Tbaactivity_f::localformshow()
{
    korv::fillcombo(nodecombo, [this](QStringList &list) {
        return listnodes(list, kAllNodes, QString(), mytcol(), mytserv());
    });
    // The build takes index 0 to mean all nodes, so that entry must exist even when the node list
    // came back without it.
    if (nodecombo->findText(kAllNodes) < 0)
        nodecombo->insertItem(0, kAllNodes);
    // The node the window was opened for (initselect); all nodes without one.
    const int at = initselect.isEmpty() ? -1 : nodecombo->findText(initselect, Qt::MatchFixedString);
    // The match ignores case, so "abc" finds "ABC". A name that is not in the list gives -1: the
    // window then stands on all nodes with m_asked false, and waits for "Go" instead of reading
    // every node's sessions unasked.
    nodecombo->setCurrentIndex(at >= 0 ? at : 0);
    m_asked = at >= 0;
}

void Tbaactivity_f::goClick()
{
    // A click that arrives while a build is running is dropped, so no second build starts inside
    // the first.
    if (busy())
        return;
    m_asked = true;
    localbuildcontent();
}

void Tbaactivity_f::buildcontent()
{
    // Only the opening builds (for the node the window was opened for, else empty grids); then
    // "Go" does. An update, the user's or the automatic one, asks nothing.
    if (opening())
        localbuildcontent();
}

void Tbaactivity_f::localbuildcontent()
{
    korv::BuildScope scope(*this);
    korv::BaActivity activity;
    // Without a question activity stays empty, and the loop at the end still runs: it gives each
    // grid zero rows and each total an empty text.
    if (m_asked) {
        QString sel =
            QStringLiteral("select msgno,nodename,sessid,message,date_time from actlog where msgno in "
                           "(4952,4953,4954,4955,4956,4957,4958,4959,4960,4961,4964,4966,4967,4968,4970) "
                           "and date_time") +
            period->period();
        const QString node = nodecombo->currentText();
        bool ok = true;
        // Either test alone is enough for all nodes; only a real node name adds a condition to the
        // select.
        if (nodecombo->currentIndex() > 0 && node != kAllNodes) {
            const korv::Quoted q = korv::sqlstring(u"Node", node);
            // A name that sqlstring refuses is not sent: the reason goes to the first tab and the
            // request is skipped.
            ok = q.ok();
            if (!ok)
                blocks[0]->message(q.error, 1);
            sel += QStringLiteral(" and nodename=") + q.text;
        }
        // Puts the messages of one session next to each other, oldest first, with the message
        // number deciding between equal times. bawalk gets the rows in this order.
        sel += QStringLiteral(" order by nodename,sessid,date_time,msgno");
        if (ok) {
            plat::StringGrid raw;
            // One request serves all four tabs, so its outcome is reported on the first block
            // alone.
            blocks[0]->report(scope, mydocmd(u'C', sel, {}, {}, {}, korv::Receiver::of(raw)));
            std::vector<QStringList> rows;
            rows.reserve(size_t(raw.tag()));
            // The grid's tag is the number of rows received. The five cells keep the order of the
            // select list, which is the order bawalk is given.
            for (int r = 0; r < raw.tag(); ++r)
                rows.push_back(
                    {raw.cell(0, r), raw.cell(1, r), raw.cell(2, r), raw.cell(3, r), raw.cell(4, r)});
            activity = korv::bawalk(rows);
        }
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        plat::StringGrid &g = blocks[i]->newrows();
        const std::vector<QStringList> &rows = activity.rows[i];
        g.setRowCount(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r)
            g.setRowCells(r, rows[size_t(r)].mid(0, g.colCount()));
        g.setTag(int(rows.size()));
        // An empty text marks a tab for which nothing was asked; print leaves the line out in that
        // case.
        sums[i]->setText(m_asked ? QLatin1String(kPages[i].sum) +
                                       formatbytesfloat(double(activity.bytes[i]), korv::consolelocale())
                                 : QString());
        blocks[i]->show();
    }
}

void Tbaactivity_f::print()
{
    // Prints all four tabs one after the other, not just the one in front, each under its title
    // from kPages.
    for (size_t i = 0; i < blocks.size(); ++i) {
        printcentered(QLatin1String(kPages[i].title), u'B');
        newline(1);
        korv::printgrid(*korv::framesource(*blocks[i]->hg));
        if (!sums[i]->text().isEmpty())
            printcentered(sums[i]->text(), u'B');
        newline(2);
    }
}
