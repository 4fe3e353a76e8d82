/*
 * Shows what the collectors report as needing attention, in three list windows. The periodic check
 * window asks each online collector in turn, joins the replies into one grid and attaches to each
 * row the kind, the collector and the position of its check key. A click on an action cell reads
 * these back to open the fitting window or to acknowledge the check at the collector it came from.
 * The attention log and the I/O errors each come from a single request whose reply goes directly
 * into the grid.
 */
#include "operations/attention.h"

#include "wire/colrec.h"
#include "wire/globmod.h"
#include "core/request.h"
#include "core/topbar.h"
#include "core/winservices.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"

#include <QVBoxLayout>

#include <array>

namespace korv {

int checkkind(const QString &text)
{
    // With fewer than two characters there is no first and last one to strip.
    if (text.size() < 2)
        return 0;
    bool ok = false;
    // For example "(102)" gives 102 and then kind 2, which checkaction maps to "Show requests" and
    // window 21.
    const int n = text.mid(1, text.size() - 2).toInt(&ok);
    return ok ? n % 100 : 0;
}

CheckAction checkaction(int kind)
{
    // The position in the table is the kind, so an entry put in the middle would shift the actions
    // of all kinds after it. Kind 3 has no go-to: its text is empty and its window 0.
    static const std::array<CheckAction, 8> kActions{{
        {QStringLiteral("Go to DB handling"), 51},
        {QStringLiteral("Go to log handling"), 51},
        {QStringLiteral("Show requests"), 21},
        {QString(), 0},
        {QStringLiteral("Go to sessions"), 9},
        {QStringLiteral("Go to drives"), 93},
        {QStringLiteral("Go to paths"), 72},
        {QStringLiteral("Show I/O errors"), 175},
    }};
    // Both bounds are needed: a negative number keeps its sign through the modulo in checkkind,
    // and kinds up to 99 can arrive while the table ends at 7. Such kinds get an empty text and
    // window 0, as kind 3 does.
    return kind >= 0 && kind < int(kActions.size()) ? kActions[size_t(kind)] : CheckAction{};
}

} // namespace korv

Tattention_f::Tattention_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("attention_f"));
    setWindowTitle(QStringLiteral("Periodic check results"));
    capsave = windowTitle();
    // hgactionclick tests for column 3 (Action) and column 5 (Acknowledge) by number, so moving a
    // column here means changing the numbers there.
    list = new korv::ListBlock(this, {{QStringLiteral("Server"), 100},
                                      {QStringLiteral("Last check"), 120},
                                      {QStringLiteral("Next check"), 120},
                                      {QStringLiteral("Action"), 120, -15},
                                      {QStringLiteral("Message"), 300},
                                      {QStringLiteral("Acknowledge"), 90, -15},
                                      {QStringLiteral("Ack. by"), 80},
                                      {QStringLiteral("Ack. time"), 120}});
    tb = list->tb;
    Loaded();
}

void Tattention_f::localformshow()
{
    tb->starttimer();
    tb->disableserverbut();
}

void Tattention_f::buildcontent()
{
    korv::BuildScope scope(*this);
    tb->disableserverbut();
    plat::StringGrid &g = list->newrows();
    // The keys are emptied together with the rows, since each row holds a position in this list.
    m_keys.clear();
    const QString current = servernum >= 0 ? servarr.row(-1)[servernum].con(tservrec::conName) : QString();
    // Counts the rows over all collectors, so each reply continues below the one before.
    int out = 0;
    korv::RequestResult failed;
    for (int c = 0; c < 20; ++c) {
        if (!colarr[c].inuse() || !colarr[c].online())
            continue;
        // A new grid for each collector keeps the rows of the previous reply out of this one.
        plat::StringGrid localgrid1;
        int rc = 0;
        const int rows = testcmd(u'Q', QStringLiteral("F"), {}, {}, {}, current, korv::Receiver::of(localgrid1), c,
                                 rc, this, 0);
        // A collector that failed adds no rows; the others still do, and the list names the
        // collector whose results are missing (the server asked is only its way in).
        if (rc != 0) {
            failed.record(korv::collectorname(c), c, rc);
            continue;
        }
        for (int r = 0; r < std::min(rows, localgrid1.rowCount()); ++r) {
            const int kind = korv::checkkind(localgrid1.cell(4, r));
            g.setRowCount(out + 1);
            // The reply has another column order than the list: the server is its column 2, the
            // two check times are 0 and 1, the message is 3 and the kind text 4.
            g.setRowCells(out, {localgrid1.cell(2, r), localgrid1.cell(0, r), localgrid1.cell(1, r),
                                korv::checkaction(kind).text, localgrid1.cell(3, r), QStringLiteral("Acknowledge"),
                                localgrid1.cell(5, r), localgrid1.cell(6, r)});
            // These three objects are what hgactionclick works from: kind in column 0, collector
            // in column 1, key position in column 2. The position is taken before the key is
            // appended, so the first row gets 0 and its key lands at 0.
            g.setObject(0, out, kind);
            g.setObject(1, out, c);
            g.setObject(2, out, int(m_keys.size()));
            m_keys.append(localgrid1.cell(7, r));
            ++out;
        }
    }
    list->report(scope, failed);
    list->show();
}

