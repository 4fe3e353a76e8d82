/*
 * Shows two lists parsed from server message text: the outstanding operator requests, which can be
 * answered or cancelled, and the mounted volumes, which can be dismounted. Both windows send a
 * query into a raw grid, join each reply row back into one line, and let requestline or mountline
 * cut it into cells. Lines that hold no entry are skipped, so a list row's number need not match
 * its reply row. Commands take their argument from the list's current row, and the list is then
 * read again whether or not the command succeeded.
 */
#include "storage/requests.h"

#include "core/cmdrun.h"
#include "core/gettext.h"
#include "core/jformos390.h"
#include "core/request.h"
#include "display/griddelegate.h"
#include "display/gridview.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/globmod.h"
#include "wire/messageline.h"
#include "wire/quoting.h"
#include "wire/servrec.h"

#include <QAction>
#include <QLineEdit>

#include <algorithm>

namespace korv {

namespace {

// The text between the two markers; empty when either is missing.
QString between(const QString &text, const QString &start, const QString &end)
{
    // The end marker is searched for only behind the start marker, so an earlier occurrence of it
    // does no harm. The first match of each counts.
    const qsizetype s = text.indexOf(start);
    if (s < 0)
        return {};
    const qsizetype from = s + start.size();
    const qsizetype e = text.indexOf(end, from);
    return e < 0 ? QString() : text.mid(from, e - from);
}

// The output line of a reply row from column first on.
QString rowline(const plat::StringGrid &g, int row, int first)
{
    // Callers pass 1 as first when column 0 holds the server's name, as in the requests reply, and
    // 0 when the line starts in the first column.
    QStringList cells;
    for (int c = first; c < g.colCount(); ++c)
        cells << g.cell(c, row);
    return joinmessageline(cells);
}

} // namespace

// Returns the reply number and the message. The number is expected at index 9, after an
// eight-character message id and a space: in "ANR8373I 012: Insert tape" the colon is at 12, so
// the number is the 3 characters "012" and the message " Insert tape". Without a colon the whole
// line is the message and the number is empty, which keeps the row visible but not answerable.
// Messages are cut at 255 characters.
QStringList requestline(const QString &line)
{
    const qsizetype p = line.indexOf(u':');
    if (p < 0)
        return {QString(), line.left(255)};
    return {p > 9 ? line.mid(9, p - 9) : QString(), line.mid(p + 1, 255)};
}

// Lines with one of these ids are left out of the list. The id is looked for anywhere in the line,
// not just at its start.
bool requestkept(const QString &line)
{
    return !line.contains(u"ANR8346") && !line.contains(u"ANR8352") && !line.contains(u"ANS8001");
}

// Cuts a line into volume, drive, access and status, the order of the window's columns. From "LTO
// volume A00001L8 is mounted R/W in drive DR1 (/dev/rmt1), status: IN USE." come "A00001L8",
// "/dev/rmt1", "R/W" and "IN USE."; the drive cell is what stands in the parentheses. A line
// without "mounted" gives an empty list, which tells the caller to skip it, while a missing marker
// only leaves its own cell empty.
QStringList mountline(const QString &line, bool os390)
{
    if (!line.contains(u"mounted"))
        return {};
    const qsizetype st = line.indexOf(u"status: ");
    const QString status = st < 0 ? QString() : line.mid(st + 8);
    // The os390 wording differs in its markers: a capital "Volume", the parentheses directly after
    // the name, and "on" in place of "in". The search respects case, so the wrong branch would
    // leave cells empty.
    if (os390)
        return {between(line, QStringLiteral("Volume "), QStringLiteral(" (")),
                between(line, QStringLiteral(" ("), QStringLiteral(")")),
                between(line, QStringLiteral("mounted "), QStringLiteral(" on")), status};
    return {between(line, QStringLiteral("volume "), QStringLiteral(" is mounted")),
            between(line, QStringLiteral(" ("), QStringLiteral(")")),
            between(line, QStringLiteral("mounted "), QStringLiteral(" in")), status};
}

} // namespace korv

// --- outstanding requests ----------------------------------------------------------------------

Trequest_f::Trequest_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("request_f"));
    setWindowTitle(QStringLiteral("Outstanding requests"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    list = new korv::ListBlock(
        this,
        {ListColumn(QStringLiteral("Server"), 80), ListColumn(QStringLiteral("Reply #"), 50),
         ListColumn(QStringLiteral("Message"), 500, -11)},
        {ListAction(QStringLiteral("Reply ..."), QStringLiteral("reply"), 0, 0, n, [this] { replyask(); }),
         ListAction(QStringLiteral("Reply with blank"), QStringLiteral("replyblank"), 0, 0, n,
                    [this] { rowcommand(QStringLiteral("reply "), {}); }),
         ListAction(QStringLiteral("Cancel request"), QStringLiteral("cancelreq"), 0, 0, n,
                    [this] { rowcommand(QStringLiteral("cancel request "), {}); })});
    hg = list->hg;
    // Only a row with a reply number can be answered.
    connect(list, &korv::ListBlock::adjusted, this, [this] {
        const bool number = hg->rowcount() > 0 && !hg->cell(1).isEmpty();
        // This can only take an action away: one that the list has already disabled stays disabled
        // even when the row has a number.
        for (const char *name : {"reply", "replyblank", "cancelreq"})
            if (QAction *a = list->action(QLatin1String(name)))
                a->setEnabled(a->isEnabled() && number);
    });
    Loaded();
}

void Trequest_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid raw;
    list->report(scope, mydomulticmd(u'C', QStringLiteral("q req"), {}, {}, {}, raw, 0));
    plat::StringGrid &g = list->newrows();
    int n = 0;
    // Both limits are needed, because a grid may keep a row while its tag says that it holds no
    // data.
    for (int r = 0; r < raw.tag() && r < raw.rowCount(); ++r) {
        const QString line = korv::rowline(raw, r, 1);
        if (line.isEmpty() || !korv::requestkept(line))
            continue;
        const QStringList parts = korv::requestline(line);
        g.setRowCount(n + 1);
        g.setCell(0, n, raw.cell(0, r));
        // The object of the server cell is copied along with its text, so the list row keeps what
        // the reply attached to that server.
        g.setObject(0, n, raw.object(0, r));
        g.setCell(1, n, parts.value(0));
        g.setCell(2, n, parts.value(1));
        ++n;
    }
    g.setTag(n);
    list->show();
}

