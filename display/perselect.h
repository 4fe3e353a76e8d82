#pragma once
// The period selection frame: a period in whole hours from a from-date and from-hour to a
// to-date and to-hour, with quick choices for the last 6 to 72 hours. Windows that query
// time-stamped data read it as an SQL "between" clause, as activity-log query parameters, as
// start and stop times or as a number of hours.

#include "platform/tdatetime.h"

#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QToolButton;

namespace korv {

// A period as the frame holds it: two dates and two whole hours (0..23).
struct Period
{
    QDate fromdate;
    int fromhour = 0;
    QDate todate;
    int tohour = 0;

    QDateTime start() const { return plat::localdatetime(fromdate, QTime(fromhour, 0)); }
    QDateTime stop() const { return plat::localdatetime(todate, QTime(tohour, 0)); }
    bool operator==(const Period &) const = default;
};

// The hour a preset ends on at now: the next full hour, except that 23 stays 23.
int periodendhour(const QDateTime &now);
// The last 24 hours up to the next full hour.
Period defaultperiod(const QDateTime &now);
// The last hours hours up to the next full hour.
Period quickperiod(const QDateTime &now, int hours);
// Whole hours from start to stop; negative when the to-side is earlier.
int periodhours(const Period &p);
// " between 'yyyy-mm-dd hh:00:00' and 'yyyy-mm-dd hh:00:00'", for an SQL time-stamp condition.
QString periodtext(const Period &p);
// " begind=mm/dd/yyyy begint=hh:00 endd=mm/dd/yyyy endt=hh:00", for an activity-log query.
QString periodacttext(const Period &p);
// "Sorry, you can select n days maximum" when the period is longer than hrs hours, else empty.
QString overmaxtext(const Period &p, int hrs);

// The hours of the quick choices, in the order of their items.
inline constexpr int kQuickHours[] = {6, 12, 24, 48, 72};

} // namespace korv

class Tperselect_f : public QFrame
{
    Q_OBJECT

public:
    explicit Tperselect_f(QWidget *owner = nullptr);

    QDateEdit *fromdatepick = nullptr;
    QComboBox *fromtimepick = nullptr;
    QLabel *Label2 = nullptr;
    QDateEdit *todatepick = nullptr;
    QComboBox *totimepick = nullptr;
    QToolButton *quickcombo = nullptr;
    // The hour the last preset ended on.
    int hr = 0;

    korv::Period periodvalue() const;
    void setperiod(const korv::Period &p);

    QDateTime start() const { return periodvalue().start(); }
    QDateTime stop() const { return periodvalue().stop(); }
    int periodhours() const { return korv::periodhours(periodvalue()); }
    QString period() const { return korv::periodtext(periodvalue()); }
    QString periodact() const { return korv::periodacttext(periodvalue()); }
    // True, after telling the user, when the period is longer than hrs hours.
    bool overmaxperiod(int hrs) const;
    // Quick choice index (0: "Last 6 hours" .. 4: "Last 72 hours").
    void quickcomboClick(int index);
};
