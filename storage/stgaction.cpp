/*
 * Runs the storage pool actions as table-driven dialogs: a descriptor gives the controls, the
 * captions and a kind, and one form class serves them all by switching on that kind. picklists()
 * loads the combos from the server and preselects the object handed over in mydata, mydata2 and
 * mydata3. On OK, pass 3 of compsetup() prepares cmdarg from the numbered controls, command() puts
 * the verb and the positional words in front of it, and runcommand() gets the result. An empty
 * string from command() means that nothing is sent, so the helpers below report bad input by
 * returning empty text.
 */
#include "storage/stgaction.h"

#include "core/choicesread.h"
#include "core/jformtarget.h"
#include "core/picklists.h"
#include "core/request.h"
#include "core/typedrequests.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/fanout.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

namespace korv {

namespace {

using enum Ctl;
using enum Val;
using A = ActionDialogDesc;

// clang-format off
const DialogControl kBackup[] = {
    {.name = "copyname", .label = "Copy pool name :", .kind = List},
    {.name = "maxpr", .label = "Max. processes", .ctlno = 1, .deflt = "1", .val = Number, .lo = 1, .hi = 999},
    {.name = "shredtono", .label = "Shred to noshred :", .kind = List, .ctlno = 2, .vers = 54, .items = "YES|NO", .deflt = "NO"},
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 3, .vers = 52, .items = "NO|YES|Volumesonly", .deflt = "NO"},
};
// The control without a ctlno is the positional word that command() reads and checks itself; the
// numbered ones reach the command through cmdarg. Giving name a ctlno as well would put the pool
// into the command twice. The leading bar in the items of rec gives an empty choice ahead of NO
// and YES.
const DialogControl kMigrate[] = {
    {.name = "name", .label = "Storage pool to migrate :", .kind = Combo},
    {.name = "lo", .label = "Low migration limit :", .ctlno = 1, .val = Number, .lo = 0, .hi = 99},
    {.name = "du", .label = "Duration :", .ctlno = 2, .val = Number, .lo = 1, .hi = 9999},
    {.name = "rec", .label = "Reclaim :", .kind = List, .ctlno = 3, .items = "|NO|YES"},
};
const DialogControl kReclaim[] = {
    {.name = "name", .label = "Storage pool to reclaim :", .kind = Combo},
    {.name = "th", .label = "Threshold :", .ctlno = 1, .val = Number, .lo = 1, .hi = 100},
    {.name = "du", .label = "Duration :", .ctlno = 2, .val = Number, .lo = 1, .hi = 9999},
};
// Just the pool to restore is positional here. The copy, active data and new pools are numbered,
// so they travel in cmdarg, and command() does not look at their combos.
const DialogControl kRestore[] = {
    {.name = "name", .label = "Storage pool to restore :", .kind = Combo},
    {.name = "copystg", .label = "Copy storage pool :", .kind = Combo, .ctlno = 1},
    {.name = "activedatao", .label = "Active data only :", .kind = List, .ctlno = 2, .vers = 54, .items = "|Yes|No"},
    {.name = "activedatap", .label = "Active data storage pool :", .kind = Combo, .ctlno = 3, .vers = 54},
    {.name = "newstg", .label = "New storage pool :", .kind = Combo, .ctlno = 4},
    {.name = "maxpr", .label = "Maximum processes :", .ctlno = 5, .deflt = "1", .val = Number, .lo = 1, .hi = 999},
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 6, .items = "Yes|No", .deflt = "No"},
};
// Both pools are positional and their order matters: command() writes the primary pool first and
// the active data pool second.
const DialogControl kCopyActive[] = {
    {.name = "primpool", .label = "Primary pool :", .kind = List},
    {.name = "actpool", .label = "Active data pool :", .kind = List},
    {.name = "maxpr", .label = "Maximum processes :", .ctlno = 1, .deflt = "1", .val = Number, .lo = 1, .hi = 999},
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 2, .items = "No|Yes|Volumesonly"},
    {.name = "shredtono", .label = "Sched to no-shred :", .kind = List, .ctlno = 3, .items = "No|Yes"},
};
// No positional control at all: command() sends the fixed words "shred data" followed by cmdarg.
const DialogControl kShred[] = {
    {.name = "du", .label = "Duration (minutes) :", .ctlno = 1, .deflt = "1", .val = Number, .lo = 1, .hi = 9999},
    {.name = "ioerror", .label = "I/O error handling :", .kind = List, .ctlno = 2, .items = "Shredfailure|Shredsuccess"},
};
// The pool list is asked for with "*" as its head, and command() accepts wildcards for this pool.
// Zero is a valid number of processes, unlike in the other tables, where the process limits start
// at 1.
const DialogControl kIdentify[] = {
    {.name = "stgpool", .label = "Storage pool :", .kind = List},
    {.name = "dur", .label = "Duration (minutes) :", .ctlno = 1, .val = Number, .lo = 1, .hi = 9999},
    {.name = "numpr", .label = "Number of processes :", .ctlno = 2, .val = Number, .lo = 0, .hi = 50},
};
// The part of an item before "=" is the key that setradio() takes and radio() returns. The three
// keys are repeated as literals in picklists() and command(), so a renamed key must change there
// too. The mode decides which one of the next three combos command() reads; the other two are
// ignored.
const DialogControl kAudit[] = {
    {.name = "mode", .label = "Audit :", .kind = Radio,
     .items = "radiocontainer=Single container:|radiopool=All containers in storage pool:|"
              "radiopooldir=All containers in storage pool directory:",
     .deflt = "radiocontainer"},
    {.name = "container", .label = "Container :", .kind = List},
    {.name = "stgpool", .label = "Storage pool :", .kind = List},
    {.name = "pooldir", .label = "Storage pool directory :", .kind = List},
    {.name = "action", .label = "Action :", .kind = List, .ctlno = 1, .items = "Scanall|Removedamaged|Markdamaged|Scandamaged"},
    {.name = "maxpr", .label = "Max. processes:", .ctlno = 2, .deflt = "4", .val = Number, .lo = 1, .hi = 999},
};
// poolname is for display: picklists() fills it from mydata and makes it read-only, and command()
// takes the pool from mydata, not from this field. The same holds for the repair table.
const DialogControl kProtect[] = {
    {.name = "poolname", .label = "Storage pool :"},
    {.name = "forcerec", .label = "Force reconcile:", .kind = List, .ctlno = 1, .items = "No|Yes"},
    {.name = "purgedata", .label = "Purge data:", .kind = List, .ctlno = 2, .items = "No|Yes"},
    {.name = "maxsession", .label = "Max. sessions:", .ctlno = 3, .deflt = "2", .val = Number, .lo = 1, .hi = 100},
    {.name = "preview", .label = "Preview:", .kind = List, .ctlno = 4, .items = "No|Yes"},
};
const DialogControl kRepair[] = {
    {.name = "poolname", .label = "Storage pool :"},
    {.name = "maxsession", .label = "Max. sessions:", .ctlno = 1, .deflt = "2", .val = Number, .lo = 1, .hi = 100},
    {.name = "preview", .label = "Preview:", .kind = List, .ctlno = 2, .items = "No|Yes"},
};
// nametype and codetype have no ctlno because just one of them may go into the command;
// nodefilespace() picks it by the file space entered. Numbering them would bring both in through
// cmdarg.
const DialogControl kGenDedup[] = {
    {.name = "poolcombo", .label = "Storage pool:", .kind = List},
    {.name = "nodename", .label = "Node:", .kind = Combo},
    {.name = "fispace", .label = "Filespace:", .deflt = "*", .maxlen = 64},
    {.name = "nametype", .label = "Name type:", .kind = List, .items = "Server|Unicode|FSID"},
    {.name = "codetype", .label = "Code type:", .kind = List, .items = "Both|Unicode|Nonunicode"},
    {.name = "maxpr", .label = "Max. processes:", .ctlno = 1, .vers = 810, .deflt = "4", .val = Number, .lo = 1, .hi = 999},
};
// There is no pool control; the pool to encrypt comes from mydata, and without it command()
// returns an empty string.
const DialogControl kEncrypt[] = {
    {.name = "maxpr", .label = "Max. Processes:", .ctlno = 1, .deflt = "4", .val = Number, .lo = 1, .hi = 999},
    {.name = "preview", .label = "Preview:", .kind = List, .ctlno = 2, .items = "Yes|No", .deflt = "No"},
};