void Tattention_f::hgactionclick(int col, int row)
{
    Theadgrid_f *hg = list->hg;
    if (row < 0 || row >= hg->rowcount())
        return;
    const int collector = hg->objectat(1, row);
    if (col == 3) {
        // The action is looked up again from the stored kind, not from the cell text; a kind
        // without a window makes the click do nothing.
        const korv::CheckAction a = korv::checkaction(hg->objectat(0, row));
        if (a.win > 0)
            services().startwindow(a.win, hg->cellat(0, row), QString(), collector);
    } else if (col == 5) {
        // The key is found through the position stored with the row, not the row number; value()
        // gives an empty string for a position outside the list.
        const QString key = m_keys.value(hg->objectat(2, row));
        plat::StringGrid localgrid1;
        int rc = 0;
        // The request must go to the collector that reported the check, since the rows of one list
        // can come from different collectors.
        testcmd(u'P', QStringLiteral("K"), key, {}, {}, hg->cellat(0, row), korv::Receiver::of(localgrid1), collector,
                rc, this, 0);
        if (rc != 0) {
            // The check stays as it was: say why, unless the user gave the wait up.
            if (!korv::lastrequestcancelled())
                tb->display(QStringLiteral("The check was not disabled: ") +
                                korv::failurereason(rc, korv::collectorname(collector)),
                            1);
            return;
        }
        tb->display(QStringLiteral("This check has now been disabled for 6 hours"), 0);
        // Reads all collectors again so that the acknowledge columns show the new state.
        updatecontent();
    }
}

Tattlog_f::Tattlog_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("attlog_f"));
    setWindowTitle(QStringLiteral("Attention log"));
    capsave = windowTitle();
    list = new korv::ListBlock(this, {{QStringLiteral("Time"), 120},
                                      {QStringLiteral("Server"), 100},
                                      {QStringLiteral("Message"), 300},
                                      {QStringLiteral("Ack. by"), 80},
                                      {QStringLiteral("Ack. time"), 120}});
    tb = list->tb;
    Loaded();
}

void Tattlog_f::buildcontent()
{
    korv::BuildScope scope(*this);
    tb->disableserverbut();
    plat::StringGrid &g = list->newrows();
    list->report(scope, mydocmd(u'Q', QStringLiteral("G"), {}, {}, {}, korv::Receiver::of(g)));
    // Sets the width to the five headings of the constructor, whatever the reply brought.
    g.setColCount(5);
    list->show();
}

Tioerror_f::Tioerror_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("ioerror_f"));
    setWindowTitle(QStringLiteral("I/O errors"));
    opencentred();
    capsave = windowTitle();
    list = new korv::ListBlock(this, {{QStringLiteral("Time"), 120, -16},
                                      {QStringLiteral("Library"), 100, -1001},
                                      {QStringLiteral("Drive"), 100},
                                      {QStringLiteral("Msg. num"), 80},
                                      {QStringLiteral("Message"), 350, -11}});
    tb = list->tb;
    Loaded();
}

void Tioerror_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    list->report(scope, mydocmd(u'Q', QStringLiteral("E"), {}, {}, {}, korv::Receiver::of(g)));
    // Rows stay in the collector's order until the user sorts them.
    list->hg->sortcol = -1;
    list->show();
}
