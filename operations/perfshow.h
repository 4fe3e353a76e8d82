#pragma once
// Window 172, "Execute command": runs one ISP command on the window's server and shows its raw
// text output line by line. Other windows open it with a command filled in (opencmdwindow),
// and may ask for it to run at once.

#include "core/jform.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class Tperfshow_f : public Tjform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 172;

    Tperfshow_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QLineEdit *cmdedit = nullptr;
    QPushButton *executebut = nullptr;
    QPushButton *copybut = nullptr;
    QPlainTextEdit *copymemo = nullptr;
    QListWidget *list = nullptr;

    void localformshow() override;
    void executebutClick();
    void copybutClick();
};
