/*
 * Orders, follows and stops a timed collection run on the collector, and lists, deletes and mails
 * the data sets kept there. The free functions work out texts and request parameters, and the two
 * widget classes feed them and show the results. In the collection window a start fills rec,
 * uploads it and begins a ticker. Each poll downloads rec again and redraws the status lines; once
 * it finds no run, it ends the ticker and reads the list anew. The status lines depend on rec
 * together with the flags starting and stopping, so a change to one of these shows only after
 * show_current_status.
 */
#include "operations/tsmsupport.h"

#include "core/buttonrow.h"
#include "core/typedrequests.h"
#include "operations/busycursor.h"
#include "operations/tsmsupportshow.h"
#include "platform/cp1252.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"
#include "wire/clock.h"
#include "wire/credentials.h"
#include "wire/datepattern.h"
#include "wire/globmod.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace korv {

namespace {

// The backslash belongs to the prefix, because set names are appended directly: set "a" gives
// tsmsupport\a.tx1.
const QString kFolder = QStringLiteral("tsmsupport\\");
// The mail request splits its p2 at these.
constexpr char16_t kSetEnd = 0x00A4;
constexpr char16_t kReceiverEnd = u'#';

} // namespace

// The record decides first and the flags only refine the wording: starting counts only while the
// record shows no run, stopping only while it shows one. The caller passes now in, so the result
// depends on the arguments and the console locale alone.
SupportStatus supportstatus(const tsupportrec &r, bool starting, bool stopping, double now)
{
    SupportStatus s;
    if (!r.running()) {
        s.runstat = starting ? QStringLiteral("Starting...") : QStringLiteral("Not running");
        s.startstat = QStringLiteral("Start time : ?");
        s.stopstat = QStringLiteral("Stop time : ?");
        s.remstat = QStringLiteral("Remaining time : ?");
        s.serverstat = QStringLiteral("Server : ?");
        s.adminstat = QStringLiteral("Admin : ?");
        return s;
    }
    const FormatLocale &loc = consolelocale();
    // The end time itself already counts as ended, so the subtraction for the remaining time is
    // made only when its result is positive.
    const bool ended = now >= r.v_endtime();
    s.runstat = stopping || ended ? QStringLiteral("Stopping, last data is being collected...")
                                  : QStringLiteral("Running...");
    s.startstat = QStringLiteral("Start time : ") + formatdatetime(u"d mmm hh:nn:ss", r.v_starttime(), loc);
    s.stopstat = QStringLiteral("Stop time : ") + formatdatetime(u"d mmm hh:nn:ss", r.v_endtime(), loc);
    // The difference is a fraction of a day, formatted as if it were a time of day: 5 minutes left
    // are 5 / 1440, about 0.00347, and show as 00:05:00.
    s.remstat =
        ended ? QStringLiteral("Remaining time : 00:00:00")
              : QStringLiteral("Remaining time : ") + formatdatetime(u"hh:nn:ss", r.v_endtime() - now, loc);
    s.serverstat = QStringLiteral("Server : ") + r.server();
    s.adminstat = QStringLiteral("Admin : ") + r.admin();
    return s;
}

