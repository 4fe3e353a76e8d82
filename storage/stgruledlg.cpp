/*
 * Describes the storage rule and subrule dialogs as data and turns what the user enters into one
 * server command. Each control table lists a dialog's fields, and kDialogs ties a class name to a
 * table, a command kind and, where needed, a pool list or fixed command text. The form looks at
 * that kind in each of its overrides: picklists() and filled() prepare the controls, and command()
 * joins the checked names with cmdarg, the parameter text. A define takes its names from the
 * controls, while an update works on the rule or subrule it was opened for. An empty command or
 * query means that a name or value was refused.
 */
#include "storage/stgruledlg.h"

#include "core/picklists.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QLineEdit>

namespace korv {

namespace {

using enum Ctl;
using enum Val;

// clang-format off
#define KORV_RULE_TAIL(first) \
    {.name = "startt", .label = "Start time:", .ctlno = first, .colname = "starttime", .val = TimeOfDay}, \
    {.name = "active", .label = "Active:", .kind = List, .ctlno = first + 1, .colname = "active", .items = "YES|NO", .deflt = "YES"}

// Rows without a ctlno stay out of the parameter text: command() reads rulename and targetpool by
// name and puts them first. The tail macro uses up two numbers, so KORV_RULE_TAIL(6) makes the
// start time 6 and the active flag 7, and the description has to go on with 8. Adding a row above
// the tail means renumbering everything after it.
const DialogControl kDefTier[] = {
    {.name = "rulename", .label = "Rule name:", .maxlen = 30, .required = true},
    {.name = "targetpool", .label = "Target pool:", .kind = List},
    {.name = "actiontype", .label = "Action type:", .kind = List, .ctlno = 1, .items = "Tier", .deflt = "Tier"},
    {.name = "srcp", .label = "Source pool(s):", .kind = Combo, .ctlno = 2, .maxlen = 255},
    {.name = "tierd", .label = "Tier delay:", .ctlno = 3, .deflt = "30", .val = Number, .lo = 0, .hi = 9999},
    {.name = "maxpr", .label = "Max. Processes:", .ctlno = 4, .deflt = "8", .val = Number, .lo = 1, .hi = 99},
    {.name = "dur", .label = "Duration:", .ctlno = 5, .deflt = "Nolimit", .val = Number, .lo = 1, .hi = 9999, .words = "NOLIMIT"},
    KORV_RULE_TAIL(6),
    {.name = "desc", .label = "Description:", .ctlno = 8, .maxlen = 255},
};

// There is no rule name row, because command() takes the rule from object(). A colname names the
// stgrules column a field is read from. The source pool is a plain text field here and not the
// srcp combo of the define, so picklists() has nothing to fill.
const DialogControl kUpdTier[] = {
    {.name = "srcpool", .label = "Source pool(s):", .ctlno = 1, .colname = "srcpool", .maxlen = 255},
    {.name = "tierd", .label = "Tier delay:", .ctlno = 2, .colname = "delay", .val = Number, .lo = 0, .hi = 9999},
    {.name = "maxpr", .label = "Max. Processes:", .ctlno = 3, .colname = "maxprocess", .val = Number, .lo = 1, .hi = 99},
    {.name = "dur", .label = "Duration:", .ctlno = 4, .colname = "duration", .val = Number, .lo = 1, .hi = 9999, .words = "NOLIMIT"},
    KORV_RULE_TAIL(5),
    {.name = "desc", .label = "Description:", .ctlno = 7, .colname = "description", .maxlen = 255},
};

// The control name "pool" is repeated in this dialog's kDialogs entry, which is how picklists()
// and command() find it. Rename both together.
const DialogControl kDefAudit[] = {
    {.name = "rulename", .label = "Rule name:", .maxlen = 30, .required = true},
    {.name = "pool", .label = "Storage pool:", .kind = List},
    {.name = "actiontype", .label = "Action type:", .kind = List, .ctlno = 1, .items = "audit", .deflt = "audit"},
    {.name = "delay", .label = "Delay:", .ctlno = 2, .deflt = "7", .val = Number, .lo = 0, .hi = 9999},
    {.name = "auditlevel", .label = "Audit level:", .kind = List, .ctlno = 3, .items = "1|5", .deflt = "5"},
    KORV_RULE_TAIL(4),
    {.name = "desc", .label = "Description:", .ctlno = 6, .maxlen = 255},
};

// The audit type has no row here: the kDialogs entry supplies it as fixed text, which command()
// puts before these parameters.
const DialogControl kUpdAudit[] = {
    {.name = "delay", .label = "Delay:", .ctlno = 1, .colname = "delay", .val = Number, .lo = 0, .hi = 9999},
    {.name = "auditlevel", .label = "Audit level:", .kind = List, .ctlno = 2, .colname = "auditlevel", .items = "1|5"},
    KORV_RULE_TAIL(3),
    {.name = "desc", .label = "Description:", .ctlno = 5, .colname = "description", .maxlen = 255},
};

// The items of nametype start with a bar, which gives an empty first choice, while the default
// stays Server. The tail takes 4 and 5, so the node list goes on with 6.
const DialogControl kDefDedup[] = {
    {.name = "rulename", .label = "Rule name:", .maxlen = 30, .required = true},
    {.name = "targetpool", .label = "Target pool:", .kind = List},
    {.name = "actiontype", .label = "Action type:", .kind = List, .ctlno = 1, .items = "gendedupstats", .deflt = "gendedupstats"},
    {.name = "delay", .label = "Delay:", .ctlno = 2, .deflt = "30", .val = Number, .lo = 0, .hi = 9999},
    {.name = "maxpr", .label = "Max. Processes:", .ctlno = 3, .deflt = "8", .val = Number, .lo = 1, .hi = 99},
    KORV_RULE_TAIL(4),
    {.name = "nodelist", .label = "Node list:", .ctlno = 6, .deflt = "*", .maxlen = 255},
    {.name = "nametype", .label = "Name type:", .kind = List, .ctlno = 7, .items = "|Server|UNIcode|FSID", .deflt = "Server"},
    {.name = "fslist", .label = "Filespace list:", .ctlno = 8, .deflt = "*", .maxlen = 255},
    {.name = "codetype", .label = "Code type:", .kind = List, .ctlno = 9, .items = "UNIcode|NONUNIcode|Both", .deflt = "Both"},
    {.name = "desc", .label = "Description:", .ctlno = 10, .maxlen = 255},
};

// These fields start from the columns of the rule and not from defaults, so no deflt is given. The
// numbers run one lower than in the define from maxpr on, as the action type has no row here.
const DialogControl kUpdDedup[] = {
    {.name = "delay", .label = "Delay:", .ctlno = 1, .colname = "delay", .val = Number, .lo = 0, .hi = 9999},
    {.name = "maxpr", .label = "Max. Processes:", .ctlno = 2, .colname = "maxprocess", .val = Number, .lo = 1, .hi = 99},
    KORV_RULE_TAIL(3),
    {.name = "nodelist", .label = "Node list:", .ctlno = 5, .colname = "nodelist", .maxlen = 255},
    {.name = "nametype", .label = "Name type:", .kind = List, .ctlno = 6, .colname = "nametype", .items = "|Server|UNIcode|FSID"},
    {.name = "fslist", .label = "Filespace list:", .ctlno = 7, .colname = "fslist", .maxlen = 255},
    {.name = "codetype", .label = "Code type:", .kind = List, .ctlno = 8, .colname = "codetype", .items = "UNIcode|NONUNIcode|Both"},
    {.name = "desc", .label = "Description:", .ctlno = 9, .colname = "description", .maxlen = 255},
};

// The duration takes a number from 1 to 9999 or the word NOLIMIT, and starts at 120. The
// percentage stops at 99, so 100 is outside the range.
const DialogControl kDefReclaim[] = {
    {.name = "rulename", .label = "Rule name:", .maxlen = 30, .required = true},
    {.name = "stgpool", .label = "Storage pool:", .kind = List},
    {.name = "actiontype", .label = "Action type:", .kind = List, .ctlno = 1, .items = "reclaim", .deflt = "reclaim"},
    {.name = "pctunused", .label = "Percent unused:", .ctlno = 2, .deflt = "70", .val = Number, .lo = 1, .hi = 99},
    {.name = "maxpr", .label = "Max. Processes:", .ctlno = 3, .deflt = "16", .val = Number, .lo = 1, .hi = 99},
    {.name = "dur", .label = "Duration:", .ctlno = 4, .deflt = "120", .val = Number, .lo = 1, .hi = 9999, .words = "NOLIMIT"},
    KORV_RULE_TAIL(5),
    {.name = "desc", .label = "Description:", .ctlno = 7, .maxlen = 255},
};

// Same ranges as in the define table; keep the two in step, or a value accepted when defining a
// rule could not be entered again when updating it.
const DialogControl kUpdReclaim[] = {
    {.name = "pctunused", .label = "Percent unused:", .ctlno = 1, .colname = "pctunused", .val = Number, .lo = 1, .hi = 99},
    {.name = "maxpr", .label = "Max. Processes:", .ctlno = 2, .colname = "maxprocess", .val = Number, .lo = 1, .hi = 99},
    {.name = "dur", .label = "Duration:", .ctlno = 3, .colname = "duration", .val = Number, .lo = 1, .hi = 9999, .words = "NOLIMIT"},
    KORV_RULE_TAIL(4),
    {.name = "desc", .label = "Description:", .ctlno = 6, .colname = "description", .maxlen = 255},
};

// The parent rule, subrule name and node have no ctlno because command() places them by position
// after the verb. The KeepLocal item is also compared as text in command() and filled(), so its
// spelling must match in all three places.
const DialogControl kDefSub[] = {
    {.name = "prulecombo", .label = "Parent rule:", .kind = List},
    {.name = "srulename", .label = "Subrule name:", .maxlen = 30, .required = true},
    {.name = "nodename", .label = "Node:", .maxlen = 64, .required = true},
    {.name = "actiontype", .label = "Action type:", .kind = List, .ctlno = 1, .items = "TierByAge|TierByState|KeepLocal", .deflt = "TierByAge"},
    {.name = "maxpr", .label = "Max. processes:", .ctlno = 2, .deflt = "4", .val = Number, .lo = 1, .hi = 99},
    {.name = "filespace", .label = "Filespace:", .ctlno = 3, .maxlen = 255},
    {.name = "nametype", .label = "Name type:", .kind = List, .ctlno = 4, .items = "Server|Unicode|FSID", .deflt = "Server"},
    {.name = "codetype", .label = "Code type:", .kind = List, .ctlno = 5, .items = "|Both|Unicode|Nonunicode"},
    // Sent after the others, and only for an action that tiers (command()).
    {.name = "tierdelay", .label = "Tier delay:", .deflt = "30", .val = Number, .lo = 0, .hi = 9999},
};

// The first two rows have neither a ctlno nor a colname: filled() writes the names into them.
// Unlike in the define, the tier delay has a number here and travels with the other parameters.
const DialogControl kUpdSub[] = {
    {.name = "prulename", .label = "Parent rule:"},
    {.name = "srulename", .label = "Subrule name:"},
    {.name = "actiontype", .label = "Action type:", .kind = List, .ctlno = 1, .colname = "action_type", .items = "TierByAge|TierByState|KeepLocal"},
    {.name = "tierdelay", .label = "Tier delay:", .ctlno = 2, .colname = "delay", .val = Number, .lo = 0, .hi = 9999},
    {.name = "maxpr", .label = "Max. processes:", .ctlno = 3, .colname = "maxprocess", .val = Number, .lo = 1, .hi = 99},
    {.name = "addnode", .label = "Add node:", .ctlno = 4, .maxlen = 64},
    {.name = "addfilespace", .label = "Add filespace:", .ctlno = 5, .maxlen = 255},
    {.name = "remnode", .label = "Remove node:", .ctlno = 6, .maxlen = 64},
    {.name = "remfilespace", .label = "Remove filespace:", .ctlno = 7, .maxlen = 255},
    // UPDATE SUBRULE takes no name or code type: shown disabled, in no pass (filled()).
    {.name = "nametype", .label = "Name type:", .kind = List, .items = "Server|Unicode|FSID"},
    {.name = "codetype", .label = "Code type:", .kind = List, .items = "|Both|Unicode|Nonunicode"},
};
#undef KORV_RULE_TAIL

using D = RuleDialogDesc;

DialogSpec defrule(const char *caption, std::span<const DialogControl> controls)
{
    return DialogSpec{.caption = caption, .controls = controls, .verb = "def stgrule"};
}

// Unlike a define, an update first reads the present values, so it also names the query, the table
// and the key column. The subrule update does not use this helper, since it has its own table and
// verb.
DialogSpec updrule(const char *caption, std::span<const DialogControl> controls)
{
    return DialogSpec{.caption = caption, .controls = controls, .update = true, .query = "q stgrule",
                      .from = "stgrules", .key = "rulename", .verb = "upd stgrule"};
}

// Forms keep a reference to their entry and ruledialogs() hands out a view of this array, so it
// must stay in static storage. An entry with a pool list must name a List control from its own
// table; entries that leave the pools out get NoPools and skip that step. The control tables have
// to be defined above it.
const RuleDialogDesc kDialogs[] = {
    {"Tdefstgruletier_f", defrule("Define storage rule (tier)", kDefTier), D::DefRule, D::CloudPools, "targetpool"},
    {"Tupdstgruletier_f", updrule("Update storage pool rule update (tier)", kUpdTier), D::UpdRule},
    {"Tdefstgruleaudit_f", defrule("Define storage rule (Audit)", kDefAudit), D::DefRule, D::AllPools, "pool"},
    {"Tupdstgruleaudit_f", updrule(" storage pool rule update (audit)", kUpdAudit), D::UpdRule, D::NoPools, "", " audittype=extent"},
    {"Tdefstgrulededup_f", defrule("Define storage rule (generate dedup stats)", kDefDedup), D::DefRule, D::DirCloudPools, "targetpool"},
    {"Tupdstgrulededup_f", updrule(" storage pool rule update (generate dedup stats)", kUpdDedup), D::UpdRule},
    {"Tdefstgrulereclaim_f", defrule("Define storage rule (reclaim)", kDefReclaim), D::DefRule, D::AllPools, "stgpool"},
    {"Tupdstgrulereclaim_f", updrule(" storage pool rule update (recliam)", kUpdReclaim), D::UpdRule},
    {"Tdefsubrule_f", DialogSpec{.caption = "Define subrule", .controls = kDefSub, .verb = "def subrule", .ok = "Do it"}, D::DefSub},
    {"Tupdsubrule_f", DialogSpec{.caption = "Update subrule", .controls = kUpdSub, .update = true, .query = "q subrule",
                                 .from = "subrules", .key = "subrulename", .verb = "upd subrule", .ok = "Do it"}, D::UpdSub},
};
// clang-format on

// A name as the command sends it; empty (the user told) when refused.
QString name(const char16_t *what, const QString &text)
{
    const Quoted q = ispname(what, text);
    if (!q)
        plat::showMessage(QStringLiteral("Error"), q.error);
    return q.text;
}

} // namespace

std::span<const RuleDialogDesc> ruledialogs()
{
    return kDialogs;
}

// Compares the whole class name, case included, and returns a pointer into the static table, so
// the caller must not free it. An unknown class gives nullptr, which the caller has to check
// before building a form.
const RuleDialogDesc *ruledialog(const QString &cls)
{
    for (const RuleDialogDesc &d : kDialogs)
        if (cls == QLatin1String(d.cls))
            return &d;
    return nullptr;
}

} // namespace korv

