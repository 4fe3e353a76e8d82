#pragma once
// The borderless wait window of a window that is still being built (before its first show):
// it appears after 4 seconds, counts the seconds waited and offers a cancel.

#include <QWidget>

class QLabel;
class QPushButton;

class Twaitstatlocal_f : public QWidget
{
    Q_OBJECT

public:
    // owner is the window being built; the wait window is centred over it.
    explicit Twaitstatlocal_f(QWidget *owner = nullptr);

    // Seconds waited; -99 after "Cancel the wait".
    int count = 0;

    // One second more; visible from the fourth. 0 after a cancel, non-zero while waiting.
    int steptime();

    QLabel *wincap = nullptr;
    QLabel *waitlab = nullptr;
    QPushButton *cancelbut = nullptr;
};

// "Waited : mm : ss" of a count of seconds.
QString waitedtext(int seconds);
