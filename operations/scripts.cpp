/*
 * Runs the server scripts window and its dialogs: the list with its actions, defining and
 * updating, copying to other servers, and the line that starts a script from another. The window's
 * handlers take the script name from the list, act on it and, where the server's scripts may have
 * changed, build the list again. Dialogs get their data as mydata, mydata2 and mydata3, in the
 * order given to rundialog, and reach the server through selectrows and sendmacro. An update is
 * the most delicate path, since it replaces a script in several separate requests.
 */
#include "operations/scripts.h"
#include "wire/consolekey.h"

#include "core/cmdrun.h"
#include "core/editor2.h"
#include "core/exteditor.h"
#include "core/flatbutton.h"
#include "core/gettext.h"
#include "core/registry.h"
#include "core/request.h"
#include "core/startup.h"
#include "core/upperedit.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "operations/scriptmacro.h"
#include "platform/uiport.h"
#include "wire/globmod.h"
#include "wire/servrec.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

void tell(const korv::Quoted &q)
{
    plat::showMessage(QStringLiteral("Error"), q.error);
}

// The rows of an S request to server on collector; false when it failed (no rows is no failure).
bool selectrows(const QString &select, const QString &server, int collector, plat::StringGrid &rows)
{
    rows.reset();
    int rc = 0;
    testcmd(u'S', select, {}, {}, {}, server, korv::Receiver::of(rows), collector, rc, nullptr, 0);
    if (rc == 11) // no match: the reply holds the server's message, not rows
        rows.reset();
    // Code 11 counts as success, so a caller that gets true with an empty grid knows that nothing
    // matched. False means that the content is unknown, which callers must not take for an empty
    // script.
    return rc == 0 || rc == 11;
}

// The macro of a script's new text as sent to server; false (the user told) when refused.
bool sendmacro(const QString &macro, const QString &message, int collector, const QString &server)
{
    // The collector comes before the server here, but after it in selectrows; the wrapper types
    // keep the two apart from here on.
    return performmcmd(macro, message, korv::CollectorIndex(collector), korv::ServerName(server));
}

} // namespace

// --- the window ---------------------------------------------------------------------------------

Tscripts_f::Tscripts_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    // The code below reads columns by index: script() and renameClick take column 1 as the name,
    // and updateClick takes column 2 as the description. Adding or moving a column means changing
    // those numbers too.
    setObjectName(QStringLiteral("scripts_f"));
    setWindowTitle(QStringLiteral("Server scripts"));
    capsave = windowTitle();
    using korv::ListAction;
    // clang-format off
    list = new korv::ListBlock(this,
        {{QStringLiteral("Server"), 80},
         {QStringLiteral("Name"), 120, -1001, QStringLiteral("name")},
         {QStringLiteral("Description"), 250, -201, QStringLiteral("description")},
         {QStringLiteral("Changed"), 120, -8, QStringLiteral("chg_time")},
         {QStringLiteral("Admin"), 80, -1001, QStringLiteral("chg_admin")},
         {QStringLiteral("Profile"), 80, -1001, QStringLiteral("profile")}},
        {ListAction(QStringLiteral("Copy script to other server(s)..."), QStringLiteral("copyother"), 0, 0, {}, [this] { copyotherClick(); }),
         ListAction(QStringLiteral("Copy script within this server..."), QStringLiteral("copywithin"), 0, 0, {}, [this] { copywithinClick(); }),
         ListAction(QStringLiteral("Define new script"), QStringLiteral("definescript"), 0, -1, {}, [this] { defineClick(); }),
         ListAction(QStringLiteral("Delete script"), QStringLiteral("deletescript"), 0, 0, {}, [this] { deleteClick(); }),
         ListAction(QStringLiteral("Execute script and e-mail the result to ..."), QStringLiteral("runmail"), 0, 0, {}, [this] { mailClick(); }),
         ListAction(QStringLiteral("Execute script and wait for completion"), QStringLiteral("runwait"), 0, 0, {}, [this] { runwaitClick(); }),
         ListAction(QStringLiteral("Execute script (do not wait)"), QStringLiteral("runnowait"), 0, 0, {}, [this] { runClick(); }),
         ListAction(QStringLiteral("Execute script with parameters (do not wait)"), QStringLiteral("runparams"), 0, 0, {}, [this] { runparamsClick(); }),
         ListAction(QStringLiteral("Rename script"), QStringLiteral("renamescript"), 0, 0, {}, [this] { renameClick(); }),
         ListAction(QStringLiteral("Update script"), QStringLiteral("updatescript"), 0, 0, {}, [this] { updateClick(); }),
         ListAction(QStringLiteral("How to start this script from another script and have the result e-mailed back"), QStringLiteral("howtostart"), 0, 0, {}, [this] { howtostartClick(); })},
        {}, korv::kStatusLine);
    // clang-format on
    Loaded();
}