// The descriptor is kept by reference, not copied, so pass an entry of kDialogs and never a
// temporary.
Tstgruledlg_f::Tstgruledlg_f(QWidget *owner, const korv::RuleDialogDesc &desc)
    : Tblockform(owner, desc.spec)
    , m_desc(desc)
{
    // Drops the leading T of the class name: "Tdefstgruletier_f" becomes "defstgruletier_f".
    setObjectName(QLatin1String(desc.cls).mid(1));
}

QString Tstgruledlg_f::detailquery() const
{
    // Only a subrule needs two names to be found; the other kinds are served by the base class
    // through the single key in their spec.
    if (m_desc.kind != korv::RuleDialogDesc::UpdSub)
        return Tblockform::detailquery();
    // Both names are checked before either result is tested, and one refusal is enough to give up
    // the query. With parent R1 and subrule S1, if both pass unchanged, the result is "-displ=list
    // q subrule R1 S1 f=d".
    const QString p = korv::name(u"Parent rule", mydata), s = korv::name(u"Subrule", mydata2);
    return p.isEmpty() || s.isEmpty()
               ? QString()
               : QStringLiteral("-displ=list q subrule ") + p + u' ' + s + QStringLiteral(" f=d");
}

QString Tstgruledlg_f::currentselect() const
{
    if (m_desc.kind != korv::RuleDialogDesc::UpdSub)
        return Tblockform::currentselect();
    // These names go into a where clause, so they are made into SQL strings by sqlstring() and not
    // into command names by ispname(). Do not swap the two helpers.
    const korv::Quoted p = korv::sqlstring(u"Parent rule", mydata), s = korv::sqlstring(u"Subrule", mydata2);
    if (!p || !s) {
        // If both names are refused, only the parent's error is shown.
        plat::showMessage(QStringLiteral("Error"), p ? s.error : p.error);
        return {};
    }
    // The subrule name alone would not do as a key: the parent is part of the condition, so that a
    // subrule of the same name under another rule is not read instead.
    return QStringLiteral("select ") + dbcols + QStringLiteral(" from subrules where parentrulename=") +
           p.text + QStringLiteral(" and subrulename=") + s.text;
}

