#include "display/listwin.h"

#include "core/flatbutton.h"
#include "core/noticeline.h"
#include "core/topbar.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/inparts.h"
#include "display/jtform.h"
#include "display/sincetext.h"
#include "platform/softassert.h"
#include "platform/tdatetime.h"
#include "wire/clock.h"
#include "wire/datepattern.h"
#include "wire/globmod.h"
#include "wire/trace.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace korv {

std::vector<HeadgridColumn> headercolumns(const std::vector<ListColumn> &columns)
{
    std::vector<HeadgridColumn> out;
    out.reserve(columns.size());
    // A width of 0 would hide the column; the frame widens every column to its caption. The
    // columns from the first one placed never (5 and more) on stay in the rows only.
    for (const ListColumn &c : columns) {
        if (c.place >= 5)
            break;
        out.push_back(HeadgridColumn{c.caption, std::max(c.width, 1), c.centred, c.code, c.astext});
    }
    return out;
}

std::vector<tcoldesc> tabbedcolumns(const std::vector<ListColumn> &columns)
{
    std::vector<tcoldesc> out;
    out.reserve(columns.size());
    for (const ListColumn &c : columns)
        out.push_back(tcoldesc{c.place, c.caption, c.code, std::max(c.width, 1), c.astext});
    return out;
}

QList<tselcoldesc> selectcolumns(const std::vector<ListColumn> &columns)
{
    QList<tselcoldesc> out;
    for (const ListColumn &c : columns)
        if (!c.select.isEmpty())
            out.append(tselcoldesc{c.select, c.vers});
    return out;
}

ListBlock::ListBlock(Tjtform *window, std::vector<ListColumn> columns, const std::vector<ListAction> &popup,
                     const std::vector<ListAction> &buttons, unsigned options)
    : QObject(window)
    , m_window(window)
    , m_columns(std::move(columns))
    , m_options(options)
{
    setup(window, QStringLiteral("hg"), popup, buttons);
}

ListBlock::ListBlock(Tjtform *window, QWidget *host, const QString &name, int frametag,
                     std::vector<ListColumn> columns, const std::vector<ListAction> &popup, unsigned options)
    : QObject(window)
    , m_window(window)
    , m_columns(std::move(columns))
    , m_options(options & ~unsigned(kStatusLine))
{
    setup(host, name, popup, {});
    hg->tag = frametag;
}

ListBlock::ListBlock(Tjtform *window, std::vector<ListColumn> columns, TabbedFrame tabs,
                     const std::vector<ListAction> &popup, const std::vector<ListAction> &buttons,
                     unsigned options)
    : QObject(window)
    , m_window(window)
    , m_columns(std::move(columns))
    , m_tabs(std::move(tabs))
    , m_options(options)
{
    m_tabbed = new Theadgrid2_f(window, window);
    setup(window, QStringLiteral("hg"), popup, buttons);
    hg->tag = m_tabs.frametag;
    // The first view shows the tabs and the columns of the tab the user left, also before a
    // window that builds on "Go" has built.
    setuptabs();
}

void ListBlock::setuptabs()
{
    const QStringList &t = m_tabs.tabs;
    m_tabbed->settabnames(!m_tabs.history.empty(), t.value(0), t.value(1), t.value(2), t.value(3));
    const std::vector<tcoldesc> desc = tabbedcolumns(m_columns);
    m_tabbed->init(desc.data(), int(desc.size()) - 1);
    for (const HistoryKind &k : m_tabs.history)
        m_tabbed->setparms(k.prefix, k.caption, k.divide ? QStringLiteral("Y") : QStringLiteral("N"));
    if (!m_tabs.history.empty())
        m_tabbed->preparehistory();
}