void Tscripts_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from script_names"));
    list->show();
}

QString Tscripts_f::script() const
{
    // An empty list gives an empty name, which the handlers test before they act. The name is read
    // from the list at each call, so it can differ after updatecontent().
    return list->hg->rowcount() > 0 ? list->hg->cell(1) : QString();
}

void Tscripts_f::copyotherClick()
{
    if (script().isEmpty())
        return;
    // The dialog gets the script as mydata, the server it comes from as mydata2 and the collector
    // index as mydata3, which it turns back into a number.
    rundialog(new Tcopyscript_f(this), script(), mytserv(), QString::number(mytcol()));
    updatecontent();
}

bool Tscripts_f::copywithin(const QString &target)
{
    const korv::Quoted n = korv::ispname(u"Script name", target);
    if (!n) {
        tell(n);
        return false;
    }
    // The command takes the name as ispname gave it back, not as it was typed. Its result is
    // returned, but copywithinClick builds the list again either way.
    return myperformcmd(QStringLiteral("copy scr ") + script() + u' ' + n.text, QString());
}

void Tscripts_f::copywithinClick()
{
    if (script().isEmpty())
        return;
    const QString target = asktext(this, QStringLiteral("Enter the name of the new script copy"), QString());
    if (target.isEmpty())
        return;
    copywithin(target);
    updatecontent();
}

void Tscripts_f::defineClick()
{
    rundialog(new Tdefscript_f(this));
    updatecontent();
}

void Tscripts_f::deleteClick()
{
    // The name is kept because updatecontent() rebuilds the list, after which script() could name
    // another row in the message.
    const QString name = script();
    if (name.isEmpty())
        return;
    if (!askyesno(QStringLiteral("Are you sure you want to delete ") + name + QStringLiteral(" ?")))
        return;
    const bool ok = myperformcmd(QStringLiteral("del scr ") + name, QString());
    updatecontent();
    if (ok)
        list->message(name + QStringLiteral(" has been deleted"));
}

bool Tscripts_f::mail(const QString &receiver)
{
    // Four characters or fewer are taken as no receiver, so an empty answer stops here, before it
    // can overwrite the one remembered.
    if (receiver.size() <= 4)
        return false;
    // The receiver is remembered before the request goes, whatever becomes of it: it is what the
    // user typed, offered again to try once more.
    QSettings reg = korv::consolekey();
    reg.setValue(QStringLiteral("scriptreceiver"), receiver);
    localgrid1.reset();
    const int rc =
        mydocmd(u'Y', QStringLiteral("G"), script(), receiver, {}, korv::Receiver::of(localgrid1)).rc;
    return started(rc);
}

// Shared end of mail and run: reportstored judges the return code and gets the text for a failure.
// On failure the message line is cleared, so that "Script execution started" from an earlier run
// does not stay there.
bool Tscripts_f::started(int rc)
{
    if (!korv::reportstored(rc, QStringLiteral("The script ") + script() + QStringLiteral(" was not started"),
                            mytcol())) {
        list->message({});
        return false;
    }
    list->message(QStringLiteral("Script execution started"));
    return true;
}

void Tscripts_f::mailClick()
{
    if (script().isEmpty())
        return;
    const QString last = korv::consolekey().value(QStringLiteral("scriptreceiver")).toString();
    mail(asktext(this, QStringLiteral("Enter the e-mail receiver : "), last));
}

