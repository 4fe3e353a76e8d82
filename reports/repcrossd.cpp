/*
 * Adds the 30 or 729 day choice of the detailed report to the base window: the checked button sets
 * the length of each row, is stored as the day count of a report file and is set again from a
 * shown one.
 */
#include "repcrossd.h"

#include <QHBoxLayout>
#include <QRadioButton>

using namespace korv;

Trepcrossd_f::Trepcrossd_f(QWidget *owner, bool, int winnum)
    : Trepcrossbase_f(owner, true, winnum)
{
    setObjectName(QStringLiteral("repcrossd_f"));
    setWindowTitle(QStringLiteral("Multi server detailed reports"));
    capsave = windowTitle();
    auto *options = new QWidget(this);
    auto *l = new QHBoxLayout(options);
    days365 = new QRadioButton(QStringLiteral("365 days"), options);
    days365->setObjectName(QStringLiteral("days365"));
    days365->setChecked(true);
    days30 = new QRadioButton(QStringLiteral("30 days"), options);
    days30->setObjectName(QStringLiteral("days30"));
    for (QRadioButton *r : {days365, days30}) {
        r->setToolTip(QStringLiteral("#058014"));
        l->addWidget(r);
    }
    addoptions(options);
}

int Trepcrossd_f::rowdays() const
{
    return days365->isChecked() ? kCrossDaysLong : 30;
}

void Trepcrossd_f::fillfile(CrossReportFile &f) const
{
    f.days = rowdays();
}

// A day count other than kCrossDaysLong checks days30, matching frombytes, which reads such a
// count as 30.
void Trepcrossd_f::showfile(const CrossReportFile &f)
{
    (f.days == kCrossDaysLong ? days365 : days30)->setChecked(true);
}

void Trepcrossd_f::print()
{
    printcharts();
}
