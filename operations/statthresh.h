#pragma once
// The status thresholds of one ISP server's status monitor, with their define and update
// dialogs; condition, value and reported status are also changed in place.

#include "core/dialogblock.h"
#include "display/jtform.h"

#include <QString>

class Ttopbar_f;

namespace korv {

class ListBlock;

// A stored condition code as the list shows it: 0 ">", 1 ">=", 2 "<", 3 "<=", 4 "=", 5 "Exists";
// another number unchanged; a cell that is no number "error".
QString condsymbol(const QString &cell);
// The same code as the ISP keyword the dialogs use ("GT" ... "Exists"); a cell that is no
// number, or another number, unchanged.
QString condkeyword(const QString &cell);

} // namespace korv

class Tstatthresh_f : public Tjtform
{
    Q_OBJECT

public:
    Tstatthresh_f(QWidget *owner, bool crosscap = false, int winnum = 117);

    korv::ListBlock *list = nullptr;
    Ttopbar_f *tb = nullptr;

    void buildcontent() override;
    void definestatusthreshold1Click();
    void Deletestatusthreshold1Click();
    void Updatestatusthreshold1Click();
};

class Tdefstatthresh_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefstatthresh_f(QWidget *owner);

protected:
    void filled() override;
    QString command() const override;
};

class Tupdstatthresh_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tupdstatthresh_f(QWidget *owner);

protected:
    void readcurrent() override;
    void filled() override;
    QString command() const override;
};

namespace korv {
// The control tables of the two dialogs (the same controls).
std::span<const DialogControl> statthreshcontrols();
} // namespace korv
