#pragma once
// The wait frame inside a window that is on screen: invisible until the fourth second of a
// wait, then centred in its window with the seconds waited and a cancel button. Every window
// with a window number owns one.

#include <QFrame>

class QLabel;
class QPushButton;

class Twaitframe_f : public QFrame
{
    Q_OBJECT

public:
    explicit Twaitframe_f(QWidget *window);

    // Seconds waited; -99 after "Cancel the wait".
    int count = 0;

    void startwait(const QString &serv);
    // One second more; visible from the fourth. False after a cancel.
    bool steptime();
    void endwait();

    QLabel *caplab = nullptr;
    QLabel *waitlab = nullptr;
    QPushButton *cancelbut = nullptr;
};