void Tscripts_f::runwaitClick()
{
    // Unlike the other ways to run a script, this one hands the command to a command window, so
    // neither started() nor the message line has a part in it.
    if (!script().isEmpty())
        opencmdwindow(QStringLiteral("run ") + script(), false, mytcol(), mytserv());
}

bool Tscripts_f::run(const QString &params)
{
    QString cmd = QStringLiteral("run ") + script();
    if (!params.isEmpty()) {
        // The values are the script's words, as typed; a ">" outside quotes would redirect.
        const korv::Quoted p = korv::commandtext(u"Parameters", params);
        // p serves as a verdict: its text is not used, and the parameters go out as typed. Script
        // X with the parameters a b gives "run X a b".
        if (!p) {
            tell(p);
            return false;
        }
        cmd += u' ' + params;
    }
    localgrid1.reset();
    return started(mydocmd(u'R', cmd, QStringLiteral("A"), {}, {}, korv::Receiver::of(localgrid1)).rc);
}

void Tscripts_f::runClick()
{
    if (!script().isEmpty())
        run(QString());
}

void Tscripts_f::runparamsClick()
{
    if (!script().isEmpty())
        run(asktext(this, QStringLiteral("Enter the parameter(s) : "), QString()));
}

bool Tscripts_f::rename(const QString &target)
{
    const korv::Quoted n = korv::ispname(u"Script name", target);
    if (!n) {
        tell(n);
        return false;
    }
    return myperformcmd(QStringLiteral("ren scr ") + script() + u' ' + n.text, QString());
}

void Tscripts_f::renameClick()
{
    // The new name is read through pickedvalue() after editcell has returned true; on false
    // nothing is sent.
    if (script().isEmpty() || !list->hg->editcell(1, {}))
        return;
    rename(pickedvalue());
    updatecontent();
}

void Tscripts_f::updateClick()
{
    if (script().isEmpty())
        return;
    rundialog(new Tupdscript_f(this), script(), list->hg->cell(2));
    updatecontent();
}

void Tscripts_f::howtostartClick()
{
    if (script().isEmpty())
        return;
    rundialog(new Tstartscript_f(this), script());
}

// --- define and update ------------------------------------------------------------------------

namespace {
using enum korv::Ctl;

// clang-format off
const korv::DialogControl kScriptControls[] = {
    {.name = "scriptname", .label = "Script name :", .maxlen = 250},
    {.name = "desc", .label = "Description :", .maxlen = 250},
    {.name = "Memo", .label = "Script lines :", .kind = Memo},
};
// clang-format on

const korv::DialogSpec kDefineSpec{
    .caption = "Define new server script", .controls = kScriptControls, .helppanel = false};
const korv::DialogSpec kUpdateSpec{
    .caption = "Update a server script", .controls = kScriptControls, .helppanel = false};
} // namespace

// One class serves both dialogs, which share their controls. The flag picks the caption and object
// name, and later decides in filled and okbutClick between creating and replacing. The button for
// the external editor exists in the update dialog alone.
Tdefscript_f::Tdefscript_f(QWidget *owner, bool update)
    : Tblockform(owner, update ? kUpdateSpec : kDefineSpec)
    , m_update(update)
{
    setObjectName(update ? QStringLiteral("updscript_f") : QStringLiteral("defscript_f"));
    if (update) {
        auto *editbut = new QPushButton(QStringLiteral("Edit in external editor"), this);
        editbut->setObjectName(QStringLiteral("editbut"));
        connect(editbut, &QPushButton::clicked, this, &Tdefscript_f::editbutClick);
        addbelow(editbut);
    }
}

// The name must match the "Memo" row of kScriptControls, since the callers use the pointer without
// a test.
QPlainTextEdit *Tdefscript_f::memo() const
{
    return qobject_cast<QPlainTextEdit *>(control("Memo"));
}

