/*
 * Stores gadgets as fixed-size records in a byte array and shows them as a column of small status
 * panes beside the main window. The panel creates one child per used record, hidden until an
 * update decides that its server can be shown. An update first reads the processes and mounts of
 * the newer collectors into one shared grid, then resolves each gadget's server and lets it draw
 * itself from the grid, its own query or the server table. Each child returns the height it needs
 * at the panel's width, where 0 hides its pane. A failed read keeps the old content and marks it
 * with the reason.
 */
#include "shell/gadgets.h"

#include "core/logon.h"
#include "core/request.h"
#include "core/startup.h"
#include "display/chart.h"
#include "display/detwin.h"
#include "display/sincetext.h"
#include "platform/byterecord.h"
#include "platform/cp1252.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"
#include "shell/background.h"
#include "shell/mainform.h"
#include "shell/navigator.h"
#include "shell/statuspass.h"
#include "wire/clock.h"
#include "wire/fanout.h"
#include "wire/globmod.h"
#include "wire/servrec.h"
#include "wire/trace.h"
#include "wire/vaultrecs.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

namespace korv {

namespace {

// Integers stand at the start of a record, four bytes each: integer 2 of record 1 is at
// kGadgetRecSize + 8.
qsizetype intoff(int rec, int i)
{
    return qsizetype(rec) * kGadgetRecSize + qsizetype(i) * 4;
}

// Flags take one byte each and start kGadgetBolOff bytes into the record.
qsizetype boloff(int rec, int i)
{
    return qsizetype(rec) * kGadgetRecSize + kGadgetBolOff + i;
}

bool inrange(const QByteArray &arr, qsizetype off, qsizetype width)
{
    // Tested against the whole table and not the record, so callers must keep i within the
    // record's own fields or they reach a neighbouring one.
    return off >= 0 && off + width <= arr.size();
}

} // namespace

int gadint(const QByteArray &arr, int rec, int i)
{
    const qsizetype off = intoff(rec, i);
    // Outside the table a read gives 0, and the setter below does nothing, so a short table does
    // no harm here.
    return inrange(arr, off, 4) ? plat::readLE32(arr.constData() + off) : 0;
}

void setgadint(QByteArray &arr, int rec, int i, int value)
{
    const qsizetype off = intoff(rec, i);
    if (inrange(arr, off, 4))
        plat::writeLE32(arr.data() + off, value);
}

bool gadbol(const QByteArray &arr, int rec, int i)
{
    const qsizetype off = boloff(rec, i);
    return inrange(arr, off, 1) && arr.at(off) != 0;
}

void setgadbol(QByteArray &arr, int rec, int i, bool value)
{
    const qsizetype off = boloff(rec, i);
    if (inrange(arr, off, 1))
        arr[off] = value ? 1 : 0;
}

// Packs the gadgets to the front in the given order: with order 2, 0 the old record 2 becomes
// record 0, the old record 0 becomes record 1, and the rest are left blank. The result has the
// fixed table size whatever the size of temparr.
QByteArray savegadgetarr(const QByteArray &temparr, const QList<int> &order)
{
    QByteArray out = temparr;
    out.resize(kGadgetArrSize, '\0');
    for (int r = 0; r < kGadgetCount; ++r) {
        for (int i = 0; i < kGadgetIntCount; ++i)
            setgadint(out, r, i, 0);
        // A blank record has flags 0 to 15 off and 16 to 30 on; flag 0 off is what marks it as
        // unused.
        for (int i = 0; i <= 30; ++i)
            setgadbol(out, r, i, i >= 16);
    }
    int to = 0;
    for (int from : order) {
        if (from < 0 || from >= kGadgetCount || to >= kGadgetCount)
            continue;
        // Read from temparr and not from out, whose records have been blanked and may already hold
        // another gadget.
        for (int i = 0; i < kGadgetIntCount; ++i)
            setgadint(out, to, i, gadint(temparr, from, i));
        for (int i = 0; i <= 30; ++i)
            setgadbol(out, to, i, gadbol(temparr, from, i));
        // Advanced only after a copy, so a record number out of range is skipped without leaving a
        // gap.
        ++to;
    }
    return out;
}

// Takes the first record whose flag 0 is off and returns its number, or -1 when the table is full.
// The two -1 values make the gadget follow the currently selected server.
int newgadget(QByteArray &temparr, int type)
{
    for (int r = 0; r < kGadgetCount; ++r) {
        if (gadbol(temparr, r, 0))
            continue;
        setgadint(temparr, r, 0, -1);
        setgadint(temparr, r, 1, -1);
        setgadint(temparr, r, 2, type);
        setgadbol(temparr, r, 0, true);
        return r;
    }
    return -1;
}

int gadgettypeof(const QString &answer)
{
    if (answer.isEmpty())
        return -1;
    // Just the first letter counts, in either case: "Vaulting info" gives 1. Any letter other than
    // M, R or V, such as the S of "Schedule stats", gives 0.
    switch (answer.at(0).toUpper().unicode()) {
    case u'M':
        return 3;
    case u'R':
        return 2;
    case u'V':
        return 1;
    default:
        return 0;
    }
}

QStringList gadgettypenames()
{
    // The position of a name is the stored type number, so the order must agree with gadgettypeof
    // and with the switch in buildchildren.
    return {QStringLiteral("Schedule completion statistics"), QStringLiteral("Vaulting information"),
            QStringLiteral("Running processes"), QStringLiteral("Mounts")};
}

namespace {

// x * 100 / total to the nearest integer, halves to even.
int roundedshare(int x, int total)
{
    // Widened before the multiplication, since x * 100 could overflow an int. The total must be
    // above zero, which schedshares checks first.
    const long long n = static_cast<long long>(x) * 100;
    long long q = n / total;
    const long long r = n % total;
    // 1 of 8 is 12.5 and stays at the even 12; 3 of 8 is 37.5 and goes up from the odd 37 to 38.
    if (2 * r > total || (2 * r == total && q % 2 == 1))
        ++q;
    return int(q);
}

} // namespace

SchedShares schedshares(int completed, int failed, int missed)
{
    SchedShares s;
    completed = std::max(completed, 0);
    failed = std::max(failed, 0);
    missed = std::max(missed, 0);
    const int total = completed + failed + missed;
    // No counts at all: the shares keep their initial values and nothing is divided by zero.
    if (total <= 0)
        return s;
    s.c = roundedshare(completed, total);
    s.f = roundedshare(failed, total);
    s.m = roundedshare(missed, total);
    const int sum = s.c + s.f + s.m;
    // Completed takes the rounding difference so that the shares add up to 100: counts of 1, 1 and
    // 1 round to 33 each, and completed becomes 34.
    s.c += 100 - sum;
    return s;
}

GadgetTarget resolvegadget(int myserv, int mycol, int curserv, int curcol)
{
    GadgetTarget t;
    // The collector number alone decides whether the gadget follows the current server; myserv is
    // not looked at when mycol is -1.
    t.ms = mycol == -1 ? curserv : myserv;
    t.mc = mycol == -1 ? curcol : mycol;
    // ms and mc are returned even when they are out of range, so a caller must check shown before
    // using them as indexes.
    if (t.ms < 0 || t.ms >= tservrow::count || t.mc < 0 || t.mc >= tcolarr::userCount)
        return t;
    const colrec &col = colarr[t.mc];
    if (!col.inuse() || !col.online())
        return t;
    const tservrec &rec = servarr.row(t.mc)[t.ms];
    t.shown = rec.inuse() && !rec.perm();
    return t;
}

QString gadgetlost(int mc, int gridrc)
{
    if (mc < 0 || mc >= tcolarr::userCount)
        return {};
    const colrec &col = colarr[mc];
    // A lost connection takes precedence over the result of the grid read. An empty answer means
    // that the content is up to date.
    if (col.colstate() == kStateCollectorLost)
        return failurereason(proto::kRcNoConnection, col.name());
    return gridrc != 0 ? failurereason(gridrc, col.name()) : QString();
}

int collectorversion(int col)
{
    if (col < 0 || col >= tcolarr::userCount)
        return 0;
    // The last row of a collector's server table carries its version in integer 1.
    return servarr.row(col)[tservrow::count - 1].genint(1);
}

QString gadgetheadname(int mc, int ms)
{
    if (mc < 0 || mc >= tcolarr::userCount || ms < 0 || ms >= tservrow::count)
        return {};
    const QString name = servarr.row(mc)[ms].con(tservrec::conName).toUpper();
    int inuse = 0;
    for (int c = 0; c < tcolarr::userCount; ++c)
        inuse += colarr[c].inuse() ? 1 : 0;
    // The collector is named only when at least two are in use. One without a name goes by its
    // number counted from 1, so PROD02 on collector index 1 reads "PROD02 (2)".
    if (inuse < 2)
        return name;
    const QString col = colarr[mc].name().trimmed();
    return name + QStringLiteral(" (") + (col.isEmpty() ? QString::number(mc + 1) : col) + u')';
}

Quoted gadgetdetailcommand(QChar kind, const QString &entry)
{
    // The first separator splits the entry, so any later " - " stays in the second part. A process
    // is identified by the part before it, a mount by the volume after it; the 3 below is the
    // separator's length.
    const qsizetype dash = entry.indexOf(QStringLiteral(" - "));
    if (kind == u'P') {
        const Quoted num = ispword(u"Process", dash >= 0 ? entry.left(dash) : entry);
        // For "12 - Backup" the command is "q pr " plus what ispword makes of "12". If ispword
        // refuses the word, its own result with the error goes back to the caller.
        return num ? Quoted{QStringLiteral("q pr ") + num.text, {}} : num;
    }
    const Quoted vol = ispword(u"Volume", dash >= 0 ? entry.mid(dash + 3) : entry);
    return vol ? Quoted{QStringLiteral("q mo ") + vol.text, {}} : vol;
}

QStringList gadgetgridrows(const plat::StringGrid &grid, int mc, int ms, QChar kind)
{
    QStringList out;
    // The tag holds the number of real rows; the grid itself has at least one row even when
    // nothing was read.
    for (int r = 0; r < grid.tag(); ++r) {
        bool ok = false;
        int slot = grid.cell(2, r).trimmed().toInt(&ok);
        if (!ok)
            slot = 99;
        // Column 0's object is the collector, column 2 the server slot and column 3 the kind;
        // columns 0 and 1 form the entry text.
        if (grid.object(0, r) == mc && slot == ms && grid.cell(3, r) == QString(kind))
            out.append(grid.cell(0, r) + QStringLiteral(" - ") + grid.cell(1, r));
    }
    return out;
}

namespace {

// The table of a process without a running console context (the tests).
QByteArray &owngadgettable()
{
    static QByteArray own = defaultgadgetarr();
    return own;
}

} // namespace

QByteArray &gadgettable()
{
    if (AppContext *ctx = AppContext::current()) {
        // A table of the wrong size, an empty one included, is replaced with the default before
        // anyone gets the reference, so callers can rely on the full size.
        if (ctx->gadgetarr.size() != kGadgetArrSize)
            ctx->gadgetarr = defaultgadgetarr();
        return ctx->gadgetarr;
    }
    return owngadgettable();
}

void resetgadgettable()
{
    // Resets just the table used without a console context; a context's own table is not touched.
    owngadgettable() = defaultgadgetarr();
}

} // namespace korv

