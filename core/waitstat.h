#pragma once
// The wait window of requests without a window: a tool window with a 100-second countdown, a
// pie gauge and a cancel button. The request routine shows it after 4 seconds and steps it
// once a second.

#include <QWidget>

class QLabel;
class QPushButton;

class Twaitstat_f : public QWidget
{
    Q_OBJECT

public:
    explicit Twaitstat_f(QWidget *parent = nullptr);

    // Seconds left; -99 after "Cancel wait".
    int count = 0;

    void settime(int co);
    // One second less. At 0 asks whether to wait another 100 seconds. Returns the seconds
    // left, 0 when the wait is given up (cancelled or declined).
    int dectime();

    QLabel *timelab = nullptr;
    QWidget *Gauge1 = nullptr;
    QPushButton *canwaitbut = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showcount();
};
