/*
 * Describes the policy dialogs and builds their commands. A constant control table lists the
 * fields of a dialog, a spec ties it to a caption, and table() hands out the same controls as edit
 * rows. Where a dialog has its own command(), that checks the names, puts them after the verb and
 * appends cmdarg; the export and import dialogs pass their verb to Texpform instead. The update
 * dialogs work on the object handed in through mydata, and mydata2 for a policy set's domain, and
 * show its name read-only.
 */
#include "clients/policydlg.h"

#include "core/picklists.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
using enum korv::Ctl;
using enum korv::Val;

// clang-format off
// The parameters go in the order archret, backret, desc; the control numbers tie them to
// their versions and select columns.
const korv::DialogControl kDefdom[] = {
    {.name = "domname", .label = "Domain name :", .maxlen = 30, .help = "#212001", .required = true},
    {.name = "archret", .label = "Archive retention :", .ctlno = 3, .deflt = "365", .help = "#212004", .val = Number, .lo = 0, .hi = 30000},
    {.name = "backret", .label = "Backup retention :", .ctlno = 2, .deflt = "30", .help = "#212003", .val = Number, .lo = 0, .hi = 9999},
    {.name = "desc", .label = "Description :", .ctlno = 1, .tag = 1, .maxlen = 255, .help = "#212002"},
    {.name = "activedest", .label = "Active destination :", .kind = List, .ctlno = 4, .vers = 540, .help = "#212005"},
    {.name = "replstate", .label = "Replication state :", .kind = List, .ctlno = 5, .vers = 710, .items = "|Enabled|Disabled", .help = "#212006"},
    {.name = "arreplrule", .label = "Ar. Replication rule :", .kind = List, .ctlno = 6, .vers = 710, .items = "|Default|All_data|All_data_high_priority|None", .help = "#212007"},
    {.name = "bkreplrule", .label = "Ba. Replication rule :", .kind = List, .ctlno = 7, .vers = 710, .items = "|Default|All_data|Active_data|All_data_high_priority|Active_data_high_priority|None", .help = "#212007"},
    {.name = "spreplrule", .label = "Sp. Replication rule :", .kind = List, .ctlno = 8, .vers = 710, .items = "|Default|All_data|All_data_high_priority|None", .help = "#212007"},
};

// The colname entries are columns of domains, the table kUpddomSpec reads. domname has neither a
// column nor a control number: it identifies the domain and is written by filled(), which fetches
// it with edit(), so it has to stay an edit field.
const korv::DialogControl kUpddom[] = {
    {.name = "domname", .label = "Domain name :", .maxlen = 30, .help = "#212001"},
    {.name = "archret", .label = "Archive retention :", .ctlno = 3, .colname = "archretention", .help = "#212004", .val = Number, .lo = 0, .hi = 30000},
    {.name = "backret", .label = "Backup retention :", .ctlno = 2, .colname = "backretention", .help = "#212003", .val = Number, .lo = 0, .hi = 9999},
    {.name = "desc", .label = "Description :", .ctlno = 1, .colname = "description", .tag = 1, .maxlen = 255, .help = "#212002"},
    {.name = "activedest", .label = "Active destination :", .kind = List, .ctlno = 4, .colname = "activestgpools", .vers = 540, .help = "#212005"},
};

// Domain and set name carry no control number because command() places them itself, domain first,
// ahead of the parameters in cmdarg.
const korv::DialogControl kDefpol[] = {
    {.name = "domain", .label = "Domain :", .kind = List, .help = "#213002", .required = true},
    {.name = "polname", .label = "Policy set name :", .maxlen = 30, .help = "#213001", .required = true},
    {.name = "desc", .label = "Description :", .ctlno = 1, .maxlen = 255, .help = "#213003"},
};

// Here domain is an edit field, not the list it is in kDefpol, since filled() fetches it with
// edit() and makes it read-only.
const korv::DialogControl kUpdpol[] = {
    {.name = "domain", .label = "Domain :", .maxlen = 30, .help = "#213002"},
    {.name = "polname", .label = "Policy set name :", .maxlen = 30, .help = "#213001"},
    {.name = "desc", .label = "Description :", .ctlno = 1, .colname = "description", .maxlen = 255, .help = "#213003"},
};

// The items of preview begin with a bar, so an empty choice comes before No and Yes; scratch
// offers just No and Yes and starts at Yes. The control named domain is the one the Texpform
// constructor call refers to, so both have to be renamed together.
const korv::DialogControl kExpseq[] = {
    {.name = "domain", .label = "Domain :", .maxlen = 255, .help = "#226018"},
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 1, .items = "|No|Yes", .help = "#226002"},
    {.name = "dev", .label = "Device class :", .kind = List, .ctlno = 2, .help = "#226003", .required = true},
    {.name = "scratch", .label = "Scratch :", .kind = List, .ctlno = 3, .items = "No|Yes", .deflt = "Yes", .help = "#226004"},
    {.name = "vol", .label = "Volume names :", .ctlno = 4, .maxlen = 255, .help = "#226005"},
    {.name = "usedv", .label = "Used volume list :", .ctlno = 5, .maxlen = 64, .help = "#226006"},
};

