/*
 * Builds a window that requests one month of cost figures per node, lists them in coloured column
 * groups and sums them into four labels. The month list and the node selection supply the
 * request's parameters; the Go button starts a build unless one is running. buildcontent reads the
 * reply into a grid of its own, copies the rows to the list and computes the sums from that same
 * reply. The column positions are shared knowledge: the headings, the colour groups, the sums and
 * the labels all count on the same 16-column layout.
 */
#include "reports/accounting.h"

#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/nodesel.h"
#include "display/pageengine.h"
#include "platform/stringgrid.h"
#include "reports/repui.h"
#include "wire/clock.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korv {

namespace {

// Odd-row and even-row colours ($BBGGRR) of the active-data, primary, copy and total columns.
constexpr uint32_t kGroupColours[4][2] = {
    {0xCCFFCC, 0x80FF80}, {0xFFCCCC, 0xFF8080}, {0xCCFFFF, 0x80FFFF}, {0xBBBBFF, 0x8080FF}};

// The group of a column: 0 active data, 1 primary, 2 copy, 3 total; -1 none.
int columngroup(int col)
{
    if (col < 2 || col > 15)
        return -1;
    // Four columns make a group from column 2 on: column 9 gives (9 - 2) / 4 = 1, primary.
    return col >= 14 ? 3 : (col - 2) / 4;
}

QColor colourof(uint32_t bgr)
{
    // Red is the lowest byte and blue the highest, the reverse of the usual RRGGBB: 0xFFCCCC has
    // red CC and blue FF, a light blue.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

std::vector<ListColumn> columns()
{
    std::vector<ListColumn> c{ListColumn(QStringLiteral("Node"), 120),
                              ListColumn(QStringLiteral("Domain"), 90)};
    // The nesting fixes the positions: each group takes four neighbouring columns, active data 2
    // to 5, primary 6 to 9, copy 10 to 13. Changing the order here means changing columngroup and
    // accountinglabels as well.
    for (const char *group : {"Active data", "Primary", "Copy"})
        for (const char *what : {"avg. GB", "avg. cost", "max. GB", "max. cost"})
            c.emplace_back(QLatin1String(group) + u' ' + QLatin1String(what), 0, kCodeOwnerColour, QString(),
                           0, false);
    c.emplace_back(QStringLiteral("Total avg. cost"), 0, kCodeOwnerColour, QString(), 0, false);
    c.emplace_back(QStringLiteral("Total max. cost"), 0, kCodeOwnerColour, QString(), 0, false);
    return c;
}

} // namespace

AccountSums accountingsums(const plat::StringGrid &grid, int rows)
{
    AccountSums s{};
    for (int r = 0; r < rows; ++r)
        for (int c = 2; c < 16; ++c) {
            bool ok = false;
            const double v = grid.cell(c, r).trimmed().toDouble(&ok);
            if (ok)
                s[size_t(c - 2)] += v;
        }
    return s;
}

QStringList accountinglabels(const std::optional<AccountSums> &s)
{
    auto label = [&s](const char *head, int avgcol, int maxcol) -> QString {
        if (!s)
            return QLatin1String(head) + QStringLiteral(", avg. cost=(not read)  max. cost=(not read)");
        // The arguments are grid columns, and the array starts at column 2: average cost column 3
        // is element 1.
        return QString::asprintf("%s, avg. cost=%.2f  max. cost=%.2f", head, (*s)[size_t(avgcol - 2)],
                                 (*s)[size_t(maxcol - 2)]);
    };
    // Only cost columns are named here; the GB columns are summed too but appear in no label.
    return {label("Active data pool", 3, 5), label("Primary pool", 7, 9), label("Copy data pool", 11, 13),
            label("Total", 14, 15)};
}

QStringList accountingmonths(const QDate &today)
{
    static const char *const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    QStringList out;
    QDate d(today.year(), today.month(), 1);
    // An entry's index is the number of months back, which buildcontent sends as the request's
    // month. In January 2024 entry 0 is "January-2024" and entry 1 "December-2023".
    for (int i = 0; i < 12; ++i, d = d.addMonths(-1))
        out << QStringLiteral("%1-%2").arg(QLatin1String(kMonths[d.month() - 1])).arg(d.year());
    return out;
}

} // namespace korv

