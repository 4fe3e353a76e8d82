/*
 * Shows and edits a server's machine definitions and recovery media in one window, together with
 * the dialogs that define and update them. Choosing a machine sets curmach, and the details, both
 * memos and the machine commands work from that name rather than from the list's selection. A memo
 * goes through showmemo, editmemo and then savememo or cancelmemo; both ways out end in endedit,
 * which reads it again from the server. m_memoread records which memo was read in full, and
 * editing and saving depend on it. Names and texts are quoted before they enter a command or a
 * select.
 */
#include "storage/drmmachine.h"

#include "core/cmdrun.h"
#include "core/getlist.h"
#include "core/gettext.h"
#include "core/itemchoice.h"
#include "core/typedrequests.h"
#include "platform/cp1252.h"
#include "platform/uiport.h"
#include "wire/protocol.h"
#include "wire/quoting.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korv::drmmachine {

// Splits on runs of line ends, so CR LF counts as one break, then trims the lines and drops the
// blank ones. A line that contains ANS800 anywhere is dropped too, for example one starting with
// ANS8001I.
QString cleandetail(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.contains(u"ANS800"))
            out << t;
    }
    return out.join(u'\n');
}

// Prepares the insert commands of a memo without sending them. commands and numbers run in
// parallel: numbers.at(i) is the memo line, counted from 1, that commands.at(i) stores. Blank
// lines are skipped but still counted, so the lines "a", "", "b" give two commands with the
// numbers 1 and 3. A memo of blank lines alone gives no commands and no error.
MemoCommands memoinserts(const QString &machine, const QString &keyword, const QStringList &lines)
{
    MemoCommands m;
    const Quoted name = ispname(u"Machine", machine);
    if (!name) {
        m.error = name.error;
        return m;
    }
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        // The label carries the line number, so a refusal tells the user which line to correct.
        // One refused line discards the commands built so far, which lets savememo stop before it
        // has deleted anything.
        const Quoted line = ispvalue(QStringLiteral("Line %1").arg(i + 1), lines.at(i));
        if (!line) {
            return {{}, {}, line.error};
        }
        // The user's text goes in with the last arg() call, which fills %3 and %4 in one pass. A
        // "%1" typed in the memo is therefore stored as text and not taken for a placeholder.
        m.commands << QStringLiteral("in ma %1 %2 %3=%4").arg(name.text).arg(i + 1).arg(keyword, line.text);
        m.numbers << i + 1;
    }
    return m;
}

} // namespace korv::drmmachine

using namespace korv::drmmachine;

namespace {

// Memos start read-only, and for the characteristics and instructions that state is also what
// editing() tests, so a new memo counts as not being edited.
QPlainTextEdit *memo(QWidget *parent, const char *name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    QPalette p = m->palette();
    p.setColor(QPalette::Base, QColor(255, 255, 204));
    m->setPalette(p);
    return m;
}

QListWidget *listbox(QWidget *parent, const char *name)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    // With this policy a right click emits customContextMenuRequested, which the constructor
    // connects to the list's popup menu; under the default policy the signal would not come.
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    return l;
}

} // namespace