// The control numbers belong to this table alone: 2 is the import preview here but the device
// class in kExpseq.
const korv::DialogControl kExpdir[] = {
    {.name = "domain", .label = "Domain :", .maxlen = 255, .help = "#226018"},
    {.name = "tos", .label = "To server :", .kind = List, .ctlno = 1, .help = "#226007", .required = true},
    {.name = "previewimport", .label = "Preview import:", .kind = List, .ctlno = 2, .items = "|No|Yes", .help = "#226002"},
    {.name = "replacedef", .label = "Replace definitions :", .kind = List, .ctlno = 3, .items = "|No|Yes", .help = "#226008"},
};

// Unlike the preview of kExpseq, this one has no empty choice and starts at No.
const korv::DialogControl kImport[] = {
    {.name = "domain", .label = "Domain :", .maxlen = 255, .help = "#227013"},
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 1, .items = "No|Yes", .deflt = "No", .help = "#227002"},
    {.name = "dev", .label = "Device class :", .kind = List, .ctlno = 2, .help = "#227003", .required = true},
    {.name = "vol", .label = "Volume names :", .ctlno = 3, .maxlen = 255, .help = "#227004"},
    {.name = "replacedef", .label = "Replace definitions :", .kind = List, .ctlno = 4, .items = "|No|Yes", .help = "#227005"},
};
// clang-format on

const korv::DialogSpec kDefdomSpec{.caption = "Define new domain", .controls = kDefdom, .verb = "def dom"};
// A domain is found by one key column, so query, table and key can stand here as data. A policy
// set needs domain and set together, which is why kUpdpolSpec leaves these out and Tupdpol_f
// overrides detailquery() and currentselect().
const korv::DialogSpec kUpddomSpec{.caption = "Update domain",
                                   .controls = kUpddom,
                                   .update = true,
                                   .query = "q dom",
                                   .from = "domains",
                                   .key = "domain_name",
                                   .verb = "upd dom"};
const korv::DialogSpec kDefpolSpec{.caption = "Define policy set", .controls = kDefpol, .verb = "def pol"};
const korv::DialogSpec kUpdpolSpec{
    .caption = "Update policy set", .controls = kUpdpol, .update = true, .verb = "upd pol"};
// The export and import specs name no verb; it is an argument of the Texpform constructor.
const korv::DialogSpec kExpseqSpec{
    .caption = "Export policy to sequential media", .controls = kExpseq, .ok = "Start"};
const korv::DialogSpec kExpdirSpec{
    .caption = "Export policy directly to server", .controls = kExpdir, .ok = "Start"};
const korv::DialogSpec kImportSpec{.caption = "Import policy", .controls = kImport, .ok = "Start"};

// A name typed or shown in the dialog as an ISP name; empty (the user told) when refused.
QString ispname(const char16_t *field, const QString &text)
{
    // The korv:: is needed: without it the call would find this function itself and recurse
    // without end.
    const korv::Quoted q = korv::ispname(field, text);
    if (!q)
        plat::showMessage(QStringLiteral("Error"), q.error);
    return q.text;
}

// Leaves a null or empty combo and an existing choice alone; with three entries and index -1 it
// selects entry 0.
void selectfirst(QComboBox *c)
{
    if (c && c->count() > 0 && c->currentIndex() < 0)
        c->setCurrentIndex(0);
}

// Shows the identity of the object being updated. Read-only still lets the user select and copy
// the text, but not aim the update at another name.
void showonly(QLineEdit *e, const QString &text)
{
    e->setText(text);
    e->setReadOnly(true);
}

} // namespace

// --- domains ---------------------------------------------------------------------------------

Tdefdom_f::Tdefdom_f(QWidget *owner)
    : Tblockform(owner, kDefdomSpec)
{
    setObjectName(QStringLiteral("defdom_f"));
}

std::span<const Teditformrec> Tdefdom_f::table()
{
    // The returned span points into this vector, so it has to be static: a local one would be gone
    // when the caller reads the rows. It is built from the controls once, on the first call. The
    // other table() methods here work the same way.
    static const std::vector<Teditformrec> rows = korv::editrows(kDefdom);
    return rows;
}

void Tdefdom_f::picklists()
{
    korv::fillcombo(combo("activedest"),
                    [this](QStringList &l) { return listactivedatapools(l, QString(), mytcol, mytserv); });
}

// Runs selectfirst() here, so a choice made by then is kept.
void Tdefdom_f::filled()
{
    selectfirst(combo("activedest"));
}

QString Tdefdom_f::command() const
{
    // An empty result means the name was refused and the user has been told. cmdarg follows the
    // name with nothing between, so it has to bring its own leading blank.
    const QString dom = ispname(u"Domain name", edit("domname")->text());
    return dom.isEmpty() ? QString() : QStringLiteral("def dom ") + dom + cmdarg;
}

Tupddom_f::Tupddom_f(QWidget *owner)
    : Tblockform(owner, kUpddomSpec)
{
    setObjectName(QStringLiteral("upddom_f"));
}

