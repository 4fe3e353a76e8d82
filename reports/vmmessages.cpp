/*
 * Reads the activity log of a period, cuts it into blocks per virtual machine and shows one tab
 * per machine beside a list of names. localbuildcontent runs the query and hands the rows to
 * vmmessagepages, which returns row indexes, then makes a tab and a list item from each page. The
 * item carries its tab's index, which vmlistClick uses to switch tabs. Blocks are found in one
 * forward pass, so the rows must arrive ordered by session and time.
 */
#include "reports/vmmessages.h"

#include "core/palette.h"
#include "display/export.h"
#include "display/gridsource.h"
#include "display/listitem.h"
#include "display/listwin.h"
#include "display/perselect.h"
#include "display/tcolor.h"
#include "platform/stringgrid.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace korv {

QString vmtextbetween(const QString &text, const QString &open, const QString &close)
{
    const qsizetype a = text.indexOf(open);
    if (a < 0)
        return {};
    // The search for the closing mark starts behind the whole opening mark, so an earlier match
    // does not count. With " '" and "'  " as marks, "VM 'web1'  ended" gives web1.
    const qsizetype from = a + open.size();
    const qsizetype b = text.indexOf(close, from);
    return b < 0 ? QString() : text.mid(from, b - from);
}

namespace {

// Looks at the first letter only; an empty or unknown severity ranks 0. The ranks grow with
// gravity, so vmmessagepages can keep the worst with std::max and the window can use the result as
// a colour index.
int rowseverity(const QString &sev)
{
    if (sev.startsWith(u'E') || sev.startsWith(u'S'))
        return 2;
    return sev.startsWith(u'W') ? 1 : 0;
}

} // namespace

// m1 and m2 are the first and last row of the current block, both included, and vm keeps the last
// name read. With 4172 in row 0, some other message in row 1 and 4174 in row 2, the block is 0 to
// 2 and the next one starts at 3.
std::vector<VmPage> vmmessagepages(const std::vector<QStringList> &rows)
{
    std::vector<VmPage> pages;
    // Maps a name to its index in pages, so later blocks of a machine join its first page and
    // pages keep the order in which machines first appear. An index stays valid when the vector
    // grows, where a pointer would not.
    QHash<QString, size_t> pageof;
    QString vm;
    bool invm = false, endfound = false;
    int m1 = 0, m2 = 0;
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        const QStringList &r = rows[size_t(i)];
        const QString msg = r.value(4);
        bool isnum = false;
        // A message number that does not parse counts as 0, which neither starts nor ends a block.
        int a = r.value(3).trimmed().toInt(&isnum);
        if (!isnum)
            a = 0;
        if (a == 4172 || a == 4175) {
            // Upper case puts names that differ only in case on one page.
            vm = vmtextbetween(msg, QStringLiteral(" '"), QStringLiteral("'  ")).toUpper();
            invm = true;
            m1 = i;
        }
        // The page is chosen when the block ends, so a name read here also claims the rows of the
        // block that came before it.
        if (a == 4183)
            vm = vmtextbetween(msg, QStringLiteral("SUB_ENTITY='"), QStringLiteral("'  ")).toUpper();
        // 4180 and 4190 count only while no named block is open; inside one they are ordinary rows
        // and do not cut it short.
        if (!invm && a == 4180)
            m1 = i;
        if (!invm && a == 4190) {
            endfound = true;
            m2 = i;
        }
        if (a == 4171 || a == 4173 || a == 4174 || a == 4176 || a == 4177) {
            endfound = true;
            m2 = i;
        }
        const bool last = i == n - 1;
        if (!(endfound || last) || msg.size() <= 5)
            continue;
        if (last)
            m2 = i;
        // A dropped block still passes through the resets below, so its rows do not slip into the
        // next block.
        if (vm != u"SYSTEM STATE" && m1 <= m2) {
            const QString name = vm.isEmpty() ? QStringLiteral("?") : vm;
            auto it = pageof.find(name);
            if (it == pageof.end()) {
                it = pageof.insert(name, pages.size());
                pages.push_back({name, {}, 0});
            }
            VmPage &p = pages[it.value()];
            for (int k = m1; k <= m2; ++k) {
                const QStringList &b = rows[size_t(k)];
                p.rows.push_back(k);
                int sev = rowseverity(b.value(1).trimmed());
                // A 4190 summary that reports this failure count ranks as an error whatever its
                // own severity letter, so the machine turns red in the list.
                if (b.value(4).contains(QStringLiteral("ANE4190")) &&
                    b.value(4).contains(QStringLiteral("FAILED='1'")))
                    sev = 2;
                p.severity = std::max(p.severity, sev);
            }
        }
        invm = false;
        endfound = false;
        // The next block starts after this one, also one without a start message of its own,
        // so that no row is appended to a page twice.
        m1 = i + 1;
    }
    return pages;
}

} // namespace korv