void ListBlock::addtopbar(QWidget *host)
{
    // The frames of one window share the window's top bar.
    tb = m_window->findChild<Ttopbar_f *>(QString(), Qt::FindDirectChildrenOnly);
    if (tb)
        return;
    tb = new Ttopbar_f(m_window);
    if (host == m_window) {
        layout->addWidget(tb);
    } else if (auto *top = qobject_cast<QBoxLayout *>(m_window->layout())) {
        top->insertWidget(0, tb);
    } else {
        // A window of several frames lays itself out before it makes them.
        KORV_SOFT_ASSERT(false);
        layout->addWidget(tb);
    }
}

std::vector<ListAction> ListBlock::withtail(const std::vector<ListAction> &popup) const
{
    Tjtform *w = m_window;
    const std::function<void()> handlers[] = {[w] { w->PrintClick(w); }, [w] { w->savetofile(); },
                                              [w] { w->updatecontent(); }};
    std::vector<ListAction> all, after;
    for (const ListAction &p : popup)
        (p.aftertail ? after : all).push_back(p);
    bool separated = all.empty() || (all.back().caption.isEmpty() && all.back().submenu.isEmpty());
    for (size_t i = 0; i < std::size(kPopupTail); ++i) {
        const TailEntry &t = kPopupTail[i];
        if (m_options & t.without)
            continue;
        if (!separated) {
            all.emplace_back();
            separated = true;
        }
        // They act on the whole list, whatever rows are selected (Tag -3).
        all.emplace_back(QString::fromUtf16(t.caption), QString::fromUtf16(t.name), 0, -3, QString(),
                         handlers[i]);
    }
    if (!after.empty()) {
        all.emplace_back();
        all.insert(all.end(), after.begin(), after.end());
    }
    return all;
}

void ListBlock::setup(QWidget *host, const QString &name, const std::vector<ListAction> &ownpopup,
                      const std::vector<ListAction> &buttons)
{
    Tjtform *window = m_window;
    layout = new QVBoxLayout(host);
    if (!(m_options & kNoTopbar))
        addtopbar(host);
    if (!buttons.empty()) {
        auto *row = new QHBoxLayout;
        for (const ListAction &b : buttons) {
            auto *but = new TButton(b.caption, window);
            but->setObjectName(b.name);
            if (!b.shortcut.isEmpty())
                but->setShortcut(QKeySequence(b.shortcut));
            connect(but, &QPushButton::clicked, this, guarded(b.handler));
            row->addWidget(but);
            m_buttons.emplace_back(but, b);
        }
        row->addStretch(1);
        layout->addLayout(row);
    }

    if (m_tabbed) {
        hg = m_tabbed;
    } else if (!(m_options & kNoFrame)) {
        hg = new Theadgrid_f(host, window);
        hg->setcolumns(headercolumns(m_columns));
    }
    if (hg) {
        hg->setObjectName(name);
        layout->addWidget(hg, 1);
    }

    status = new NoticeLine(host);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFrameShape(QFrame::StyledPanel);
    status->setVisible(m_options & kStatusLine);
    layout->addWidget(status);

    if (!withtail(ownpopup).empty()) {
        pop1 = makemenu(QStringLiteral("pop1"), ownpopup);
        if (hg) {
            hg->localgrid->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(hg->localgrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
                adjustactions();
                pop1->popup(hg->localgrid->viewport()->mapToGlobal(pos));
            });
        }
    }
    if (!hg) {
        adjustactions();
        return;
    }
    connect(hg, &Theadgrid_f::rowchanged, this, &ListBlock::adjustactions);
    connect(hg, &Theadgrid_f::rowsshown, this, &ListBlock::adjustactions);
    adjustactions();
}