Tdrmmachine_f::Tdrmmachine_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("drmmachine_f"));
    setWindowTitle(QStringLiteral("DRM machine definitions"));
    capsave = windowTitle();
    auto *lay = new QVBoxLayout(this);

    auto *machbox = new QGroupBox(QStringLiteral("Machines (right click list to edit)"), this);
    auto *mg = new QGridLayout(machbox);
    machlist = listbox(machbox, "machlist");
    machdetail = memo(machbox, "machdetail");
    mg->addWidget(machlist, 0, 0, 2, 1);
    mg->addWidget(machdetail, 0, 1, 2, 1);
    // Builds one editable memo with its Edit and Save buttons. The widget pointers are passed by
    // reference so that the members are set here, and chars is captured by the button handlers:
    // true stands for the characteristics, false for the instructions, as in the other methods
    // that take it.
    const auto memobox = [this, machbox, mg](const QString &title, QPlainTextEdit *&m, const char *name,
                                             QPushButton *&edit, QPushButton *&save, const char *editname,
                                             const char *savename, int row, bool chars) {
        auto *box = new QGroupBox(title, machbox);
        auto *bl = new QVBoxLayout(box);
        m = memo(box, name);
        // Key presses go to the memo that has the focus, so the window has to filter them there to
        // see Escape.
        m->installEventFilter(this);
        bl->addWidget(m, 1);
        auto *buttons = new QHBoxLayout;
        edit = new QPushButton(QStringLiteral("Edit"), box);
        edit->setObjectName(QLatin1String(editname));
        save = new QPushButton(QStringLiteral("Save"), box);
        save->setObjectName(QLatin1String(savename));
        // Save stays disabled until editmemo() opens the memo; endedit() disables it again.
        save->setEnabled(false);
        buttons->addWidget(edit);
        buttons->addWidget(save);
        buttons->addStretch(1);
        bl->addLayout(buttons);
        mg->addWidget(box, row, 2);
        connect(edit, &QPushButton::clicked, this, [this, chars] { editmemo(chars); });
        connect(save, &QPushButton::clicked, this, [this, chars] { savememo(chars); });
    };
    memobox(QStringLiteral("Characteristics"), machchar, "machchar", charedit, charsave, "charedit",
            "charsave", 0, true);
    memobox(QStringLiteral("Instructions"), machinstr, "machinstr", instredit, instrsave, "instredit",
            "instrsave", 1, false);
    lay->addWidget(machbox, 2);

    auto *mediabox = new QGroupBox(QStringLiteral("Recovery media (right click list to edit)"), this);
    auto *ml = new QHBoxLayout(mediabox);
    medialist = listbox(mediabox, "medialist");
    mediadetail = memo(mediabox, "mediadetail");
    ml->addWidget(medialist);
    ml->addWidget(mediadetail, 2);
    lay->addWidget(mediabox, 1);

    auto *machmenu = new QMenu(this);
    machmenu->addAction(QStringLiteral("Define machine"), this, [this] { defmachine(); });
    machmenu->addAction(QStringLiteral("Delete machine"), this, [this] { delmachine(); });
    machmenu->addAction(QStringLiteral("Update machine"), this, [this] { updmachine(); });
    machmenu->addAction(QStringLiteral("Define association to node(s)"), this, [this] { nodeassoc(true); });
    machmenu->addAction(QStringLiteral("Delete association to node(s)"), this, [this] { nodeassoc(false); });
    machmenu->addAction(QStringLiteral("Define association to recovery media"), this,
                        [this] { defmediaassoc(); });
    machmenu->addAction(QStringLiteral("Delete association to recovery media"), this,
                        [this] { delmediaassoc(); });
    auto *mediamenu = new QMenu(this);
    mediamenu->addAction(QStringLiteral("Define recovery media"), this, [this] { defmedia(); });
    mediamenu->addAction(QStringLiteral("Delete recovery media"), this, [this] { delmedia(); });
    mediamenu->addAction(QStringLiteral("Update recovery media"), this, [this] { updmedia(); });
    // The handlers take copies of both pointers, since w and menu end with each pass of the loop
    // while the connections live on.
    for (auto [w, menu] : {std::pair{machlist, machmenu}, std::pair{medialist, mediamenu}})
        connect(w, &QWidget::customContextMenuRequested, this,
                [w, menu](const QPoint &pos) { menu->popup(w->mapToGlobal(pos)); });
    korv::onchoice(machlist, [this](const QModelIndex &) { machineclicked(); });
    korv::onchoice(medialist, [this](const QModelIndex &) { showmedia(); });
    resize(900, 620);
    Loaded();
}

// Fills a list with the first column of a select and chooses its first row, so that currentItem()
// is set for the show methods. The list is emptied before the read, so after a failure it is empty
// instead of showing old names.
void Tdrmmachine_f::filllist(QListWidget *list, const QString &select)
{
    list->clear();
    plat::StringGrid g;
    const korv::RequestResult res = mydocmd(u's', select, {}, {}, {}, korv::Receiver::of(g));
    if (!res.complete()) {
        tellreadfailure(res);
        return;
    }
    // None found: the server's "no match" message is no item.
    for (int r = 0; !res.nomatch && r < g.rowCount(); ++r)
        if (!g.cell(0, r).isEmpty())
            list->addItem(g.cell(0, r));
    if (list->count() > 0)
        list->setCurrentRow(0);
}

