#pragma once
// "Scheduled reporting setup": when the collector builds a report by itself.

#include "core/editform.h"
#include "reports/reptext.h"

class QComboBox;
class QRadioButton;

class Trepsched_f : public Teditform
{
    Q_OBJECT

public:
    explicit Trepsched_f(QWidget *owner);

    // Set before showing; the result after "Ok".
    QString schedstring;

    QRadioButton *nosched = nullptr;
    QRadioButton *monthly = nullptr;
    QRadioButton *weekly = nullptr;
    QRadioButton *daily = nullptr;
    QComboBox *daylist = nullptr;
    QComboBox *weekdaylist = nullptr;
    QComboBox *hourlist = nullptr;

    // Sets the controls from schedstring.
    void FormShow() override;
    void okbutClick();
    // The controls as a choice.
    korv::ScheduleChoice choice() const;
};