Tvmmsgdetail_f::Tvmmsgdetail_f(QWidget *owner, std::shared_ptr<const std::vector<QStringList>> rows,
                               const korv::MessageTab &tab)
    : Ttdpmsgdetail_f(owner, std::move(rows), tab)
    , mysev(tab.severity)
{
    setObjectName(QStringLiteral("vmmsgdetail_f"));
    labvmname = new QLabel(tab.node, this);
    labvmname->setObjectName(QStringLiteral("labvmname"));
    // Slot 0 puts the name above everything the base class has laid out.
    if (auto *l = qobject_cast<QVBoxLayout *>(layout()))
        l->insertWidget(0, labvmname);
}

Tvmmessages_f::Tvmmessages_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("vmmessages_f"));
    setWindowTitle(QStringLiteral("VM backup messages"));
    capsave = windowTitle();
    list = new korv::ListBlock(this, {korv::ListColumn(QStringLiteral("Session"), 60),
                                      korv::ListColumn(QStringLiteral("Severity"), 40),
                                      korv::ListColumn(QStringLiteral("Date/Time"), 120),
                                      korv::ListColumn(QStringLiteral("Message #"), 60),
                                      korv::ListColumn(QStringLiteral("Message"), 500)});
    list->hg->setObjectName(QStringLiteral("msggrid"));
    // This grid only receives the query's reply; the user sees the rows through the tabs.
    list->hg->hide();
    auto *row = new QHBoxLayout;
    pselect = new Tperselect_f(this);
    pselect->setObjectName(QStringLiteral("perselect"));
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setObjectName(QStringLiteral("gobut"));
    row->addWidget(pselect);
    row->addWidget(gobut);
    row->addStretch(1);
    // The period row must go in before the body, which takes the slot right after it: 1 and 2 when
    // tb is set, otherwise 0 and 1.
    list->layout->insertLayout(list->tb ? 1 : 0, row);
    auto *body = new QHBoxLayout;
    vmlist = new QListWidget(this);
    vmlist->setObjectName(QStringLiteral("vmlist"));
    vmlist->setMaximumWidth(200);
    // Each name in its page's severity colour, the selected one on grey, the others on the
    // button face.
    vmlist->setItemDelegate(
        new korv::ListItemDelegate(vmlist, korv::tcolor(korv::palette::kGrey), QColor(), 2));
    QPalette face = vmlist->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    vmlist->setPalette(face);
    platpage = new QTabWidget(this);
    platpage->setObjectName(QStringLiteral("platpage"));
    body->addWidget(vmlist);
    body->addWidget(platpage, 1);
    list->layout->insertLayout(list->tb ? 2 : 1, body, 1);
    connect(gobut, &QPushButton::clicked, this, [this] {
        if (busy())
            return;
        // Set before the update, because buildcontent does nothing while it is false. It is not
        // cleared again in this class, so later updates rebuild too.
        m_go = true;
        updatecontent();
    });
    connect(vmlist, &QListWidget::currentRowChanged, this, [this] { vmlistClick(); });
    Loaded();
}

