#include "display/detwin.h"

#include "core/request.h"
#include "core/winframe.h"
#include "display/detrules.h"
#include "display/headgrid2.h"
#include "display/jtform.h"
#include "platform/cp1252.h"
#include "platform/uiport.h"
#include "wire/protocol.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace korv {

QList<DetailRow> parsedetail(const QString &text, bool asis)
{
    QList<DetailRow> rows;
    for (const QStringView raw : QStringView(text).split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u"800"))
            continue;
        if (asis) {
            rows.append({line.toString(), QString()});
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            rows.append({line.toString(), QString()});
        else
            rows.append({line.left(colon).toString(), line.mid(colon + 1).toString()});
    }
    return rows;
}

DetailSize gendetailsize(int a, int b, int rows, bool asis)
{
    const int total = std::min(a + b + 40, 1000);
    if (asis) {
        if (total < a) {
            a = total;
        } else {
            const int half = total / 2;
            a = std::min(a, half);
            b = std::min(b, half);
        }
    }
    const int ab = a + b;
    DetailSize s;
    s.col0 = a + 10;
    s.col1 = std::max(total - a - 10, 0);
    s.width = total;
    if (rows <= 25 && total >= ab)
        s.height = rows * 19;
    else if (total < ab)
        s.height = 285;
    else
        s.height = 475;
    return s;
}

ListSize genlistsize(int widest, int rows)
{
    ListSize s;
    const int a = std::max(widest, 100);
    s.colwidth = a + 10;
    if (rows < 26) {
        // A select that found nothing still shows its window, one empty row high, so that its
        // title tells that nothing was found.
        s.height = std::max(rows, 1) * 19;
        s.width = a + 12;
    } else {
        s.height = 475;
        s.width = a + 41;
        s.scrollbar = true;
    }
    return s;
}

} // namespace korv

namespace {

const QColor kEvenRow(224, 224, 224);

QTableWidget *makegrid(QWidget *parent, int columns)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumnCount(columns);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(200);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFrameShape(QFrame::NoFrame);
    auto *lay = new QVBoxLayout(parent);
    lay->setContentsMargins(0, 0, 0, 0);
    // The window takes the size its content gives it, also below the grid's own minimum.
    lay->setSizeConstraint(QLayout::SetNoConstraint);
    lay->addWidget(grid);
    return grid;
}

// A cell with the palette of the grid frames: even rows grey (the first row among them), odd
// rows white.
QTableWidgetItem *rowitem(const QString &text, int row, bool wrap)
{
    auto *item = new QTableWidgetItem(text);
    item->setBackground(row % 2 == 0 ? kEvenRow : QColor(Qt::white));
    const Qt::Alignment align = Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter);
    item->setTextAlignment(align);
    return item;
}

void toolwindow(Tjform *w)
{
    w->setWindowFlag(Qt::Tool);
    w->setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
}

// The client size the content gives, centred on the screen and wholly on it (no larger than it,
// frame included), then shown without taking the console's input. Placed before it is shown,
// the window keeps that size: no first size of a list window is given to it.
void showcentred(QWidget *w, int width, int height)
{
    w->resize(std::max(width, 1), std::max(height, 1));
    korv::centreover(w, nullptr);
    w->show();
    // Once shown, the frame around it is known: placed again with it.
    korv::centreover(w, nullptr);
    w->raise();
}

// An X/B "-displ=list" request of command: the reply, as much as it holds, and its return code.
QByteArray fetchdetail(const QString &command, int tcol, const QString &tserv, int &rc)
{
    QByteArray buf;
    rc = 0;
    testcmd(u'X', QStringLiteral("B"), QStringLiteral("-displ=list ") + command, {}, {}, tserv,
            korv::Receiver::of(buf, proto::kMaxReplyLen), tcol, rc, nullptr, 0);
    return buf;
}

// Keeps a shared detail window with the window it shows for: when that window closes (or goes)
// the detail goes too, rather than stay over the windows opened later.
class OwnerWatch : public QObject
{
public:
    explicit OwnerWatch(QWidget *detail)
        : QObject(detail)
        , m_detail(detail)
    {
        setObjectName(QString::fromUtf16(kName));
    }
    static constexpr char16_t kName[] = u"ownerwatch";

    // The detail shows for owner's window from now on (none: for no window).
    void follow(QWidget *owner)
    {
        QWidget *top = owner ? owner->window() : nullptr;
        m_gone = false;
        if (m_owner == top)
            return;
        if (m_owner) {
            m_owner->removeEventFilter(this);
            disconnect(m_owner, nullptr, this, nullptr);
        }
        m_owner = top;
        if (top) {
            top->installEventFilter(this);
            connect(top, &QObject::destroyed, this, [this] { ownergone(); });
        }
    }
    // The window the detail shows for closed since follow.
    bool gone() const { return m_gone; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Closing hides a window first; a hide the window system makes (minimising) is no close.
        if (watched == m_owner && event->type() == QEvent::Hide && !event->spontaneous())
            ownergone();
        return false;
    }

private:
    void ownergone()
    {
        m_gone = true;
        m_detail->hide();
    }