// Both values are positional and nothing is numbered, which is why command() adds no cmdarg for
// this dialog.
const DialogControl kDefDir[] = {
    {.name = "poolname", .label = "Storage pool:", .kind = List},
    {.name = "dirname", .label = "Directory:", .maxlen = 255},
};
// The two date limits are numbered, so they stay in cmdarg even when no node is chosen and the
// node, file space and type words are left out.
const DialogControl kDelDedup[] = {
    {.name = "poolcombo", .label = "Storage pool:", .kind = List},
    {.name = "nodename", .label = "Node:", .kind = Combo},
    {.name = "fispace", .label = "Filespace:", .deflt = "*", .maxlen = 64},
    {.name = "nametype", .label = "Name type:", .kind = List, .items = "Server|Unicode|FSID"},
    {.name = "codetype", .label = "Code type:", .kind = List, .items = "Both|Unicode|Nonunicode"},
    {.name = "tod", .label = "To date:", .ctlno = 1, .val = CalendarDate},
    {.name = "tot", .label = "To time:", .ctlno = 2, .val = TimeOfDay},
};

// The spec keeps a view of the controls, not a copy, so pass tables that live as long as the
// dialogs do, as the constant arrays above. Fields not named here, such as update, keep their
// defaults.
DialogSpec spec(const char *caption, std::span<const DialogControl> controls, const char *ok)
{
    return DialogSpec{.caption = caption, .controls = controls, .ok = ok};
}

