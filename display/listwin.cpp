#include "display/listwin.h"

#include "core/topbar.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/jtform.h"
#include "platform/softassert.h"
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

namespace korv {

std::vector<HeadgridColumn> headercolumns(const std::vector<ListColumn> &columns)
{
    std::vector<HeadgridColumn> out;
    out.reserve(columns.size());
    // A width of 0 would hide the column; the frame widens every column to its caption.
    for (const ListColumn &c : columns)
        out.push_back(HeadgridColumn{c.caption, std::max(c.width, 1), c.centred, c.code, c.astext});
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
    std::vector<ListAction> all = popup;
    bool separated = all.empty() || (all.back().caption.isEmpty() && all.back().submenu.isEmpty());
    for (size_t i = 0; i < std::size(kPopupTail); ++i) {
        const TailEntry &t = kPopupTail[i];
        if (m_options & t.without)
            continue;
        if (!separated) {
            all.emplace_back();
            separated = true;
        }
        all.emplace_back(QString::fromUtf16(t.caption), QString::fromUtf16(t.name), 0, -1, QString(),
                         handlers[i]);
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
    const std::vector<ListAction> popup = withtail(ownpopup);
    if (!buttons.empty()) {
        auto *row = new QHBoxLayout;
        for (const ListAction &b : buttons) {
            auto *but = new QPushButton(b.caption, window);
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
    } else {
        hg = new Theadgrid_f(host, window);
        hg->setcolumns(headercolumns(m_columns));
    }
    hg->setObjectName(name);
    layout->addWidget(hg, 1);

    status = new QLabel(host);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFrameShape(QFrame::StyledPanel);
    status->setVisible(m_options & kStatusLine);
    layout->addWidget(status);

    if (!popup.empty()) {
        pop1 = new QMenu(window);
        pop1->setObjectName(QStringLiteral("pop1"));
        // The entries that others name as their submenu, and those submenus once made.
        QSet<QString> heads;
        for (const ListAction &p : popup)
            if (!p.submenu.isEmpty())
                heads.insert(p.submenu);
        QHash<QString, QMenu *> menus;
        for (const ListAction &p : popup) {
            QMenu *into = p.submenu.isEmpty() ? pop1 : menus.value(p.submenu);
            // A submenu is named by an entry before the ones inside it.
            if (!KORV_SOFT_ASSERT(into))
                into = pop1;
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
            if (!p.shortcut.isEmpty()) {
                a->setShortcut(QKeySequence(p.shortcut));
                a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                window->addAction(a);
            }
        }
        hg->localgrid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(hg->localgrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
            adjustactions();
            pop1->popup(hg->localgrid->viewport()->mapToGlobal(pos));
        });
    }
    connect(hg, &Theadgrid_f::rowchanged, this, &ListBlock::adjustactions);
    connect(hg, &Theadgrid_f::rowsshown, this, &ListBlock::adjustactions);
    adjustactions();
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

plat::StringGrid &ListBlock::rows()
{
    m_failures.clear();
    m_text.clear();
    if (m_tabbed) {
        const QStringList &t = m_tabs.tabs;
        m_tabbed->settabnames(!m_tabs.history.empty(), t.value(0), t.value(1), t.value(2), t.value(3));
        const std::vector<tcoldesc> desc = tabbedcolumns(m_columns);
        m_tabbed->init(desc.data(), int(desc.size()) - 1);
        for (const HistoryKind &k : m_tabs.history)
            m_tabbed->setparms(k.prefix, k.caption, k.divide ? QStringLiteral("Y") : QStringLiteral("N"));
        if (!m_tabs.history.empty())
            m_tabbed->preparehistory();
    }
    plat::StringGrid &g = hg->buildgrid();
    cleargrid(g);
    g.setColCount(int(m_columns.size()));
    return g;
}

RequestResult ListBlock::select(BuildScope &scope, const QString &tail, int pvers)
{
    plat::StringGrid &g = rows();
    const QList<tselcoldesc> cols = selcols();
    return report(scope, m_window->crosscapable ? m_window->mymultiselect(tail, cols, g, pvers)
                                                : m_window->mysingleselect(tail, cols, g));
}

RequestResult ListBlock::report(BuildScope &scope, const RequestResult &result)
{
    if (!result.complete())
        m_failures.append(result.failuretext());
    return scope.take(result);
}

void ListBlock::show(const QString &text)
{
    m_text = text;
    if (m_tabbed)
        m_tabbed->adjustgrid();
    else
        hg->adjustgrid();
    setstatus();
    adjustactions();
}

void ListBlock::setstatus()
{
    QStringList parts;
    if (!m_text.isEmpty())
        parts.append(m_text);
    parts.append(m_failures);
    status->setText(parts.join(QStringLiteral("   ")));
    status->setVisible((m_options & kStatusLine) || !m_failures.isEmpty());
}

void ListBlock::message(const QString &text, int mode)
{
    if (tb) {
        tb->display(text, mode);
        return;
    }
    status->setText(text);
    status->setVisible(true);
}

void ListBlock::adjustactions()
{
    const int rows = hg->rowcount();
    const bool many = hg->multiselect();
    for (const auto &[but, def] : m_buttons)
        but->setEnabled(actionallowed(def.tag, rows, many) &&
                        (def.vers == 0 || m_window->checkvers(def.vers)));
    if (pop1)
        hg->multiadjust(pop1);
    Q_EMIT adjusted();
}

} // namespace korv
