/*
 * Draws the daily history of the servers as line charts, using one window class steered by a table
 * of configurations, and the archive log usage in a second, simpler window. A build reads the
 * server list, fetches a ring of days for each server that takes part, and turns the rings into a
 * series per server or one daily sum. Clicks can arrive while the rings are awaited, so m_reading
 * and m_choices note them and the read is repeated with the new choice.
 */
#include "reports/allhist.h"

#include "reports/histchart.h"

#include "core/registry.h"
#include "core/topbar.h"
#include "display/myline.h"
#include "platform/softassert.h"
#include "wire/quarterhour.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <map>

namespace korv {

// The index is the radio button's number and the argument of occtypeClick. The first key must
// equal the one that the configurations with radio buttons start with, because the constructor
// checks button 0.
const OccType kOccTypes[5] = {
    {"Physical", "np_total"},   {"Logical", "n_total"},  {"Reporting", "nr_total"},
    {"Frontend", "t_occlicfe"}, {"Backend", "t_occlic"},
};

const std::vector<AllHistConfig> &allhistconfigs()
{
    // Built at the first call and kept until the program ends, because windows hold a reference to
    // their entry and allhistconfig hands out pointers into the vector.
    static const std::vector<AllHistConfig> configs = {
        {44, "Tm365dat_f", "Total data stored per server", "np_total", false, false, true, false},
        {45, "Tm365dattot_f", "Total data stored on all servers", "np_total", false, true, true, false},
        {46, "Tm365back_f", "Daily data backed up per server", "t_backup", true, false, false, false},
        {47, "Tm365arch_f", "Daily data amount archived per server", "t_archive", true, false, false, false},
        {48, "Tm365rest_f", "Daily data amount restored per server", "t_restore", true, false, false, false},
        {49, "Tm365backtot_f", "Total data backed up daily on all servers", "t_backup", true, true, false,
         false},
        {199, "Tm365occlic_f", "Backend licensing value", "t_occlic", false, true, false, true},
        {214, "Tm365occlicfe_f", "Frontend licensing value", "t_occlicfe", false, true, false, true},
    };
    return configs;
}

// Null for a number not in the table. The window classes and registerone rely on finding an entry,
// so a new kWinnum needs its row first.
const AllHistConfig *allhistconfig(int winnum)
{
    for (const AllHistConfig &c : allhistconfigs())
        if (c.winnum == winnum)
            return &c;
    return nullptr;
}

// Divides only the finished totals, so that the servers' remainders are not lost one by one: 1500
// on one server and 1000 on another give 2500 / 1024 = 2 for the day, where dividing first would
// give 1 + 0 = 1.
std::vector<HistPoint> dailysums(const std::vector<const trec365 *> &rings, bool divide)
{
    // Days by their number, so that the points come out in date order however the rings wrap.
    std::map<int64_t, std::pair<double, int64_t>> days;
    for (const trec365 *ring : rings) {
        if (!ring)
            continue;
        // A second slot of the same day counts once; the comparison starts anew in each ring.
        int64_t previous = 0;
        bool any = false;
        for (int s = 0; s < trec365::kSlots; ++s) {
            const double dt = ring->dt(s);
            const int64_t day = int64_t(std::floor(dt));
            // The slot just before counts for the comparison even when it was skipped itself. Of
            // slots at 100.2 and 100.9 the second is left out, also when the first had the value
            // 0; an empty slot between them would end the run and let the second count.
            const bool repeat = any && day == previous;
            previous = day;
            any = true;
            if (dt <= 0 || ring->dat(s) <= 0 || repeat)
                continue;
            auto &d = days[day];
            if (d.first == 0)
                d.first = double(day);
            d.second += ring->dat(s);
        }
    }
    std::vector<HistPoint> out;
    out.reserve(days.size());
    for (const auto &[day, d] : days) {
        // Summed in 64 bits and capped only here, so a total beyond the range of a point shows as
        // INT32_MAX instead of wrapping to a negative value.
        const int64_t total = divide ? d.second / 1024 : d.second;
        out.push_back({d.first, int32_t(std::min<int64_t>(total, INT32_MAX))});
    }
    return out;
}

// The first spelling wins and the order of the reply stays: "SRV1 ", "", "srv1", "SRV2" give SRV1
// and SRV2. The positions in the result index rings, fetched and the check list.
QStringList historyservers(const QStringList &cells)
{
    QStringList out;
    for (const QString &c : cells) {
        const QString name = c.trimmed();
        if (!name.isEmpty() && !out.contains(name, Qt::CaseInsensitive))
            out.append(name);
    }
    return out;
}

std::vector<HistPoint> archlogpoints(const QuarterHourBlock &block)
{
    std::vector<HistPoint> out;
    for (int slot : block.walk())
        out.push_back({block.time(slot), block.archLogPct(slot)});
    return out;
}

} // namespace korv