std::span<const Teditformrec> Tupddom_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kUpddom);
    return rows;
}

void Tupddom_f::picklists()
{
    korv::fillcombo(combo("activedest"), [this](QStringList &l) {
        return listactivedatapools(l, QStringLiteral(" "), mytcol, mytserv);
    });
}

// mydata holds the name of the domain the dialog was run with.
void Tupddom_f::filled()
{
    showonly(edit("domname"), mydata);
}

// --- policy sets -----------------------------------------------------------------------------

Tdefpol_f::Tdefpol_f(QWidget *owner)
    : Tblockform(owner, kDefpolSpec)
{
    setObjectName(QStringLiteral("defpol_f"));
}

std::span<const Teditformrec> Tdefpol_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kDefpol);
    return rows;
}

void Tdefpol_f::picklists()
{
    korv::fillcombo(combo("domain"),
                    [this](QStringList &l) { return listdomains(l, QString(), mytcol, mytserv); });
    // Without a choice command() would have no domain to read; if no domains are listed the combo
    // simply stays empty.
    selectfirst(combo("domain"));
}

QString Tdefpol_f::command() const
{
    // The domain is checked first and a refusal ends the method, so two bad names give one
    // message, not two. Good names PROD and WEEKLY give "def pol PROD WEEKLY" followed by cmdarg.
    const QString dom = ispname(u"Domain", combo("domain")->currentText());
    if (dom.isEmpty())
        return {};
    const QString set = ispname(u"Policy set name", edit("polname")->text());
    return set.isEmpty() ? QString() : QStringLiteral("def pol ") + dom + u' ' + set + cmdarg;
}

Tupdpol_f::Tupdpol_f(QWidget *owner)
    : Tblockform(owner, kUpdpolSpec)
{
    setObjectName(QStringLiteral("updpol_f"));
}

std::span<const Teditformrec> Tupdpol_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kUpdpol);
    return rows;
}

// Asks for the details of this one set, as in "-displ=list q pol PROD WEEKLY f=d". Both parts are
// needed because a set name can occur in more than one domain.
QString Tupdpol_f::detailquery() const
{
    const QString dom = ispname(u"Domain", mydata2),
                  set = dom.isEmpty() ? QString() : ispname(u"Policy set", mydata);
    return set.isEmpty() ? QString()
                         : QStringLiteral("-displ=list q pol ") + dom + u' ' + set + QStringLiteral(" f=d");
}

// Reads the columns in dbcols for the one row that matches both domain and set. These names go
// into SQL, not a server command, hence sqlstring() rather than ispname().
QString Tupdpol_f::currentselect() const
{
    const korv::Quoted dom = korv::sqlstring(u"Domain", mydata2),
                       set = korv::sqlstring(u"Policy set", mydata);
    if (!dom || !set) {
        // Reports one error, the domain's if both names were refused.
        plat::showMessage(QStringLiteral("Error"), dom ? set.error : dom.error);
        return {};
    }
    // No quotes are added around the two values here; they have to come from sqlstring().
    return QStringLiteral("select ") + dbcols + QStringLiteral(" from policysets where domain_name=") +
           dom.text + QStringLiteral(" and set_name=") + set.text;
}

// The order of the texts matters: mydata2 is the domain and mydata the set, as updpolClick() of
// the policy set window passes them.
void Tupdpol_f::filled()
{
    showonly(edit("domain"), mydata2);
    showonly(edit("polname"), mydata);
}

QString Tupdpol_f::command() const
{
    // Takes the names from the texts the dialog was run with, not from the fields. The set is
    // checked only when the domain passed, so the user sees one message at most.
    const QString dom = ispname(u"Domain", mydata2),
                  set = dom.isEmpty() ? QString() : ispname(u"Policy set", mydata);
    return set.isEmpty() ? QString() : QStringLiteral("upd pol ") + dom + u' ' + set + cmdarg;
}

// --- export and import -----------------------------------------------------------------------

Texpseq_policy_f::Texpseq_policy_f(QWidget *owner)
    : Texpform(owner, kExpseqSpec, "exp pol", "domain", "Export has started")
{
    setObjectName(QStringLiteral("expseq_policy_f"));
}

std::span<const Teditformrec> Texpseq_policy_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kExpseq);
    return rows;
}

// Differs from the sequential export only in its spec: the verb is the same, and the parameters,
// with tos in place of dev, decide where the export goes.
Texpdir_policy_f::Texpdir_policy_f(QWidget *owner)
    : Texpform(owner, kExpdirSpec, "exp pol", "domain", "Export has started")
{
    setObjectName(QStringLiteral("expdir_policy_f"));
}

std::span<const Teditformrec> Texpdir_policy_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kExpdir);
    return rows;
}

// Uses the same "domain" control name as the exports, but its own verb and start message.
Timport_policy_f::Timport_policy_f(QWidget *owner)
    : Texpform(owner, kImportSpec, "imp pol", "domain", "Import has started")
{
    setObjectName(QStringLiteral("import_policy_f"));
}

std::span<const Teditformrec> Timport_policy_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kImport);
    return rows;
}