// An entry holds the class name, the spec, the kind and, for some, the text handed to runcommand()
// as the success message. The kind ties the entry to its branches in picklists(), filled() and
// command(). A new kind needs at least a branch in command(): without one the switch falls through
// to the empty string and OK sends nothing.
const ActionDialogDesc kDialogs[] = {
    {"Tbackupstg_f", spec("Backup storage pool", kBackup, "Execute"), A::Backup, "Command started in the background"},
    {"Tmigrstg_f", spec("Migrate storage pool", kMigrate, "Do it"), A::Migrate},
    {"Treclstg_f", spec("Reclaim storage pool", kReclaim, "Do it"), A::Reclaim},
    {"Trestorestg_f", spec("Restore storage pool", kRestore, "Do it"), A::Restore, "Command started in the background"},
    {"Tcopyactivedata_f", spec("Copy active data", kCopyActive, "Execute"), A::CopyActive, "Backup of active data has been started"},
    {"Tshreddata_f", spec("Shred data", kShred, "Execute"), A::Shred, "Shredding of data has been started"},
    {"Tidentifydups_f", spec("Identify duplicates", kIdentify, "Save and exit"), A::IdentifyDups},
    {"Tauditcontainer_f", spec("Audit container", kAudit, "Do it"), A::AuditContainer},
    {"Tprotectstg_f", spec("Protect storage pool", kProtect, "Do it"), A::Protect},
    {"Trepairstg_f", spec("Repair storage pool", kRepair, "Do it"), A::Repair},
    {"Tgeneratededupstats_f", spec("Generate dedup stats", kGenDedup, "Do it"), A::GenDedupstats},
    {"Tencryptpool_f", spec("Encrypt stgpool", kEncrypt, "Execute"), A::Encrypt, "1"},
};
const ActionDialogDesc kContainerDialogs[] = {
    {"Tdefstgpooldir_f", spec("Define storage pool directory", kDefDir, "Save and exit"), A::DefStgpooldir},
    {"Tdeletededupstats_f", spec("Delete dedupstats", kDelDedup, "Do it"), A::DeleteDedupstats},
};
// clang-format on

QString name(const QString &field, const QString &value, bool wildcards = false)
{
    // Wildcards are refused unless the caller asks for them, which is done for the pool of "id
    // dup" and for the node name. The message is shown here, so callers just test the returned
    // text for empty and stop without a second message.
    const Quoted q = ispname(field, value, wildcards);
    if (!q)
        plat::showMessage(QStringLiteral("Error"), q.error);
    return q.text;
}

void choose(QComboBox *c, const QString &text)
{
    // MatchFixedString ignores case, so "diskpool" finds an entry "DISKPOOL" and the list's
    // spelling is used. Without a match an editable combo takes the text as typed, while a fixed
    // list keeps its present selection.
    const int i = c->findText(text, Qt::MatchFixedString);
    if (i >= 0)
        c->setCurrentIndex(i);
    else if (c->isEditable())
        c->setCurrentText(text);
}

