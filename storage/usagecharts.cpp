/*
 * Draws percent and space history as line charts, in three windows. The first two fetch one block
 * of quarter-hour samples and turn it into named lines through logusagedata or poolusagedata; the
 * pool window keeps its block, so switching between its two percentages needs no new fetch. The
 * device class window fetches three day rings for the class chosen in its list, draws each as a
 * small chart, and keeps them so that a click can show one in the large chart. There, one index
 * links the small chart, the ring and its entry in kRingKeys.
 */
#include "storage/usagecharts.h"

#include "core/itemchoice.h"
#include "core/picklists.h"
#include "core/quarterhourfetch.h"
#include "core/request.h"
#include "display/histdisp.h"
#include "display/myline.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korv {

void logusagedata(const QuarterHourBlock &block, LineData &data)
{
    for (int slot : block.walk())
        data.add(QStringLiteral("Log usage"), block.time(slot), block.logPct(slot));
}

void poolusagedata(const QuarterHourBlock &block, bool migratable, LineData &data)
{
    // Walked once, as the pools share the same sample slots.
    const QList<int> samples = block.walk();
    for (int pool : block.usedPools()) {
        const QString name = block.poolName(pool);
        for (int slot : samples)
            data.add(name, block.time(slot),
                     migratable ? block.poolPctA(slot, pool) : block.poolPctB(slot, pool));
        // data.add creates a line with its first point, so a pool without samples has none yet and
        // gets an empty one here.
        if (data.find(name) < 0) {
            // A pool without samples still has its line, without points.
            auto &lines = data.lines();
            // The search relies on the lines being sorted by key without regard to case, and
            // inserting at the place found keeps them so.
            const auto at =
                std::upper_bound(lines.begin(), lines.end(), name, [](const QString &k, const LineObject &l) {
                    return k.compare(l.key, Qt::CaseInsensitive) < 0;
                });
            lines.insert(at, LineObject{name, 0, {}});
        }
    }
}

std::vector<std::pair<double, int32_t>> ringpoints(const trec365 &ring, bool divide)
{
    trec365 ordered;
    unroll365(ring, ordered);
    std::vector<std::pair<double, int32_t>> out;
    // Bounded by the ring's own fill mark and by kSlots, so a mark beyond the end cannot lead the
    // loop past the last slot.
    for (int i = 0; i < ordered.nextfree() && i < trec365::kSlots; ++i) {
        const int32_t v = ordered.dat(i);
        // Tested before the division, so a small value still makes a point: with divide set, 500
        // becomes 0 and is kept, 1536 becomes 1, and a stored 0 is left out.
        if (v <= 0)
            continue;
        out.emplace_back(ordered.dt(i), divide ? v / 1024 : v);
    }
    return out;
}

} // namespace korv

// --- log usage ---------------------------------------------------------------------------------

Tloguse_f::Tloguse_f(QWidget *owner, bool crosscap, int winnum)
    : Tjgform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("loguse_f"));
    setWindowTitle(QStringLiteral("Log usage"));
    capsave = windowTitle();
    ml = new Tmyline_f(this);
    ml->setObjectName(QStringLiteral("ml"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(ml);
    addchart(ml, 8);
    resize(800, 450);
    Loaded();
}

void Tloguse_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // Prepared before the fetch and shown after it in either case, so a failed fetch leaves an
    // empty chart and not the previous curve.
    ml->init(true, false);
    ml->ylabel = QStringLiteral("Percent used");
    korv::QuarterHourBlock block;
    // A block that did not come whole draws nothing, and the build tells it.
    if (scope.take(fetchquarterhours(this, block)).complete())
        korv::logusagedata(block, ml->data);
    ml->shownow();
}

// --- disk pool usage ---------------------------------------------------------------------------

Tstguse_f::Tstguse_f(QWidget *owner, bool crosscap, int winnum)
    : Tjgform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("stguse_f"));
    setWindowTitle(QStringLiteral("Disk pool usage"));
    capsave = windowTitle();
    ml = new Tmyline_f(this);
    ml->setObjectName(QStringLiteral("ml"));
    migrselect = new QRadioButton(QStringLiteral("Percent migratable"), this);
    migrselect->setObjectName(QStringLiteral("migrselect"));
    // Set before the connection below, so the initial choice draws nothing. Both buttons share a
    // parent, which makes them exclusive in Qt: a click on either toggles this one, and its single
    // signal serves both.
    migrselect->setChecked(true);
    utilselect = new QRadioButton(QStringLiteral("Percent utilized"), this);
    utilselect->setObjectName(QStringLiteral("utilselect"));
    auto *l = new QVBoxLayout(this);
    auto *radios = new QHBoxLayout;
    radios->addWidget(migrselect);
    radios->addWidget(utilselect);
    radios->addStretch(1);
    l->addLayout(radios);
    l->addWidget(ml);
    addchart(ml, 8);
    // Either button redraws from the block already fetched.
    connect(migrselect, &QRadioButton::toggled, this, [this] {
        if (!busy())
            showdata();
    });
    resize(800, 450);
    Loaded();
}

void Tstguse_f::localformshow()
{
    // Makes the next showdata start without restoring ticks, as a newly shown window has no
    // selection to carry over.
    m_firstpass = true;
}

void Tstguse_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // A block that did not come whole is empty (nothing is drawn from it); the build tells it.
    scope.take(fetchquarterhours(this, block));
    showdata();
}

