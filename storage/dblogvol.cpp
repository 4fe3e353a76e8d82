/*
 * Shows two lists of mirrored volumes, one for the database and one for the recovery log, and
 * sends server commands for the row and column the user has selected. The kind text, "db" or
 * "log", travels from a popup action into its handler, where it picks the list and the command
 * words. Handlers pass names and sizes through korv::ispword and korv::ispnumber before building a
 * command, and a command that succeeds is followed by updatecontent. New volumes are defined in a
 * dialog class that serves both kinds, told apart by its verb.
 */
#include "storage/dblogvol.h"

#include "core/cmdrun.h"
#include "core/gettext.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace korv::dblogvol {

// A click on either half of a pair means the same volume, because col - col % 2 steps back from a
// status column to its name. Column 3 (Status 2) gives 3 - 1 = 2, the name under Copy 2. The size
// columns 6 to 8, and -1 for no current cell, give an empty text, which doit takes as nothing to
// do.
QString actedvolume(int col, const QStringList &row)
{
    // Copy n and Status n are columns 2(n-1) and 2(n-1)+1.
    if (col < 0 || col > 5)
        return {};
    const QString name = row.value(col - col % 2).trimmed();
    return name.size() > 2 ? name : QString();
}

// For "db", copy1 /v/a, path /v/b and size 100 the lines are "def dbv /v/b w=y f=100", "del dbv
// /v/b" and "def dbc /v/a /v/b". definecopy passes in texts that are already quoted. The
// multi-argument arg() fills its places in one pass, so a path that itself contains %1 is not
// expanded again.
QStringList copyfallback(const QString &kind, const QString &copy1, const QString &path, const QString &size)
{
    const QString v = kind == u"log" ? QStringLiteral("logv") : QStringLiteral("dbv");
    const QString c = kind == u"log" ? QStringLiteral("logc") : QStringLiteral("dbc");
    return {QStringLiteral("def %1 %2 w=y f=%3").arg(v, path, size), QStringLiteral("del %1 %2").arg(v, path),
            QStringLiteral("def %1 %2 %3").arg(c, copy1, path)};
}

} // namespace korv::dblogvol

using namespace korv::dblogvol;

namespace {

// The order is relied on by position: actedvolume expects name and status pairs in columns 0 to 5,
// and definecopy reads Copy 1 from cell 0 and Available from cell 6. Moving a column means
// changing those too.
std::vector<korv::ListColumn> volumecolumns()
{
    return {{QStringLiteral("Copy 1"), 120, -1001, QStringLiteral("copy1_name")},
            {QStringLiteral("Status 1"), 70, -1, QStringLiteral("copy1_status")},
            {QStringLiteral("Copy 2"), 120, -1001, QStringLiteral("copy2_name")},
            {QStringLiteral("Status 2"), 70, -1, QStringLiteral("copy2_status")},
            {QStringLiteral("Copy 3"), 120, -1001, QStringLiteral("copy3_name")},
            {QStringLiteral("Status 3"), 70, -1, QStringLiteral("copy3_status")},
            {QStringLiteral("Available"), 80, -3, QStringLiteral("avail_space_mb"), 0, false},
            {QStringLiteral("Allocated"), 80, -3, QStringLiteral("alloc_space_mb"), 0, false},
            {QStringLiteral("Free"), 80, -3, QStringLiteral("free_space_mb"), 0, false}};
}

// The selected row of a list's grid and the column of its current cell.
QStringList selectedrow(const korv::ListBlock *list)
{
    // The bound of 9 matches the number of columns in volumecolumns.
    QStringList row;
    for (int c = 0; c < 9; ++c)
        row.append(list->hg->cell(c));
    return row;
}

// Gives -1 both without a grid and without a current cell, since an invalid model index has column
// -1; actedvolume turns that into an empty name.
int currentcolumn(const korv::ListBlock *list)
{
    return list->hg->localgrid ? list->hg->localgrid->currentIndex().column() : -1;
}

} // namespace

