/*
 * Holds the control tables of the dialogs that register, update and copy a node, and builds the
 * server commands from the values entered. The command functions share one pattern: names and
 * passwords pass through ispname or isppassword, and the first refusal ends the function with an
 * empty text and an error, which showrefusal can display. Ready-made pieces such as parms and
 * forcep are appended as they come, so they must bring their own leading space. The copy dialog's
 * table is derived from the other two, so a change to a shared row reaches it as well.
 */
#include "clients/nodeforms.h"

#include "core/dialogblock.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <vector>

namespace korv {
namespace {

using enum Ctl;
using enum Val;

// Pages: 0 "Below 5.2", 1 "5.2 to 6.1", 2 "6.2 and above", 3 "Configurations"; the node's name
// and password stand above them, in view on every page.
// clang-format off
const DialogControl kRegControls[] = {
    {.name = "ednodename", .label = "Nodename :", .maxlen = 64, .page = kAboveTabs, .help = "#200001"},
    {.name = "edpasswd", .label = "Password :", .kind = Password, .maxlen = 64, .page = kAboveTabs, .help = "#200002"},
    {.name = "passexp", .label = "Password expiration (days) :", .ctlno = 1, .colname = "passexp", .maxlen = 5, .help = "#200003", .val = Number, .lo = 0, .hi = 9999},
    {.name = "domain", .label = "Domain :", .kind = List, .ctlno = 2, .colname = "domain_name", .help = "#200004"},
    {.name = "contact", .label = "Contact :", .ctlno = 3, .colname = "contact", .maxlen = 255, .help = "#200005"},
    {.name = "cloptset", .label = "Client option set :", .kind = List, .ctlno = 4, .colname = "option_set", .help = "#200006"},
    {.name = "comp", .label = "Compression :", .kind = List, .ctlno = 5, .colname = "compression", .items = "|CLIENT|YES|NO", .deflt = "NO", .help = "#200007"},
    {.name = "archdel", .label = "Archive delete allowed :", .kind = List, .ctlno = 6, .colname = "archdelete", .items = "YES|NO", .deflt = "YES", .help = "#200008"},
    {.name = "backdel", .label = "Backup delete allowed :", .kind = List, .ctlno = 7, .colname = "backdelete", .items = "YES|NO", .deflt = "NO", .help = "#200009"},
    {.name = "keepmp", .label = "Keep mountpoints :", .kind = List, .ctlno = 8, .colname = "keep_mp", .items = "YES|NO", .deflt = "NO", .help = "#200010"},
    {.name = "maxnummp", .label = "Max. number of mountpoints :", .ctlno = 9, .colname = "max_mp_allowed", .deflt = "1", .maxlen = 5, .help = "#200011", .val = Number, .lo = 0, .hi = 999},
    {.name = "url", .label = "URL :", .ctlno = 10, .colname = "url", .maxlen = 200, .help = "#200012"},
    {.name = "autofsr", .label = "Auto filespace rename :", .kind = List, .ctlno = 11, .colname = "auto_fs_rename", .items = "YES|NO|CLIENT", .deflt = "NO", .help = "#200013"},
    {.name = "nodetype", .label = "Type :", .kind = List, .items = "Client|NAS|Server|Objectclient", .deflt = "Client", .help = "#200014"},
    {.name = "userid", .label = "Userid :", .kind = List, .items = "None|Userid=Nodename", .deflt = "Userid=Nodename", .help = "#200015"},
    {.name = "validate", .label = "Validate protocol :", .kind = List, .ctlno = 12, .colname = "validateprotocol", .vers = 520, .items = "|NO|DATAONLY|ALL", .deflt = "NO", .page = 1, .help = "#200016"},
    {.name = "datawrite", .label = "Data write path :", .kind = List, .ctlno = 13, .colname = "datawritepath", .vers = 520, .items = "ANY|SAN|LAN|LANFREE|SERVERFREE", .deflt = "ANY", .page = 1, .help = "#200017"},
    {.name = "dataread", .label = "Date read path :", .kind = List, .ctlno = 14, .colname = "datareadpath", .vers = 520, .items = "ANY|SAN|LAN|LANFREE|SERVERFREE", .deflt = "ANY", .page = 1, .help = "#200018"},
    {.name = "sessioninit", .label = "Session initiation :", .kind = List, .ctlno = 15, .colname = "session_initiation", .vers = 520, .items = "CLIENTORSERVER|SERVERONLY", .deflt = "CLIENTORSERVER", .page = 1, .help = "#200019"},
    {.name = "txng", .label = "TXNgroupmax :", .ctlno = 16, .colname = "txngroupmax", .vers = 520, .deflt = "0", .maxlen = 6, .page = 1, .help = "#200020", .val = Number, .lo = 4, .hi = 65000, .words = "0"},
    {.name = "hla", .label = "High level address :", .ctlno = 17, .colname = "client_hla", .vers = 520, .maxlen = 64, .page = 1, .help = "#200021"},
    {.name = "lla", .label = "Low level address (port) :", .ctlno = 18, .colname = "client_lla", .vers = 520, .maxlen = 32, .page = 1, .help = "#200022", .val = Number, .lo = 1, .hi = 65535},
    {.name = "emailaddress", .label = "Email address :", .ctlno = 19, .colname = "email_address", .vers = 550, .tag = 1, .maxlen = 128, .page = 1, .help = "#200023"},
    {.name = "forcep", .label = "Force PW reset", .kind = List, .items = "NO|YES", .deflt = "NO", .page = 1, .help = "#200024"},
    {.name = "dedup", .label = "Deduplication :", .kind = List, .vers = 620, .items = "CLIENTORSERVER|SERVERONLY", .deflt = "SERVERONLY", .page = 2, .help = "#200025"},
    {.name = "roleoverride", .label = "Role override :", .kind = List, .ctlno = 21, .colname = "role_o", .vers = 630, .items = "|Client|Server|Other|Usereported", .page = 2, .help = "#200026"},
    {.name = "backupinit", .label = "Backup initiation :", .kind = List, .ctlno = 22, .colname = "backup_initiation", .vers = 630, .items = "All|Root", .deflt = "All", .page = 2, .help = "#200027"},
    {.name = "auth", .label = "Authentication :", .kind = List, .ctlno = 23, .colname = "authentication", .vers = 633, .items = "Local|LDAP", .deflt = "Local", .page = 2, .help = "#200028"},
    {.name = "ssl", .label = "SSL required :", .kind = List, .ctlno = 24, .colname = "ssl_required", .vers = 633, .items = "Yes|No|Default|Serveronly", .deflt = "No", .page = 2, .help = "#200029"},
    {.name = "splitlargeob", .label = "Split large objects :", .kind = List, .ctlno = 25, .colname = "split_large_objects", .vers = 710, .items = "Yes|No", .deflt = "Yes", .page = 2, .help = "#200030"},
    {.name = "sessionsec", .label = "Session security:", .kind = List, .ctlno = 26, .colname = "session_security", .vers = 812, .items = "Transitional|Strict", .deflt = "Transitional", .page = 2, .help = "#200031"},
    {.name = "schedcombo", .label = "Client schedule :", .kind = List, .page = 2, .group = "Optional!", .help = "#200032"},
    {.name = "configcombo", .label = "Select a pre defined configuration", .kind = List, .page = 3, .help = "#200033"},
};

// Row names and order matter beyond this dialog: copynodecontrols walks this table, leaves out
// edpasswd, forcep and sessionsec by name, and inserts a row after autofsr. The rows edpasswd,
// forcep, dedup and sync have no ctlno or colname; the command functions below have separate
// parameters for these values. In the txng row, 0 lies outside the range 4 to 65000 and is
// therefore listed in words.
const DialogControl kUpdControls[] = {
    {.name = "edpasswd", .label = "New password :", .kind = Password, .maxlen = 64, .help = "#200002"},
    {.name = "forcep", .label = "Force PW reset :", .kind = List, .items = "YES|NO", .deflt = "NO", .help = "#200024"},
    {.name = "passexp", .label = "Password expiration (days) :", .ctlno = 1, .colname = "passexp", .maxlen = 5, .help = "#200003", .val = Number, .lo = 0, .hi = 9999},
    {.name = "domain", .label = "Domain :", .kind = List, .ctlno = 2, .colname = "domain_name", .help = "#200004"},
    {.name = "contact", .label = "Contact :", .ctlno = 3, .colname = "contact", .tag = 1, .maxlen = 255, .help = "#200005"},
    {.name = "cloptset", .label = "Client option set :", .kind = List, .ctlno = 4, .colname = "option_set", .tag = 1, .help = "#200006"},
    {.name = "comp", .label = "Compression :", .kind = List, .ctlno = 5, .colname = "compression", .items = "|CLIENT|YES|NO", .help = "#200007"},
    {.name = "archdel", .label = "Archive delete allowed :", .kind = List, .ctlno = 6, .colname = "archdelete", .items = "YES|NO", .help = "#200008"},
    {.name = "backdel", .label = "Backup delete allowed :", .kind = List, .ctlno = 7, .colname = "backdelete", .items = "YES|NO", .help = "#200009"},
    {.name = "keepmp", .label = "Keep mountpoints :", .kind = List, .ctlno = 8, .colname = "keep_mp", .items = "YES|NO", .help = "#200010"},
    {.name = "maxnummp", .label = "Max. number of mountpoints :", .ctlno = 9, .colname = "max_mp_allowed", .maxlen = 5, .help = "#200011", .val = Number, .lo = 0, .hi = 999},
    {.name = "url", .label = "URL :", .ctlno = 10, .colname = "url", .tag = 1, .maxlen = 200, .help = "#200012"},
    {.name = "autofsr", .label = "Auto filespace rename :", .kind = List, .ctlno = 11, .colname = "auto_fs_rename", .items = "YES|NO|CLIENT", .help = "#200013"},
    {.name = "validate", .label = "Validate protocol :", .kind = List, .ctlno = 12, .colname = "validateprotocol", .vers = 520, .items = "|NO|DATAONLY|ALL", .page = 1, .help = "#200016"},
    {.name = "datawrite", .label = "Data write path :", .kind = List, .ctlno = 13, .colname = "datawritepath", .vers = 520, .items = "ANY|SAN|LAN|LANFREE|SERVERFREE", .page = 1, .help = "#200017"},
    {.name = "dataread", .label = "Date read path :", .kind = List, .ctlno = 14, .colname = "datareadpath", .vers = 520, .items = "ANY|SAN|LAN|LANFREE|SERVERFREE", .page = 1, .help = "#200018"},
    {.name = "sessioninit", .label = "Session initiation :", .kind = List, .ctlno = 15, .colname = "session_initiation", .vers = 520, .items = "CLIENTORSERVER|SERVERONLY", .page = 1, .help = "#200019"},
    {.name = "txng", .label = "TXNgroupmax :", .ctlno = 16, .colname = "txngroupmax", .vers = 520, .maxlen = 6, .page = 1, .help = "#200020", .val = Number, .lo = 4, .hi = 65000, .words = "0"},
    {.name = "hla", .label = "High level address :", .ctlno = 17, .colname = "client_hla", .vers = 520, .maxlen = 64, .page = 1, .help = "#200021"},
    {.name = "lla", .label = "Low level address (port) :", .ctlno = 18, .colname = "client_lla", .vers = 520, .maxlen = 32, .page = 1, .help = "#200022", .val = Number, .lo = 1, .hi = 65535},
    {.name = "emailaddress", .label = "Email address :", .ctlno = 19, .colname = "email_address", .vers = 550, .tag = 1, .maxlen = 128, .page = 1, .help = "#200023"},
    {.name = "dedup", .label = "Deduplication :", .kind = List, .vers = 620, .items = "CLIENTORSERVER|SERVERONLY", .deflt = "SERVERONLY", .page = 2, .help = "#200025"},
    {.name = "roleoverride", .label = "Role override :", .kind = List, .ctlno = 21, .colname = "role_o", .vers = 630, .items = "|Client|Server|Other|Usereported", .deflt = "Usereported", .page = 2, .help = "#200026", .condcol = 0, .condopr = 2, .condstr = "SERVER"},
    {.name = "backupinit", .label = "Backup initiation :", .kind = List, .ctlno = 22, .colname = "backup_initiation", .vers = 630, .items = "All|Root", .deflt = "All", .page = 2, .help = "#200027"},
    {.name = "auth", .label = "Authentication :", .kind = List, .ctlno = 23, .colname = "authentication", .vers = 633, .items = "Local|LDAP", .deflt = "Local", .page = 2, .help = "#200028"},
    {.name = "ssl", .label = "SSL required :", .kind = List, .ctlno = 24, .colname = "ssl_required", .vers = 633, .items = "|Yes|No|Default|Serveronly", .page = 2, .help = "#200029"},
    {.name = "splitlargeob", .label = "Split large objects :", .kind = List, .ctlno = 25, .colname = "split_large_objects", .vers = 710, .items = "Yes|No", .deflt = "Yes", .page = 2, .help = "#200030"},
    {.name = "sessionsec", .label = "Session security:", .kind = List, .ctlno = 26, .colname = "session_security", .vers = 812, .items = "Transitional|Strict", .deflt = "Transitional", .page = 2, .help = "#200031"},
    {.name = "sync", .label = "Sync LDAP delete :", .kind = List, .items = "|No|Yes", .page = 2, .help = "#200034"},
};

// clang-format on

NodeCommand refused(const Quoted &q)
{
    // The empty text is what marks a refusal, so a successful command must never be empty.
    return {QString(), q.error};
}

// What the update and the copy add after the table's parameters: deduplication for a client
// node from 6.2.0, the LDAP delete choice from 6.3.3.
QString dedupandsync(int tsmvers, bool dedupclient, const QString &dedup, const QString &sync)
{
    // Each piece starts with its own space, so the result can be appended directly and may be
    // empty. With dedupclient true, dedup "SERVERONLY" and sync "Yes", version 630 gives "
    // dedup=SERVERONLY", while 633 gives " dedup=SERVERONLY sync=Yes". Versions are compared as
    // three-digit numbers, 6.2.0 being 620.
    QString out;
    if (tsmvers >= 620 && dedupclient)
        out += QStringLiteral(" dedup=") + dedup;
    // The sync list starts with a blank item; leaving it there sends no sync parameter, so the
    // server is not told either way.
    if (tsmvers >= 633 && !sync.isEmpty())
        out += QStringLiteral(" sync=") + sync;
    return out;
}

} // namespace

std::span<const DialogControl> regnodecontrols()
{
    // The span views the static table itself, so it stays valid for callers that keep it, and
    // nothing is copied.
    return kRegControls;
}

std::span<const DialogControl> updnodecontrols()
{
    return kUpdControls;
}

static const DialogControl *named(std::span<const DialogControl> table, const char *name)
{
    // Compares names exactly, including case, and returns a pointer into the table, or null when
    // no row matches. copynodecontrols dereferences the result without a test, so ednodename,
    // edpasswd and userid must remain in kRegControls.
    for (const DialogControl &c : table)
        if (qstrcmp(c.name, name) == 0)
            return &c;
    return nullptr;
}

std::span<const DialogControl> copynodecontrols()
{
    // The update dialog's controls without the password change and session security, with the
    // new node's name and password and the register dialog's user id (shown, not sent).
    static const std::vector<DialogControl> rows = [] {
        // The rows are copied by value, so the new label and pages set below do not touch the
        // register dialog's table.
        std::vector<DialogControl> out{*named(kRegControls, "ednodename"), *named(kRegControls, "edpasswd")};
        out.front().label = "New nodename :";
        // The register table places these two above the tabs; here they become ordinary rows at
        // the top of page 0.
        out[0].page = out[1].page = 0;
        for (const DialogControl &c : kUpdControls) {
            // edpasswd has to be skipped because the register dialog's password row is already in
            // the list, and a second row would carry the same name. Three of the 29 update rows
            // drop out and three register rows come in, so the copy dialog has 29 as well.
            if (qstrcmp(c.name, "edpasswd") == 0 || qstrcmp(c.name, "forcep") == 0 ||
                qstrcmp(c.name, "sessionsec") == 0)
                continue;
            out.push_back(c);
            // Placed by name rather than by index, so rows added earlier in the update table do
            // not shift it. If autofsr were renamed, the user id row would silently disappear from
            // the copy dialog.
            if (qstrcmp(c.name, "autofsr") == 0)
                out.push_back(*named(kRegControls, "userid"));
        }
        return out;
    }();
    // The vector is built on the first call and not changed afterwards, which keeps the returned
    // span valid for later use.
    return rows;
}

// Builds the command that registers a new node. For name N1, password pw, type Client, parms "
// passexp=90", userid "None", version 620, dedup "SERVERONLY" and an empty forcep, and if quoting
// leaves name and password unchanged, the text is "reg no N1 pw type=Client passexp=90 userid=none
// dedup=SERVERONLY".
NodeCommand regnodecommand(const RegNode &v)
{
    const Quoted n = ispname(u"Nodename", v.name);
    if (!n)
        return refused(n);
    const Quoted p = isppassword(u"Password", v.password);
    if (!p)
        return refused(p);
    QString cmd =
        QStringLiteral("reg no ") + n.text + u' ' + p.text + QStringLiteral(" type=") + v.type + v.parms;
    // "None" must match the item in the register table exactly. Whatever else is chosen gives a
    // user id equal to the node's name, reusing its quoted form.
    cmd += v.userid == u"None" ? QStringLiteral(" userid=none") : QStringLiteral(" userid=") + n.text;
    // The type is compared with the list item "Client" as spelled in kRegControls; NAS, Server and
    // Objectclient nodes get no dedup parameter, whatever the version.
    if (v.tsmvers >= 620 && v.type == u"Client")
        cmd += QStringLiteral(" dedup=") + v.dedup;
    return {cmd + v.forcep, {}};
}

// Ties a node to a client schedule. The values are checked in the order domain, schedule, node, so
// with several bad ones the user is told about the first.
NodeCommand defassoccommand(const QString &domain, const QString &schedule, const QString &node)
{
    const Quoted d = ispname(u"Domain", domain);
    if (!d)
        return refused(d);
    const Quoted s = ispname(u"Schedule", schedule);
    if (!s)
        return refused(s);
    const Quoted n = ispname(u"Nodename", node);
    if (!n)
        return refused(n);
    // The three values are given to one arg call, which replaces them in a single pass. With
    // chained calls, a "%2" inside a domain name would be taken for the next placeholder.
    return {QStringLiteral("def assoc %1 %2 %3").arg(d.text, s.text, n.text), {}};
}

// Changes an existing node, apart from its password, which nodepasswordcommand handles. With empty
// parms and neither dedup nor sync to add, the text is still "upd node " and the name. An empty
// text therefore means a refused name, not that there is nothing to change, and a caller wanting
// to skip an idle update must check for that itself.
NodeCommand updnodecommand(const QString &node, const QString &parms, bool dedupclient, const QString &dedup,
                           const QString &sync, int tsmvers)
{
    const Quoted n = ispname(u"Node", node);
    if (!n)
        return refused(n);
    return {QStringLiteral("upd node ") + n.text + parms + dedupandsync(tsmvers, dedupclient, dedup, sync),
            {}};
}

NodeCommand copynodecommand(const CopyNode &v)
{
    // Catches missing input before the quoting checks, with one message for both fields. The name
    // is trimmed for this test but the password is not: a name of blanks stops here, while a
    // password of blanks goes on to isppassword.
    if (v.name.trimmed().isEmpty() || v.password.isEmpty())
        return {QString(), QStringLiteral("The name and password of the new node must be enterd")};
    const Quoted n = ispname(u"New nodename", v.name);
    if (!n)
        return refused(n);
    const Quoted p = isppassword(u"Password", v.password);
    if (!p)
        return refused(p);
    // The type passes through ispname like the name does, and its refusal is the last that can
    // stop the copy.
    const Quoted t = ispname(u"Type", v.type);
    if (!t)
        return refused(t);
    // A copy is a new registration, hence "reg no" with the parameters in parms. Unlike in
    // regnodecommand, deduplication depends on the caller's dedupclient flag and not on the type's
    // text, so the two have to agree.
    return {QStringLiteral("reg no ") + n.text + u' ' + p.text + QStringLiteral(" type=") + t.text + v.parms +
                dedupandsync(v.tsmvers, v.dedupclient, v.dedup, v.sync),
            {}};
}

// Sets a new password for an existing node, as a command separate from the other updates. An empty
// forcep adds nothing; otherwise it follows the password directly and must start with a space.
NodeCommand nodepasswordcommand(const QString &node, const QString &password, const QString &forcep)
{
    const Quoted n = ispname(u"Node", node);
    if (!n)
        return refused(n);
    const Quoted p = isppassword(u"New password", password);
    if (!p)
        return refused(p);
    return {QStringLiteral("upd no ") + n.text + u' ' + p.text + forcep, {}};
}

// Displays the error only when there is no command text, so it can be called on a built command
// without effect. A result with both parts empty is passed over silently too.
void showrefusal(const NodeCommand &c)
{
    if (c.text.isEmpty() && !c.error.isEmpty())
        plat::showMessage(QStringLiteral("Error"), c.error);
}

} // namespace korv