QStringList supportsets(const QString &cell)
{
    if (cell.size() <= 5)
        return {};
    // Carriage returns go first, so that lines ending in CR LF or in LF alone give the same names.
    // "set1\r\nset2\r\n" becomes set1 and set2; the empty piece after the last line end is
    // skipped.
    QString text = cell;
    text.remove(u'\r');
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// The .tx1 file is the table that loadsupporttable reads; the other two are the texts the display
// window opens. The endings are spelled out there as well, so a change here has to be made in both
// places.
QStringList supportfiles(const QString &set)
{
    return {kFolder + set + QStringLiteral(".tx1"), kFolder + set + QStringLiteral("_inst.txt"),
            kFolder + set + QStringLiteral("_info.txt")};
}

// All checks come before the first setter, so a returned message means that r is unchanged and the
// caller can go on showing its former state. The minutes are taken as given; the spin box in the
// window limits them.
QString ordersupport(tsupportrec &r, int minutes, double now, const QString &server, const QString &admin,
                     QStringView pass)
{
    if (admin.isEmpty() || pass.isEmpty())
        return QStringLiteral("You must log off and log on properly before this function is allowed");
    const struct
    {
        const char16_t *what;
        QStringView value;
    } fields[] = {{u"The server name", server}, {u"The administrator name", admin}, {u"The password", pass}};
    for (const auto &f : fields) {
        // The limit applies to the encoded bytes, not to the QString. A value that cannot be
        // encoded is refused with the same message as one that is too long, and the first field
        // that fails names itself in it.
        const std::optional<QByteArray> bytes = plat::cp1252::tryEncode(f.value);
        if (!bytes || bytes->size() > tsupportrec::kStrLen)
            return QString::fromUtf16(f.what) +
                   QStringLiteral(" does not fit into the collector's record (at most 40 characters)");
    }
    r.setMinutes(minutes);
    r.setV_starttime(now);
    // TDateTime counts days and a day has 1440 minutes, so a run of 60 minutes ends 60 / 1440,
    // about 0.0417, after now.
    r.setV_endtime(now + minutes / 1440.0);
    r.setServer(server);
    r.setAdmin(admin);
    r.setPass(pass);
    return {};
}

SupportMail supportmail(const QString &set, const QString &receiver, const QString &sender,
                        const QString &subject)
{
    // An address that contains one of the two separators would move the points at which p2 is
    // split, so it is refused like an empty one. The subject needs no such test, because it
    // travels as a parameter of its own.
    auto usable = [](const QString &address) {
        return !address.trimmed().isEmpty() && !address.contains(kSetEnd) && !address.contains(kReceiverEnd);
    };
    // Just one of p2 and error is filled. Set "s1" with receiver " r " and sender "s" gives
    // "s1¤r#s", the blanks around the addresses being dropped.
    SupportMail m;
    if (!usable(receiver))
        m.error = QStringLiteral("Enter a valid receiver");
    else if (!usable(sender))
        m.error = QStringLiteral("Enter a valid sender (yourself)");
    else if (subject.trimmed().isEmpty())
        m.error = QStringLiteral("Enter a subject for the mail");
    else
        m.p2 = set + QChar(kSetEnd) + receiver.trimmed() + QChar(kReceiverEnd) + sender.trimmed();
    return m;
}

// Used by both support windows, each passing its own list. The list is emptied only after the
// request has returned, so the old names stay visible during the wait, and a failed read leaves
// the list empty.
void getsupportlist(Tjform &window, QListWidget *list)
{
    plat::StringGrid reply;
    const RequestResult r = window.mydocmd(u'O', QStringLiteral("H"), {}, {}, {}, Receiver::of(reply));
    list->clear();
    // Sets that could not be listed cannot be loaded: the window and the analyses say so.
    if (!r.complete())
        supportunread() = r;
    window.tellreadfailure(r);
    // All names arrive as lines of the single cell 0, 0, so the count tells only whether there is
    // a reply, not how many sets there are.
    if (r.rc == 0 && r.count > 0)
        list->addItems(supportsets(reply.cell(0, 0)));
    // A list with entries gets a current row, which gives delete, mail and display a target. An
    // empty list has no current item, and the click handlers test for that.
    if (list->count() > 0)
        list->setCurrentRow(0);
}

// A negative collector stands for the current one, here and in supportmailfailed.
QString supportstateunread(int rc, int collector)
{
    return QStringLiteral("The state of the data collection could not be read: ") +
           failurereason(rc, collectorname(collector < 0 ? currentcol : collector));
}

// Whether the wait was stopped is asked without naming a request, so call this directly after the
// mail request, before another one is sent.
QString supportmailfailed(int rc, int collector)
{
    return lastrequestcancelled()
               ? QStringLiteral("The mail was not sent: the wait was stopped")
               : QStringLiteral("The mail was not sent: ") +
                     failurereason(rc, collectorname(collector < 0 ? currentcol : collector));
}

// Does nothing without a current item. The list is read again even after a failure, so that it
// shows what the collector still holds rather than what was asked for.
void deletesupportset(Tjform &window, QListWidget *list)
{
    if (!list->currentItem())
        return;
    // All three, also when one of them is missing.
    const QString set = list->currentItem()->text();
    int failed = 0;
    for (const QString &file : supportfiles(set)) {
        plat::StringGrid reply;
        const int rc = window.mydocmd(u'Y', QStringLiteral("B"), {}, file, {}, Receiver::of(reply)).rc;
        // Keeps the first code that is not 0 while the loop goes on: results 0, 5, 7 are reported
        // as 5, and one message covers all three files.
        if (failed == 0)
            failed = rc;
    }
    reportstored(failed, QStringLiteral("The data set %1 was not deleted").arg(set), window.mytcol());
    getsupportlist(window, list);
}

} // namespace korv