    QWidget *m_detail;
    QPointer<QWidget> m_owner;
    bool m_gone = false;
};

OwnerWatch *ownerwatch(QWidget *detail)
{
    // The watch has no meta-object of its own: it is found by its name.
    QObject *watch =
        detail->findChild<QObject *>(QString::fromUtf16(OwnerWatch::kName), Qt::FindDirectChildrenOnly);
    return watch ? static_cast<OwnerWatch *>(watch) : new OwnerWatch(detail);
}

// One call of a shared detail window, with the caption, command and owner it was given as its
// own. The wait for its reply runs events: meanwhile the user may close the window or its
// owner, or click another detail, which gives the window a caption and command of its own and
// shows its reply. A reply is then shown only while its call is still the window's latest and
// its owner is open, so that no reply is drawn under the caption of a later call or outlives
// the window it was asked for.
template <typename W> class DetailCall
{
public:
    explicit DetailCall(W *w)
        : title(w->title)
        , cmd(w->cmd)
        , m_window(w)
        , m_watch(ownerwatch(w))
    {
        m_watch->follow(w->owner);
    }
    const QString title;
    const QString cmd;

    // Whether the reply of this call (return code rc) is shown. A reply that did not come is
    // told (nothing after a cancelled wait); the window, which would show the caption without
    // its content or the content of an earlier detail, goes unless a later call holds it.
    bool shows(int rc, int tcol) const
    {
        const bool read = korv::reportread(rc, QStringLiteral("The details \"") + title + u'"', tcol);
        const bool latest = m_window && m_window->title == title && m_window->cmd == cmd;
        if (!read && latest)
            m_window->hide();
        return read && latest && m_watch && !m_watch->gone();
    }

private:
    QPointer<W> m_window;
    QPointer<OwnerWatch> m_watch;
};

class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

template <typename W> W *shared(QPointer<W> &p)
{
    if (!p)
        p = new W(nullptr);
    return p;
}

QPointer<Tdet_gendetail_f> g_gendetail;
QPointer<Tdet_genlist_f> g_genlist;
QPointer<Tdet_gendetailtext_f> g_gendetailtext;

} // namespace

Tdet_gendetail_f::Tdet_gendetail_f(QWidget *owner)
    : Tjform(owner, false)
{
    setObjectName(QStringLiteral("det_gendetail_f"));
    toolwindow(this);
    grid = makegrid(this, 2);
    grid->setWordWrap(true);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void Tdet_gendetail_f::doactivate(int tcol, const QString &tserv, bool asis)
{
    const DetailCall call(this);
    int rc = 0;
    QByteArray reply = fetchdetail(call.cmd, tcol, tserv, rc);
    if (!call.shows(rc, tcol))
        return;
    resbuf = std::move(reply);
    setWindowTitle(call.title);
    capsave = call.title;
    const QList<korv::DetailRow> rows = korv::parsedetail(plat::cp1252::decode(resbuf), asis);

    const QFontMetrics fm(grid->font());
    int a = 0, b = 0;
    for (const korv::DetailRow &r : rows) {
        a = std::max(a, fm.horizontalAdvance(r.name));
        b = std::max(b, fm.horizontalAdvance(r.value));
    }
    const korv::DetailSize size = korv::gendetailsize(a, b, int(rows.size()), asis);
    // The value wraps in its cell; the row grows with it.
    const auto rowheights = [&](int col1) {
        std::vector<int> heights;
        for (const korv::DetailRow &r : rows) {
            const int h =
                fm.boundingRect(QRect(0, 0, std::max(col1 - 5, 1), 100000), Qt::TextWordWrap, r.value).height();
            heights.push_back(h <= 18 ? 18 : h + 2);
        }
        return heights;
    };
    int col1 = size.col1;
    std::vector<int> heights = rowheights(col1);
    // Rows higher than the window bring the scroll bar, which takes its width from the values.
    if (std::accumulate(heights.begin(), heights.end(), 0) > size.height) {
        col1 = std::max(1, col1 - grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid));
        heights = rowheights(col1);
    }
    grid->clearContents();
    grid->setRowCount(int(rows.size()));
    grid->setColumnWidth(0, size.col0);
    grid->setColumnWidth(1, col1);
    for (int i = 0; i < int(rows.size()); ++i) {
        grid->setItem(i, 0, rowitem(rows[i].name, i, false));
        grid->setItem(i, 1, rowitem(rows[i].value, i, true));
        grid->setRowHeight(i, heights[size_t(i)]);
    }
    showcentred(this, size.width, size.height);
}

