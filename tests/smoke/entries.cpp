/*
 * Gathers the actions a sweep can trigger in an open window and prepares the window for them. A
 * caller takes the list from choices() once, calls selectfirstrows() before each action so that it
 * has a row to work on, then polls settled() until the work has ended.
 */
#include "tests/smoke/entries.h"

#include "core/handlerc.h"
#include "display/jtform.h"
#include "display/listwin.h"
#include "display/rowcmd.h"
#include "sim/collector/demo.h"

#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace smoke {

namespace {

// Entries the block gives every list window: they send nothing of their own.
bool sharedentry(const QAction *a)
{
    static const QStringList shared = {QStringLiteral("Print"), QStringLiteral("Save to file"),
                                       QStringLiteral("Update now"),
                                       QStringLiteral("Export row or column to clipboard")};
    // The ampersand marks a menu shortcut, so "&Print" has to lose it before the exact comparison.
    return shared.contains(QString(a->text()).remove(u'&'));
}

} // namespace

bool removesrow(const QString &caption)
{
    const QString text = QString(caption).remove(u'&');
    return text.startsWith(QLatin1String("Delete")) || text.startsWith(QLatin1String("Remove")) ||
           text.startsWith(QLatin1String("Checkout")) || text.startsWith(QLatin1String("Check out"));
}

QList<Choice> choices(Tjform *w)
{
    QList<Choice> all;
    QList<QAction *> seen;
    // The search also finds nested submenus as menus of their own, so an entry that only opens one
    // is skipped without losing its contents. An action placed in two menus is taken once.
    for (QMenu *menu : w->findChildren<QMenu *>())
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && !a->menu() && !sharedentry(a) && !seen.contains(a)) {
                seen << a;
                all.append({a, nullptr});
            }
    const QList<korv::ListBlock *> blocks = w->findChildren<korv::ListBlock *>();
    // Comparing the pointer, not just the name, leaves out a button elsewhere that shares a block
    // button's name.
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (std::any_of(blocks.begin(), blocks.end(),
                        [&](const korv::ListBlock *l) { return l->button(b->objectName()) == b; }))
            all.append({nullptr, b});
    // Stable, so each group keeps the order in which it was found.
    std::stable_partition(all.begin(), all.end(), [](const Choice &c) { return !removesrow(c.caption()); });
    return all;
}

void selectfirstrows(Tjform *w)
{
    const QString own = QString::fromLatin1(sim::kDemoAdmin).toUpper();
    if (auto *t = qobject_cast<Tjtform *>(w))
        for (Theadgrid_f *hg : t->hgframes) {
            // The name is in column 0, or in column 1 after the server of a multi-server capable
            // window.
            const auto isown = [&](int r) {
                return hg->cellat(0, r).compare(own, Qt::CaseInsensitive) == 0 ||
                       hg->cellat(1, r).compare(own, Qt::CaseInsensitive) == 0;
            };
            int r = 0;
            // With the own name in row 0 and another in row 1, r stops at 1. An empty grid skips
            // the loop and the selection.
            while (r < hg->rowcount() - 1 && isown(r))
                ++r;
            if (r < hg->rowcount())
                hg->selectrow(r);
        }
}

bool settled(const QPointer<Tjform> &w)
{
    // A window deleted by its own action counts as settled, and testing that first keeps busy()
    // off a null pointer.
    return !w || (!w->busy() && korv::rowcommandsrunning(korv::RowCmdKind::Headgrid) == 0 &&
                  korv::rowcommandsrunning(korv::RowCmdKind::Headgrid2) == 0 && korv::pendinghandlerc() == 0);
}

} // namespace smoke