// --- the collection window -------------------------------------------------------------------

Ttsmsupport_f::Ttsmsupport_f(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("tsmsupport_f"));
    setWindowTitle(QStringLiteral("Support data collection"));
    capsave = windowTitle();
    // Returns the widget with its own type, so that creating, naming and storing it fit into one
    // assignment.
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };

    auto *data = new QGroupBox(QStringLiteral("Data gathered previously"), this);
    datalist = named(new QListWidget(data), "datalist");
    mailbut = named(new QPushButton(QStringLiteral("Send by e-mail to ..."), data), "mailbut");
    deletebut = named(new QPushButton(QStringLiteral("Delete"), data), "deletebut");
    auto *dl = new QVBoxLayout(data);
    dl->addWidget(datalist, 1);
    auto *db = new QHBoxLayout;
    db->addWidget(mailbut);
    db->addWidget(deletebut);
    dl->addLayout(db);

    auto *status = new QGroupBox(QStringLiteral("Status"), this);
    runstat = named(new QLabel(status), "runstat");
    startstat = named(new QLabel(status), "startstat");
    stopstat = named(new QLabel(status), "stopstat");
    remstat = named(new QLabel(status), "remstat");
    serverstat = named(new QLabel(status), "serverstat");
    adminstat = named(new QLabel(status), "adminstat");
    runtime = named(new QSpinBox(status), "runtime");
    // These bounds reach the record unchanged: ordersupport sets the end time 1 to 60 minutes
    // after the start.
    runtime->setRange(1, 60);
    runtime->setValue(5);
    startbut = named(new QPushButton(QStringLiteral("Start now"), status), "startbut");
    stopbut = named(new QPushButton(QStringLiteral("Stop now"), status), "stopbut");
    auto *sl = new QVBoxLayout(status);
    for (QLabel *l : {runstat, startstat, stopstat, remstat, serverstat, adminstat})
        sl->addWidget(l);
    auto *rt = new QFormLayout;
    rt->addRow(QStringLiteral("Maximum running time (minutes) :"), runtime);
    sl->addLayout(rt);
    auto *sb = new QHBoxLayout;
    sb->addWidget(startbut);
    sb->addWidget(stopbut);
    sl->addLayout(sb);

    auto *note = new QPlainTextEdit(this);
    note->setReadOnly(true);
    note->setPlainText(QStringLiteral(
        "Three kinds of data are collected: instrumentation data, the summary table of the last 24 hours, "
        "and "
        "the output of SHOW THREAD, Q STATUS, Q OPTION, Q PROCESS, Q SESSION, Q DB F=D, Q DBVOLUME * F=D, "
        "Q LOG F=D, Q LOGVOLUME * F=D, Q STGPOOL * F=D, Q DEVCLASS * F=D."));

    auto *top = new QHBoxLayout;
    top->addWidget(data, 1);
    top->addWidget(status, 1);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top, 1);
    l->addWidget(note);

    connect(startbut, &QPushButton::clicked, this, &Ttsmsupport_f::startbutClick);
    connect(stopbut, &QPushButton::clicked, this, &Ttsmsupport_f::stopbutClick);
    connect(deletebut, &QPushButton::clicked, this, &Ttsmsupport_f::deletebutClick);
    connect(mailbut, &QPushButton::clicked, this, &Ttsmsupport_f::mailbutClick);
    resize(640, 420);
}

// Defined here because the header only declares Ticker, and destroying m_timer needs the complete
// type.
Ttsmsupport_f::~Ttsmsupport_f() = default;