namespace {

constexpr int kStartHeights[korv::kGadgetTypes] = {90, 130, 120, 120};
constexpr const char16_t *kActions[korv::kGadgetTypes] = {u"Schedule statistics", u"Vaulting activity",
                                                         u"Processes", u"Mounts"};
constexpr uint32_t kHeaderColour = 0x404040;
constexpr uint32_t kPanelColour = 0x808080;

void paint(QWidget *w, uint32_t colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, korv::tcolor(colour));
    w->setPalette(pal);
    // A plain child widget does not fill its background by itself, so without this the colour
    // would not show.
    w->setAutoFillBackground(true);
}

// A label that wraps its text to the width it is given instead of asking for more.
QLabel *wraplabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

// The height of a label's text wrapped at width; 0 for an empty or hidden label.
int labelheight(const QLabel *l, int width)
{
    // isHidden is true only after an explicit hide, so labels are measured correctly while the
    // panel itself is not on screen yet.
    if (l->text().isEmpty() || l->isHidden())
        return 0;
    const int h = l->heightForWidth(std::max(1, width));
    return h > 0 ? h : l->sizeHint().height();
}

// Used both for the layouts and for the height sums in arrangehead, fit and contentheight, which
// must agree or text is cut off.
constexpr int kBodyMargin = 4;
constexpr int kBodySpacing = 2;
constexpr int kHeadMargin = 4;

} // namespace