// The object the dialog was opened for stays a choice when its list could not be read, and is
// chosen.
void offer(QComboBox *c, const QString &given)
{
    if (given.isEmpty())
        return;
    // A list that was read is taken as complete: a name missing from it is not added. The search
    // before adding prevents a duplicate entry that differs only in case.
    if (!choicesread(c) && c->findText(given, Qt::MatchFixedString) < 0)
        c->addItem(given);
    choose(c, given);
}

} // namespace

// The span views a static table, so callers may keep it. The table is filled through a function
// call, so do not read it from the initializer of a static object in another source file.
std::span<const ActionDialogDesc> actiondialogs()
{
    return kDialogs;
}

std::span<const ActionDialogDesc> containerdialogs()
{
    return kContainerDialogs;
}

// Shows no message itself: the result carries either the word or the error, and the caller decides
// what to report. Blanks around the input are dropped before the check. Besides file spaces it
// also serves container names and pool directories.
FsWord filespaceword(const QString &fs)
{
    const Quoted q = ispword(u"Filespace", fs.trimmed());
    return q ? FsWord{q.text, {}} : FsWord{{}, q.error};
}

} // namespace korv

using korv::ActionDialogDesc;

Tstgaction_f::Tstgaction_f(QWidget *owner, const korv::ActionDialogDesc &desc)
    : Tblockform(owner, desc.spec)
    , m_desc(desc)
{
    // Drops the leading T of the class name: "Tbackupstg_f" gives the object name "backupstg_f",
    // the same pattern the dialogs with a class of their own use.
    setObjectName(QLatin1String(desc.cls).mid(1));
}

