#pragma once
// "Grant authority to administrator": privilege classes, restricted to domains or storage
// pools, and node authority over a domain or a node. The revoke dialog is the same form.

#include "core/dialogblock.h"

class Tgrantauth_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tgrantauth_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    Tgrantauth_f(QWidget *owner, const korv::DialogSpec &spec, const char *verb);
    // The form of the revoke dialog.
    static const korv::DialogSpec &revokespec();
    void picklists() override;
    void filled() override;
    QString command() const override;

private:
    const char *m_verb;
};
