#pragma once
// Window 162, "Audit information": the commands administrators issued through the console, as
// the collector keeps them in its current audit list and its closed lists.

#include "display/jtform.h"

#include <QStringList>

class QComboBox;
class QPlainTextEdit;

namespace korv {
class ListBlock;

// One entry of the list selector: its text and its object (999 for the current list, else
// the position of the list's name in the sorted names).
struct AuditChoice
{
    QString text;
    int object = 0;
};
inline constexpr int kCurrentAuditList = 999;
// "Current list" first, then the closed lists newest first, shown by the two dates their
// names carry ("audit2019-01-01_2019-01-31" as "2019-01-01 to 2019-01-31"). Names holding
// "current" are not closed lists. sorted: the names in sorted order.
QList<AuditChoice> auditchoices(const QStringList &sorted);
} // namespace korv

class Tauditlist_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 162;

    Tauditlist_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QComboBox *listselect = nullptr;
    QPlainTextEdit *copymemo = nullptr;
    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;
    QStringList st; // the collector's audit list names, sorted

    void localformshow() override;
    void buildcontent() override;
    void listselectChange();
    void Copycommandtoclipboard1Click();

private:
    void fill(korv::BuildScope &scope);
};
