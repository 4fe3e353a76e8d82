#pragma once
// Window 154, "Datamovers": the data movers of one or many servers, with define, update and
// delete; window 157, "SAN devices": the devices the servers see on their SAN, read only; and
// the data mover define and update dialogs.

#include "core/dialogblock.h"
#include "display/jtform.h"

class Theadgrid_f;
namespace korv {
class ListBlock;
} // namespace korv

class Tdatamover_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 154;

    Tdatamover_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;
    void Deletedatamover1Click();
    void Definedatamover1Click();
    void Updatedatamover1Click();
};

class Tquerysan_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 157;

    Tquerysan_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
};

class Tdefdatamover_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefdatamover_f(QWidget *owner);
    static std::span<const korv::DialogControl> controls();

protected:
    QString command() const override;
};

class Tupddatamover_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tupddatamover_f(QWidget *owner);
    static std::span<const korv::DialogControl> controls();

protected:
    QString detailquery() const override;
    void filled() override;
};