// Needs mydata and its companions set beforehand. Their meaning depends on the kind: mostly mydata
// is a pool name, but for the container audit it is a mode digit and the names are in mydata2 and
// mydata3.
void Tstgaction_f::picklists()
{
    const int col = mytcol;
    const QString serv = mytserv;
    // Adapts the pool and container readers, which share one signature, to the one-argument
    // callback of fillcombo(). listnodes() takes an extra argument, so the node combos below call
    // fillcombo() directly.
    const auto fill = [&](const char *ctl, auto filler, const QString &head = {}) {
        korv::fillcombo(combo(ctl), [&](QStringList &l) { return filler(l, head, col, serv); });
    };
    switch (m_desc.kind) {
    case ActionDialogDesc::Backup:
        fill("copyname", listcopypools);
        combo("copyname")->setCurrentIndex(0);
        break;
    case ActionDialogDesc::Migrate:
        fill("name", listprimarypools);
        combo("name")->setCurrentText(mydata);
        break;
    case ActionDialogDesc::Reclaim:
        fill("name", listnondiskpools);
        combo("name")->setCurrentText(mydata);
        break;
    case ActionDialogDesc::Restore:
        fill("name", listprimarypools);
        combo("name")->setCurrentText(mydata);
        fill("copystg", listcopypools, QStringLiteral(" "));
        fill("newstg", listprimarypools, QStringLiteral(" "));
        fill("activedatap", listactivedatapools, QStringLiteral(" "));
        // These pools are optional. They are asked for with a space as head and start on the first
        // entry, so that no pool is named unless the operator picks one.
        for (const char *c : {"copystg", "newstg", "activedatap"})
            combo(c)->setCurrentIndex(0);
        break;
    case ActionDialogDesc::CopyActive: {
        fill("primpool", listprimarypools);
        fill("actpool", listactivedatapools);
        combo("primpool")->setCurrentIndex(0);
        combo("actpool")->setCurrentIndex(0);
        // The pool given is the source when it is primary, else the target.
        if (!mydata.isEmpty())
            korv::choose(combo(mydata2 == u"PRIMARY" ? "primpool" : "actpool"), mydata);
        break;
    }
    case ActionDialogDesc::IdentifyDups:
        fill("stgpool", liststgpools, QStringLiteral("*"));
        korv::choose(combo("stgpool"), mydata);
        break;
    case ActionDialogDesc::AuditContainer: {
        // Override cursors form a stack in Qt, so this call must be paired with the restore at the
        // end of the case. A return or break added in between would leave the wait cursor on.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        fill("container", listcontainers, QString());
        fill("stgpool", listdircloudpools);
        QComboBox *pd = combo("pooldir");
        pd->clear();
        plat::StringGrid grid;
        int rc = 0;
        // Queried here rather than through fill() because an entry needs two columns, the pool and
        // the directory, kept apart.
        testcmd(
            u'S',
            QStringLiteral("select stgpool_name,dir_name from stgpool_dirs group by stgpool_name,dir_name"),
            {}, {}, {}, serv, korv::Receiver::of(grid), col, rc, nullptr, korv::kPickListLimit);
        const bool dirsread = korv::reportread(rc, QStringLiteral("The storage pool directories"), col);
        // This combo does not go through fillcombo(), so whether its list was read has to be
        // recorded by hand.
        korv::setchoicesread(pd, dirsread);
        // The pool and directory travel as the entry's data: a pool name or a directory with
        // " - " in it stays whole. None found is answered with the server's "no match" message,
        // which is no directory.
        for (int r = 0; dirsread && rc != korv::kRcNoMatch && r < grid.tag() && r < grid.rowCount(); ++r)
            pd->addItem(grid.cell(0, r) + QStringLiteral(" - ") + grid.cell(1, r),
                        QStringList{grid.cell(0, r), grid.cell(1, r)});
        // The first entries are set before the preselection below; in the opposite order they
        // would overwrite the object the dialog was opened for.
        for (const char *c : {"container", "stgpool", "pooldir"})
            combo(c)->setCurrentIndex(0);
        // The digit selects the mode: "1" with a container in mydata2, "2" with a pool in mydata2,
        // "3" with a pool in mydata2 and its directory in mydata3. With another value the default
        // mode and the first entries stay.
        if (mydata == u"1") {
            setradio("mode", QStringLiteral("radiocontainer"));
            korv::offer(combo("container"), mydata2);
        } else if (mydata == u"2") {
            setradio("mode", QStringLiteral("radiopool"));
            korv::offer(combo("stgpool"), mydata2);
        } else if (mydata == u"3") {
            setradio("mode", QStringLiteral("radiopooldir"));
            const QStringList pair{mydata2, mydata3};
            // Searches by the stored pair, so pool and directory must both match and the " - " of
            // the visible text plays no part. A pair not found is added only when the directory
            // list could not be read; if it was read, the first entry stays chosen.
            int i = pd->findData(pair);
            if (i < 0 && !dirsread && !mydata2.isEmpty()) {
                pd->addItem(mydata2 + QStringLiteral(" - ") + mydata3, pair);
                i = pd->count() - 1;
            }
            if (i >= 0)
                pd->setCurrentIndex(i);
        }
        QGuiApplication::restoreOverrideCursor();
        break;
    }
    case ActionDialogDesc::Protect:
    case ActionDialogDesc::Repair:
        edit("poolname")->setText(mydata);
        edit("poolname")->setReadOnly(true);
        break;
    case ActionDialogDesc::GenDedupstats: {
        fill("poolcombo", listdircloudpools);
        QComboBox *p = combo("poolcombo");
        // findText() gives -1 for an unknown pool and max() turns that into 0, the first entry.
        // offer() then searches again without regard to case and, if the list could not be read,
        // adds the pool. An empty mydata leaves the first entry chosen.
        p->setCurrentIndex(std::max(0, p->findText(mydata)));
        korv::offer(p, mydata);
        korv::fillcombo(combo("nodename"), [&](QStringList &l) {
            return listnodes(l, QStringLiteral("*"), QString(), col, serv);
        });
        combo("nodename")->setCurrentIndex(0);
        break;
    }
    case ActionDialogDesc::DefStgpooldir:
        fill("poolname", listdircloudpools);
        combo("poolname")->setCurrentIndex(0);
        break;
    case ActionDialogDesc::DeleteDedupstats:
        fill("poolcombo", listdircloudpools);
        combo("poolcombo")->setCurrentIndex(0);
        korv::fillcombo(combo("nodename"), [&](QStringList &l) {
            return listnodes(l, QStringLiteral(" "), QString(), col, serv);
        });
        combo("nodename")->setCurrentIndex(0);
        break;
    default:
        break;
    }
}