using namespace korv;

// config is kept by reference and must outlive the window, as the entries of allhistconfigs() do.
// Without a check list serverlist stays null, which the methods using it test for.
Tm365_f::Tm365_f(QWidget *owner, bool crosscap, int winnum, const AllHistConfig &config)
    : Tjgform(owner, crosscap, winnum)
    , m_config(config)
{
    setObjectName(QString::fromLatin1(config.classname).mid(1));
    setWindowTitle(QString::fromLatin1(config.caption));
    capsave = windowTitle();
    occtype = QString::fromLatin1(config.key);
    auto *lay = new QHBoxLayout(this);
    if (config.radio) {
        auto *box = new QGroupBox(QStringLiteral("Data"), this);
        auto *bl = new QVBoxLayout(box);
        for (int i = 0; i < int(std::size(kOccTypes)); ++i) {
            auto *b = new QRadioButton(QString::fromLatin1(kOccTypes[i].caption), box);
            b->setObjectName(QStringLiteral("occtype%1").arg(i + 1));
            b->setChecked(i == 0);
            // setChecked does not send clicked, so checking button 0 above starts no read.
            connect(b, &QRadioButton::clicked, this, [this, i] { occtypeClick(i); });
            bl->addWidget(b);
            radios.push_back(b);
        }
        bl->addStretch(1);
        lay->addWidget(box);
    }
    if (config.checklist) {
        auto *panel = new QWidget(this);
        auto *pl = new QVBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        serverlist = new QListWidget(panel);
        serverlist->setObjectName(QStringLiteral("serverlist"));
        auto *all = new QPushButton(QStringLiteral("Select all"), panel);
        all->setObjectName(QStringLiteral("selectallbut"));
        auto *none = new QPushButton(QStringLiteral("Deselect all"), panel);
        none->setObjectName(QStringLiteral("deselectallbut"));
        pl->addWidget(serverlist, 1);
        pl->addWidget(all);
        pl->addWidget(none);
        lay->addWidget(panel);
        connect(serverlist, &QListWidget::itemChanged, this, [this] { checkedchanged(); });
        connect(all, &QPushButton::clicked, this, [this] { selectallbutClick(); });
        connect(none, &QPushButton::clicked, this, [this] { deselectallbutClick(); });
    }
    chart = new Tmyline_f(this);
    chart->setObjectName(QStringLiteral("chart"));
    chart->title = windowTitle();
    lay->addWidget(chart, 1);
    addchart(chart, 10);
    Loaded();
}