// Builds the command for the descriptor's kind. The names are checked one after another, and each
// check runs only if the one before it gave a name, so the user sees one message at a time.
// Nothing puts a blank before cmdarg or head, so each must bring its own.
QString Tstgruledlg_f::command() const
{
    using K = korv::RuleDialogDesc;
    switch (m_desc.kind) {
    case K::DefRule: {
        const QString rule = korv::name(u"Rule name", edit("rulename")->text());
        const QString pool =
            rule.isEmpty() ? QString() : korv::name(u"Storage pool", combo(m_desc.pool)->currentText());
        // For rule R1 and pool P1 this gives "def stgrule R1 P1" followed by the parameters. The
        // order is fixed, since the names are positional.
        return pool.isEmpty() ? QString() : QStringLiteral("def stgrule ") + rule + u' ' + pool + cmdarg;
    }
    case K::UpdRule: {
        const QString rule = object();
        return rule.isEmpty() ? QString()
                              : QStringLiteral("upd stgrule ") + rule + QLatin1String(m_desc.head) + cmdarg;
    }
    case K::DefSub: {
        const QString parent = korv::name(u"Parent rule", combo("prulecombo")->currentText());
        const QString sub =
            parent.isEmpty() ? QString() : korv::name(u"Subrule name", edit("srulename")->text());
        // An empty node stands for a refusal of any of the three names, because emptiness is
        // passed down the chain. One test therefore covers them all.
        const QString node = sub.isEmpty() ? QString() : korv::name(u"Node", edit("nodename")->text());
        if (node.isEmpty())
            return {};
        QString cmd = QStringLiteral("def subrule ") + parent + u' ' + sub + u' ' + node + cmdarg;
        // Data kept local is never tiered: it has no tier delay.
        const QString delay = edit("tierdelay")->text().trimmed();
        // An emptied delay field leaves the parameter out. With TierByAge and 30 the command ends
        // in " tierdelay=30"; with KeepLocal the 30 still standing in the disabled field is
        // ignored.
        if (combo("actiontype")->currentText() != u"KeepLocal" && !delay.isEmpty()) {
            const korv::Quoted d = korv::ispvalue(u"Tier delay", delay);
            // A refused delay drops the whole command, so that the subrule is not defined without
            // the delay the user typed.
            if (!d) {
                plat::showMessage(QStringLiteral("Error"), d.error);
                return {};
            }
            cmd += QStringLiteral(" tierdelay=") + d.text;
        }
        return cmd;
    }
    case K::UpdSub: {
        // The names come from the data the dialog was opened with, not from the two text fields,
        // which only display them.
        const QString p = korv::name(u"Parent rule", mydata);
        const QString s = p.isEmpty() ? QString() : korv::name(u"Subrule", mydata2);
        return s.isEmpty() ? QString() : QStringLiteral("upd subrule ") + p + u' ' + s + cmdarg;
    }
    }
    // Each kind returns from its own case, so this is reached only if a new kind is added without
    // one. It then yields no command.
    return {};
}