using namespace korv;

Taccounting_f::Taccounting_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("accounting_f"));
    setWindowTitle(QStringLiteral("Accounting"));
    capsave = windowTitle();
    list = new ListBlock(this, columns());
    auto *row = new QHBoxLayout;
    row->addWidget(
        new QLabel(QStringLiteral("Cost units are defined under Global settings/accounting"), this));
    monthlist = new QComboBox(this);
    monthlist->setObjectName(QStringLiteral("monthlist"));
    row->addWidget(monthlist);
    ns = new Tnodesel_f(this);
    ns->setObjectName(QStringLiteral("ns"));
    row->addWidget(ns, 1);
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setObjectName(QStringLiteral("gobut"));
    row->addWidget(gobut);
    list->layout->insertLayout(1, row);
    auto *sums = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        labels[size_t(i)] = new QLabel(this);
        labels[size_t(i)]->setObjectName(QStringLiteral("label%1").arg(i + 1));
        // A child label paints no background of its own by default; without this the group colour
        // set below would not show.
        labels[size_t(i)]->setAutoFillBackground(true);
        QPalette p = labels[size_t(i)]->palette();
        p.setColor(QPalette::Window, colourof(kGroupColours[i][0]));
        labels[size_t(i)]->setPalette(p);
        sums->addWidget(labels[size_t(i)], i / 2, i % 2);
    }
    list->layout->addLayout(sums);
    connect(gobut, &QPushButton::clicked, this, [this] {
        if (!busy())
            updatecontent();
    });
    Loaded();
}

void Taccounting_f::localformshow()
{
    ns->mytserv = mytserv();
    ns->mytcol = mytcol();
    // Cleared first, so that showing the window again does not append a second set of twelve
    // months.
    monthlist->clear();
    monthlist->addItems(accountingmonths(korv::clock().now().date()));
    monthlist->setCurrentIndex(0);
}

void Taccounting_f::buildcontent()
{
    const QString description = ns->description();
    capsave =
        description.isEmpty() ? QStringLiteral("Accounting") : QStringLiteral("Accounting ") + description;
    BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    plat::StringGrid reply;
    // currentIndex() is -1 while the list has no current entry; max turns that into 0, the current
    // month.
    const RequestResult r = list->report(
        scope, mydocmd(u'H', QStringLiteral("B"), ns->selection(),
                       QString::number(std::max(0, monthlist->currentIndex())), {}, Receiver::of(reply)));
    // A request with a nonzero rc counts as no rows, whatever its count says.
    const int n = r.rc == 0 ? r.count : 0;
    repcopyrows(reply, g, n);
    // Costs that were not read are no zero costs: the rows kept from before stay marked out of
    // date, and the sums say they are unknown.
    const QStringList texts =
        accountinglabels(r.complete() ? std::optional(accountingsums(reply, n)) : std::nullopt);
    for (int i = 0; i < 4; ++i)
        labels[size_t(i)]->setText(texts[i]);
    list->show();
}

int32_t Taccounting_f::gethgcolor(int col, int row, int32_t org)
{
    const int group = columngroup(col);
    // Node and Domain belong to no group and keep the colour passed in.
    if (group < 0)
        return org;
    // Rows counted as the frame counts them: its first row (0) is an even one.
    return int32_t(kGroupColours[group][row % 2 == 0 ? 1 : 0]);
}

QString Taccounting_f::getprinthead() const
{
    return Tjtform::getprinthead() + QStringLiteral("  ") + ns->description() + QStringLiteral("  ") +
           monthlist->currentText();
}

void Taccounting_f::print()
{
    // The labels are printed as they stand, so costs shown as "(not read)" are printed that way
    // too.
    for (QLabel *l : labels) {
        printcentered(l->text(), u'B');
        newline(1);
    }
    newline(1);
    Tjtform::print();
}