void Tstgaction_f::filled()
{
    // The backup table has no control for the source pool, so a label above the controls shows
    // which pool is to be backed up.
    if (m_desc.kind == ActionDialogDesc::Backup && !mydata.isEmpty()) {
        auto *stglab = new QLabel(mydata, this);
        stglab->setObjectName(QStringLiteral("stglab"));
        addabove(stglab);
    }
}

// Builds the command from the controls and from cmdarg, which must already be prepared by pass 3;
// okbutClick() keeps that order. It may show messages although it is const, so call it once per
// attempt to send.
QString Tstgaction_f::command() const
{
    // Used by the kinds that act on the pool they were opened for: backup, protect, repair and
    // encrypt. For the others mydata is at most a preselection, or the audit's mode digit, and
    // this value is ignored.
    const QString pool = mydata.isEmpty() ? QString() : korv::ispname(u"Storage pool", mydata).text;
    switch (m_desc.kind) {
    case ActionDialogDesc::Backup: {
        const QString copy = korv::name(QStringLiteral("Copy pool name"), combo("copyname")->currentText());
        if (pool.isEmpty() || copy.isEmpty())
            return {};
        // Servers below 5.2 know neither SHREDTONOSHRED nor PREVIEW: pass 3 leaves them out.
        return QStringLiteral("ba stg ") + pool + u' ' + copy + cmdarg;
    }
    case ActionDialogDesc::Migrate:
    case ActionDialogDesc::Reclaim:
    case ActionDialogDesc::Restore: {
        const QString n = korv::name(QStringLiteral("Storage pool"), combo("name")->currentText());
        if (n.isEmpty())
            return {};
        // The last arm stands for restore, as the case labels admit just three kinds. Another kind
        // added to these labels would be sent as a restore unless it gets an arm of its own.
        const char *verb = m_desc.kind == ActionDialogDesc::Migrate   ? "mig stg "
                           : m_desc.kind == ActionDialogDesc::Reclaim ? "recl stg "
                                                                      : "restore stg ";
        return QLatin1String(verb) + n + cmdarg;
    }
    case ActionDialogDesc::CopyActive: {
        const QString prim = korv::name(QStringLiteral("Primary pool"), combo("primpool")->currentText());
        // The second pool is checked only after the first has passed, so one click shows at most
        // one name error.
        const QString act =
            prim.isEmpty() ? QString()
                           : korv::name(QStringLiteral("Active data pool"), combo("actpool")->currentText());
        return act.isEmpty() ? QString() : QStringLiteral("copy active ") + prim + u' ' + act + cmdarg;
    }
    case ActionDialogDesc::Shred:
        return QStringLiteral("shred data") + cmdarg;
    case ActionDialogDesc::IdentifyDups: {
        const QString p = korv::name(QStringLiteral("Storage pool"), combo("stgpool")->currentText(), true);
        return p.isEmpty() ? QString() : QStringLiteral("id dup ") + p + u' ' + cmdarg;
    }
    case ActionDialogDesc::AuditContainer: {
        const QString mode = radio("mode");
        QString head;
        if (mode == u"radiopool") {
            const QString p = korv::name(QStringLiteral("Storage pool"), combo("stgpool")->currentText());
            if (p.isEmpty())
                return {};
            head = QStringLiteral("audit container stgpool=") + p;
        } else if (mode == u"radiopooldir") {
            // Reads the stored pair instead of splitting the visible text. With nothing selected
            // the data is an empty list, and the size test stops before at(0) and at(1) are used.
            const QStringList pair = combo("pooldir")->currentData().toStringList();
            if (pair.size() != 2)
                return {};
            const QString p = korv::name(QStringLiteral("Storage pool"), pair.at(0));
            // A directory with blanks is quoted; a plain one goes as it is.
            const korv::FsWord dir = korv::filespaceword(pair.at(1));
            if (p.isEmpty() || dir.text.isEmpty()) {
                if (!dir.error.isEmpty())
                    plat::showMessage(QStringLiteral("Error"), dir.error);
                return {};
            }
            head = QStringLiteral("audit container stgpool=") + p + QStringLiteral(" stgpooldir=") + dir.text;
        } else {
            const korv::FsWord c = korv::filespaceword(combo("container")->currentText());
            // Empty text has two causes: the name was refused, and then its error is shown, or
            // there was no name, and then the fixed message is.
            if (c.text.isEmpty()) {
                plat::showMessage(QStringLiteral("Error"),
                                  c.error.isEmpty() ? QStringLiteral("No container chosen") : c.error);
                return {};
            }
            head = QStringLiteral("audit container ") + c.text;
        }
        return head + cmdarg;
    }
    case ActionDialogDesc::Protect:
    case ActionDialogDesc::Repair:
        if (pool.isEmpty())
            return {};
        return (m_desc.kind == ActionDialogDesc::Protect ? QStringLiteral("protect stgpool ")
                                                         : QStringLiteral("repair stgpool ")) +
               pool + cmdarg;
    case ActionDialogDesc::GenDedupstats: {
        const QString p = korv::name(QStringLiteral("Storage pool"), combo("poolcombo")->currentText());
        // An empty tail can only mean an error already reported, because a successful
        // nodefilespace() ends with a type option. With a bad pool name the node and file space
        // are not checked, which avoids a second message.
        const QString tail = p.isEmpty() ? QString() : nodefilespace();
        return tail.isEmpty() ? QString() : QStringLiteral("gen dedupstats ") + p + tail + cmdarg;
    }
    case ActionDialogDesc::Encrypt:
        return pool.isEmpty() ? QString() : QStringLiteral("enc stg ") + pool + cmdarg;
    case ActionDialogDesc::DefStgpooldir: {
        const QString p = korv::name(QStringLiteral("Storage pool"), combo("poolname")->currentText());
        // A directory with blanks is quoted.
        const korv::FsWord d = korv::filespaceword(edit("dirname")->text());
        if (p.isEmpty() || d.text.isEmpty()) {
            if (!d.error.isEmpty())
                plat::showMessage(QStringLiteral("Error"), d.error);
            return {};
        }
        return QStringLiteral("def stgpooldir ") + p + u' ' + d.text;
    }
    case ActionDialogDesc::DeleteDedupstats: {
        const QString p = korv::name(QStringLiteral("Storage pool"), combo("poolcombo")->currentText());
        if (p.isEmpty())
            return {};
        // Without a node only the pool and the date limits go.
        if (combo("nodename")->currentText().trimmed().isEmpty())
            return QStringLiteral("del dedupstats ") + p + cmdarg;
        const QString tail = nodefilespace();
        return tail.isEmpty() ? QString() : QStringLiteral("del dedupstats ") + p + tail + cmdarg;
    }
    }
    return {};
}

