#pragma once
// Window 3, "Rename node history": the collector keeps the history of a node under its new
// name after the node was renamed.

#include "core/jform.h"

class QLabel;
class QLineEdit;

namespace korv {
// Why a rename cannot be asked for; empty when it can.
QString renoproblem(const QString &oldname, const QString &newname);
} // namespace korv

class Trenohist_f : public Tjform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 3;
    Trenohist_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QLineEdit *oldname = nullptr;
    QLineEdit *newname = nullptr;
    QLabel *statuslabel = nullptr;

    // True when the collector renamed the history.
    bool updatebutClick();
};
