#pragma once
// What the popup sweeps choose in a window: its popup entries and the buttons of its list blocks,
// on its first rows, and when what a choice started has ended.
#include "core/jform.h"

#include <QAbstractButton>
#include <QAction>
#include <QList>
#include <QPointer>

namespace smoke {

// An entry or button that takes its object away: chosen after the others, which act on the same
// row.
bool removesrow(const QString &caption);

// What the sweep chooses: a popup entry or a button.
struct Choice
{
    QPointer<QAction> entry;
    QPointer<QAbstractButton> button;
    QString caption() const { return entry ? entry->text() : button ? button->text() : QString(); }
    bool usable() const
    {
        return entry ? entry->isEnabled() : button && button->isEnabled() && button->isVisible();
    }
    void choose() const
    {
        if (entry)
            entry->trigger();
        else if (button)
            button->click();
    }
};

// The window's popup entries (without the shared ones) and the buttons of its list blocks, those
// that take their row away last.
QList<Choice> choices(Tjform *w);

// The first row of every list of the window selected, past a row of the administrator the
// collector logs on with: locked or removed, it would cut the console off its server.
void selectfirstrows(Tjform *w);

// Until what an entry started has ended: the window's requests and builds, row commands, return
// codes waiting for their box.
bool settled(const QPointer<Tjform> &w);

} // namespace smoke
