/*
 * Shows one error line of the console as three panes: the message, the server's explanation and
 * the activity log around it. getdata parses the line into two commands, sends them through
 * command and fills the panes, while one BuildScope collects how both requests went. instance
 * hands out a single window that is hidden instead of closed, so getdata first clears what the
 * previous line left. The smoke recipe at the end uses a window of its own and checks that the
 * panes were filled.
 */
#include "shell/errmsgdetail.h"

#include "core/palette.h"
#include "core/registry.h"
#include "core/request.h"
#include "display/listitem.h"
#include "display/msglines.h"
#include "platform/byterecord.h"
#include "platform/cp1252.h"
#include "platform/softassert.h"
#include "shell/conslogic.h"
#include "wire/catalogue.h"
#include "wire/datepattern.h"
#include "wire/protocol.h"
#include "wire/trace.h"
#include "wire/xotext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace {

QLabel *panelcaption(const QString &text, uint32_t colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background: %1;").arg(korv::tcolor(colour).name()));
    return l;
}

} // namespace

Terrmsgdetail_f::Terrmsgdetail_f(QWidget *owner)
    : Tjform(owner, false, 0)
{
    setObjectName(QStringLiteral("errmsgdetail_f"));
    capsave = QStringLiteral("Error message details");
    setWindowTitle(capsave);
    auto *l = new QVBoxLayout(this);
    menubar = new QMenuBar(this);
    // Keeps the menu inside this window on platforms that would move it to a system menu bar.
    menubar->setNativeMenuBar(false);
    l->setMenuBar(menubar);
    l->addWidget(panelcaption(QStringLiteral("     Original message"), korv::palette::kRed, this));
    Memomsg = new QPlainTextEdit(this);
    Memomsg->setObjectName(QStringLiteral("Memomsg"));
    Memomsg->setReadOnly(true);
    Memomsg->setMaximumHeight(80);
    l->addWidget(Memomsg);
    l->addWidget(panelcaption(QStringLiteral("     Message explanation"), korv::palette::kGreen, this));
    memohelp = new QPlainTextEdit(this);
    memohelp->setObjectName(QStringLiteral("memohelp"));
    memohelp->setReadOnly(true);
    l->addWidget(memohelp, 1);
    l->addWidget(
        panelcaption(QStringLiteral("     Activity log +/- 5 minutes"), korv::palette::kYellow, this));
    actlog = new QListWidget(this);
    actlog->setObjectName(QStringLiteral("actlog"));
    // The font comes from a temporary model of the Output kind, so the log looks like the lines
    // that model draws.
    actlog->setFont(korv::MsgLineModel(korv::MsgLineModel::Kind::Output).font());
    // Every line on yellow, the one the list has selected too, in the pen of the message's severity.
    const QColor yellow = korv::tcolor(korv::palette::kYellow);
    actlog->setItemDelegate(new korv::ListItemDelegate(actlog, yellow, yellow));
    l->addWidget(actlog, 2);

    QMenu *copy = menubar->addMenu(QStringLiteral("Copy to clipboard"));
    // The actions below capture put by value. It is a local of this constructor, and a reference
    // to it would dangle by the time a menu item is clicked.
    auto put = [](const QString &text) { QGuiApplication::clipboard()->setText(text); };
    copy->addAction(QStringLiteral("Original message"), this, [this, put] { put(Memomsg->toPlainText()); });
    copy->addAction(QStringLiteral("Message explanation"), this,
                    [this, put] { put(memohelp->toPlainText()); });
    // The rows are collected at the click, so the copy holds the log of the latest getdata. An
    // empty log replaces the clipboard with an empty text.
    copy->addAction(QStringLiteral("Activity log"), this, [this, put] {
        QStringList lines;
        for (int i = 0; i < actlog->count(); ++i)
            lines.append(actlog->item(i)->text());
        put(lines.join(u'\n'));
    });
    copy->addAction(QStringLiteral("All data"), this, [this, put] { put(alldata()); });
    resize(800, 600);
}