// The flags are cleared before the first read, since supportstatus would otherwise word the fresh
// record by what an earlier click left behind.
void Ttsmsupport_f::localformshow()
{
    starting = false;
    stopping = false;
    get_current_status();
    get_current_list();
}

// The result code is kept because the status lines are also redrawn without a new download, and
// the text for an unread state needs it then.
void Ttsmsupport_f::get_current_status()
{
    m_staterc = korv::downloadrecord(rec, mytcol(), mytserv(), this);
    show_current_status();
}

void Ttsmsupport_f::show_current_status()
{
    // The time comes from the same clock that startbutClick hands to ordersupport, so the start,
    // end and remaining times share one scale.
    const korv::SupportStatus s =
        korv::supportstatus(rec, starting, stopping, plat::toTDateTime(korv::clock().now()));
    // A state that could not be read is no run that is not running.
    runstat->setText(rec.loaded() ? s.runstat : korv::supportstateunread(m_staterc, mytcol()));
    startstat->setText(s.startstat);
    stopstat->setText(s.stopstat);
    remstat->setText(s.remstat);
    serverstat->setText(s.serverstat);
    adminstat->setText(s.adminstat);
}

void Ttsmsupport_f::get_current_list()
{
    korv::getsupportlist(*this, datalist);
}

// Goes through four gates: the state must be known, no run may be going on, the order must fit the
// record, and the collector must accept the upload. Only then is the ticker started.
void Ttsmsupport_f::startbutClick()
{
    // Without the collector's state nothing is ordered: a run may be going on.
    if (!rec.loaded())
        get_current_status();
    if (!rec.loaded()) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("Nothing was started. ") +
                                                       korv::supportstateunread(m_staterc, mytcol()));
        return;
    }
    if (rec.running()) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("Data collection is already running"));
        return;
    }
    const korv::Credentials cred = korv::credentials().snapshot();
    const QString error = korv::ordersupport(rec, runtime->value(), plat::toTDateTime(korv::clock().now()),
                                             mytserv(), cred.admin, cred.password.view());
    if (!error.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), error);
        return;
    }
    // The record carries the password in clear: the collector runs its queries with it.
    starting = true;
    const int rc = korv::uploadrecord(rec, mytcol(), mytservnum(), mytserv());
    // Done before the result is looked at, so that the password leaves rec after a failed upload
    // too.
    rec.clearPass();
    if (!korv::reportstored(rc, QStringLiteral("The data collection was not started"), mytcol())) {
        // Not ordered: nothing to follow.
        starting = false;
        show_current_status();
        return;
    }
    show_current_status();
    // A ticker that still runs from an earlier start is kept, so that there are never two polling
    // at once.
    if (!m_timer)
        m_timer = korv::clock().startTicker(this, kPollMs, [this] { Timer1Timer(); });
}

// The record is not downloaded here. The flag alone changes the wording to stopping, and it stays
// set until a poll finds no run.
void Ttsmsupport_f::stopbutClick()
{
    plat::StringGrid reply;
    // A stop the collector did not take leaves the run as it was.
    stopping =
        korv::reportstored(mydocmd(u'U', QStringLiteral("L"), {}, {}, {}, korv::Receiver::of(reply)).rc,
                           QStringLiteral("The data collection was not stopped"), mytcol());
    show_current_status();
}

// Ends its own ticker when the record shows no run; until then each tick only refreshes the
// status. The flag starting bridges the time from the upload to the first poll and is cleared by
// that poll in either case.
void Ttsmsupport_f::Timer1Timer()
{
    // A tick that comes while the last poll still waits for its answer is skipped.
    if (m_inpoll || gettingdata())
        return;
    m_inpoll = true;
    get_current_status();
    if (rec.running()) {
        starting = false;
    } else {
        starting = false;
        stopping = false;
        m_timer.reset();
        // get_current_status has already drawn the lines, but with the old flags: a record without
        // a run would still read "Starting...". Drawing again after clearing them gives "Not
        // running".
        show_current_status();
        // The run that just ended may have added a data set. m_inpoll stays set during this
        // request as well.
        get_current_list();
    }
    m_inpoll = false;
}

