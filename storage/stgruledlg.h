#pragma once
// The storage rule and subrule define and update dialogs: one dialog block (Tstgruledlg_f)
// driven by one descriptor per dialog class.

#include "core/dialogblock.h"

#include <QString>

#include <span>

namespace korv {

struct RuleDialogDesc
{
    enum Kind {
        DefRule, // "def stgrule <rule> <pool>" + parameters
        UpdRule, // "upd stgrule <rule>" + head + parameters
        DefSub,  // "def subrule <parent> <subrule> <node>" + parameters
        UpdSub,  // "upd subrule <parent> <subrule>" + parameters
    };
    enum Pools {
        NoPools,
        CloudPools,
        AllPools,
        DirCloudPools,
    };
    const char *cls;
    DialogSpec spec;
    Kind kind;
    Pools pools = NoPools; // the pool after the rule name of a define
    const char *pool = ""; // that pick list's control
    const char *head = ""; // update: before the parameters (" audittype=extent")
};

std::span<const RuleDialogDesc> ruledialogs();
const RuleDialogDesc *ruledialog(const QString &cls);

} // namespace korv

class Tstgruledlg_f : public Tblockform
{
    Q_OBJECT

public:
    Tstgruledlg_f(QWidget *owner, const korv::RuleDialogDesc &desc);

    const korv::RuleDialogDesc &desc() const { return m_desc; }

protected:
    QString detailquery() const override;
    QString currentselect() const override;
    QString command() const override;
    void picklists() override;
    void filled() override;

private:
    const korv::RuleDialogDesc &m_desc;
};
