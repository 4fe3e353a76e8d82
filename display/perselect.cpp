/*
 * Holds a period of whole hours in two date fields and two hour lists, and turns it into query
 * texts. The functions in korv work on plain Period values and a given time, without widgets. The
 * frame feeds them through periodvalue, fills its fields through setperiod, and starts on the
 * default period. A quick choice goes from the menu to quickcomboClick, which computes a Period
 * from the clock and sets it.
 */
#include "display/perselect.h"

#include "platform/uiport.h"
#include "wire/clock.h"

#include <algorithm>
#include <iterator>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace korv {

namespace {

QString twodigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Dates with literal separators: the texts go into selects and commands, never to the user.
QString isodate(const QDate &d)
{
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(twodigits(d.month()), twodigits(d.day()));
}

QString usdate(const QDate &d)
{
    return QStringLiteral("%1/%2/%3")
        .arg(twodigits(d.month()), twodigits(d.day()))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

} // namespace

// Hour 24 would belong to the next day and has no entry in the hour lists, so 22:10 gives 23 and
// 23:10 also gives 23.
int periodendhour(const QDateTime &now)
{
    const int h = now.time().hour();
    return h == 23 ? 23 : h + 1;
}

// Both sides share the same hour one day apart, so periodhours gives exactly 24.
Period defaultperiod(const QDateTime &now)
{
    const int h = periodendhour(now);
    return {now.date().addDays(-1), h, now.date(), h};
}

Period quickperiod(const QDateTime &now, int hours)
{
    // Counted back from the end hour, not from now: at 05:30 the last 6 hours end at 06:00 and
    // begin at 00:00 of the same day.
    const int h = periodendhour(now);
    const int back = h - hours;
    // Rounds down to whole days, where plain division would round towards zero. At 05:30 with 12
    // hours, back is 6 - 12 = -6, days is -29 / 24 = -1, and the from-hour becomes -6 + 24 = 18 of
    // the day before.
    const int days = back >= 0 ? 0 : (back - 23) / 24;
    return {now.date().addDays(days), back - days * 24, now.date(), h};
}

// From 22:00 to 03:00 the next day gives 24 + 3 - 22 = 5.
int periodhours(const Period &p)
{
    // Counted on the calendar, so that a change of summer time does not move it.
    return int(p.fromdate.daysTo(p.todate)) * 24 + p.tohour - p.fromhour;
}

QString periodtext(const Period &p)
{
    return QStringLiteral(" between '") + isodate(p.fromdate) + u' ' + twodigits(p.fromhour) +
           QStringLiteral(":00:00' and '") + isodate(p.todate) + u' ' + twodigits(p.tohour) +
           QStringLiteral(":00:00'");
}

// Dates are month first here, unlike the year-first form of periodtext.
QString periodacttext(const Period &p)
{
    return QStringLiteral(" begind=") + usdate(p.fromdate) + QStringLiteral(" begint=") +
           twodigits(p.fromhour) + QStringLiteral(":00 endd=") + usdate(p.todate) + QStringLiteral(" endt=") +
           twodigits(p.tohour) + QStringLiteral(":00");
}

QString overmaxtext(const Period &p, int hrs)
{
    // A period of exactly hrs hours is still accepted. The empty text is what overmaxperiod takes
    // as within the limit.
    if (periodhours(p) <= hrs)
        return {};
    return QStringLiteral("Sorry, you can select ") + QString::number(hrs / 24) +
           QStringLiteral(" days maximum");
}

} // namespace korv

namespace {

// Each item's index equals its hour, and periodvalue and setperiod rely on that, so the items must
// stay in order from 0 to 23.
QComboBox *hourlist(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    for (int h = 0; h < 24; ++h)
        c->addItem(QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
    c->setToolTip(QStringLiteral("#000005"));
    return c;
}

QDateEdit *datepick(QWidget *parent, const char *name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    // The year is not displayed, but the field's date still holds it and the query texts include
    // it.
    d->setDisplayFormat(QStringLiteral("dd MMM"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

Tperselect_f::Tperselect_f(QWidget *owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("perselect_f"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    fromdatepick = datepick(this, "fromdatepick");
    fromtimepick = hourlist(this, "fromtimepick");
    Label2 = new QLabel(QStringLiteral(">>"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    todatepick = datepick(this, "todatepick");
    totimepick = hourlist(this, "totimepick");
    // The quick choices drop down from a button beside the to-side.
    quickcombo = new QToolButton(this);
    quickcombo->setObjectName(QStringLiteral("quickcombo"));
    quickcombo->setPopupMode(QToolButton::InstantPopup);
    quickcombo->setArrowType(Qt::DownArrow);
    auto *menu = new QMenu(quickcombo);
    // The index i is captured by value, so each action keeps its own place in kQuickHours; label
    // and click read the same entry.
    for (int i = 0; i < int(std::size(korv::kQuickHours)); ++i)
        connect(menu->addAction(QStringLiteral("Last %1 hours").arg(korv::kQuickHours[i])),
                &QAction::triggered, this, [this, i] { quickcomboClick(i); });
    quickcombo->setMenu(menu);
    // The casts give the braced list a single element type, which the loop needs. The order is the
    // layout from left to right.
    for (QWidget *w : {static_cast<QWidget *>(fromdatepick), static_cast<QWidget *>(fromtimepick),
                       static_cast<QWidget *>(Label2), static_cast<QWidget *>(todatepick),
                       static_cast<QWidget *>(totimepick), static_cast<QWidget *>(quickcombo)})
        lay->addWidget(w);
    lay->addStretch(1);
    const korv::Period p = korv::defaultperiod(korv::clock().now());
    hr = p.tohour;
    setperiod(p);
}

korv::Period Tperselect_f::periodvalue() const
{
    // A list without a selection has index -1, which is read as hour 0 to keep the hour valid for
    // QTime.
    return {fromdatepick->date(), std::max(0, fromtimepick->currentIndex()), todatepick->date(),
            std::max(0, totimepick->currentIndex())};
}

// Leaves hr alone, so code that applies a preset sets hr itself.
void Tperselect_f::setperiod(const korv::Period &p)
{
    fromdatepick->setDate(p.fromdate);
    fromtimepick->setCurrentIndex(p.fromhour);
    todatepick->setDate(p.todate);
    totimepick->setCurrentIndex(p.tohour);
}

bool Tperselect_f::overmaxperiod(int hrs) const
{
    const QString text = korv::overmaxtext(periodvalue(), hrs);
    if (text.isEmpty())
        return false;
    plat::showMessage(QStringLiteral("Info"), text);
    return true;
}

void Tperselect_f::quickcomboClick(int index)
{
    // The method is public, so an index from outside the menu is checked before it reaches the
    // table.
    if (index < 0 || index >= int(std::size(korv::kQuickHours)))
        return;
    const korv::Period p = korv::quickperiod(korv::clock().now(), korv::kQuickHours[index]);
    hr = p.tohour;
    setperiod(p);
}
