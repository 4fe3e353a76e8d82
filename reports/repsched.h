#pragma once
// "Scheduled reporting setup": when the collector builds a report by itself.

#include "reports/reptext.h"

#include <QDialog>

class QComboBox;
class QRadioButton;

class Trepsched_f : public QDialog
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
    void FormShow();
    void okbutClick();
    // The controls as a choice.
    korv::ScheduleChoice choice() const;

protected:
    void showEvent(QShowEvent *event) override;
};