void Tstguse_f::showdata()
{
    // The legend's ticks outlive the redraw; init forgets what the chart saved.
    if (!m_firstpass)
        ml->saveselection();
    // A copy, because init clears what saveselection stored. The flags carry no pool names and go
    // by position; poolusagedata gives each used pool a line in both modes, so changing the
    // percentage does not shift them.
    const std::vector<bool> ticks = ml->selsave;
    ml->init(true, false);
    // A fixed scale to 100 keeps the two percentages comparable when switching.
    ml->setyscale(100);
    ml->ylabel = QStringLiteral("Percent");
    korv::poolusagedata(block, migrselect->isChecked(), ml->data);
    ml->shownow();
    if (!m_firstpass) {
        ml->selsave = ticks;
        ml->reloadselection();
    }
    m_firstpass = false;
}

// --- file device class history -----------------------------------------------------------------

namespace {

// prefix plus the device class name is the key a ring is asked for by, title names its line, and
// divide is passed on to ringpoints. All three entries leave divide false, so their values are
// drawn as stored.
struct RingKey
{
    const char *prefix, *title;
    bool divide;
};
const RingKey kRingKeys[3] = {{"dspavail_", "Available space (GB)", false},
                              {"dspfree_", "Free space (GB)", false},
                              {"dspused_", "Used space (percent)", false}};

// A click on a small chart.
class ClickFilter : public QObject
{
public:
    ClickFilter(QObject *parent, std::function<void()> onclick)
        : QObject(parent)
        , m_onclick(std::move(onclick))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Reacts to the release of any mouse button and then passes the event on, so the chart
        // still handles it itself.
        if (event->type() == QEvent::MouseButtonRelease)
            m_onclick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onclick;
};

} // namespace

Tdevclass365_f::Tdevclass365_f(QWidget *owner, bool crosscap, int winnum)
    : Tjgform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("devclass365_f"));
    setWindowTitle(QStringLiteral("File device class history"));
    capsave = windowTitle();
    itemlist = new QListWidget(this);
    itemlist->setObjectName(QStringLiteral("itemlist"));
    itemlist->setMaximumWidth(160);
    auto *minis = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        minic[size_t(i)] = new Tmyline_f(this);
        minic[size_t(i)]->setObjectName(QStringLiteral("minic%1").arg(i + 1));
        minic[size_t(i)]->setMinimumHeight(140);
        // One filter serves the chart and its inner pbmain, since Qt delivers a mouse event to the
        // child under the pointer first. i is captured by value, so each filter keeps its own
        // chart number.
        auto *filter = new ClickFilter(this, [this, i] { showlarge(i); });
        minic[size_t(i)]->installEventFilter(filter);
        if (minic[size_t(i)]->pbmain)
            minic[size_t(i)]->pbmain->installEventFilter(filter);
        minis->addWidget(minic[size_t(i)]);
        addchart(minic[size_t(i)], i + 1);
    }
    hd = new Thistdisp_f(this);
    hd->setObjectName(QStringLiteral("hd"));
    auto *right = new QVBoxLayout;
    right->addLayout(minis);
    right->addWidget(hd, 1);
    auto *l = new QHBoxLayout(this);
    l->addWidget(itemlist);
    l->addLayout(right, 1);
    korv::onchoice(itemlist, [this](const QModelIndex &) {
        if (!busy())
            showcontent();
    });
    resize(1000, 600);
    Loaded();
}

void Tdevclass365_f::localformshow()
{
    QStringList classes;
    listfiledevclasses(classes, QString(), mytcol(), mytserv());
    classes.removeAll(QString());
    itemlist->clear();
    itemlist->addItems(classes);
    if (itemlist->count() > 0)
        itemlist->setCurrentRow(0);
    // Has to be set before showcontent, which ends by showing ring lastcha in the large chart.
    lastcha = 0;
    showcontent();
}

void Tdevclass365_f::showcontent()
{
    if (!itemlist->currentItem()) {
        for (Tmyline_f *m : minic)
            m->clear();
        return;
    }
    // Remembered for getprinthead, so a printout names the class that was drawn last.
    item = itemlist->currentItem()->text();
    korv::BuildScope scope(*this);
    for (int i = 0; i < 3; ++i) {
        const RingKey &k = kRingKeys[i];
        Tmyline_f *m = minic[size_t(i)];
        m->init(false, false);
        m->title = QLatin1String(k.title);
        QByteArray bytes;
        const korv::RequestResult r = mydocmd(u'X', QStringLiteral("D"), QLatin1String(k.prefix) + item, {},
                                              {}, korv::Receiver::of(bytes, trec365::kSize + 1));
        trec365 &ring = q365[size_t(i)];
        // A failed request or bytes that make no ring put a fresh ring in place, so the previous
        // class's values do not appear under this one's name.
        if (r.rc != 0 || !ring.assign(bytes))
            ring = trec365();
        for (const auto &[date, value] : korv::ringpoints(ring, k.divide))
            m->add(QLatin1String(k.title), date, value);
        m->shownow();
    }
    // Keeps the ring last clicked while moving from class to class.
    showlarge(lastcha);
}

void Tdevclass365_f::showlarge(int i)
{
    // Draws from the rings already in q365 without a request; an index outside 0 to 2 changes
    // nothing, lastcha included.
    if (i < 0 || i > 2)
        return;
    lastcha = i;
    hd->fillmaxichart(q365[size_t(i)], kRingKeys[i].divide, QLatin1String(kRingKeys[i].title));
}

QString Tdevclass365_f::getprinthead() const
{
    return mytserv() + QStringLiteral(" - 2 year history for device class ") + item;
}
