/*
 * Edits a schedule string through radio buttons and drop-down lists. The caller sets schedstring,
 * FormShow parses it into the controls, and okbutClick turns the controls back into a string
 * through choice before it accepts. List positions stand for values: the day is the index plus
 * one, while weekday and hour equal their index, so the items must stay in this order with none
 * left out.
 */
#include "repsched.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace korv;

Trepsched_f::Trepsched_f(QWidget *owner)
    : Teditform(owner)
{
    setObjectName(QStringLiteral("repsched_f"));
    setWindowTitle(QStringLiteral("Scheduled reporting setup"));
    auto *grid = new QGridLayout;
    // The four buttons exclude each other because Qt groups radio buttons that share a parent; one
    // moved to another parent would drop out of the group.
    nosched = new QRadioButton(QStringLiteral("No scheduling"), this);
    nosched->setObjectName(QStringLiteral("nosched"));
    nosched->setChecked(true);
    monthly = new QRadioButton(QStringLiteral("Once every month on day :"), this);
    monthly->setObjectName(QStringLiteral("monthly"));
    weekly = new QRadioButton(QStringLiteral("Once every week on  :"), this);
    weekly->setObjectName(QStringLiteral("weekly"));
    daily = new QRadioButton(QStringLiteral("Daily"), this);
    daily->setObjectName(QStringLiteral("daily"));
    daylist = new QComboBox(this);
    daylist->setObjectName(QStringLiteral("daylist"));
    for (int d = 1; d <= 31; ++d)
        daylist->addItem(QString::number(d));
    weekdaylist = new QComboBox(this);
    weekdaylist->setObjectName(QStringLiteral("weekdaylist"));
    for (const char *name : kWeekdayNames)
        weekdaylist->addItem(QLatin1String(name));
    hourlist = new QComboBox(this);
    hourlist->setObjectName(QStringLiteral("hourlist"));
    for (int h = 0; h < 24; ++h)
        hourlist->addItem(QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
    hourlist->setCurrentIndex(1);
    grid->addWidget(nosched, 0, 0);
    grid->addWidget(monthly, 1, 0);
    grid->addWidget(daylist, 1, 1);
    grid->addWidget(weekly, 2, 0);
    grid->addWidget(weekdaylist, 2, 1);
    grid->addWidget(daily, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Time of day :"), this), 4, 0);
    grid->addWidget(hourlist, 4, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okbut"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelbut"));
    connect(ok, &QPushButton::clicked, this, &Trepsched_f::okbutClick);
    connect(cancel, &QPushButton::clicked, this, &Trepsched_f::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void Trepsched_f::FormShow()
{
    // The controls as they stand are the base, so whatever the string leaves out keeps its present
    // setting. With "A2,C4" the dialog shows weekly on Friday, and the hour stays at the
    // constructor's 01:00 on a first showing.
    ScheduleChoice base;
    base.kind = nosched->isChecked() ? 0 : monthly->isChecked() ? 1 : weekly->isChecked() ? 2 : 3;
    base.day = daylist->currentIndex() + 1;
    base.weekday = weekdaylist->currentIndex();
    base.hour = hourlist->currentIndex();
    const ScheduleChoice c = parseschedule(schedstring, base);
    // In the order of ScheduleChoice::kind; parseschedule takes only 0 to 3, so the index stays in
    // range.
    QRadioButton *const kinds[] = {nosched, monthly, weekly, daily};
    kinds[c.kind]->setChecked(true);
    daylist->setCurrentIndex(c.day - 1);
    weekdaylist->setCurrentIndex(c.weekday);
    hourlist->setCurrentIndex(c.hour);
}

ScheduleChoice Trepsched_f::choice() const
{
    ScheduleChoice c;
    c.kind = monthly->isChecked() ? 1 : weekly->isChecked() ? 2 : daily->isChecked() ? 3 : 0;
    c.day = daylist->currentIndex() + 1;
    c.weekday = weekdaylist->currentIndex();
    c.hour = hourlist->currentIndex();
    return c;
}

void Trepsched_f::okbutClick()
{
    // The korv:: is needed: inside the class, schedstring alone names the member, not the
    // function.
    schedstring = korv::schedstring(choice());
    accept();
}
