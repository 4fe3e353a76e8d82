#pragma once
// The grid picker: the client schedules of a policy domain, a check box per row, and the
// names of the checked ones as the answer.

#include "display/jtform.h"

class QPushButton;

namespace korv {

// Writes into column tocol of every row of rows the count that counts (name, count rows) gives
// for the row's name in column namecol; empty when counts has no row of that name.
void mergecounts(plat::StringGrid &rows, int namecol, int tocol, const plat::StringGrid &counts);

} // namespace korv

class Tgetselgrid_f : public Tjtform
{
    Q_OBJECT

public:
    explicit Tgetselgrid_f(QWidget *owner);

    Theadgrid_f *hg = nullptr;
    QPushButton *okbut = nullptr;
    QPushButton *cancelbut = nullptr;
    // The rows of the second query.
    plat::StringGrid localgrid;

    // Kind 1: the client schedules of policy domain head on server serv of collector col.
    void display(int disp, const QString &head, const QString &serv, int col);
    // Column 1 of every row whose check column is checked, joined with ",".
    QString checkeditems() const;
};

// Shows the picker modally; the checked names joined with "," after OK, empty after Cancel or
// when nothing is checked.
QString selectgriditems(QWidget *owner, int disp, const QString &head, const QString &serv, int col);