// --- base ------------------------------------------------------------------------------------

Tgadgetchild::Tgadgetchild(QWidget *parent, const QString &action, int starthei)
    : QWidget(parent)
    , myhei(starthei)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *head = m_headpanel = new QWidget(this);
    head->setObjectName(QStringLiteral("headpanel"));
    paint(head, kHeaderColour);
    m_head = new QGridLayout(head);
    m_head->setContentsMargins(kHeadMargin, 1, kHeadMargin, 1);
    m_head->setHorizontalSpacing(8);
    m_head->setVerticalSpacing(0);
    servlabel = wraplabel(head, "servlabel");
    QFont bold = servlabel->font();
    bold.setBold(true);
    servlabel->setFont(bold);
    QPalette white = servlabel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    servlabel->setPalette(white);
    actlabel = wraplabel(head, "actlabel");
    actlabel->setText(action);
    QPalette light = actlabel->palette();
    light.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    actlabel->setPalette(light);
    // The kind keeps its width beside the name; the name takes the rest.
    actlabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_head->setColumnStretch(0, 1);
    m_head->addWidget(servlabel, 0, 0);
    m_head->addWidget(actlabel, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
    outer->addWidget(head);
    auto *content = new QWidget(this);
    paint(content, 0xFFFFFF);
    body = new QVBoxLayout(content);
    body->setContentsMargins(kBodyMargin, 2, kBodyMargin, 2);
    body->setSpacing(kBodySpacing);
    stalelabel = wraplabel(content, "stalelabel");
    stalelabel->setTextFormat(Qt::PlainText);
    QPalette red = stalelabel->palette();
    red.setColor(QPalette::WindowText, korv::tcolor(0x0000C0));
    stalelabel->setPalette(red);
    stalelabel->hide();
    // First in the body, so the reason stands above whatever the gadget kinds add after it.
    body->addWidget(stalelabel);
    outer->addWidget(content, 1);
}