// Puts one row of the select on each line of the memo. The result says whether the text stands for
// what the server holds, and showmemo() keeps it in m_memoread. No match returns true with an
// empty memo, so a first text can be entered; a failed or cancelled read returns false, which
// keeps the memo closed for editing.
bool Tdrmmachine_f::fillmemo(QPlainTextEdit *memo, const QString &what, const QString &select)
{
    plat::StringGrid g;
    const korv::RequestResult res = mydocmd(u's', select, {}, {}, {}, korv::Receiver::of(g));
    if (!res.complete()) {
        // Lines that were not read are no memo without lines: it says so instead.
        memo->setPlainText(res.cancelled ? QString()
                                         : what + QStringLiteral(" could not be read: ") +
                                               korv::failurewhy(res.failed, false));
        tellreadfailure(res);
        return false;
    }
    QStringList lines;
    for (int r = 0; !res.nomatch && r < g.rowCount(); ++r)
        lines << g.cell(0, r);
    memo->setPlainText(lines.join(u'\n'));
    return true;
}

// Returns text for display in each case: the cleaned reply, a sentence with the reason when the
// read failed, or nothing when it was cancelled. The caller can put the result straight into a
// memo.
QString Tdrmmachine_f::detail(const QString &query)
{
    // The whole reply, however long.
    QByteArray buf;
    const korv::RequestResult res = mydocmd(u'X', QStringLiteral("B"), QStringLiteral("-displ=list ") + query,
                                            {}, {}, korv::Receiver::of(buf, proto::kMaxReplyLen));
    if (!res.complete()) {
        tellreadfailure(res);
        return res.cancelled
                   ? QString()
                   : QStringLiteral("The details could not be read: ") + korv::failurewhy(res.failed, false);
    }
    return cleandetail(plat::cp1252::decode(buf));
}

void Tdrmmachine_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // A memo being edited keeps its text and its machine: the window is built again once it
    // is saved or left.
    if (editing(true) || editing(false))
        return;
    for (QPlainTextEdit *m : {machdetail, machchar, machinstr, mediadetail})
        m->clear();
    // Both are reset before the lists are read. If no machine comes back, showmachine() is not
    // called, and the empty curmach then makes the edit and machine commands return at once
    // instead of acting on the previous machine.
    curmach.clear();
    m_memoread = {};
    filllist(machlist, QStringLiteral("select machine_name from drmmachine"));
    if (machlist->count() > 0)
        showmachine();
    filllist(medialist, QStringLiteral("select recmedia_name from drmrecoverymedia"));
    if (medialist->count() > 0)
        showmedia();
}

// Decides whether the choice may move away from a memo being edited. With M1 in edit and M2
// clicked, curmach is still M1 while leaveedit() asks, so a save goes to M1; only then does
// showmachine() move to M2. If the user cancels or the save fails, the list is set back to M1.
// Clicking M1 itself leaves the text alone.
void Tdrmmachine_f::machineclicked()
{
    const QListWidgetItem *item = machlist->currentItem();
    if (item && item->text() == curmach && (editing(true) || editing(false)))
        return; // the machine being edited
    if (leaveedit()) {
        showmachine();
        return;
    }
    // Kept: the machine being edited stays the chosen one.
    const QList<QListWidgetItem *> items = machlist->findItems(curmach, Qt::MatchExactly);
    if (!items.isEmpty())
        machlist->setCurrentItem(items.first());
}

// Makes the selected machine the current one and loads its details and both memos. It replaces
// curmach and the memo texts without asking, so edits have to be settled first, as
// machineclicked() does through leaveedit() and buildcontent() by returning early.
void Tdrmmachine_f::showmachine()
{
    const QListWidgetItem *item = machlist->currentItem();
    curmach = item ? item->text() : QString();
    // Neither memo belongs to the new machine yet, so both flags fall before anything is read.
    // They stay down if the name is refused below.
    m_memoread = {};
    const korv::Quoted name = korv::ispname(u"Machine", curmach);
    if (!name) {
        curmach.clear();
        return;
    }
    machdetail->setPlainText(detail(QStringLiteral("q mach ") + name.text + QStringLiteral(" f=d")));
    showmemo(true);
    showmemo(false);
}

