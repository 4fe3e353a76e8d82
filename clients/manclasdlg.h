#pragma once
// The dialogs of the management classes window: define a class, its backup copy group or its
// archive copy group, and update a class with both its copy groups at once.

#include "core/dialogblock.h"

#include <span>

namespace korv {

// The class part of the combined update: "upd mg <a> spacemgtech=.. automign=.. migrequiresb=..
// desc='..' migdest=.."; a = "domain set class" as ISP names. A value that is empty is left
// out, but for the description of a class whose values were read. Empty with the reason in
// error when a value cannot be sent.
struct ClassUpdate
{
    QString spacemgtech, automign, migrequiresb, migdest, desc;
    bool found = true; // the class's values were read: an empty description is sent, clearing it
};
QString classupdatecommand(const QString &a, const ClassUpdate &v, QString &error);

// The archive part: "upd co <a> standard t=a dest=.. retv=.. ser=.. retm=..", each value left
// out when empty.
struct ArchiveUpdate
{
    QString dest, retv, ser, retm;
};
QString archiveupdatecommand(const QString &a, const ArchiveUpdate &v, QString &error);

} // namespace korv

// The domain, policy set and class lists the define dialogs share: a domain's change refills
// its sets (ACTIVE left out), a set's change refills its classes.
class Tpolicycre_f : public Tblockform
{
    Q_OBJECT

public:
    Tpolicycre_f(QWidget *owner, const korv::DialogSpec &spec);

protected:
    void picklists() override;
    // "domain set" (and " class" when the dialog has the class list) as ISP names; empty when
    // refused (the user told).
    QString target() const;

private:
    void fillsets();
    void fillclasses();
};

class Tmg_cre_f : public Tpolicycre_f
{
    Q_OBJECT

public:
    explicit Tmg_cre_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    void picklists() override;
    QString command() const override;
};

class Tcopyba_cre_f : public Tpolicycre_f
{
    Q_OBJECT

public:
    explicit Tcopyba_cre_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    void picklists() override;
    void filled() override;
    QString command() const override;
};

class Tcopyar_cre_f : public Tpolicycre_f
{
    Q_OBJECT

public:
    explicit Tcopyar_cre_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    void picklists() override;
    QString command() const override;
};

// Run with the domain (mydata), the policy set (mydata2) and the class (mydata3).
class Tupdmanclas_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tupdmanclas_f(QWidget *owner);
    static std::span<const Teditformrec> table();

    bool backupexists() const { return m_backup; }
    bool archiveexists() const { return m_archive; }
    // Up to three commands, the next only after the one before succeeded; closes after the last.
    void okbutClick() override;

protected:
    void showdetail() override;
    void readcurrent() override;
    void picklists() override;
    void fillcontrols() override;

private:
    // "domain set class" as ISP names; empty when refused.
    QString target() const;
    // The parameters of the named controls (addparm); nullopt when one was refused.
    std::optional<QString> params(std::initializer_list<const char *> names);
    void setvalue(const char *name, const QString &value);

    QStringList m_class, m_bu, m_ar; // the rows read
    bool m_backup = false, m_archive = false;
    bool m_sending = false;
};