// For an update, loads what okbutClick will need: the script's profile associations and its
// current lines. A failure on the way marks the current text as unread, and okbutClick asks
// currentread() before it does anything.
void Tdefscript_f::filled()
{
    if (!m_update)
        return;
    edit("scriptname")->setText(mydata);
    // The field is locked because okbutClick takes the name from mydata for an update and would
    // ignore an edit.
    edit("scriptname")->setEnabled(false);
    setWindowTitle(QStringLiteral("Update server script : ") + mydata);
    const korv::Quoted lit = korv::sqlstring(u"Script name", mydata);
    if (!lit) {
        tell(lit);
        currentunread();
        return;
    }
    // Both reads must succeed. The profiles matter as much as the text, because okbutClick deletes
    // the script and later defines its associations again from this list; one that was not read
    // would not be put back.
    plat::StringGrid profgrid;
    plat::StringGrid lines;
    if (!selectrows(
            QStringLiteral("select profile_name from prof_associations where assoc_object='SCRIPT' and "
                           "object_name=") +
                lit.text + QStringLiteral(" and config_manager in (select server_name from status)"),
            mytserv, mytcol, profgrid) ||
        !selectrows(QStringLiteral("select command,line from scripts where name=") + lit.text, mytserv,
                    mytcol, lines)) {
        // Without the current text a save would replace the script with an empty one.
        currentunread();
        return;
    }
    for (int r = 0; r < profgrid.rowCount(); ++r)
        if (!profgrid.cell(0, r).isEmpty())
            profiles.append(profgrid.cell(0, r));
    profcount = int(profiles.size());
    edit("desc")->setText(mydata2);
    // scripttext orders the lines by number and splits off the description. That description is
    // not used here, since the field was just set from mydata2.
    memo()->setPlainText(korv::scripttext(lines).lines.join(u'\n'));
}

// For a new script one macro does the work. Updating X with profile P sends, one after the other,
// the macro that defines TEMP with the new lines, "del scr X", "ren scr TEMP X" and "define
// profassociation P scr=X". Each of these goes out after the one before it has succeeded, and the
// dialog closes after the last; a failure leaves it open with the text still in it.
void Tdefscript_f::okbutClick()
{
    if (running() || !currentread())
        return;
    const QString name = m_update ? mydata : edit("scriptname")->text().trimmed();
    // A blank line yields an empty entry, which scriptmacro leaves out of the macro.
    const QStringList lines = memo()->toPlainText().split(u'\n');
    if (!m_update) {
        const korv::Quoted macro = korv::scriptmacro(name, edit("desc")->text(), lines);
        if (!macro)
            return tell(macro);
        if (sendmacro(macro.text, QString(), mytcol, mytserv))
            accept();
        return;
    }
    // The new version is defined under a name of its own first, so that a line the server
    // refuses leaves the script as it was; only then does it replace the old one.
    const QString temp = korv::tempscriptname();
    const korv::Quoted macro = korv::scriptmacro(temp, edit("desc")->text(), lines);
    if (!macro)
        return tell(macro);
    // The target name is checked before the first request as well, so a refusal at this point has
    // changed nothing on the server.
    const korv::Quoted target = korv::ispname(u"Script name", name);
    if (!target)
        return tell(target);
    // While the old script is there, a refused step leaves the server as it was once the
    // temporary script goes again; the command runner tells if it could not. Once the old one
    // is gone, the new text under the temporary name is all there is of the script: it stays,
    // and the user learns its name.
    const auto droptemp = [&] {
        (void)sendmacro(QStringLiteral("del scr ") + temp, QString(), mytcol, mytserv);
    };
    const auto keeptemp = [&] {
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("The new text of the script ") + target.text +
                              QStringLiteral(" is stored as the script ") + temp +
                              QStringLiteral(": it could not take the name ") + target.text);
    };
    // The macro stops at its first failing line, so the temporary script may already exist with
    // part of its lines and has to be deleted.
    if (!sendmacro(macro.text, QString(), mytcol, mytserv)) {
        droptemp();
        return;
    }
    // The old script makes way one step at a time, so that the step refused is known.
    if (!sendmacro(QStringLiteral("del scr ") + target.text, QString(), mytcol, mytserv)) {
        // A delete whose answer was lost may have been done: the old script must be seen.
        const korv::Quoted lit = korv::sqlstring(u"Script name", name);
        plat::StringGrid old;
        // The temporary script is dropped if the select shows the old one. If the select fails, or
        // succeeds with no row, the old script may be gone, so the new text is kept. In doubt a
        // spare script is left rather than no script.
        if (lit &&
            selectrows(QStringLiteral("select name from script_names where name=") + lit.text, mytserv,
                       mytcol, old) &&
            old.rowCount() > 0)
            droptemp();
        else
            keeptemp();
        return;
    }
    if (!sendmacro(QStringLiteral("ren scr ") + temp + u' ' + target.text, QString(), mytcol, mytserv)) {
        keeptemp();
        return;
    }
    // The profiles read in filled are tied to the script once it has its name back. P1 and P2 make
    // one macro of two lines; with no profile nothing is sent and the dialog closes at once.
    QStringList assoc;
    for (const QString &p : profiles)
        assoc.append(QStringLiteral("define profassociation ") + p + QStringLiteral(" scr=") + target.text);
    if (assoc.isEmpty() || sendmacro(assoc.join(QStringLiteral("\r\n")), QString(), mytcol, mytserv))
        accept();
}