void Ttsmsupport_f::deletebutClick()
{
    korv::deletesupportset(*this, datalist);
}

void Ttsmsupport_f::mailbutClick()
{
    if (!datalist->currentItem())
        return;
    // The dialog keeps its own copies of the set name, collector and server, so the mail goes to
    // the set chosen now even if the list changes later.
    Ttsmsupportmail_f dlg(this, datalist->currentItem()->text(), mytcol(), mytserv());
    // The callback holds dlg by reference, and dlg lives in this call, so it has to run before
    // mailbutClick returns. Its answer is the same however the dialog was closed.
    plat::ui().modalDialog(dlg.windowTitle(), datalist->currentItem()->text(), [&dlg] {
        dlg.exec();
        return plat::Answer::Ok;
    });
}

// --- the mail dialog -------------------------------------------------------------------------

Ttsmsupportmail_f::Ttsmsupportmail_f(QWidget *owner, const QString &set, int collector, const QString &server)
    : QDialog(owner)
    , m_set(set)
    , m_collector(collector)
    , m_server(server)
{
    setObjectName(QStringLiteral("tsmsupportmail_f"));
    setWindowTitle(QStringLiteral("Send support data by e-mail"));
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    supname = named(new QLabel(set, this), "supname");
    edrecv = named(new QLineEdit(this), "edrecv");
    edsend = named(new QLineEdit(this), "edsend");
    edsubj = named(new QLineEdit(this), "edsubj");
    edmessage = named(new QPlainTextEdit(this), "edmessage");
    for (QLineEdit *e : {edrecv, edsend, edsubj})
        e->setMaxLength(255);
    labstatus = named(new QLabel(this), "labstatus");
    labstatus->setAlignment(Qt::AlignCenter);
    sendbut = named(new QPushButton(QStringLiteral("Send"), this), "sendbut");
    auto *f = new QFormLayout;
    f->addRow(supname);
    f->addRow(QStringLiteral("Mail receiver :"), edrecv);
    f->addRow(QStringLiteral("Mail sender (yourself) :"), edsend);
    f->addRow(QStringLiteral("Subject line :"), edsubj);
    f->addRow(new QLabel(QStringLiteral("Optional message (max. 255 characters) :"), this));
    f->addRow(edmessage);
    auto *l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addWidget(labstatus);
    l->addWidget(sendbut, 0, Qt::AlignHCenter);
    connect(sendbut, &QPushButton::clicked, this, &Ttsmsupportmail_f::sendbutClick);
    connect(edmessage, &QPlainTextEdit::textChanged, this, [this] {
        // The message holds at most 255 characters.
        if (edmessage->toPlainText().size() > 255) {
            // This sets off textChanged again from within the handler. The nested call finds 255
            // characters and does nothing, so a pasted text of 300 is cut once and the recursion
            // ends.
            edmessage->setPlainText(edmessage->toPlainText().left(255));
            // Replacing the whole text puts the cursor at the start, where further typing would go
            // in front of the message.
            edmessage->moveCursor(QTextCursor::End);
        }
    });
}

// Input errors and the outcome of the request share the one status label. The dialog is not closed
// after sending, so the user can read the answer, correct the fields and send again.
void Ttsmsupportmail_f::sendbutClick()
{
    const korv::SupportMail m = korv::supportmail(m_set, edrecv->text(), edsend->text(), edsubj->text());
    if (!m.error.isEmpty()) {
        labstatus->setText(m.error);
        return;
    }
    labstatus->setText(QStringLiteral("Mail is being sent, please wait..."));
    plat::StringGrid reply;
    int rc = 0;
    {
        // The inner block ends the busy cursor's life before the result is written to the label.
        korv::BusyCursor busy;
        testcmd(u'U', QStringLiteral("P"), m.p2, edsubj->text(), edmessage->toPlainText(), m_server,
                korv::Receiver::of(reply), m_collector, rc, nullptr, 0);
    }
    // A mail the collector did not take is said as such, not as an empty status.
    labstatus->setText(rc == 0 ? reply.cell(0, 0) : korv::supportmailfailed(rc, m_collector));
}