QMenu *ListBlock::makemenu(const QString &name, const std::vector<ListAction> &popup)
{
    const std::vector<ListAction> entries = withtail(popup);
    auto *menu = new QMenu(m_window);
    menu->setObjectName(name);
    // The entries that others name as their submenu, and those submenus once made.
    QSet<QString> heads;
    for (const ListAction &p : entries)
        if (!p.submenu.isEmpty())
            heads.insert(p.submenu);
    QHash<QString, QMenu *> menus;
    for (const ListAction &p : entries) {
        QMenu *into = p.submenu.isEmpty() ? menu : menus.value(p.submenu);
        // A submenu is named by an entry before the ones inside it.
        if (!KORV_SOFT_ASSERT(into))
            into = menu;
        if (p.caption.isEmpty()) {
            into->addSeparator();
            continue;
        }
        QAction *a = nullptr;
        if (heads.contains(p.name)) {
            QMenu *sub = into->addMenu(p.caption);
            sub->setObjectName(p.name);
            menus.insert(p.name, sub);
            a = sub->menuAction();
        } else {
            a = into->addAction(p.caption);
            connect(a, &QAction::triggered, this, guarded(p.handler));
        }
        a->setObjectName(p.name);
        a->setData(p.vers);
        a->setProperty(kActionTag, p.tag);
        if (p.aftertail)
            a->setProperty(kAfterTail, true);
        if (!p.shortcut.isEmpty()) {
            a->setShortcut(QKeySequence(p.shortcut));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            m_window->addAction(a);
        }
    }
    m_menus.push_back(menu);
    // Entries for several rows: the user selects them with shift-click and ctrl-click.
    if (hg && std::any_of(entries.begin(), entries.end(), [](const ListAction &p) { return p.tag > 0; }))
        hg->setrangeselect(true);
    return menu;
}

QMenu *ListBlock::addpopup(const QString &name, const std::vector<ListAction> &entries)
{
    QMenu *menu = makemenu(name, entries);
    adjustactions();
    return menu;
}

void ListBlock::popupat(QMenu *menu, const QPoint &pos)
{
    adjustactions();
    menu->popup(pos);
}

std::function<void()> ListBlock::guarded(std::function<void()> handler)
{
    return [this, handler = std::move(handler)] {
        // One request at a time per window: a handler waits for nothing and starts nothing while
        // the window gets its data.
        if (m_window->busy()) {
            tracelog(QStringLiteral("Window ") + m_window->objectName() +
                     QStringLiteral(" action refused while getting data"));
            return;
        }
        if (handler)
            handler();
    };
}

QPushButton *ListBlock::button(const QString &name) const
{
    for (const auto &[but, def] : m_buttons)
        if (def.name == name)
            return but;
    return nullptr;
}

QAction *ListBlock::action(const QString &name) const
{
    // Entries inside submenus too.
    return pop1 && !name.isEmpty() ? pop1->findChild<QAction *>(name) : nullptr;
}

void ListBlock::startstatus()
{
    if (m_statusbuild == m_window->buildnumber())
        return;
    m_statusbuild = m_window->buildnumber();
    m_failures.clear();
    m_failed.clear();
    m_kept.clear();
    m_cancelled = false;
    m_text.clear();
    m_asking.clear();
}

plat::StringGrid &ListBlock::newrows()
{
    startstatus();
    if (m_tabbed)
        setuptabs();
    plat::StringGrid &g = hg->buildgrid();
    cleargrid(g);
    g.setColCount(int(m_columns.size()));
    return g;
}

RequestResult ListBlock::select(BuildScope &scope, const QString &tail, int pvers)
{
    plat::StringGrid &g = newrows();
    const QList<tselcoldesc> cols = selcols();
    return report(scope,
                  m_window->crosscapable ? m_window->mymultiselect(tail, cols, g, pvers)
                                         : m_window->mysingleselect(tail, cols, g),
                  QStringLiteral("select ") + QString::number(pvers) + tail);
}

RequestResult ListBlock::report(BuildScope &scope, const RequestResult &result, const QString &asked)
{
    startstatus();
    // A request read into the rows without saying so is named by what it sent; a build that
    // asks the same twice (a list filled again after a choice) asked it once.
    const QString what = asked.isEmpty() ? result.request : asked;
    if (!what.isEmpty() && !(u'\n' + m_asking).contains(u'\n' + what + u'\n'))
        m_asking += what + u'\n';
    if (!result.complete()) {
        m_failures.append(m_window->failurewordsof(result));
        m_failed.append(result.failed);
        m_cancelled = m_cancelled || result.cancelled;
    }
    return scope.take(result, true);
}