Tdblogvol_f::Tdblogvol_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("dblogvol_f"));
    setWindowTitle(QStringLiteral("Database and log volumes"));
    capsave = windowTitle();
    auto *lay = new QVBoxLayout(this);
    auto *split = new QSplitter(Qt::Vertical, this);
    lay->addWidget(split, 1);
    // Builds one titled list with its popup. The actions capture kind by value because they run
    // long after this call, when the string behind the reference is gone.
    const auto frame = [this, split](const QString &title, const QString &name, int tag,
                                     const QString &kind) {
        auto *box = new QGroupBox(title, split);
        const bool log = kind == u"log";
        const auto t = [log](const char *db, const char *lg) { return QLatin1String(log ? lg : db); };
        std::vector<korv::ListAction> popup{
            {t("Define a new DB volume", "Define a new log volume"),
             QStringLiteral("defvol"),
             0,
             -1,
             {},
             [this, kind] { definevolume(kind); }},
            {t("Define a new DB copy volume", "Define a new log copy volume"),
             QStringLiteral("defcopy"),
             0,
             1,
             {},
             [this, kind] { definecopy(kind); }},
            {t("Define a preallocated DB copy volume", "Define a preallocated log copy volume"),
             QStringLiteral("defprealloc"),
             0,
             1,
             {},
             [this, kind] { definepreallocated(kind); }},
            {t("Delete DB volume", "Delete log volume"),
             QStringLiteral("delvol"),
             0,
             1,
             {},
             [this, kind, log] {
                 doit(kind, log ? QStringLiteral("del logv") : QStringLiteral("del dbv"),
                      QStringLiteral("Delete process was started"));
             }},
            {QStringLiteral("Set offline"),
             QStringLiteral("varyoff"),
             0,
             1,
             {},
             [this, kind] { doit(kind, QStringLiteral("vary off"), QString()); }},
            {QStringLiteral("Set online"),
             QStringLiteral("varyon"),
             0,
             1,
             {},
             [this, kind] {
                 doit(kind, QStringLiteral("vary onl"), QStringLiteral("Vary online process was started"));
             }},
        };
        return new korv::ListBlock(this, box, name, tag, volumecolumns(), popup);
    };
    dblist = frame(QStringLiteral("Database volumes"), QStringLiteral("hgdb"), 1, QStringLiteral("db"));
    loglist = frame(QStringLiteral("Log volumes"), QStringLiteral("hglog"), 2, QStringLiteral("log"));
    resize(900, 520);
    // Comes last, since buildcontent uses dblist and loglist without a null check.
    Loaded();
}

void Tdblogvol_f::buildcontent()
{
    korv::BuildScope scope(*this);
    dblist->select(scope, QStringLiteral(" from dbvolumes"));
    dblist->show();
    loglist->select(scope, QStringLiteral(" from logvolumes"));
    loglist->show();
}

// Any kind other than "log" means the database list, the same rule the other handlers follow.
korv::ListBlock *Tdblogvol_f::listof(const QString &kind) const
{
    return kind == u"log" ? loglist : dblist;
}

// Works on the volume under the current cell, so with the cursor on Status 2 the second copy is
// varied or deleted, not the first. Without a usable name it returns silently. An empty okmsg, as
// for "vary off", leaves the top bar alone.
void Tdblogvol_f::doit(const QString &kind, const QString &command, const QString &okmsg)
{
    korv::ListBlock *list = listof(kind);
    const QString vol = actedvolume(currentcolumn(list), selectedrow(list));
    if (vol.isEmpty())
        return;
    const korv::Quoted q = korv::ispword(u"Volume", vol);
    if (!q) {
        plat::showMessage(QStringLiteral("Error"), q.error);
        return;
    }
    // The outcome goes to the top bar, not into a box.
    if (myperformcmd(command + u' ' + q.text, QString()) && !okmsg.isEmpty())
        list->message(okmsg);
    // Runs after a failed command as well, so the list is read again whatever the answer was.
    updatecontent();
}

void Tdblogvol_f::definevolume(const QString &kind)
{
    Tdefdbvol_f *dlg = kind == u"log" ? new Tdeflogvol_f(this) : new Tdefdbvol_f(this);
    if (rundialog(dlg) == kDialogOk)
        updatecontent();
}

// Mirrors the volume in Copy 1 of the selected row, whichever column is current. If the direct
// define fails, the user may agree to the longer way through copyfallback. A blank path ends the
// action without a command or a rebuild.
void Tdblogvol_f::definecopy(const QString &kind)
{
    const bool log = kind == u"log";
    korv::ListBlock *list = listof(kind);
    const QString copy1 = list->hg->cell(0).trimmed(), avail = list->hg->cell(6).trimmed();
    const QString path =
        asktext(this,
                log ? QStringLiteral("Enter the full path and name of the new log copy volume")
                    : QStringLiteral("Enter the full path and name of the new DB copy volume"),
                QString())
            .trimmed();
    if (path.isEmpty())
        return;
    if (checkvers(530)) {
        const korv::Quoted qcopy = korv::ispword(u"Copy 1", copy1), qpath = korv::ispword(u"Volume", path);
        // The new copy takes its size from the Available column, cut at the decimal point:
        // "1024.00" becomes "1024". A cell with no number there is reported below before anything
        // is sent.
        const korv::Quoted qsize = korv::ispnumber(u"Available", avail.section(u'.', 0, 0), 1, 99999999);
        const QString bad = !qcopy ? qcopy.error : !qpath ? qpath.error : !qsize ? qsize.error : QString();
        if (!bad.isEmpty()) {
            plat::showMessage(QStringLiteral("Error"), bad);
            return;
        }
        const QString c = log ? QStringLiteral("def logc ") : QStringLiteral("def dbc ");
        if (myperformcmd(c + qcopy.text + u' ' + qpath.text + QStringLiteral(" f=") + qsize.text,
                         QStringLiteral("x"))) {
            list->message(log ? QStringLiteral("Define logcopy was started")
                              : QStringLiteral("Define dbcopy was started"));
        } else if (askyesno(QStringLiteral("The copy volume could not be defined. Format %1 as a new volume, "
                                           "delete that volume again and then define it as the copy?")
                                .arg(path))) {
            // One line at a time: a line that fails ends the sequence, so that the delete never
            // runs on a volume the first line did not create.
            for (const QString &line : copyfallback(kind, qcopy.text, qpath.text, qsize.text))
                if (!myperformcmd(line, QString()))
                    break;
        }
    }
    // Also needed when the fallback sequence broke off, because its earlier lines may already have
    // changed the volumes.
    updatecontent();
}

