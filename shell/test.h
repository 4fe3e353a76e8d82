#pragma once
// "Connection test": is the current collector defined and reachable, which version does it
// run, and can each of its servers be reached with the administrator logged on.

#include "core/jform.h"

class QPlainTextEdit;
class QPushButton;

class Ttest_f : public Tjform
{
    Q_OBJECT

public:
    Ttest_f(QWidget *owner, bool crosscap = false, int winnum = 1);

    QPlainTextEdit *list = nullptr;
    QPushButton *submitbut = nullptr;

    void buildcontent() override;
    void do_test();
    void submitbutClick();
};