void Trequest_f::replyask()
{
    if (hg->rowcount() == 0 || hg->cell(1).isEmpty())
        return;
    // The prompt is asked here rather than through asktext, which gives an empty text for a
    // cancel: an empty answer confirmed with OK replies with nothing after the number, while a
    // cancel must leave the operator request waiting.
    const QString prompt = QStringLiteral("Enter the reply : (without the request number)");
    Tgettext_f dlg(this);
    dlg.setWindowTitle(prompt);
    const plat::Answer a = plat::ui().modalDialog(prompt, QString(), [&dlg] {
        return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    if (a != plat::Answer::Ok)
        return;
    const QString text = dlg.data_ed->text();
    // An empty answer sends a single space after the number, where "Reply with blank" sends
    // nothing after it.
    if (text.isEmpty()) {
        rowcommand(QStringLiteral("reply "), QStringLiteral(" "));
        return;
    }
    // An answer that ispword refuses sends no command, so the request stays open.
    const korv::Quoted q = korv::ispword(u"Reply", text);
    if (q)
        rowcommand(QStringLiteral("reply "), u' ' + q.text);
}

// Puts the command together around the number of the current row: "reply ", "012" and " yes" make
// "reply 012 yes". The head must bring its own trailing space and the tail its own leading one.
void Trequest_f::rowcommand(const QString &head, const QString &tail)
{
    if (hg->rowcount() == 0 || hg->cell(1).isEmpty())
        return;
    const korv::Quoted number = korv::ispword(u"Reply number", hg->cell(1));
    if (!number)
        return;
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)performcmd(head + number.text + tail, QString(), mytcol(), mytserv());
    updatecontent();
}

// --- mounts ------------------------------------------------------------------------------------

Tmount_f::Tmount_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("mount_f"));
    setWindowTitle(QStringLiteral("Mounts"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const auto c = [](const char *caption, int width) {
        return ListColumn(QLatin1String(caption), width, -1, {}, 0, true, true);
    };
    list = new korv::ListBlock(this, {c("Volume", 100), c("Drive", 200), c("Acc.", 50), c("Status", 100)},
                               {ListAction(QStringLiteral("Dismount"), QStringLiteral("dismount"), 0, 0, {},
                                           [this] { dismount(); })},
                               {}, korv::kStatusLine);
    hg = list->hg;
    // A click on "Acc." sorts by the status, as a click on "Status" would (the frame's own
    // sort has run first and turned the order over: turn it back).
    if (auto *h = hg->findChild<korv::HeadgridHeader *>())
        connect(h, &QHeaderView::sectionClicked, this, [this](int section) {
            // Qt calls slots in the order they were connected. The frame's own handler was
            // connected while the list was built, so it has run by now; connecting this one
            // earlier would break the turning back below.
            if (section != 2)
                return;
            hg->sortorder = !hg->sortorder;
            hg->headerSectionClick(3);
        });
    Loaded();
}

void Tmount_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid raw;
    list->report(scope, mydocmd(u'C', QStringLiteral("q mo"), {}, {}, {}, korv::Receiver::of(raw)));
    plat::StringGrid &g = list->newrows();
    int n = 0;
    const int rows = std::min(raw.tag(), raw.rowCount());
    // ANR2034 in the first row is the server's "no match" message, so there is nothing to parse.
    // The platform is asked for only when there are lines whose wording depends on it.
    if (rows > 0 && !korv::rowline(raw, 0, 0).contains(u"ANR2034")) {
        const bool os390 = targetos390(*this);
        for (int r = 0; r < rows; ++r) {
            const QStringList parts = korv::mountline(korv::rowline(raw, r, 0), os390);
            if (parts.isEmpty())
                continue;
            g.setRowCount(n + 1);
            for (int c = 0; c < 4; ++c)
                g.setCell(c, n, parts.value(c));
            ++n;
        }
    }
    g.setTag(n);
    list->show();
}

// Ignores the colour offered by the caller. The selection runs from sel1 to sel2 with both ends
// included, and its rows are yellow while rowselection is on; other rows are white.
int32_t Tmount_f::gethgrowcolor(int row, int32_t)
{
    const bool selected = hg->rowselection && row >= hg->sel1 && row <= hg->sel2;
    return int32_t(selected ? korv::kGridYellow : korv::kGridWhite);
}

void Tmount_f::dismount()
{
    if (hg->rowcount() == 0)
        return;
    // Noted before the rebuild replaces the rows. If the last of five rows (number 4) is
    // dismounted and four remain, the selection below goes to min(4, 3), which is row 3; an empty
    // list gets no selection.
    const int keep = hg->sel1;
    const korv::Quoted vol = korv::ispword(u"Volume", hg->cell(0));
    if (!vol)
        return;
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(QStringLiteral("dism vol ") + vol.text, QString());
    buildcontent();
    // The same row number, not the same volume: the one after it moved up.
    if (hg->rowcount() > 0)
        hg->selectrow(std::min(keep, hg->rowcount() - 1));
}