void Tvmmessages_f::buildcontent()
{
    // Opening the window leaves it empty; "Go" builds it, and from then on an update builds it
    // again for the period chosen.
    if (m_go)
        localbuildcontent();
}

void Tvmmessages_f::localbuildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    list->report(
        scope, mydocmd(u'S',
                       QStringLiteral("select sessid,severity,date_time,msgno,message from actlog where "
                                      "((message like 'ANS41%') or (message like 'ANE41%')) and date_time") +
                           pselect->period() + QStringLiteral(" order by sessid,date_time"),
                       {}, {}, {}, korv::Receiver::of(g)));
    std::vector<QStringList> rows;
    rows.reserve(size_t(std::max(0, g.tag())));
    // The order of the five cells is the one vmmessagepages reads by position: severity at 1,
    // message number at 3 and text at 4.
    for (int r = 0; r < std::min(g.tag(), g.rowCount()); ++r)
        rows.push_back({g.cell(0, r), g.cell(1, r).trimmed(), g.cell(2, r), g.cell(3, r), g.cell(4, r)});
    const std::vector<korv::VmPage> built = korv::vmmessagepages(rows);

    // Without the block, clearing and refilling the list could run vmlistClick while the tabs are
    // only half replaced.
    vmlist->blockSignals(true);
    vmlist->clear();
    // removeTab only detaches the page, so the widget has to be deleted here or old pages would
    // pile up with each build.
    while (platpage->count() > 0) {
        QWidget *w = platpage->widget(0);
        platpage->removeTab(0);
        delete w;
    }
    static const QColor kSeverity[] = {QColor(0x00, 0x80, 0x00), QColor(0xFF, 0xFF, 0x00),
                                       QColor(0xFF, 0x00, 0x00)};
    for (const korv::VmPage &p : built) {
        // The page rows as the message pages read them: nodename, severity, date_time, message.
        auto pagerows = std::make_shared<std::vector<QStringList>>();
        pagerows->reserve(p.rows.size());
        for (int k : p.rows) {
            const QStringList &r = rows[size_t(k)];
            pagerows->push_back({p.name, r.value(1), r.value(2), r.value(4)});
        }
        // Each page has a vector of its own, so its range runs from 0 to the full size. The shared
        // pointer lets the page outlive this build's local rows.
        const korv::MessageTab tab{p.name, 0, int(pagerows->size()), p.severity};
        auto *w = new Tvmmsgdetail_f(platpage, pagerows, tab);
        const int index = platpage->addTab(w, p.name);
        auto *item = new QListWidgetItem(p.name, vmlist);
        item->setData(Qt::UserRole, index);
        item->setForeground(kSeverity[std::clamp(p.severity, 0, 2)]);
    }
    vmlist->blockSignals(false);
    if (vmlist->count() > 0) {
        // setCurrentRow signals only if the current row changes, so the direct call makes sure the
        // first machine's tab is in front.
        vmlist->setCurrentRow(0);
        vmlistClick();
    }
    list->show();
}

void Tvmmessages_f::vmlistClick()
{
    if (QListWidgetItem *item = vmlist->currentItem())
        platpage->setCurrentIndex(item->data(Qt::UserRole).toInt());
}

QList<Tvmmsgdetail_f *> Tvmmessages_f::pages() const
{
    QList<Tvmmsgdetail_f *> out;
    for (int i = 0; i < platpage->count(); ++i)
        if (auto *w = qobject_cast<Tvmmsgdetail_f *>(platpage->widget(i)))
            out << w;
    return out;
}

void Tvmmessages_f::print()
{
    // With no tabs, as before the first "Go", the current widget is null and nothing is printed;
    // savetofile relies on the same test.
    if (auto *w = qobject_cast<Tvmmsgdetail_f *>(platpage->currentWidget()))
        w->print();
}

void Tvmmessages_f::savetofile()
{
    if (auto *w = qobject_cast<Tvmmsgdetail_f *>(platpage->currentWidget()))
        korv::savegrid(this, *korv::viewsource(w->localgrid->horizontalHeader(), w->localgrid));
}
