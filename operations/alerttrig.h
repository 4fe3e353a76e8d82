#pragma once
// The alert triggers of the ISP server's status monitor: which messages raise an alert, in
// which category, mailed to which administrators; with the define dialog.

#include "core/dialogblock.h"
#include "display/jtform.h"

#include <QList>
#include <QString>
#include <QStringList>

class Ttopbar_f;

namespace plat {
class StringGrid;
}

namespace korv {

class ListBlock;

// One row per message from the select's rows (message, category, administrator) in their
// order: a row whose message equals the one before adds ", administrator" to that row.
QList<QStringList> mergetriggers(const plat::StringGrid &rows, int count);

// The row command that adds (or removes) the typed administrator for each selected trigger,
// its "%s" the trigger's message. Empty for an empty answer; empty with error for a name
// that is no ISP name.
struct TriggerAdmin
{
    QString command;
    QString error;
};
TriggerAdmin triggeradmincommand(bool add, const QString &typed);

// The message numbers typed into the define dialog: digits, several separated by commas.
// Empty (the user told) when it holds anything else.
QString typedmessages(const QString &typed);

std::span<const DialogControl> alerttrigcontrols();

} // namespace korv

class Talerttrig_f : public Tjtform
{
    Q_OBJECT

public:
    Talerttrig_f(QWidget *owner, bool crosscap = false, int winnum = 197);

    korv::ListBlock *list = nullptr;
    Ttopbar_f *tb = nullptr;

    void buildcontent() override;
    void Definealerttrigger1Click();
    void Deletealerttrigger1Click();
    void Addadmin1Click();
    void Removeadmin1Click();
    // Adds (or removes) the administrator answered for every selected trigger; the list is read
    // again once the last row's command has ended. Nothing for an empty answer.
    void changeadmin(bool add, const QString &answer);
};

class Tdefalerttrig_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefalerttrig_f(QWidget *owner);

protected:
    void filled() override;
    QString command() const override;
};