void Tstgruledlg_f::picklists()
{
    using K = korv::RuleDialogDesc;
    if (m_desc.pools != K::NoPools) {
        QComboBox *c = combo(m_desc.pool);
        korv::fillcombo(c, [this](QStringList &l) {
            switch (m_desc.pools) {
            case K::CloudPools:
                return listcloudpools(l, QString(), mytcol, mytserv);
            case K::DirCloudPools:
                return listdircloudpools(l, QString(), mytcol, mytserv);
            // Stands for AllPools, as NoPools was ruled out above. A new Pools value without its
            // own case would also list every pool here.
            default:
                return liststgpools(l, QString(), mytcol, mytserv);
            }
        });
        // Preselects the first entry; with an empty list, -1 leaves nothing selected.
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    }
    // Of the rule define tables only the tier one has a srcp control, so its presence is tested
    // instead of adding a flag to the descriptor.
    if (m_desc.kind == K::DefRule && findChild<QComboBox *>(QStringLiteral("srcp"))) {
        QComboBox *c = combo("srcp");
        korv::fillcombo(c, [this](QStringList &l) { return listdirpools(l, QString(), mytcol, mytserv); });
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    }
    if (m_desc.kind == K::DefSub) {
        // The parent has to be an existing rule, so it is picked from the rules and not typed.
        QComboBox *c = combo("prulecombo");
        korv::fillcombo(c, [this](QStringList &l) { return liststgrules(l, QString(), mytcol, mytserv); });
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    }
}