// Opens the text in the built-in editor when no external one is set or there is no application
// context. The memo takes the result if showmodal() gives true or the outcome is Changed, and the
// server sees nothing of it until okbutClick.
void Tdefscript_f::editbutClick()
{
    korv::AppContext *ctx = korv::AppContext::current();
    const QString editor = ctx ? ctx->editor : QString();
    if (editor.isEmpty()) {
        Teditor2_f ed(this);
        ed.setWindowTitle(windowTitle());
        ed.memo->setPlainText(memo()->toPlainText());
        ed.savebut->setEnabled(true);
        if (ed.showmodal())
            memo()->setPlainText(ed.memo->toPlainText());
        return;
    }
    QString text = memo()->toPlainText();
    if (korv::editexternally(this, editor, text) == korv::EditOutcome::Changed)
        memo()->setPlainText(text);
}

// --- copy to other servers --------------------------------------------------------------------

namespace {
// clang-format off
const korv::DialogControl kCopyControls[] = {
    {.name = "targetname", .label = "Target script name :", .maxlen = 30},
    {.name = "overwrite", .label = "Overwrite script on target server if it already exists", .kind = Check},
};
// clang-format on
const korv::DialogSpec kCopySpec{.caption = "Copy script to other server(s)",
                                 .controls = kCopyControls,
                                 .ok = "Start copy",
                                 .cancel = "Exit",
                                 .helppanel = false};
} // namespace

Tcopyscript_f::Tcopyscript_f(QWidget *owner)
    : Tblockform(owner, kCopySpec)
{
    setObjectName(QStringLiteral("copyscript_f"));
    korv::keepupper(edit("targetname"));
    scriptlab = new QLabel(this);
    addabove(scriptlab);
    auto *box = new QWidget(this);
    auto *col = new QVBoxLayout(box);
    col->addWidget(new QLabel(QStringLiteral("Servers to copy to"), box));
    servlist = new QListWidget(box);
    servlist->setObjectName(QStringLiteral("servlist"));
    // Sorting means that a row number here is not the index in the server table, so okbutClick
    // finds its servers by the item's text.
    servlist->setSortingEnabled(true);
    col->addWidget(servlist);
    auto *row = new QHBoxLayout;
    auto *all = new QPushButton(QStringLiteral("Select all"), box);
    auto *none = new QPushButton(QStringLiteral("Deselect all"), box);
    connect(all, &QPushButton::clicked, this, [this] { selectall(true); });
    connect(none, &QPushButton::clicked, this, [this] { selectall(false); });
    row->addWidget(all);
    row->addWidget(none);
    col->addLayout(row);
    resultlab = new QLabel(box);
    resultlab->setObjectName(QStringLiteral("resultlab"));
    col->addWidget(resultlab);
    msgmemo = new QPlainTextEdit(box);
    msgmemo->setObjectName(QStringLiteral("msgmemo"));
    msgmemo->setReadOnly(true);
    col->addWidget(msgmemo);
    addbelow(box);
}