void Tdrmmachine_f::showmemo(bool chars)
{
    const int i = chars ? 0 : 1;
    // The flag falls first, so an early return or a failed read leaves the memo closed for
    // editing. Index 0 is the characteristics and index 1 the instructions.
    m_memoread[size_t(i)] = false;
    // The selects need the machine as an SQL literal, whereas the server commands take it in the
    // form ispname() gives.
    const korv::Quoted literal = korv::sqlstring(u"Machine", curmach);
    if (curmach.isEmpty() || !literal) {
        (chars ? machchar : machinstr)->clear();
        return;
    }
    m_memoread[size_t(i)] =
        chars ? fillmemo(machchar, QStringLiteral("The characteristics"),
                         QStringLiteral("select characteristics from drmmachinechars where machine_name=") +
                             literal.text)
              : fillmemo(machinstr, QStringLiteral("The instructions"),
                         QStringLiteral("select recinstructions from drmmachinerecinst where machine_name=") +
                             literal.text);
    (chars ? charedit : instredit)->setEnabled(m_memoread[size_t(i)]);
}

// When there is no usable name the detail text is left as it was; delmedia() clears it beforehand
// for that reason.
void Tdrmmachine_f::showmedia()
{
    const QListWidgetItem *item = medialist->currentItem();
    const korv::Quoted name = korv::ispname(u"Media", item ? item->text() : QString());
    if (name)
        mediadetail->setPlainText(
            detail(QStringLiteral("q recoverym ") + name.text + QStringLiteral(" f=d")));
}

// The memo's read-only state is the one record of whether it is being edited. Changing it
// elsewhere would also change what buildcontent(), leaveedit() and savememo() do.
bool Tdrmmachine_f::editing(bool chars) const
{
    return !(chars ? machchar : machinstr)->isReadOnly();
}

// Opens a memo only if its stored lines were read in full, because a later save replaces them all.
void Tdrmmachine_f::editmemo(bool chars)
{
    if (curmach.isEmpty() || !m_memoread[chars ? 0 : 1])
        return;
    (chars ? charedit : instredit)->setEnabled(false);
    (chars ? charsave : instrsave)->setEnabled(true);
    QPlainTextEdit *m = chars ? machchar : machinstr;
    m->setReadOnly(false);
    // From here the modified mark means changes by the user, which is what leaveedit() checks
    // before it asks about saving.
    m->document()->setModified(false);
    m->setFocus();
}

// Closes a memo after a save or a cancel. The text is read again rather than kept, so a cancel
// brings back the stored lines and a save shows what the server now holds. showmemo() enables Edit
// again if that read succeeds.
void Tdrmmachine_f::endedit(bool chars)
{
    (chars ? charsave : instrsave)->setEnabled(false);
    (chars ? machchar : machinstr)->setReadOnly(true);
    showmemo(chars);
    machlist->setFocus();
}

// Settles both memos and returns true when neither is left in edit. An unchanged memo is closed
// without a question. The memos are handled in turn, so if the characteristics are saved and the
// user then cancels at the instructions, the result is false but the saved characteristics stay
// saved.
bool Tdrmmachine_f::leaveedit()
{
    for (const bool chars : {true, false}) {
        if (!editing(chars))
            continue;
        if (!(chars ? machchar : machinstr)->document()->isModified()) {
            cancelmemo(chars);
            continue;
        }
        const QString what = chars ? QStringLiteral("characteristics") : QStringLiteral("instructions");
        switch (plat::ui().messageBox(
            QStringLiteral("Attention"),
            QStringLiteral("The %1 of %2 have been changed and not saved. Save them now ?")
                .arg(what, curmach),
            plat::Buttons::YesNoCancel)) {
        case plat::Answer::Yes:
            if (!savememo(chars))
                return false;
            break;
        case plat::Answer::No:
            cancelmemo(chars);
            break;
        default:
            // Cancel leaves this memo open with its text, and the caller has to stay on the
            // machine.
            return false;
        }
    }
    return true;
}

