#pragma once
// Window 71, "Storage agents and other servers": the server definitions of one server or of
// many, with the define and update dialogs. Passwords are typed masked, sent quoted and never
// traced or shown.

#include "core/dialogblock.h"
#include "display/jtform.h"

class QLabel;

namespace korv {
class ListBlock;
void registerstagent();
} // namespace korv

class Tstagent_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 71;

    Tstagent_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    QString server() const;
    void defineClick();
    void deleteClick();
    void pingClick();
    void updateClick();
};

class Tdefserv_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefserv_f(QWidget *owner);
    // The define command; empty (the user told) when a value was refused.
    QString buildcommand();
    void okbutClick() override;

protected:
    void filled() override;
};

class Tupdserv_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tupdserv_f(QWidget *owner);
    QString buildcommand();
    void okbutClick() override;

    // The server definition being updated.
    QLabel *nodelab = nullptr;

protected:
    void filled() override;
};