void Tgadgetchild::setstale(const QString &why)
{
    if (why.isEmpty()) {
        // An empty reason means that the content has just been read; this is the time a later
        // failure is reported against.
        m_current = korv::clock().now();
        stalelabel->clear();
        stalelabel->hide();
        return;
    }
    // Before the first successful read there is no time to name, so only the reason is given.
    stalelabel->setText(m_current.isValid()
                            ? QStringLiteral("Not updated since ") + korv::sincetext(m_current) +
                                  QStringLiteral(": ") + why
                            : QStringLiteral("Not updated: ") + why);
    stalelabel->show();
}

QString Tgadgetchild::servername() const
{
    if (mc < 0 || mc >= tcolarr::userCount || ms < 0 || ms >= tservrow::count)
        return {};
    return servarr.row(mc)[ms].con(tservrec::conName).toUpper();
}

void Tgadgetchild::sethead()
{
    servlabel->setText(korv::gadgetheadname(mc, ms));
}

int Tgadgetchild::arrangehead(int width)
{
    const int inner = std::max(1, width - 2 * kHeadMargin);
    const int gap = m_head->horizontalSpacing();
    const int servw = QFontMetrics(servlabel->font()).horizontalAdvance(servlabel->text());
    const int actw = QFontMetrics(actlabel->font()).horizontalAdvance(actlabel->text());
    // At width 240 the inner width is 232: a name of 120 and a kind of 100 with the gap of 8 need
    // 228 and share a row, while a name of 130 needs 238 and puts the kind below.
    const bool onerow = servw + gap + actw <= inner;
    if (onerow != m_onerow) {
        m_onerow = onerow;
        // Both labels leave the grid before they are added at their new cells, and only when the
        // arrangement changes, not on every update.
        m_head->removeWidget(servlabel);
        m_head->removeWidget(actlabel);
        // On a row of its own the kind wraps like the name rather than widen the panel.
        actlabel->setSizePolicy(onerow ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                QSizePolicy::Preferred);
        m_head->addWidget(servlabel, 0, 0);
        if (onerow)
            m_head->addWidget(actlabel, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
        else
            m_head->addWidget(actlabel, 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    const int rows = onerow
                         ? std::max(labelheight(servlabel, inner - gap - actw), labelheight(actlabel, actw))
                         : labelheight(servlabel, inner) + labelheight(actlabel, inner);
    // Held at that height: the panel's height is worked out from it.
    m_headpanel->setFixedHeight(rows + 2);
    // The 2 stands for the head layout's top and bottom margins of 1 each.
    return rows + 2;
}

int Tgadgetchild::fit(int width)
{
    const int head = arrangehead(width);
    const int inner = std::max(1, width - 2 * kBodyMargin);
    const int stalelines = stalelabel->isHidden() ? 0 : labelheight(stalelabel, inner);
    // Held at least as high as its wrapped lines: the layout would otherwise give the room to
    // the content's stretch and cut the words of why the gadget is out of date.
    stalelabel->setMinimumHeight(stalelines);
    const int stale = stalelines > 0 ? stalelines + kBodySpacing : 0;
    // The 4 is the body's top and bottom margins. With a head of 20 and content of 50 the sum is
    // 74, which a leastheight of 90 raises to 90.
    return std::max(leastheight, head + stale + contentheight(inner) + 4);
}

// --- schedule statistics ---------------------------------------------------------------------

Tgadget_sched_f::Tgadget_sched_f(QWidget *parent)
    : Tgadgetchild(parent, QString::fromUtf16(kActions[0]), kStartHeights[0])
{
    setObjectName(QStringLiteral("gadget_sched_f"));
    leastheight = kStartHeights[0];
    auto *row = new QHBoxLayout;
    row->setSpacing(kBodySpacing);
    sincelabel = wraplabel(this, "sincelabel");
    resetbut = new QPushButton(QStringLiteral("Reset"), this);
    resetbut->setObjectName(QStringLiteral("resetbut"));
    row->addWidget(sincelabel, 1);
    row->addWidget(resetbut, 0, Qt::AlignTop);
    body->addLayout(row);
    auto *chart = new QHBoxLayout;
    chart->setSpacing(kBodySpacing);
    pie = new korv::ChartWidget(this);
    pie->setObjectName(QStringLiteral("pie"));
    // Three lines of the legend high and as wide: the legend stands beside it.
    const int side = std::max(48, 3 * fontMetrics().lineSpacing() + 6);
    pie->setMinimumSize(0, 0);
    pie->setFixedSize(side, side);
    legend = wraplabel(this, "legend");
    legend->setTextFormat(Qt::RichText);
    chart->addWidget(pie, 0, Qt::AlignTop);
    chart->addWidget(legend, 1, Qt::AlignTop);
    body->addLayout(chart, 1);
    connect(resetbut, &QPushButton::clicked, this, &Tgadget_sched_f::resetClick);
}

int Tgadget_sched_f::doupdate()
{
    // mc and ms index the tables unchecked: updatechildren calls this only for a target that
    // resolvegadget found to be shown.
    const tservrec &rec = servarr.row(mc)[ms];
    sethead();
    // The counts come with the server table, not with the panel's shared read of processes and
    // mounts: only a lost collector leaves them out of date (the last ones it sent).
    setstale(korv::gadgetlost(mc, 0));
    const int completed = rec.genint(1), failed = rec.genint(2), missed = rec.genint(3);
    korv::ChartModel model;
    model.legend = false;
    model.background = 0xFFFFFF;
    QStringList legendlines;
    if (completed + failed + missed <= 0) {
        sincelabel->setText(QStringLiteral("No schedule data has been collected yet"));
    } else {
        const QDateTime since = plat::fromTDateTime(rec.d1());
        sincelabel->setText(QStringLiteral("Schedule stats. since ") +
                            since.toString(QStringLiteral("dd MMM yyyy hh:mm")));
        const korv::SchedShares s = korv::schedshares(completed, failed, missed);
        korv::ChartSeries series;
        series.kind = korv::ChartKind::Pie;
        const auto add = [&](const QString &name, int v, uint32_t colour) {
            // A share of 0 gets neither a slice nor a legend line: 1 missed out of 1000 rounds to
            // 0 % and is left out.
            if (v <= 0)
                return;
            const QString label = name + QString::number(v) + QStringLiteral(" %");
            series.points.push_back({0, double(v), colour, label});
            legendlines << QStringLiteral("<span style=\"color:%1\">&#9632;</span>&nbsp;%2")
                               .arg(korv::tcolor(colour).name(), label.toHtmlEscaped());
        };
        add(QStringLiteral("Completed "), s.c, 0x00C000);
        add(QStringLiteral("Failed "), s.f, 0x0000FF);
        add(QStringLiteral("Missed "), s.m, 0x00FFFF);
        model.series.push_back(std::move(series));
    }
    // Has to come before fit, because contentheight leaves out the room for the chart when the pie
    // is hidden.
    pie->setVisible(!legendlines.isEmpty());
    legend->setText(legendlines.join(QStringLiteral("<br>")));
    pie->setmodel(std::move(model));
    return fit(fitwidth);
}

int Tgadget_sched_f::contentheight(int width)
{
    const int buttonw = resetbut->sizeHint().width();
    const int top =
        std::max(labelheight(sincelabel, width - buttonw - kBodySpacing), resetbut->sizeHint().height());
    // Without a pie just the row with the text and the Reset button counts, whichever of the two
    // is higher.
    if (pie->isHidden())
        return top;
    const int side = pie->height();
    // Pie and legend stand side by side, so the higher one counts, with the legend wrapped at the
    // width the pie leaves.
    return top + kBodySpacing + std::max(side, labelheight(legend, width - side - kBodySpacing));
}

void Tgadget_sched_f::resetClick()
{
    int rc = 0;
    testcmd(u'U', QStringLiteral("N"), {}, {}, {}, servername(), korv::Receiver{}, mc, rc, nullptr, 0);
    if (korv::reportstored(rc,
                           QStringLiteral("The schedule statistics of ") + servername() +
                               QStringLiteral(" were not reset"),
                           mc)) {
        // The collector's copy changed: read it back so that the pie starts again. A table that
        // could not be read keeps the counts shown, and says so.
        int trc = 0;
        // Fills the row that doupdate reads its counts from, so it must come first.
        if (!korv::serverTable(mc, servarr.row(mc), trc))
            korv::reportread(trc, QStringLiteral("The server table of ") + colarr[mc].name(), mc);
    }
    // Runs whether or not the reset went through, so the gadget shows the counts now held in the
    // server table.
    doupdate();
}

// --- vaulting --------------------------------------------------------------------------------

Tgadget_vault_f::Tgadget_vault_f(QWidget *parent)
    : Tgadgetchild(parent, QString::fromUtf16(kActions[1]), kStartHeights[1])
{
    setObjectName(QStringLiteral("gadget_vault_f"));
    leastheight = kStartHeights[1];
    outtitle = wraplabel(this, "outtitle");
    outtext = wraplabel(this, "outtext");
    intitle = wraplabel(this, "intitle");
    intext = wraplabel(this, "intext");
    for (QLabel *l : {outtitle, outtext, intitle, intext})
        l->setTextFormat(Qt::PlainText);
    for (QLabel *l : {outtitle, intitle}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    for (QLabel *l : {outtitle, outtext, intitle, intext})
        body->addWidget(l);
    body->addStretch(1);
}

int Tgadget_vault_f::doupdate()
{
    sethead();
    // A text left empty takes no room.
    const auto fitted = [this] {
        // Visibility is set before the height is taken, since a hidden label counts as 0.
        for (QLabel *l : {outtitle, outtext, intitle, intext})
            l->setVisible(!l->text().isEmpty());
        return fit(fitwidth);
    };
    QByteArray rec;
    int rc = 0;
    // Read into exactly the record: a longer reply is cut to it, a shorter one is no data.
    tvaultstatrec stat;
    testcmd(u'X', QStringLiteral("R"), {}, {}, {}, servername(), korv::Receiver::of(rec, stat.size()), mc, rc,
            nullptr, 0);
    if (rc != 0) {
        // The texts of the last good read stay in place under the reason.
        setstale(korv::failurereason(rc, colarr[mc].name()));
        return fitted();
    }
    setstale({});
    // The read itself succeeded, so the gadget counts as up to date and shows the two titles
    // alone.
    if (rec.size() < stat.size()) {
        outtitle->setText(QStringLiteral("Vaulting checkout"));
        outtext->clear();
        intitle->setText(QStringLiteral("Vaulting checkin"));
        intext->clear();
        return fitted();
    }
    rec.truncate(stat.size());
    stat.takedownload(rec);
    const bool outrun = stat.checkoutRunning();
    outtitle->setText(outrun ? QStringLiteral("Vaulting checkout  (running)") : QStringLiteral("Vaulting checkout"));
    QStringList out;
    if (outrun)
        out << QStringLiteral("Total volumes to be checked out : ") + QString::number(stat.toCheckOut());
    out << stat.checkoutLine2() << stat.checkoutText();
    // Empty lines are dropped so that they leave no blank rows in the text.
    out.removeAll(QString());
    outtext->setText(out.join(u'\n'));
    intitle->setText(stat.checkinRunning() ? QStringLiteral("Vaulting checkin  (running)")
                                           : QStringLiteral("Vaulting checkin"));
    QStringList in;
    in << QStringLiteral("Total volumes to be checked in : ") + QString::number(stat.toCheckIn())
       << stat.checkinText();
    in.removeAll(QString());
    intext->setText(in.join(u'\n'));
    return fitted();
}

int Tgadget_vault_f::contentheight(int width)
{
    int h = 0;
    // An empty or hidden label adds neither its height nor the spacing after it.
    for (const QLabel *l : {outtitle, outtext, intitle, intext})
        if (const int lh = labelheight(l, width); lh > 0)
            h += lh + kBodySpacing;
    return h;
}

// --- processes and mounts --------------------------------------------------------------------

Tgadget_list_f::Tgadget_list_f(QWidget *parent, QChar kind)
    : Tgadgetchild(parent, QString::fromUtf16(kActions[kind == u'P' ? 2 : 3]), kStartHeights[2])
    , m_kind(kind)
{
    setObjectName(kind == u'P' ? QStringLiteral("gadget_proc_f") : QStringLiteral("gadget_mount_f"));
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    list->setFrameShape(QFrame::NoFrame);
    // The list is made as high as its entries and the panel scrolls instead.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setMinimumWidth(0);
    // As high as its entries, which the panel works out: never a scroll area's least height.
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    body->addWidget(list, 1);
    connect(list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { itemClick(item->text()); });
}

int Tgadget_list_f::show(const QStringList &rows)
{
    sethead();
    // Cleared before the height is worked out, because a visible reason takes room in fit.
    setstale({});
    list->clear();
    list->addItems(rows);
    return fit(fitwidth);
}

int Tgadget_list_f::contentheight(int width)
{
    // Each entry wraps within the list's width (less the item's own margins) and is as high as
    // its lines; 20 pixels below the last.
    const QFontMetrics fm = list->fontMetrics();
    const int textwidth = std::max(1, width - 8);
    int h = 0;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        // The rectangle is far higher than any entry needs, so the width alone decides where the
        // text wraps.
        const int lines =
            fm.boundingRect(QRect(0, 0, textwidth, 100000), Qt::TextWordWrap, item->text()).height();
        // An entry without text still gets one line. Two single-line entries of height 15 make 17
        // + 17 + 20 = 54.
        const int ih = std::max(lines, fm.height()) + 2;
        // The row heights are set here as a side effect, so this must run again after the list is
        // refilled or the width changes.
        item->setSizeHint(QSize(width, ih));
        h += ih;
    }
    return h + 20;
}

int Tgadget_list_f::doupdate()
{
    plat::StringGrid rows;
    int rc = 0;
    // Asks for this one server; updatechildren takes this way for collectors below the grid
    // version.
    const int n = testcmd(u'Q', QString(m_kind == u'P' ? u'H' : u'J'), {}, {}, {}, servername(),
                          korv::Receiver::of(rows), mc, rc, nullptr, 0);
    if (rc != 0)
        return keep(korv::failurereason(rc, colarr[mc].name()));
    QStringList out;
    // Joined in the same form as in gadgetgridrows, because a click takes the entry apart again in
    // gadgetdetailcommand.
    for (int r = 0; r < n; ++r)
        out.append(rows.cell(0, r) + QStringLiteral(" - ") + rows.cell(1, r));
    return show(out);
}

int Tgadget_list_f::doupdategrid(const plat::StringGrid &grid)
{
    // updatechildren sets lost before the call. A failed grid read brings no rows, so filtering
    // the grid would wrongly empty the list.
    if (!lost.isEmpty())
        return keep(lost);
    return show(korv::gadgetgridrows(grid, mc, ms, m_kind));
}

int Tgadget_list_f::keep(const QString &why)
{
    // The entries last read stay, marked: an empty list would say that nothing runs.
    sethead();
    setstale(why);
    // The list is left alone, but the height is taken anew because the reason now needs room.
    return fit(fitwidth);
}

void Tgadget_list_f::itemClick(const QString &text)
{
    const korv::Quoted cmd = korv::gadgetdetailcommand(m_kind, text);
    if (!cmd) {
        plat::showMessage(QStringLiteral("Error"), cmd.error);
        return;
    }
    Tdet_gendetail_f *d = det_gendetail_f();
    // The title, command and owner are set before doactivate, which is given the collector and
    // server last resolved for this gadget.
    d->title = m_kind == u'P' ? QStringLiteral("Process detail") : QStringLiteral("Mount detail");
    d->cmd = cmd.text;
    d->owner = this;
    d->doactivate(mc, servername(), false);
}

// --- the panel -------------------------------------------------------------------------------

Tgadget_f::Tgadget_f(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::Tool)
{
    setObjectName(QStringLiteral("gadget_f"));
    setWindowTitle(QStringLiteral("Gadgets"));
    paint(this, kPanelColour);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    setbut = new QPushButton(QStringLiteral("Click here for gadget settings..."), this);
    setbut->setObjectName(QStringLiteral("setbut"));
    outer->addWidget(setbut);
    scrollbox = new QScrollArea(this);
    scrollbox->setObjectName(QStringLiteral("scrollbox"));
    scrollbox->setWidgetResizable(true);
    scrollbox->setFrameShape(QFrame::NoFrame);
    // Gadgets take the panel's width; only a column of them taller than the panel scrolls.
    scrollbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport's width is what the gadgets get, and it can change without the panel being
    // resized, for instance when the vertical scroll bar appears.
    scrollbox->viewport()->installEventFilter(this);
    m_box = new QWidget(scrollbox);
    paint(m_box, kPanelColour);
    auto *stack = new QVBoxLayout(m_box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    // The stretch stays last and keeps the gadgets at the top; buildchildren inserts each pane in
    // front of it.
    stack->addStretch(1);
    scrollbox->setWidget(m_box);
    outer->addWidget(scrollbox, 1);
    resize(240, 600);
    connect(setbut, &QPushButton::clicked, this, [] {
        if (navigator_f)
            navigator_f->startwindow(166, QString(), QString(), -1);
    });
}

Tgadget_f::~Tgadget_f() = default;

Tgadget_f *Tgadget_f::panel()
{
    // Null without a main window, and also when its gadget window is gone or of another class.
    return mainform_f ? qobject_cast<Tgadget_f *>(mainform_f->gadgetwindow.data()) : nullptr;
}

void Tgadget_f::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    korv::bringwindowstofront();
}

bool Tgadget_f::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == scrollbox->viewport() && event->type() == QEvent::Resize)
        refit();
    return QWidget::eventFilter(watched, event);
}

int Tgadget_f::gadgetwidth() const
{
    // Before the panel is first shown its scroll box has no size of its own yet.
    return scrollbox->isVisible() ? scrollbox->viewport()->width() : width();
}

void Tgadget_f::refit()
{
    const int w = gadgetwidth();
    for (qsizetype i = 0; i < pans.size() && i < docks.size(); ++i) {
        Tgadgetchild *g = docks[i];
        // A gadget already fitted to this width is skipped, so a resize caused by the new heights
        // does not start the work over. Hidden panes get their width at the next update.
        if (!g || pans[i]->isHidden() || g->fitwidth == w)
            continue;
        g->fitwidth = w;
        pans[i]->setFixedHeight(g->fit(w));
    }
}

void Tgadget_f::buildchildren()
{
    for (QWidget *p : pans)
        delete p;
    pans.clear();
    docks.clear();
    auto *stack = static_cast<QVBoxLayout *>(m_box->layout());
    const QByteArray &arr = korv::gadgettable();
    for (int r = 0; r < korv::kGadgetCount; ++r) {
        if (!korv::gadbol(arr, r, 0))
            continue;
        auto *pan = new QWidget(m_box);
        paint(pan, kPanelColour);
        auto *pl = new QVBoxLayout(pan);
        pl->setContentsMargins(0, 0, 0, 0);
        Tgadgetchild *g = nullptr;
        // The numbers follow gadgettypenames; type 0 and any unknown type become schedule
        // statistics.
        switch (korv::gadint(arr, r, 2)) {
        case 1:
            g = new Tgadget_vault_f(pan);
            break;
        case 2:
            g = new Tgadget_proc_f(pan);
            break;
        case 3:
            g = new Tgadget_mount_f(pan);
            break;
        default:
            g = new Tgadget_sched_f(pan);
            break;
        }
        g->myserv = korv::gadint(arr, r, 0);
        g->mycol = korv::gadint(arr, r, 1);
        pl->addWidget(g);
        // A provisional height, until the first update works out the real one.
        pan->setFixedHeight(g->myhei);
        pan->hide();
        stack->insertWidget(stack->count() - 1, pan);
        pans.append(pan);
        // pans and docks grow together, so one index means the same gadget in both, and in the
        // heights passed to restack.
        docks.append(g);
    }
    for (QWidget *p : pans)
        p->show();
}

void Tgadget_f::restack(const QList<int> &heights)
{
    for (qsizetype i = 0; i < pans.size() && i < heights.size(); ++i) {
        pans[i]->setFixedHeight(std::max(heights[i], 0));
        // A height of 0 is how updatechildren says that a gadget is not to be shown.
        pans[i]->setVisible(heights[i] > 0);
    }
}

void Tgadget_f::updatechildren()
{
    // A refresh asked for while one waits for its replies is left out.
    if (m_updating)
        return;
    // What the gadgets show comes from the servers, for a logged-on administrator: before the
    // logon (and after a bypass) they ask nothing and stay hidden.
    if (!korv::logonstate().loggedon) {
        // One zero per gadget hides every pane.
        restack(QList<int>(docks.size(), 0));
        return;
    }
    m_updating = true;
    tracelog(QStringLiteral("Gadget updatechildren start"));
    // The processes and mounts of every collector that answers for all its servers at once.
    QList<QStringList> rows;
    QList<int> cols;
    // Starts at 0 for each collector, so one that is not asked for the grid has no read failure to
    // report.
    std::array<int, tcolarr::userCount> gridrc{};
    for (int c = 0; c < tcolarr::userCount; ++c) {
        // Collectors below the grid version are skipped here; their gadgets run their own query
        // further down.
        if (!colarr[c].inuse() || !colarr[c].online() || korv::collectorversion(c) < korv::kGadgetGridVersion)
            continue;
        plat::StringGrid part;
        int &rc = gridrc[size_t(c)];
        const int n = testcmd(u'Q', QStringLiteral("N"), {}, {}, {}, QString(), korv::Receiver::of(part), c, rc,
                              nullptr, 0);
        for (int r = 0; rc == 0 && r < n; ++r) {
            rows.append(part.rowCells(r));
            // The rows of different collectors are merged and their cells do not name the
            // collector, so it is kept beside them.
            cols.append(c);
        }
    }
    grid = plat::StringGrid();
    grid.setColCount(4);
    grid.setRowCount(std::max(1, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r) {
        grid.setRowCells(r, rows[r]);
        grid.setObject(0, r, cols[r]);
    }
    // The grid has one blank row when nothing was read, so readers go by this count and not by the
    // row count.
    grid.setTag(int(rows.size()));
    QList<int> heights;
    for (const QPointer<Tgadgetchild> &g : docks) {
        if (!g) {
            // A gadget that no longer exists still gets an entry, or the later heights would go to
            // the wrong panes.
            heights.append(0);
            continue;
        }
        // Resolved anew on each update, because a gadget that follows the current server moves
        // with the selection.
        const korv::GadgetTarget t = korv::resolvegadget(g->myserv, g->mycol, servernum, currentcol);
        g->ms = t.ms;
        g->mc = t.mc;
        // Has to be set before the update calls below, which compute their height from it.
        g->fitwidth = gadgetwidth();
        if (!t.shown) {
            heights.append(0);
            // Leaves before gridrc and the tables are indexed, since ms and mc may be out of range
            // here.
            continue;
        }
        g->lost = korv::gadgetlost(t.mc, gridrc[size_t(t.mc)]);
        heights.append(korv::collectorversion(t.mc) < korv::kGadgetGridVersion ? g->doupdate()
                                                                                 : g->doupdategrid(grid));
    }
    // Applied once all gadgets have been updated, so the panes change height together and not
    // while replies are still awaited.
    restack(heights);
    ++m_updates;
    tracelog(QStringLiteral("Gadget updatechildren end"));
    m_updating = false;
}