void Tcopyscript_f::filled()
{
    scriptlab->setText(QStringLiteral("Script to be copied : ") + mydata);
    edit("targetname")->setText(mydata);
    // An empty mydata3 means that no collector was given and becomes -1. okbutClick derives the
    // index in the same way, so reading and copying use the collector whose servers are listed.
    const int col = mydata3.isEmpty() ? -1 : mydata3.toInt();
    const tservrow &servers = servarr.row(col);
    for (int s = 0; s < tservrow::count; ++s) {
        const tservrec &r = servers[s];
        const QString name = r.con(tservrec::conName);
        const int state = r.genint(tservrec::intState);
        // Left out are unused slots, servers whose state lies outside 1 to 5, and the source
        // server itself, compared without regard to case: for a script from PROD01 an entry
        // "prod01" is skipped.
        if (!r.inuse() || state < 1 || state > 5 || name.compare(mydata2, Qt::CaseInsensitive) == 0)
            continue;
        // Created with the list as its parent, the item is added to it at once and belongs to it.
        auto *item = new QListWidgetItem(name, servlist);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void Tcopyscript_f::selectall(bool on)
{
    for (int i = 0; i < servlist->count(); ++i)
        servlist->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Reads the script from the source server at each press, builds one macro for the target name and
// sends it to the checked servers in turn. Nothing here closes the dialog, so the user can read
// the result for each server and start another copy.
void Tcopyscript_f::okbutClick()
{
    const QString target = edit("targetname")->text().trimmed().toUpper();
    if (target.isEmpty()) {
        resultlab->setStyleSheet(QStringLiteral("color: red"));
        resultlab->setText(QStringLiteral("You must specify a name for the target script"));
        return;
    }
    resultlab->setStyleSheet(QString());
    resultlab->setText(QStringLiteral("Started..."));
    msgmemo->clear();
    const int col = mydata3.isEmpty() ? -1 : mydata3.toInt();
    const korv::Quoted lit = korv::sqlstring(u"Script name", mydata);
    plat::StringGrid rows;
    if (!lit || !selectrows(QStringLiteral("select command,line from scripts where name=") + lit.text,
                            mydata2, col, rows)) {
        resultlab->setText(QStringLiteral("Finished"));
        msgmemo->appendPlainText(QStringLiteral("The script could not be read"));
        return;
    }
    const korv::ScriptText text = korv::scripttext(rows);
    korv::Quoted macro = korv::scriptmacro(target, text.description, text.lines);
    if (!macro)
        return tell(macro);
    if (check("overwrite")->isChecked())
        macro.text = QStringLiteral("del scr ") + target + QStringLiteral("\r\n") + macro.text;
    for (int i = 0; i < servlist->count(); ++i) {
        if (servlist->item(i)->checkState() != Qt::Checked)
            continue;
        const QString server = servlist->item(i)->text();
        // Each server gets a request of its own, so a failure on one is noted and the next is
        // still tried.
        const bool ok = sendmacro(macro.text, QString(), col, server);
        msgmemo->appendPlainText(ok ? QStringLiteral("Copy to ") + server +
                                          QStringLiteral(" was performed without errors")
                                    : QStringLiteral("Copy to ") + server + QStringLiteral(" failed"));
    }
    resultlab->setText(QStringLiteral("Finished"));
}

// --- how to start a script from another ----------------------------------------------------------

namespace {
// clang-format off
const korv::DialogControl kStartControls[] = {
    {.name = "receiver", .label = "E-mail receiver(s) to get the result: (separate with commas)"},
};
// clang-format on
const korv::DialogSpec kStartSpec{.caption =
                                      "Start a server script from another script and e-mail the result",
                                  .controls = kStartControls,
                                  .ok = "Exit",
                                  .cancel = "",
                                  .helppanel = false};
} // namespace

Tstartscript_f::Tstartscript_f(QWidget *owner)
    : Tblockform(owner, kStartSpec)
{
    setObjectName(QStringLiteral("startscript_f"));
    auto *top = new QWidget(this);
    auto *col = new QVBoxLayout(top);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new QLabel(QStringLiteral("To start this script  from another script, you need to insert "
                                             "the following line into the script :"),
                              top));
    lineedit = new QLineEdit(top);
    lineedit->setObjectName(QStringLiteral("lineedit"));
    lineedit->setReadOnly(true);
    lineedit->setAlignment(Qt::AlignCenter);
    col->addWidget(lineedit);
    addabove(top);
    auto *note = new QPlainTextEdit(this);
    note->setReadOnly(true);
    note->setPlainText(
        QStringLiteral("Note that this will ONLY work if the TSM server is online to the collector and the \n"
                       "collector is running!\n"
                       "It is not recommended to use this function for mission critical script execution."));
    addbelow(note);
    auto *copybut = new QPushButton(QStringLiteral("Copy to clipboard"), this);
    copybut->setObjectName(QStringLiteral("copybut"));
    // With ActionRole the button neither accepts nor rejects the dialog, which stays open after
    // the copy.
    buttonbox->addButton(copybut, QDialogButtonBox::ActionRole);
    connect(copybut, &QPushButton::clicked, this, [this] {
        lineedit->selectAll();
        QApplication::clipboard()->setText(lineedit->text());
    });
    // textChanged also fires for a text set by code, so the line shown follows the receiver field
    // in either case.
    connect(edit("receiver"), &QLineEdit::textChanged, this, &Tstartscript_f::update);
}

void Tstartscript_f::filled()
{
    // Shows the line with the script's name before the receiver is first edited; until then no
    // textChanged has called update().
    update();
}

void Tstartscript_f::update()
{
    lineedit->setText(korv::startscriptline(mydata, edit("receiver")->text()));
}

void Tstartscript_f::okbutClick()
{
    accept();
}

namespace korv {

// Makes the window and its dialogs known by name, each with a function that creates it and a
// recipe of sample data. t1, t2 and t3 follow the order in which the window's handlers give
// rundialog its values, so a change there must be made here too. The entries of values are keyed
// by the names of the controls.
void registerscripts()
{
    SmokeRecipe window;
    window.win = Tscripts_f::kWinnum;
    registerwindow(
        {QStringLiteral("Tscripts_f"),
         [](QWidget *owner, bool crosscap, int win) { return new Tscripts_f(owner, crosscap, win); }, true,
         window});
    SmokeRecipe def;
    def.ownerwin = Tscripts_f::kWinnum;
    // The single quote in the description has to be doubled on the way: scriptmacro builds
    // desc='It''s a smoke test'.
    def.values = {{QStringLiteral("scriptname"), QStringLiteral("SMOKE_SCRIPT")},
                  {QStringLiteral("desc"), QStringLiteral("It's a smoke test")},
                  {QStringLiteral("Memo"), QStringLiteral("q status\nq db")}};
    registerdialog(
        {QStringLiteral("Tdefscript_f"), [](QWidget *owner) { return new Tdefscript_f(owner); }, {}, def});
    SmokeRecipe upd;
    upd.ownerwin = Tscripts_f::kWinnum;
    upd.t1 = QStringLiteral("Q_STATUS");
    upd.t2 = QStringLiteral("Show the server status");
    upd.values = {{QStringLiteral("Memo"), QStringLiteral("q status\nselect * from db where 'a'='a'")}};
    registerdialog(
        {QStringLiteral("Tupdscript_f"), [](QWidget *owner) { return new Tupdscript_f(owner); }, {}, upd});
    SmokeRecipe copy;
    copy.ownerwin = Tscripts_f::kWinnum;
    copy.t1 = QStringLiteral("Q_STATUS");
    copy.t2 = QStringLiteral("PROD01");
    copy.t3 = QStringLiteral("0");
    copy.values = {{QStringLiteral("targetname"), QStringLiteral("SMOKE_COPY")},
                   {QStringLiteral("servlist"), QStringLiteral("PROD02")}};
    // okbutClick of this dialog does not call accept(), so it is still open when the copy is done.
    copy.staysopen = true;
    registerdialog(
        {QStringLiteral("Tcopyscript_f"), [](QWidget *owner) { return new Tcopyscript_f(owner); }, {}, copy});
    // The dialog only shows the line to copy: it sends nothing.
    SmokeRecipe start;
    start.ownerwin = Tscripts_f::kWinnum;
    start.t1 = QStringLiteral("Q_STATUS");
    start.values = {{QStringLiteral("receiver"), QStringLiteral("ops@example.com")}};
    start.savesonly = true;
    registerdialog({QStringLiteral("Tstartscript_f"),
                    [](QWidget *owner) { return new Tstartscript_f(owner); },
                    {},
                    start});
}

} // namespace korv