namespace {

// The QPointer turns null when the window is destroyed, so instance makes a new one instead of
// returning a dead pointer.
QPointer<Terrmsgdetail_f> &theone()
{
    static QPointer<Terrmsgdetail_f> one;
    return one;
}

} // namespace

Terrmsgdetail_f *Terrmsgdetail_f::instance()
{
    QPointer<Terrmsgdetail_f> &one = theone();
    if (!one)
        one = new Terrmsgdetail_f;
    return one;
}

// Compares with theone() and not with instance(), which would create the kept window just to
// answer the question. For any other window canclose stays as the caller set it.
void Terrmsgdetail_f::FormCloseQuery(QObject *, bool &canclose)
{
    // The one window is kept for the next error line; any other goes.
    if (this != theone().data())
        return;
    canclose = false;
    hide();
}

// Sends one command and returns its decoded output. The text is returned whatever the return code
// was, so a failure is known to scope and not to the caller.
QString Terrmsgdetail_f::command(const QString &text, const QString &serv, int col, korv::BuildScope &scope)
{
    QByteArray buf;
    int rc = 0;
    testcmd(u'X', QStringLiteral("O"), korv::xoescape(text), {}, {}, serv,
            korv::Receiver::of(buf, proto::kMaxReplyLen), col, rc, this, 0);
    korv::RequestResult result;
    result.asked = 1;
    // Asked directly after testcmd, because it speaks of the last request. A cancelled one counts
    // as asked but gets no return code recorded, so it is not reported as a failure of the server.
    result.cancelled = korv::lastrequestcancelled();
    if (!result.cancelled)
        result.record(serv, col, rc);
    scope.take(result);
    return plat::cp1252::decode(buf);
}

// The order carries the result: formats first, then the parsing that needs them, then the
// explanation, then the log. A step that throws skips those after it but leaves the panes already
// filled.
void Terrmsgdetail_f::getdata(const QString &errmsgdetailline, const QString &errmsgdetailserv, int collector)
{
    tracelog(QStringLiteral("start errmsgdetail create"));
    Memomsg->clear();
    memohelp->clear();
    actlog->clear();
    refline = -1;
    // The details are one build: reads that fail are said on the window's failure line and
    // its caption dates no data that was not read.
    pmytserv = errmsgdetailserv;
    pmytcol = collector;
    mycontent = errmsgdetailserv;
    tellbuildfailure({});
    // Declared outside the try block, so that the handler below can still mark it as failed.
    korv::BuildScope scope(*this);
    try {
        // The collector's date formats read the line's date; the console's own stay untouched.
        korv::FormatLocale loc = korv::consolelocale();
        QByteArray rec;
        int rc = 0;
        testcmd(u'X', QStringLiteral("W"), {}, {}, {}, QString(),
                korv::Receiver::of(rec, proto::rawsize::kLocale), collector, rc, this, 0);
        plat::ByteRecord record(proto::rawsize::kLocale);
        // When assign refuses the reply, setdatelocale is not called and loc keeps the console's
        // formats; the line is then parsed with those.
        if (record.assign(rec) && setdatelocale(record, loc))
            tracelog(QStringLiteral("localecol=") + loc.shortdateformat + u' ' + loc.longtimeformat + u' ' +
                     loc.dateseparator + loc.timeseparator);
        tracelog(QStringLiteral("errmsgdetail msgdetailline= ") + errmsgdetailline);
        const korv::ErrLineQuery q = korv::parseerrline(errmsgdetailline, loc);
        if (!q.ok)
            throw std::runtime_error("no message number");
        tracelog(QStringLiteral("errmsgdetail msgnooffset=") + QString::number(q.offset));
        // Set before either command is sent, so the message is there to read even when the server
        // does not answer.
        Memomsg->setPlainText(q.message.join(u'\n'));
        memohelp->setPlainText(command(q.helpcmd, errmsgdetailserv, collector, scope));
        // Tested only after the explanation was fetched: that needs just the message number, while
        // the log command needs the date as well.
        if (q.actcmd.isEmpty())
            throw std::runtime_error("the date of the line cannot be read");
        const QStringList lines = korv::splitcrlf(command(q.actcmd, errmsgdetailserv, collector, scope));
        // The severity letter stands seven places after the start of the message number: in
        // ANR2034E that is the E. With an offset of 20 it is read at index 27, so a line of 27
        // characters or fewer gives a null character instead of an access past its end.
        const QChar sev =
            q.offset + 7 < errmsgdetailline.size() ? errmsgdetailline.at(q.offset + 7) : QChar();
        const QColor pen = korv::tcolor(korv::severitycolor(sev));
        for (const QString &line : lines) {
            // Passing actlog to the constructor already appends the item, which is why its row is
            // count() - 1 below. When several rows contain the message number the last one wins:
            // matches in rows 3 and 9 leave refline at 9.
            auto *item = new QListWidgetItem(line, actlog);
            item->setForeground(pen);
            if (line.contains(q.msgno))
                refline = actlog->count() - 1;
        }
        // Leaves five lines of lead-in above the reference line: refline 12 puts row 7 at the top.
        // Up to row 5 the list stays at its start.
        if (refline > 5)
            actlog->scrollToItem(actlog->item(refline - 5), QAbstractItemView::PositionAtTop);
        if (refline >= 0)
            actlog->setCurrentRow(refline);
    } catch (const std::exception &e) {
        tracelog(QStringLiteral("errmsgdetail exception: ") + QString::fromUtf8(e.what()));
        // The exceptions thrown above are not failed requests, so command has recorded nothing for
        // them and the scope has to be told here.
        scope.fail();
        tellbuildfailure(QStringLiteral("The details could not be read: ") + QString::fromUtf8(e.what()));
    }
    // Stands after the handler, so the window also comes up when something failed, with the reason
    // on it. raise brings it forward when it was already open behind others.
    show();
    raise();
    tracelog(QStringLiteral("end errmsgdetail create"));
}