// When the server list cannot be read, servers ends up empty and readrings still runs, so the
// rings of the previous build are dropped and not drawn again.
void Tm365_f::buildcontent()
{
    BuildScope scope(*this);
    plat::StringGrid grid;
    const RequestResult r = scope.take(mydocmd(u'L', {}, {}, {}, {}, Receiver::of(grid)));
    QStringList cells;
    for (int c = 0; r.rc == 0 && c < grid.colCount(); ++c)
        cells.append(grid.cell(c, 0));
    servers = historyservers(cells);
    // With signals on, filling the list would send itemChanged and so call checkedchanged in the
    // middle of the build.
    if (serverlist) {
        // One checked item per server, whatever was checked before.
        const QSignalBlocker block(serverlist);
        serverlist->clear();
        for (const QString &s : servers) {
            auto *item = new QListWidgetItem(s, serverlist);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    readrings();
}

// The row in the list equals the index in servers, because buildcontent adds the items in that
// order.
bool Tm365_f::takespart(int server) const
{
    if (!serverlist)
        return true;
    const QListWidgetItem *item = serverlist->item(server);
    return item && item->checkState() == Qt::Checked;
}

// Runs at the end of a build and also alone, after a change in the check list. m_reading stays
// true until the return, drawing included, so that clicks meanwhile are counted instead of
// starting a second read inside this one.
void Tm365_f::readrings()
{
    BuildScope scope(*this);
    const QScopedValueRollback<bool> reading(m_reading, true);
    bool complete = true;
    int seen = 0;
    do {
        // Taken before the requests are prepared, as these fix the key and servers of the pass. A
        // choice made later makes the counts differ at the loop's end, and another pass follows.
        seen = m_choices;
        std::vector<PreparedRequest> requests;
        std::vector<int> readfor;
        for (int i = 0; i < int(servers.size()); ++i)
            if (takespart(i)) {
                requests.push_back(
                    preparerequest(u'X', QStringLiteral("D"), occtype, {}, {}, servers.at(i), pmytcol));
                // Maps the number of a request to its server. With A, B and C and B unchecked,
                // readfor is 0, 2, so the second ring fetched goes to rings[2].
                readfor.push_back(i);
            }
        RingFetch fetch(std::move(requests));
        bool fetching = false;
        waitforrings(fetch, fetching);
        complete = fetch.allfetched();
        rings.assign(size_t(servers.size()), trec365());
        fetched.assign(rings.size(), 0);
        for (size_t k = 0; k < readfor.size(); ++k) {
            rings[size_t(readfor[k])] = fetch.rings()[k];
            fetched[size_t(readfor[k])] = fetch.fetched(int(k)) ? 1 : 0;
        }
    } while (seen != m_choices && !buildstopped());
    // Judges the last pass only, since each pass overwrites complete. A stopped build also leaves
    // the loop, even with choices still unread.
    if (!complete)
        scope.fail();
    drawchart();
}

// Sends no request. Ring i belongs to servers[i], and the loop over the series is bounded by both
// sizes.
void Tm365_f::drawchart()
{
    chart->init(true, false);
    chart->ylabel = QStringLiteral("Gigabytes");
    if (m_config.sum) {
        // A server not checked has an empty ring.
        std::vector<const trec365 *> summed;
        for (const trec365 &ring : rings)
            summed.push_back(&ring);
        for (const HistPoint &p : dailysums(summed, m_config.divide))
            chart->add(QStringLiteral("dummy"), p.day, p.value);
    } else {
        for (size_t i = 0; i < rings.size() && i < size_t(servers.size()); ++i)
            for (const HistPoint &p : minichartpoints(rings[i], m_config.divide, false))
                chart->add(servers.at(qsizetype(i)), p.day, p.value);
    }
    chart->shownow();
}

void Tm365_f::occtypeClick(int type)
{
    if (type < 0 || type >= int(std::size(kOccTypes)))
        return;
    occtype = QString::fromLatin1(kOccTypes[type].key);
    // The running read takes up the new key in its next pass.
    if (m_reading)
        ++m_choices;
    else
        updatecontent(); // while the server list is read, the build reads the rings of this key
}

void Tm365_f::selectallbutClick()
{
    checkall(Qt::Checked);
}

void Tm365_f::deselectallbutClick()
{
    checkall(Qt::Unchecked);
}

// The signals are blocked so that changing 20 servers leads to one read instead of 20.
void Tm365_f::checkall(Qt::CheckState state)
{
    if (!serverlist)
        return;
    {
        const QSignalBlocker block(serverlist);
        for (int i = 0; i < serverlist->count(); ++i)
            serverlist->item(i)->setCheckState(state);
    }
    checkedchanged();
}

void Tm365_f::checkedchanged()
{
    if (m_reading)
        ++m_choices;
    else if (!busy()) // a build reading the server list checks every server anew
        readrings();
}

void Tm365_f::print()
{
    chart->print(10);
}

// False while readrings is waiting, because it goes on to use the window's rings and chart
// afterwards.
bool Tm365_f::localclosequery()
{
    return !m_reading;
}

Tarchloguse_f::Tarchloguse_f(QWidget *owner, bool crosscap, int winnum)
    : Tjgform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("archloguse_f"));
    setWindowTitle(QStringLiteral("Archive Log usage"));
    capsave = windowTitle();
    auto *lay = new QVBoxLayout(this);
    tb = korv::addtopbar(this, lay);
    chart = new Tmyline_f(this);
    chart->setObjectName(QStringLiteral("chart"));
    chart->title = windowTitle();
    lay->addWidget(chart, 1);
    addchart(chart, 10);
    Loaded();
}