void Tstgruledlg_f::filled()
{
    using K = korv::RuleDialogDesc;
    if (m_desc.kind == K::DefSub) {
        // The tier delay means nothing for data kept local.
        QComboBox *act = combo("actiontype");
        // Captures by value, since the connection keeps its own copy after filled() returns.
        // Passing this as the context ends the connection with the form.
        const auto follow = [this, act] {
            const bool tiers = act->currentText() != u"KeepLocal";
            edit("tierdelay")->setEnabled(tiers);
            labelof("tierdelay")->setEnabled(tiers);
        };
        connect(act, &QComboBox::currentTextChanged, this, follow);
        // The signal fires only on a change, so the first state must be set by hand.
        follow();
    }
    if (m_desc.kind != K::UpdSub)
        return;
    // Read-only because command() does not look at these fields: a name typed here would have no
    // effect.
    for (const auto &[ctl, text] : {std::pair{"prulename", mydata}, std::pair{"srulename", mydata2}}) {
        edit(ctl)->setText(text);
        edit(ctl)->setReadOnly(true);
    }
    // UPDATE SUBRULE takes no name type or code type, so whatever the user chose there could
    // not be sent: the two stay in sight, disabled and in no pass.
    for (const char *ctl : {"nametype", "codetype"}) {
        control(ctl)->setEnabled(false);
        labelof(ctl)->setEnabled(false);
    }
}