bool Tdrmmachine_f::savememo(bool chars)
{
    QPlainTextEdit *m = chars ? machchar : machinstr;
    // Only lines that were read are replaced: the delete below removes every stored line.
    if (curmach.isEmpty() || m->isReadOnly() || !m_memoread[chars ? 0 : 1])
        return false;
    // The same word names the text in the insert commands and, after t=, in the delete below, so
    // the two must stay in step or the delete would not match the lines inserted.
    const QString keyword = chars ? QStringLiteral("ch") : QStringLiteral("recoveryi");
    const MemoCommands cmds = memoinserts(curmach, keyword, m->toPlainText().split(u'\n'));
    if (!cmds.error.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), cmds.error);
        return false;
    }
    const korv::Quoted name = korv::ispname(u"Machine", curmach);
    if (!myperformcmd(QStringLiteral("del ma ") + name.text +
                          (chars ? QStringLiteral(" t=ch") : QStringLiteral(" t=recoveryi")),
                      QString()))
        return false;
    // Every line's result counts: the first that fails is reported and the memo stays open
    // with the user's text for another try.
    for (int i = 0; i < cmds.commands.size(); ++i)
        if (!myperformcmd(cmds.commands.at(i), QString())) {
            plat::showMessage(QStringLiteral("Error"),
                              QStringLiteral("Line %1 could not be stored; the lines after it were not sent. "
                                             "Correct the text and save again.")
                                  .arg(cmds.numbers.at(i)));
            return false;
        }
    endedit(chars);
    return true;
}

// Drops the changes without asking; the question belongs to leaveedit(). The test keeps Escape in
// a memo that is not being edited from reading the server again.
void Tdrmmachine_f::cancelmemo(bool chars)
{
    if (!(chars ? machchar : machinstr)->isReadOnly())
        endedit(chars);
}

// Escape in either editable memo cancels its edit. The event type is tested before the cast, since
// only key events may be treated as QKeyEvent. The key is consumed even when nothing was being
// edited, so neither the memo nor the base class acts on it.
bool Tdrmmachine_f::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        (watched == machchar || watched == machinstr)) {
        cancelmemo(watched == machchar);
        return true;
    }
    return Tjtform::eventFilter(watched, event);
}

void Tdrmmachine_f::defmachine()
{
    rundialog(new Tdefmachine_f(this));
    updatecontent();
}

void Tdrmmachine_f::updmachine()
{
    if (curmach.isEmpty())
        return;
    rundialog(new Tupdmachine_f(this), curmach);
    updatecontent();
}

void Tdrmmachine_f::delmachine()
{
    const korv::Quoted name = korv::ispname(u"Machine", curmach);
    if (curmach.isEmpty() || !name)
        return;
    if (!askyesno(QStringLiteral("Are you sure you wish to delete %1 ?").arg(curmach)))
        return;
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(QStringLiteral("del machine ") + name.text, QString());
    updatecontent();
}

// Adds or removes nodes for the current machine. The answer is quoted as a single word, so the
// comma-separated names go out as one argument after the machine: "def machnodea <machine>
// <nodes>". An empty answer sends nothing.
void Tdrmmachine_f::nodeassoc(bool define)
{
    const korv::Quoted name = korv::ispname(u"Machine", curmach);
    if (curmach.isEmpty() || !name)
        return;
    const QString nodes = asktext(this,
                                  define ? QStringLiteral("Define node(s) to be added separated by commas")
                                         : QStringLiteral("Define node(s) to be deleted separated by commas"),
                                  QString())
                              .trimmed();
    if (!nodes.isEmpty()) {
        const korv::Quoted list = korv::ispword(u"Node(s)", nodes);
        if (!list)
            plat::showMessage(QStringLiteral("Error"), list.error);
        else // the command runner tells a failure in the log window
            (void)myperformcmd((define ? QStringLiteral("def machnodea ") : QStringLiteral("del machnodea ")) +
                             name.text + u' ' + list.text,
                         QString());
    }
    updatecontent();
}

void Tdrmmachine_f::defmediaassoc()
{
    const korv::Quoted name = korv::ispname(u"Machine", curmach);
    if (curmach.isEmpty() || !name)
        return;
    QStringList media;
    // The media offered are those already in the window's list; they are not read again here.
    // asklist() gets them as one string separated by semicolons.
    for (int i = 0; i < medialist->count(); ++i)
        media << medialist->item(i)->text();
    const QString choice =
        asklist(this, QStringLiteral("Define media to be associated to ") + curmach, media.join(u';'))
            .trimmed();
    if (choice.isEmpty())
        return;
    const korv::Quoted m = korv::ispname(u"Media", choice);
    if (!m) {
        plat::showMessage(QStringLiteral("Error"), m.error);
        return;
    }
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(QStringLiteral("def recmedmacha ") + m.text + u' ' + name.text, QString());
    updatecontent();
}