// Unlike definecopy it sends no f= size, since the volume exists already, and it has no fallback.
// The lists are rebuilt only when the command succeeded.
void Tdblogvol_f::definepreallocated(const QString &kind)
{
    const bool log = kind == u"log";
    korv::ListBlock *list = listof(kind);
    const QString path =
        asktext(this,
                log ? QStringLiteral("Enter the full path and name of the preallocated log copy volume")
                    : QStringLiteral("Enter the full path and name of the preallocated DB copy volume"),
                QString())
            .trimmed();
    if (path.isEmpty())
        return;
    const korv::Quoted qcopy = korv::ispword(u"Copy 1", list->hg->cell(0).trimmed()),
                       qpath = korv::ispword(u"Volume", path);
    if (!qcopy || !qpath) {
        plat::showMessage(QStringLiteral("Error"), !qcopy ? qcopy.error : qpath.error);
        return;
    }
    if (myperformcmd((log ? QStringLiteral("def logc ") : QStringLiteral("def dbc ")) + qcopy.text + u' ' +
                         qpath.text,
                     QString()))
        updatecontent();
}

// ---- the volume define dialogs -------------------------------------------------------------

namespace {

using enum korv::Ctl;

// clang-format off
const korv::DialogControl kVolumeControls[] = {
    {.name = "volloc", .label = "Volume location :", .maxlen = 255},
    {.name = "volsize", .label = "Size in MegaBytes                Leave blank to use an existing volume :", .maxlen = 10},
};
// clang-format on

const korv::DialogSpec kDbVolSpec{.caption = "Define a new database volume",
                                  .controls = kVolumeControls,
                                  .ok = "Start",
                                  .helppanel = false};
// Shares kVolumeControls with the database dialog, which lets one table() and one okbutClick serve
// both.
const korv::DialogSpec kLogVolSpec{
    .caption = "Define a new log volume", .controls = kVolumeControls, .ok = "Start", .helppanel = false};

} // namespace

// The verb decides the caption and object name here and starts the command in okbutClick. Only the
// pointer is kept, so verb must outlive the dialog, as a string literal does.
Tdefdbvol_f::Tdefdbvol_f(QWidget *owner, const char *verb)
    : Tblockform(owner, QLatin1String(verb) == u"def logv" ? kLogVolSpec : kDbVolSpec)
    , m_verb(verb)
{
    setObjectName(QLatin1String(verb) == u"def logv" ? QStringLiteral("deflogvol_f")
                                                     : QStringLiteral("defdbvol_f"));
}

std::span<const Teditformrec> Tdefdbvol_f::table()
{
    // Static, so that the returned span stays valid after the call; the rows are built once, on
    // first use.
    static const std::vector<Teditformrec> rows = korv::editrows(kVolumeControls);
    return rows;
}

// Checks run from the simplest to the strictest, and the first failure leaves the dialog open with
// its input. While a command is running a further click does nothing.
void Tdefdbvol_f::okbutClick()
{
    if (running())
        return;
    const QString loc = edit("volloc")->text().trimmed(), size = edit("volsize")->text().trimmed();
    if (loc.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("You must enter a location for the volume"));
        return;
    }
    bool number = false;
    // Only the flag matters here: "12.5" or "abc" is refused now, while "0" passes and meets the
    // lower bound of 1 below.
    size.toLongLong(&number);
    if (!size.isEmpty() && !number) {
        plat::showMessage(QStringLiteral("Error"), size + QStringLiteral(" is not a valid number"));
        return;
    }
    const korv::Quoted q = korv::ispword(u"Volume location", loc);
    // A blank size is allowed and means an existing volume, so the range check is skipped and no
    // f= is added. This relies on a default Quoted testing as good.
    const korv::Quoted mb = size.isEmpty() ? korv::Quoted{} : korv::ispnumber(u"Size", size, 1, 99999999);
    if (!q || !mb) {
        plat::showMessage(QStringLiteral("Error"), !q ? q.error : mb.error);
        return;
    }
    QString cmd = QLatin1String(m_verb) + u' ' + q.text;
    if (!size.isEmpty())
        cmd += QStringLiteral(" f=") + mb.text;
    // The dialog closes whatever the outcome.
    if (!runcommand(cmd, QStringLiteral("Process was started")))
        reject();
}

Tdeflogvol_f::Tdeflogvol_f(QWidget *owner)
    : Tdefdbvol_f(owner, "def logv")
{}