namespace {

// A build's rows are none: one row whose cells are all empty.
bool blankrows(const plat::StringGrid &g)
{
    if (g.rowCount() != 1)
        return false;
    for (int c = 0; c < g.colCount(); ++c)
        if (!g.cellIsEmpty(c, 0))
            return false;
    return true;
}

QString serverkey(const QString &serv, int col)
{
    return serv.toUpper() + u'\n' + QString::number(col);
}

} // namespace

QString ListBlock::target() const
{
    // Rows of several servers carry their server; the rows of one server belong to the target.
    return m_window->crossmode ? QStringLiteral("\x01") : serverkey(m_window->pmytserv, m_window->pmytcol);
}

void ListBlock::notegoodtimes()
{
    const plat::StringGrid *fresh = hg->freshrows();
    if (!fresh)
        return;
    const QDateTime now = korv::clock().now();
    if (!m_window->crossmode) {
        if (m_failed.isEmpty() && !m_cancelled)
            m_goodtime.insert(target(), now);
        return;
    }
    if (blankrows(*fresh))
        return;
    // The merge keeps each server's rows together: each part of a long list notes where a
    // server's rows begin in it, the parts read on threads of their own.
    struct Start
    {
        QString serv;
        int col;
    };
    const int rows = fresh->rowCount();
    const int parts = std::clamp(rows / 100000, 1, 4);
    const int step = (rows + parts - 1) / parts;
    std::vector<std::vector<Start>> starts(static_cast<size_t>(parts));
    auto run = [&](int part) {
        const int from = part * step;
        const int to = std::min(rows, from + step);
        QString lastserv;
        int lastcol = -1;
        for (int r = from; r < to; ++r) {
            QString serv = fresh->cell(0, r);
            const int col = fresh->object(0, r);
            if (r == from || col != lastcol || serv != lastserv)
                starts[size_t(part)].push_back({serv, col});
            lastserv = std::move(serv);
            lastcol = col;
        }
    };
    runinparts(parts, run);
    for (const std::vector<Start> &part : starts)
        for (const Start &s : part)
            m_goodtime.insert(serverkey(s.serv, s.col), now);
}

std::vector<char> ListBlock::keepunanswered()
{
    plat::StringGrid *fresh = hg->freshrows();
    const plat::StringGrid &old = hg->model->store();
    const int oldrows = hg->model->storerows();
    if ((m_failed.isEmpty() && !m_cancelled) || !fresh || oldrows == 0 || m_storetarget != target() ||
        m_storeasked != m_asking)
        return {};
    const bool blank = blankrows(*fresh);
    if (!m_window->crossmode) {
        // Nothing came: the rows shown stay, all of them out of date.
        if (!blank)
            return {};
        hg->dropbuild();
        m_kept.append(sincetext(m_goodtime.value(target(), korv::clock().now())));
        return std::vector<char>(size_t(old.rowCount()), 1);
    }
    // The servers that did not answer and brought no rows keep the rows they had.
    QSet<QString> missing;
    for (const ServerFailure &f : m_failed)
        missing.insert(serverkey(f.serv, f.col));
    const int freshrows = blank ? 0 : fresh->rowCount();
    for (int r = 0; r < freshrows && !missing.isEmpty(); ++r)
        missing.remove(serverkey(fresh->cell(0, r), fresh->object(0, r)));
    std::vector<int> keep;
    for (int r = 0; r < oldrows && !missing.isEmpty(); ++r)
        if (missing.contains(serverkey(old.cell(0, r), old.object(0, r))))
            keep.push_back(r);
    if (keep.empty())
        return {};
    const int cols = std::max(fresh->colCount(), old.colCount());
    fresh->setColCount(cols);
    fresh->setRowCount(freshrows + int(keep.size()));
    int n = freshrows;
    QString last;
    for (const int r : keep) {
        for (int c = 0; c < cols; ++c) {
            fresh->setCell(c, n, old.cell(c, r));
            if (const int o = old.object(c, r))
                fresh->setObject(c, n, o);
        }
        const QString k = serverkey(old.cell(0, r), old.object(0, r));
        if (k != last && m_goodtime.contains(k))
            m_kept.append(m_window->serverlabel(old.cell(0, r), old.object(0, r)) +
                          QStringLiteral(" since ") + sincetext(m_goodtime.value(k)));
        last = k;
        ++n;
    }
    m_kept.removeDuplicates();
    fresh->setTag(n);
    std::vector<char> stale(size_t(n), 0);
    std::fill(stale.begin() + freshrows, stale.end(), 1);
    return stale;
}

