#pragma once
// The dialogs of the policy domains and policy sets: define and update a domain, define and
// update a policy set, export policy to sequential media or straight to another server, and
// import policy.

#include "core/dialogblock.h"
#include "operations/expform.h"

#include <span>

class Tdefdom_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefdom_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    void picklists() override;
    void filled() override;
    QString command() const override;
};

class Tupddom_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tupddom_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    void picklists() override;
    void filled() override;
};

class Tdefpol_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdefpol_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    void picklists() override;
    QString command() const override;
};

// Run with the set (mydata) and its domain (mydata2).
class Tupdpol_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tupdpol_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    QString detailquery() const override;
    QString currentselect() const override;
    void filled() override;
    QString command() const override;
};

class Texpseq_policy_f : public Texpform
{
    Q_OBJECT

public:
    explicit Texpseq_policy_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};

class Texpdir_policy_f : public Texpform
{
    Q_OBJECT

public:
    explicit Texpdir_policy_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};

class Timport_policy_f : public Texpform
{
    Q_OBJECT

public:
    explicit Timport_policy_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};