// Returns the words that follow the pool name: node, file space and one type option, with a
// leading space so that callers can append it directly. The node may contain wildcards. A refused
// node or file space shows its message and gives an empty string.
QString Tstgaction_f::nodefilespace() const
{
    QString out;
    const QString node = combo("nodename")->currentText().trimmed();
    if (!node.isEmpty()) {
        const QString n = korv::name(QStringLiteral("Node"), node, true);
        if (n.isEmpty())
            return {};
        out += u' ' + n;
    }
    const QString fs = edit("fispace")->text().trimmed();
    if (!fs.isEmpty()) {
        // File space names with blanks (usual on Windows) are quoted.
        const korv::FsWord w = korv::filespaceword(fs);
        if (!w.error.isEmpty()) {
            plat::showMessage(QStringLiteral("Error"), w.error);
            return {};
        }
        out += u' ' + w.text;
    }
    // The file space decides the option. With "*" and code type Both the text ends in "
    // codetype=Both"; with a single name and name type Unicode it ends in " nametype=Unicode". The
    // comparison uses the trimmed input, not the quoted word.
    return out + (fs == u"*" ? QStringLiteral(" codetype=") + combo("codetype")->currentText()
                             : QStringLiteral(" nametype=") + combo("nametype")->currentText());
}

void Tstgaction_f::okbutClick()
{
    // The order matters: no second command is begun while one is running, and pass 3 must accept
    // the controls and set cmdarg before command() reads it.
    if (running() || !compsetup(3, rows()))
        return;
    const QString cmd = command();
    if (!cmd.isEmpty())
        runcommand(cmd, QLatin1String(m_desc.success));
}