// Asks the server for the machine's media and offers to delete the association with the one in the
// first row. The machine is quoted twice because the select needs a literal and the command a
// name; if either is refused, nothing is sent. In the command the media comes before the machine,
// as in defmediaassoc().
void Tdrmmachine_f::delmediaassoc()
{
    const korv::Quoted name = korv::ispname(u"Machine", curmach);
    const korv::Quoted literal = korv::sqlstring(u"Machine", curmach);
    if (curmach.isEmpty() || !name || !literal)
        return;
    plat::StringGrid g;
    const korv::RequestResult read = mydocmd(
        u's',
        QStringLiteral("select recmedia_name from drmmachinerecmedia where machine_name=") + literal.text, {},
        {}, {}, korv::Receiver::of(g));
    if (!korv::reportread(read.rc, QStringLiteral("The recovery media of ") + curmach, mytcol()))
        return;
    // No media associated: the server's "no match" message names none, and nothing is deleted.
    const QString media = !read.nomatch && g.rowCount() > 0 ? g.cell(0, 0) : QString();
    const korv::Quoted m = korv::ispname(u"Media", media);
    if (media.isEmpty() || !m)
        return;
    if (!askyesno(QStringLiteral("Are you sure you wish to delete the association between %1 and %2")
                      .arg(curmach, media)))
        return;
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(QStringLiteral("del recmedmacha ") + m.text + u' ' + name.text, QString());
    updatecontent();
}

// Reads just the media list again, so the machine side and a memo being edited there are not
// touched.
void Tdrmmachine_f::defmedia()
{
    rundialog(new Tdefrecmedia_f(this));
    filllist(medialist, QStringLiteral("select recmedia_name from drmrecoverymedia"));
    showmedia();
}

void Tdrmmachine_f::updmedia()
{
    const QListWidgetItem *item = medialist->currentItem();
    if (!item)
        return;
    rundialog(new Tupdrecmedia_f(this), item->text());
    updatecontent();
}

void Tdrmmachine_f::delmedia()
{
    const QListWidgetItem *item = medialist->currentItem();
    const korv::Quoted m = korv::ispname(u"Media", item ? item->text() : QString());
    if (!item || !m)
        return;
    if (!askyesno(QStringLiteral("Are you sure you wish to delete %1 ?").arg(item->text())))
        return;
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(QStringLiteral("del recoverym ") + m.text, QString());
    // Cleared here because showmedia() keeps the old text when no usable name is selected, as can
    // happen once the last media is deleted.
    mediadetail->clear();
    filllist(medialist, QStringLiteral("select recmedia_name from drmrecoverymedia"));
    showmedia();
}

// ---- the dialogs ----------------------------------------------------------------------------