void Tarchloguse_f::buildcontent()
{
    BuildScope scope(*this);
    chart->init(true, false);
    chart->ylabel = QStringLiteral("Percent used");
    QByteArray buf;
    const RequestResult r = scope.take(
        mydocmd(u'X', QStringLiteral("A"), {}, {}, {}, Receiver::of(buf, QuarterHourBlock::kSize + 1)));
    QuarterHourBlock block;
    // The block is used only when the request succeeded and assign accepted the buffer; otherwise
    // the build fails and the chart is shown with no points added.
    if (r.rc == 0 && block.assign(buf)) {
        for (const HistPoint &p : archlogpoints(block))
            chart->add(QStringLiteral("Log usage"), p.day, p.value);
    } else {
        scope.fail();
    }
    chart->shownow();
}

void Tarchloguse_f::print()
{
    chart->print(10);
}

namespace korv {

namespace {

// The recipe casts to the base Tm365_f, which holds the chart; W supplies only the number and the
// constructor. The check for lines is made only when openingread answers true.
template <class W> void registerone()
{
    SmokeRecipe recipe;
    recipe.win = W::kWinnum;
    recipe.drive = [](Tjform *w) {
        auto *m = dynamic_cast<Tm365_f *>(w);
        if (KORV_SOFT_ASSERT(m) && openingread(m))
            KORV_SOFT_ASSERT(!m->chart->data.lines().empty());
    };
    registerwindow({QString::fromLatin1(allhistconfig(W::kWinnum)->classname),
                    [](QWidget *owner, bool crosscap, int num) { return new W(owner, crosscap, num); }, true,
                    recipe});
}

} // namespace

void registerallhist()
{
    registerone<Tm365dat_f>();
    registerone<Tm365dattot_f>();
    registerone<Tm365back_f>();
    registerone<Tm365arch_f>();
    registerone<Tm365rest_f>();
    registerone<Tm365backtot_f>();
    registerone<Tm365occlic_f>();
    registerone<Tm365occlicfe_f>();
    SmokeRecipe recipe;
    recipe.win = Tarchloguse_f::kWinnum;
    recipe.drive = [](Tjform *w) {
        auto *a = dynamic_cast<Tarchloguse_f *>(w);
        if (KORV_SOFT_ASSERT(a) && openingread(a))
            KORV_SOFT_ASSERT(!a->chart->data.lines().empty());
    };
    registerwindow(
        {QStringLiteral("Tarchloguse_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tarchloguse_f(owner, crosscap, num); }, true,
         recipe});
}

} // namespace korv
