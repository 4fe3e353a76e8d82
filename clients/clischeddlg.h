#pragma once
// The client schedule dialogs: create and edit for servers from 5.3 (both schedule styles) and
// for older servers (classic only), the copy of a schedule, and the one-time client action.

#include "core/dialogblock.h"
#include "operations/schedstyle.h"

#include <memory>

namespace korv {
// A stored date as a command takes it: yyyy-mm-dd as mm/dd/yyyy, a date the server takes
// unchanged, anything else (an empty cell, a stamp that is no date) empty.
QString scheddate(const QString &stored);
// The value of a subaction drop-down: the item of two double quotes clears the subaction.
QString subactionvalue(const QString &item);
} // namespace korv

// "Client schedule create" and, with update, "Client schedule edit" (texts: schedule, domain).
class Tdefschedcli53_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefschedcli53_f(QWidget *owner, bool update = false);

    bool enhanced() const { return m_style->enhanced(); }
    // The define or update command; empty (the user told) when a value was refused.
    QString buildcommand();
    void okbutClick() override;

protected:
    void picklists() override;
    void filled() override;

private:
    bool m_update;
    std::unique_ptr<korv::SchedStylePages> m_style;
    QString m_objectsread; // the edit: the objects as the server held them
};

class Tupdschedcli53_f : public Tdefschedcli53_f
{
    Q_OBJECT

public:
    explicit Tupdschedcli53_f(QWidget *owner)
        : Tdefschedcli53_f(owner, true)
    {}
};

// "Client schedule create" of servers before 5.3.
class Tdefschedcli_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefschedcli_f(QWidget *owner);
    QString buildcommand();
    void okbutClick() override;

protected:
    void picklists() override;
};

// "Client schedule edit" of servers before 5.3 (texts: schedule, domain).
class Tupdschedcli_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tupdschedcli_f(QWidget *owner);
    static std::span<const Teditformrec> table();
    // The update command; empty (the user told) when a value was refused.
    QString buildcommand();
    void okbutClick() override;

protected:
    QString detailquery() const override;
    QString currentselect() const override;
    void filled() override;

private:
    QString m_objectsread; // the objects as the server held them
};

// "Copy a client schedule" (texts: schedule, domain).
class Tclisched_cop_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tclisched_cop_f(QWidget *owner);
    void okbutClick() override;

protected:
    void picklists() override;
    void filled() override;
};

// "Define a onetime client action" (text: the node, or none).
class Tdefcliaction_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefcliaction_f(QWidget *owner);
    QString buildcommand();
    void okbutClick() override;

protected:
    void picklists() override;
    void filled() override;
};