Tdet_genlist_f::Tdet_genlist_f(QWidget *owner)
    : Tjform(owner, false)
{
    setObjectName(QStringLiteral("det_genlist_f"));
    toolwindow(this);
    grid = makegrid(this, 1);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void Tdet_genlist_f::doactivate(int tcol, const QString &tserv)
{
    const DetailCall call(this);
    plat::StringGrid reply;
    int rc = 0;
    const int n = std::max(
        testcmd(u'S', call.cmd, {}, {}, {}, tserv, korv::Receiver::of(reply), tcol, rc, nullptr, 0), 0);
    if (!call.shows(rc, tcol))
        return;
    setWindowTitle(call.title);
    capsave = call.title;
    const QFontMetrics fm(grid->font());
    int widest = 0;
    grid->clearContents();
    grid->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        const QString text = reply.cell(0, i);
        widest = std::max(widest, fm.horizontalAdvance(text));
        grid->setItem(i, 0, rowitem(text, i, false));
    }
    const korv::ListSize size = korv::genlistsize(widest, n);
    grid->setColumnWidth(0, size.colwidth);
    grid->setVerticalScrollBarPolicy(size.scrollbar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    showcentred(this, size.width, size.height);
}

Tdet_gendetailtext_f::Tdet_gendetailtext_f(QWidget *owner)
    : Tjform(owner, false)
{
    setObjectName(QStringLiteral("det_gendetailtext_f"));
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(memo);
}

void Tdet_gendetailtext_f::doactivate(int tcol, const QString &tserv)
{
    const DetailCall call(this);
    int rc = 0;
    QByteArray reply = fetchdetail(call.cmd, tcol, tserv, rc);
    if (!call.shows(rc, tcol))
        return;
    resbuf = std::move(reply);
    setWindowTitle(call.title);
    capsave = call.title;
    memo->setPlainText(plat::cp1252::decode(resbuf));
    showcentred(this, 735, 540);
}

Tdet_gendetail_f *det_gendetail_f()
{
    return shared(g_gendetail);
}

Tdet_genlist_f *det_genlist_f()
{
    return shared(g_genlist);
}

Tdet_gendetailtext_f *det_gendetailtext_f()
{
    return shared(g_gendetailtext);
}

namespace {

void showdetail(Theadgrid_f *frame, Tjtform *owner, int col, bool anycol)
{
    if (!frame || !owner || col < 0 || frame->cell(col).isEmpty())
        return;
    const korv::tdetrec *rule = korv::finddetrule(owner->winnum(), frame->tag, col, anycol);
    if (!rule)
        return;
    const int tcol = owner->mytcol();
    const QString tserv = owner->mytserv();
    BusyCursor busy;
    const QString query = std::strcmp(rule->sel, "ABC") == 0 ? owner->getquery(frame->tag, col) : QString();
    const korv::DetailRequest req = korv::detailrequest(
        *rule, [frame](int c) { return frame->cell(c); },
        [frame](int c) { return c < frame->columncount() ? frame->column(c).text : QString(); }, query);
    if (!req.ok()) {
        plat::showMessage(req.title, req.error);
        return;
    }
    if (req.cmd.trimmed().isEmpty())
        return;
    if (rule->method == 0) {
        Tdet_gendetail_f *w = det_gendetail_f();
        w->title = req.title;
        w->cmd = req.cmd;
        w->owner = owner;
        w->doactivate(tcol, tserv, false);
    } else if (rule->method == 1) {
        Tdet_genlist_f *w = det_genlist_f();
        w->title = req.title;
        w->cmd = req.cmd;
        w->owner = owner;
        w->doactivate(tcol, tserv);
    }
}

} // namespace

void showinfo(Theadgrid_f *frame, Tjtform *owner, int col)
{
    showdetail(frame, owner, col, true);
}

void showinfo2(Theadgrid2_f *frame, Tjtform *owner, int col)
{
    showdetail(frame, owner, col, false);
}

void showgendetail(const QString &title, const QString &command, const QString &server, bool asis,
                   int collector, QWidget *owner)
{
    Tdet_gendetail_f *w = det_gendetail_f();
    w->title = title;
    w->cmd = command;
    w->owner = owner;
    w->doactivate(collector, server, asis);
}

void showgendetailtext(const QString &title, const QString &command, const QString &server, int collector,
                       QWidget *owner)
{
    Tdet_gendetailtext_f *w = det_gendetailtext_f();
    w->title = title;
    w->cmd = command;
    w->owner = owner;
    w->doactivate(collector, server);
}
