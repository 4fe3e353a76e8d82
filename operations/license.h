#pragma once
// Window 97, "Licenses": per licence type the number in use and the number licensed on one
// server, its licence compliance, a licence audit and the change of a registration.

#include "display/jtform.h"
#include "wire/quoting.h"

#include <QList>
#include <QPair>

namespace korv {
class ListBlock;

struct LicenseRow
{
    QString type, inuse, licensed;
};
// The grid rows of the "KEY_ACT: n" / "KEY_LIC: n" pairs of a licence list: one row per known
// key with an _ACT value, in reply order; its licensed count is the key's _LIC value, looked up
// by name, empty when the reply has none.
QList<LicenseRow> licenserows(const QList<QPair<QString, QString>> &pairs);
// The licence file of a licence type; empty for a type not in the table.
QString licensefile(const QString &type);
// The count a typed registration text stands for: "Y..." 1, "N..." 0, else its digits.
Quoted licensecount(const QString &typed);

void registerlicense();
} // namespace korv

class QLabel;

class Tlicense_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 97;

    Tlicense_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    QLabel *statbar = nullptr;

    void buildcontent() override;
    void auditClick();
    void changeClick();
    // "reg lic" for the licence type of the current row; true when the server took it.
    bool changeregistration(const QString &typed);
};