void ListBlock::show(const QString &text)
{
    m_text = text;
    if (!hg) {
        // The window's own view: the status line tells what did not answer, and the next build
        // starts afresh.
        setstatus();
        adjustactions();
        m_failures.clear();
        m_failed.clear();
        m_cancelled = false;
        return;
    }
    notegoodtimes();
    std::vector<char> stale = keepunanswered();
    const bool fresh = hg->freshrows() != nullptr;
    if (m_tabbed)
        m_tabbed->adjustgrid();
    else
        hg->adjustgrid();
    if (fresh) {
        m_storetarget = target();
        m_storeasked = m_asking;
    }
    if (!stale.empty())
        hg->setstale(std::move(stale));
    // No rows after a failed read, of the build or of the choices the rows were selected by.
    if ((!m_failures.isEmpty() || m_window->preparationfailed()) && hg->rowcount() == 0)
        hg->setnotread(true);
    setstatus();
    adjustactions();
}

void ListBlock::setstatus()
{
    QStringList parts;
    if (!m_text.isEmpty())
        parts.append(m_text);
    if (!m_window->crossmode && (!m_failed.isEmpty() || !m_kept.isEmpty())) {
        // One server: what went wrong in words, and since when the rows shown are out of date.
        if (!m_kept.isEmpty())
            parts.append(QStringLiteral("Not updated since ") + m_kept.first() + QStringLiteral(": ") +
                         failurewhy(m_failed, m_cancelled));
        else
            parts.append(notanswered(m_failed, m_cancelled));
    } else {
        parts.append(m_failures);
        if (!m_kept.isEmpty())
            parts.append(QStringLiteral("Not updated: ") + m_kept.join(QStringLiteral(", ")));
    }
    // A build's status is told once: shown again unchanged (its rows shown anew without a build),
    // it says nothing new.
    if (const QString text = parts.join(QStringLiteral("   "));
        text != status->text() || m_statusbuild != m_toldbuild) {
        setnotice(status, text);
        m_toldbuild = m_statusbuild;
    }
    status->setVisible((m_options & kStatusLine) || !m_failures.isEmpty() || !m_text.isEmpty());
}

void ListBlock::message(const QString &text, int mode)
{
    if (tb) {
        tb->display(text, mode);
        return;
    }
    setnotice(status, text);
    status->setVisible(true);
}

void ListBlock::adjustactions()
{
    // Without a frame the window knows what its entries act on; they follow the version.
    const int rows = hg ? hg->rowcount() : 1;
    const bool many = hg && hg->multiselect();
    // A button that needs no row is no entry for the selected rows: it stays usable with several.
    for (const auto &[but, def] : m_buttons)
        but->setEnabled((def.tag < 0 || actionallowed(def.tag, rows, many)) &&
                        (def.vers == 0 || m_window->checkvers(def.vers)));
    for (QMenu *menu : m_menus) {
        if (hg)
            hg->multiadjust(menu);
        else
            m_window->adjustpopup(menu);
    }
    Q_EMIT adjusted();
}

QString countline(const RequestResult &r, int count, const QString &format)
{
    return count <= 0 && !r.complete() ? QString() : format.arg(std::max(count, 0));
}

} // namespace korv