namespace {

using enum korv::Ctl;

// clang-format off
const korv::DialogControl kMachineControls[] = {
    {.name = "name", .label = "Machine name :", .maxlen = 64, .required = true},
    {.name = "desc", .label = "Description :", .ctlno = 1, .colname = "description", .maxlen = 255},
    {.name = "bu", .label = "Building :", .ctlno = 2, .colname = "building", .maxlen = 16},
    {.name = "fl", .label = "Floor :", .ctlno = 3, .colname = "floor", .maxlen = 16},
    {.name = "ro", .label = "Room :", .ctlno = 4, .colname = "room", .maxlen = 16},
    {.name = "pri", .label = "Priority :", .ctlno = 5, .colname = "priority", .deflt = "50", .val = korv::Val::Number, .lo = 1, .hi = 99},
    {.name = "adsms", .label = "TSM server :", .kind = List, .ctlno = 6, .colname = "adsm_server", .items = "NO|YES", .deflt = "NO"},
};
// Shared by the define and the update dialog. The row called "name" has no ctlno or colname,
// unlike the rows after it: Tdrmobjdlg_f looks it up by that name and writes it directly after the
// verb, so it must keep it.
const korv::DialogControl kMediaControls[] = {
    {.name = "name", .label = "Media name :", .maxlen = 30, .required = true},
    {.name = "vol", .label = "Volume(s) :", .ctlno = 1, .colname = "volumes", .maxlen = 255},
    {.name = "desc", .label = "Description :", .ctlno = 2, .colname = "description", .maxlen = 255},
    {.name = "lo", .label = "Location :", .ctlno = 3, .colname = "location", .maxlen = 255},
    {.name = "typ", .label = "Type :", .kind = List, .ctlno = 4, .colname = "type", .items = "OTHER|BOOT", .deflt = "OTHER"},
    {.name = "pro", .label = "Product :", .ctlno = 5, .colname = "product", .maxlen = 16},
    {.name = "producti", .label = "Product info :", .ctlno = 6, .colname = "product_info", .maxlen = 255},
};
// clang-format on

const korv::DialogSpec kDefMachine{
    .caption = "Define machine", .controls = kMachineControls, .verb = "def mach"};
// The update flag makes Tdrmobjdlg_f lock the name field and leave the command to Tblockform; the
// define specs do without it.
const korv::DialogSpec kUpdMachine{.caption = "Update machine",
                                   .controls = kMachineControls,
                                   .update = true,
                                   .query = "q mach",
                                   .from = "drmmachine",
                                   .key = "machine_name",
                                   .verb = "upd mach"};
const korv::DialogSpec kDefMedia{
    .caption = "Define recovery media", .controls = kMediaControls, .verb = "def recoverym"};
const korv::DialogSpec kUpdMedia{.caption = "Update recovery media",
                                 .controls = kMediaControls,
                                 .update = true,
                                 .query = "q recoverym",
                                 .from = "drmrecoverymedia",
                                 .key = "recmedia_name",
                                 .verb = "upd recoverym"};

// Picks the rows by the address of the control table, not by its content, and whatever is not
// kMachineControls gets the media rows, so a third table would need a branch of its own. The
// vectors are static because the returned spans point into them and must outlive the call.
std::span<const Teditformrec> rowsof(std::span<const korv::DialogControl> controls)
{
    static const std::vector<Teditformrec> machine = korv::editrows(kMachineControls);
    static const std::vector<Teditformrec> media = korv::editrows(kMediaControls);
    return controls.data() == kMachineControls ? std::span<const Teditformrec>(machine)
                                               : std::span<const Teditformrec>(media);
}

} // namespace

Tdrmobjdlg_f::Tdrmobjdlg_f(QWidget *owner, const korv::DialogSpec &spec)
    : Tblockform(owner, spec)
{}

// In an update the name says which object is changed, so it is filled from mydata and locked; an
// edited name would address another object.
void Tdrmobjdlg_f::filled()
{
    if (!spec().update)
        return;
    edit("name")->setText(mydata);
    edit("name")->setReadOnly(true);
}

// For a define, writes the verb, the quoted name and then cmdarg. No blank is added before cmdarg,
// so it has to bring its own. A refused name is reported here and gives an empty command.
QString Tdrmobjdlg_f::command() const
{
    if (spec().update)
        return Tblockform::command();
    const korv::Quoted name = korv::ispname(u"Name", edit("name")->text());
    if (!name) {
        plat::showMessage(QStringLiteral("Error"), name.error);
        return {};
    }
    return QLatin1String(spec().verb) + u' ' + name.text + cmdarg;
}

// The define and update dialogs of a kind differ in their spec and object name alone; both take
// their rows from the same control table through table().
Tdefmachine_f::Tdefmachine_f(QWidget *owner)
    : Tdrmobjdlg_f(owner, kDefMachine)
{
    setObjectName(QStringLiteral("defmachine_f"));
}
std::span<const Teditformrec> Tdefmachine_f::table()
{
    return rowsof(kMachineControls);
}
Tupdmachine_f::Tupdmachine_f(QWidget *owner)
    : Tdrmobjdlg_f(owner, kUpdMachine)
{
    setObjectName(QStringLiteral("updmachine_f"));
}
std::span<const Teditformrec> Tupdmachine_f::table()
{
    return rowsof(kMachineControls);
}
Tdefrecmedia_f::Tdefrecmedia_f(QWidget *owner)
    : Tdrmobjdlg_f(owner, kDefMedia)
{
    setObjectName(QStringLiteral("defrecmedia_f"));
}
std::span<const Teditformrec> Tdefrecmedia_f::table()
{
    return rowsof(kMediaControls);
}
Tupdrecmedia_f::Tupdrecmedia_f(QWidget *owner)
    : Tdrmobjdlg_f(owner, kUpdMedia)
{
    setObjectName(QStringLiteral("updrecmedia_f"));
}
std::span<const Teditformrec> Tupdrecmedia_f::table()
{
    return rowsof(kMediaControls);
}
