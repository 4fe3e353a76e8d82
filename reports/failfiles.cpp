/*
 * Builds a window that lists server, node and file for failed backups. The timespan and node
 * chosen in the two boxes become conditions of an activity-log query, which is sent once for each
 * of two message numbers. The replies are cut into node and file and gathered in one grid.
 * localformshow fills the node box, and buildcontent reads both boxes anew on each update.
 */
#include "reports/failfiles.h"

#include "core/picklists.h"
#include "display/listwin.h"
#include "platform/softassert.h"
#include "platform/stringgrid.h"
#include "reports/activity.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kAllNodes = QStringLiteral("All nodes");

} // namespace

Tfailfiles_f::Tfailfiles_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("failfiles_f"));
    setWindowTitle(QStringLiteral("Files not backed up"));
    capsave = windowTitle();
    list = new korv::ListBlock(this, {korv::ListColumn(QStringLiteral("Server"), 100),
                                      korv::ListColumn(QStringLiteral("Nodename"), 80),
                                      korv::ListColumn(QStringLiteral("File"), 1000)});
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Timespan :"), this));
    timeselect = new QComboBox(this);
    timeselect->setObjectName(QStringLiteral("timeselect"));
    timeselect->addItems(
        {QStringLiteral("24 hours"), QStringLiteral("48 hours"), QStringLiteral("72 hours")});
    row->addWidget(timeselect);
    row->addWidget(new QLabel(QStringLiteral("Node :"), this));
    nodecombo = new QComboBox(this);
    nodecombo->setObjectName(QStringLiteral("nodecombo"));
    nodecombo->setMinimumContentsLength(16);
    row->addWidget(nodecombo);
    doitbut = new QPushButton(QStringLiteral("Do it"), this);
    doitbut->setObjectName(QStringLiteral("doitbut"));
    row->addWidget(doitbut);
    row->addStretch(1);
    list->layout->insertLayout(1, row);
    // A click during a running update is ignored, so that a second one is not started on top of
    // it.
    connect(doitbut, &QPushButton::clicked, this, [this] {
        if (!busy())
            updatecontent();
    });
    Loaded();
}

void Tfailfiles_f::localformshow()
{
    nodecombo->clear();
    // In cross mode no node list is fetched and the box offers only the entry for all nodes.
    if (crossmode) {
        nodecombo->addItem(kAllNodes);
    } else {
        korv::fillcombo(nodecombo, [this](QStringList &l) {
            return listnodes(l, kAllNodes, QString(), mytcol(), mytserv());
        });
        // The fetched list may lack this entry, for instance when it came back empty. It is added
        // at the top so that index 0 exists for the fallback below.
        if (nodecombo->findText(kAllNodes) < 0)
            nodecombo->insertItem(0, kAllNodes);
    }
    // The node the window was opened for (initselect); all nodes without one.
    const int at = initselect.isEmpty() ? -1 : nodecombo->findText(initselect, Qt::MatchFixedString);
    // A node that is not in the list selects the first entry.
    nodecombo->setCurrentIndex(at >= 0 ? at : 0);
}

void Tfailfiles_f::buildcontent()
{
    korv::BuildScope scope(*this);
    QString filter;
    const QString node = nodecombo->currentText();
    if (!node.isEmpty() && node != kAllNodes) {
        // The name goes into a command, so it has to pass ispword first. If it is refused, the
        // error is shown over an empty list and nothing is sent.
        const korv::Quoted q = korv::ispword(u"Node", node);
        if (!q) {
            list->message(q.error, 1);
            list->newrows();
            list->show();
            return;
        }
        filter = QStringLiteral(" nodename=") + q.text;
    }
    // The box index becomes a day offset: 0, 1 and 2 give "-1", "-2" and "-3" for 24, 48 and 72
    // hours. The bound turns an index of -1, when nothing is selected, into "-1" as well.
    const QString begind = QStringLiteral("-%1").arg(qBound(0, timeselect->currentIndex(), 2) + 1);
    plat::StringGrid &g = list->newrows();
    int n = 0;
    bool allread = true;
    // Both reads append to the same grid through n, so the rows of the second message number
    // follow those of the first.
    for (const char *msgno : {"4987", "4007"}) {
        plat::StringGrid raw;
        const korv::RequestResult read = list->report(
            scope, mydomulticmd(u'S',
                                QStringLiteral("q act begind=") + begind + QStringLiteral(" msgno=") +
                                    QLatin1String(msgno) + QStringLiteral(" or=cl") + filter,
                                {}, {}, {}, raw, 0));
        // One incomplete read is enough to clear this for good, which later suppresses the "No
        // data found" row.
        allread = allread && read.complete();
        for (int r = 0; r < raw.tag(); ++r) {
            // A server without such messages answers its "no match" text instead.
            const QString message = raw.cell(2, r);
            const QString node = korv::failednode(message), file = korv::failedfile(message);
            if (node.isEmpty() && file.isEmpty())
                continue;
            g.setRowCount(n + 1);
            g.setRowCells(n, {raw.cell(0, r), node, file});
            // The object attached to the reply's first cell moves along with its row, since the
            // row number here can differ from the one in raw.
            g.setObject(0, n, raw.object(0, r));
            ++n;
        }
    }
    // Only servers that answered both reads have none: one that did not is named in the status
    // line, never shown as having nothing.
    if (n == 0 && allread) {
        g.setRowCount(1);
        g.setRowCells(0, {QString(), QStringLiteral("No data found"), QString()});
        n = 1;
    }
    // The tag carries the number of filled rows, just as raw.tag() bounds the loop above. The "No
    // data found" row counts as one.
    g.setTag(n);
    list->show();
}