// The headings are written even when a pane is empty, so the copied text has the same layout for
// each message.
QString Terrmsgdetail_f::alldata() const
{
    QStringList out{QStringLiteral("---------- Original message-----------"), Memomsg->toPlainText(),
                    QStringLiteral("-----------Message explanation--------"), memohelp->toPlainText(),
                    QStringLiteral("-----------Activity log---------------")};
    for (int i = 0; i < actlog->count(); ++i)
        out.append(actlog->item(i)->text());
    return out.join(u'\n');
}

namespace korv {

void registererrmsgdetail()
{
    // The newest error line of PROD02's feed, with the activity log around it.
    SmokeRecipe r;
    r.open = [](QWidget *owner) -> Tjform * {
        QByteArray feed;
        int rc = 0;
        testcmd(u'X', QStringLiteral("K"), QStringLiteral("0"), {}, QStringLiteral("2000"), QStringLiteral("PROD02"),
                Receiver::of(feed, proto::kMaxReplyLen), -1, rc, nullptr, 0);
        // Drops everything up to and including the first 0x07 byte. Without such a byte indexOf
        // gives -1, the cut starts at 0 and the whole feed is kept.
        const QString text = plat::cp1252::decode(feed.mid(feed.indexOf('\x07') + 1));
        QString line;
        // There is no break, so the last matching line of the feed is the one used. Without a
        // match line stays empty, and getdata is called with an empty text.
        for (const QString &l : splitcrlf(text))
            if (l.contains(QLatin1String(" ANR")))
                line = l;
        auto *w = new Terrmsgdetail_f(owner);
        // Not the one kept window: this one goes with its close.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->getdata(line, QStringLiteral("PROD02"), -1);
        return w;
    };
    r.drive = [](Tjform *w) {
        auto *d = static_cast<Terrmsgdetail_f *>(w);
        KORV_SOFT_ASSERT(!d->memohelp->toPlainText().isEmpty());
        KORV_SOFT_ASSERT(d->actlog->count() > 0);
        // The message itself is among the minutes around it.
        KORV_SOFT_ASSERT(d->refline >= 0);
    };
    registerwindow({QStringLiteral("Terrmsgdetail_f"),
                    [](QWidget *owner, bool, int) -> Tjform * { return new Terrmsgdetail_f(owner); }, false, r});
}

} // namespace korv
