// The ISP server's status monitor windows against the simulated collector: the settings select
// by version and their SET commands, thresholds defined, edited in place and deleted, alert
// states edited in place, and alert triggers merged per message with administrators added and
// removed. Typed values that cannot travel safely are refused and nothing is sent.
#include "core/cmdrun.h"
#include "core/flatbutton.h"
#include "core/topbar.h"
#include "display/cmdrules.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "operations/alertstatus.h"
#include "operations/alerttrig.h"
#include "operations/monstat.h"
#include "operations/statmonset.h"
#include "operations/statthresh.h"
#include "platform/stringgrid.h"
#include "tests/support/dialogsim.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <memory>

namespace {

// Follows an edit from a grid cell or dialog to the command text and on to the value the simulated
// server stores. For a cell, celledit() finds the rule of its column and builds the command
// without sending it, send() issues it, and one() reads the stored value back. For a dialog,
// dialog() opens it and a click on its button sends the command, which is then looked up in the
// recorder. Grids hold what was last read, so updatecontent() has to run before a changed row can
// be seen in them.
const QString kSrv = QStringLiteral("SRV1");

// Gives the cells from left to right. The order matters because celledit() also passes this list
// on as the values of the edited row.
QStringList rowcells(const Theadgrid_f *hg, int row)
{
    QStringList out;
    for (int c = 0; c < hg->columncount(); ++c)
        out.append(hg->cellat(c, row));
    return out;
}

} // namespace

struct Monitor : testsupport::DialogSim
{
    // Sets the version in both row 0 and row -1 of servarr, so code reading either copy sees the
    // same one. Call it before open(), which loads the window for that version.
    void setversion(int vers)
    {
        servarr.row(0)[slot].setTsmvers(vers);
        servarr.row(-1)[slot].setTsmvers(vers);
    }

    // The window has no parent, so the returned pointer is its only owner. A target that fails is
    // reported as a test failure, but the window is still returned.
    template <class W> std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>(nullptr);
        EXPECT_TRUE(w->settarget(kSrv, 0));
        return w;
    }

    // The command a cell edit of window win, column col, row cells sends for value.
    korv::Expansion celledit(Tjtform &w, int col, int row, const QString &value)
    {
        // The rule is chosen by window number and column; the row matters only for the command
        // text and the cell values.
        const korv::tcmdrec *rule = korv::findcmdrule(w.winnum(), 0, col);
        EXPECT_NE(rule, nullptr);
        Theadgrid_f *hg = w.hgframes.front();
        // The command template is supplied through a callback. The result is only built and never
        // sent here, so a test can look at a refused value as well.
        return korv::editcommand(*rule, [&] { return w.getcmd(col, row); }, rowcells(hg, row), value);
    }

    // Runs a command the way a cell edit does; true when the server accepted it.
    bool send(const QString &command) { return performcmd(command, QString(), 0, kSrv); }

    // Returns the first row, or an empty list when nothing matches; value(0) on that is an empty
    // string.
    QStringList one(const QString &select)
    {
        const sim::IspResult r = isp(select);
        return r.rows.isEmpty() ? QStringList() : r.rows.first();
    }

    template <class D> QPointer<D> dialog(QWidget *owner, const QString &object = {})
    {
        // The QPointer turns null if the dialog is destroyed on its own. Otherwise the caller
        // deletes it.
        QPointer<D> dlg = new D(owner);
        EXPECT_TRUE(dlg->begindialog(object));
        dlg->show();
        // The form counts as shown only after events have run, so its fields must not be touched
        // before this wait is over.
        EXPECT_TRUE(testsupport::spinUntil([&] { return dlg->formshown(); }));
        return dlg;
    }
};

TEST_F(Monitor, SettingsSelectAndRowsFollowTheServerVersion)
{
    struct Case
    {
        int vers;
        int rows;
        const char *last;
    };
    // Version 813 adds three settings to the 22 of 812, and the last row shows that they sit at
    // the end.
    for (const Case c : {Case{812, 22, "Skipped files as At-Risk for systems"},
                         Case{813, 25, "Deploy package manager"}}) {
        SCOPED_TRACE(c.vers);
        setversion(c.vers);
        rec->clear();
        auto w = open<Tstatmonset_f>();
        const QString select = korv::monsettingselect(c.vers);
        // Takes the second word of the select, the column list, and counts its commas: "select
        // a,b,c from t" gives "a,b,c" and so 3. This works as long as the list contains no blank.
        EXPECT_EQ(select.section(u' ', 1, 1).split(u',').size(), c.rows);
        // One select fills the whole window: its columns become the rows of the grid.
        ASSERT_EQ(rec->requests().size(), 1);
        EXPECT_EQ(rec->requests().first().p1, select);
        ASSERT_EQ(w->list->hg->rowcount(), c.rows);
        EXPECT_EQ(rowcells(w->list->hg, 0), (QStringList{QStringLiteral("Monitor status"), QStringLiteral("ON")}));
        EXPECT_EQ(w->list->hg->cellat(0, c.rows - 1), QLatin1String(c.last));
    }
}

TEST_F(Monitor, SettingsEditsSendTheRowsSetCommandThroughTheQuotingRules)
{
    setversion(813);
    auto w = open<Tstatmonset_f>();
    struct Case
    {
        int row;
        const char *value;
        const char *command; // empty: nothing is sent
        bool refused;
        const char *column; // where the simulated server keeps it
    };
    // Whether a plain number is quoted depends on the row: 12 goes out bare in row 18 but 25
    // quoted in row 9. With a blank in it, "12 type=ap" is quoted too and stays one value. A
    // single quote is doubled, %s is kept as typed, and a control character is refused. Rows 2 and
    // 15 give an empty command without counting as refused.
    const Case cases[] = {
        {18, "12", "set statusatriskinterval type=vm in=12", false, "int_atrisk_vm"},
        {9, "25", "set alertemailsmtpport '25'", false, "smtp_port"},
        {7, "ops team@example.net", "set alertemailfromaddr 'ops team@example.net'", false, "from_email"},
        {13, "ADM%s1", "set monitoringadmin 'ADM%s1'", false, "mon_admin"},
        {17, "yes", "set statusskipasfailure 'yes' type=ap", false, "use_skipf_app"},
        {2, "5", "", false, nullptr},
        {15, "SRV9", "", false, nullptr},
        {18, "12 type=ap", "set statusatriskinterval type=vm in='12 type=ap'", false, nullptr},
        {8, "mail'host", "set alertemailsmtphost 'mail''host'", false, nullptr},
        {8, "mail\u0007host", "", true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const korv::Expansion cmd = celledit(*w, 1, c.row, QLatin1String(c.value));
        // An empty text alone does not mean a refusal; ok() tells a refused value from a row that
        // has nothing to send.
        EXPECT_EQ(!cmd.ok(), c.refused);
        EXPECT_EQ(cmd.text, QLatin1String(c.command));
        // Cases without a column are checked by their text alone and never sent.
        if (c.column) {
            EXPECT_TRUE(send(cmd.text));
            // The server keeps "yes" as "YES", while the other values come back exactly as typed.
            EXPECT_EQ(one(QStringLiteral("select %1 from tsm_mon_settings").arg(QLatin1String(c.column))).value(0),
                      QString::fromLatin1(c.value).toUpper() == u"YES" ? QStringLiteral("YES")
                                                                        : QLatin1String(c.value));
        }
    }
}

TEST_F(Monitor, ConditionCodesShowAsSymbolsAndKeywords)
{
    struct Case
    {
        const char *cell, *symbol, *keyword;
    };
    // Codes 0 to 5 have a symbol and a keyword. An unknown number such as 7 passes through both
    // unchanged. Empty or non-numeric text shows as "error", but the keyword keeps the original
    // text.
    const Case cases[] = {{"0", ">", "GT"},       {"1", ">=", "GE"},     {"2", "<", "LT"},
                          {"3", "<=", "LE"},      {"4", "=", "Equal"},   {"5", "Exists", "Exists"},
                          {"7", "7", "7"},        {"", "error", ""},     {"x", "error", "x"}};
    for (const Case &c : cases) {
        EXPECT_EQ(korv::condsymbol(QLatin1String(c.cell)), QLatin1String(c.symbol)) << c.cell;
        EXPECT_EQ(korv::condkeyword(QLatin1String(c.cell)), QLatin1String(c.keyword)) << c.cell;
    }
}

TEST_F(Monitor, ThresholdIsDefinedEditedInACellAndDeleted)
{
    auto w = open<Tstatthresh_f>();
    Theadgrid_f *hg = w->list->hg;
    EXPECT_EQ(rec->requests().first().p1,
              QStringLiteral("select name,activity,condition,value,report_status from tsm_mon_thresholds"));
    ASSERT_EQ(hg->rowcount(), 5);
    // The grid shows the symbol for the code the server stores, here 2 or its neighbours in the
    // table of the test above, never the bare number.
    EXPECT_EQ(hg->cellat(2, hg->locaterow(0, QStringLiteral("DBUTIL_WARN"))), QStringLiteral(">="));

    QPointer<Tdefstatthresh_f> def = dialog<Tdefstatthresh_f>(w.get());
    def->edit("name")->setText(QStringLiteral("newth"));
    def->combo("act")->setCurrentText(QStringLiteral("DBUTIL"));
    def->combo("cond")->setCurrentText(QStringLiteral("GT"));
    def->edit("value")->setText(QStringLiteral("70"));
    def->combo("status")->setCurrentText(QStringLiteral("Warning"));
    rec->clear();
    def->okbut->click();
    // The dialog sends the name as typed and quotes the value even when it is a plain number.
    EXPECT_EQ(rec->commands(), QStringList{QStringLiteral("def statusthreshold newth DBUTIL cond=GT value='70' status=Warning")});
    EXPECT_EQ(def->result(), QDialog::Accepted);
    delete def;

    w->updatecontent();
    // The server stores the name in upper case, so the search is for NEWTH although newth was
    // typed.
    int row = hg->locaterow(0, QStringLiteral("NEWTH"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(rowcells(hg, row), (QStringList{QStringLiteral("NEWTH"), QStringLiteral("DBUTIL"), QStringLiteral(">"),
                                              QStringLiteral("70"), QStringLiteral("Warning")}));

    struct Edit
    {
        int col;
        const char *value, *command;
    };
    // A cell edit changes one parameter and leaves a plain number unquoted, unlike the dialog. The
    // grid is not read again between these edits, so the same row number stays valid.
    for (const Edit e : {Edit{3, "72", "upd statusthreshold NEWTH value=72"},
                         Edit{2, "LE", "upd statusthreshold NEWTH condition=LE"},
                         Edit{4, "Error", "upd statusthreshold NEWTH status=Error"}}) {
        const korv::Expansion cmd = celledit(*w, e.col, row, QLatin1String(e.value));
        EXPECT_EQ(cmd.text, QLatin1String(e.command));
        EXPECT_TRUE(send(cmd.text)) << e.command;
    }
    // A value that tries to add a parameter stays one value.
    EXPECT_EQ(celledit(*w, 3, row, QStringLiteral("72 status=Normal")).text,
              QStringLiteral("upd statusthreshold NEWTH value='72 status=Normal'"));
    // LE is stored as code 3, which the grid shows as "<=" after the next read. The value is still
    // 72, because the command with the extra parameter was only built and not sent.
    EXPECT_EQ(one(QStringLiteral("select condition,value,report_status from tsm_mon_thresholds where name='NEWTH'")),
              (QStringList{QStringLiteral("3"), QStringLiteral("72"), QStringLiteral("Error")}));

    w->updatecontent();
    row = hg->locaterow(0, QStringLiteral("NEWTH"));
    EXPECT_EQ(hg->cellat(2, row), QStringLiteral("<="));
    hg->selectrow(row);
    rec->clear();
    // The deletion asks first, so the Yes has to be waiting before the call.
    ui->answer(plat::Answer::Yes);
    w->Deletestatusthreshold1Click();
    // The list is read again some time after the call returns, so the test waits for the row to
    // disappear.
    ASSERT_TRUE(testsupport::spinUntil([&] { return hg->locaterow(0, QStringLiteral("NEWTH")) < 0; }));
    EXPECT_EQ(rec->commands(), QStringList{QStringLiteral("del statusthreshold 'NEWTH'")});
    EXPECT_EQ(w->tb->msglabel->text(), QStringLiteral("Threshold has been deleted..."));
    EXPECT_EQ(hg->rowcount(), 5);
}

TEST_F(Monitor, DefineThresholdRefusesTypedTextThatCannotTravel)
{
    // The names fail for a blank, a quote, no text at all and a percent placeholder. The values
    // fail for a control character and for being above 100.
    struct Case
    {
        const char *name, *value;
    };
    // A utilisation above 100 % is no threshold either.
    for (const Case c : {Case{"BAD NAME", "70"}, Case{"X'Y", "70"}, Case{"", "70"}, Case{"A%s", "70"},
                         Case{"GOOD", "7\a0"}, Case{"GOOD", "150"}}) {
        SCOPED_TRACE(c.name);
        QPointer<Tdefstatthresh_f> def = dialog<Tdefstatthresh_f>(nullptr);
        def->edit("name")->setText(QLatin1String(c.name));
        def->combo("act")->setCurrentText(QStringLiteral("DBUTIL"));
        def->edit("value")->setText(QLatin1String(c.value));
        rec->clear();
        // Queued for the error box that each refusal must show; unused() being 0 further down
        // proves that the box really appeared.
        ui->answer(plat::Answer::Ok);
        def->okbut->click();
        EXPECT_TRUE(rec->commands().isEmpty());
        EXPECT_NE(def->result(), QDialog::Accepted);
        EXPECT_EQ(ui->unused(), 0);
        delete def;
    }
}

TEST_F(Monitor, UpdateThresholdShowsTheKeywordAndSendsTheChange)
{
    QPointer<Tupdstatthresh_f> upd = dialog<Tupdstatthresh_f>(nullptr, QStringLiteral("DBUTIL_WARN"));
    EXPECT_EQ(upd->windowTitle(), QStringLiteral("SRV1 : Update status threshold"));
    EXPECT_EQ(upd->edit("name")->text(), QStringLiteral("DBUTIL_WARN"));
    // The dialog shows the keyword GE where the grid shows the symbol for the same stored
    // condition.
    EXPECT_EQ(upd->combo("cond")->currentText(), QStringLiteral("GE"));
    EXPECT_EQ(upd->edit("value")->text(), QStringLiteral("80"));
    EXPECT_EQ(upd->combo("status")->currentText(), QStringLiteral("Warning"));
    upd->edit("value")->setText(QStringLiteral("85"));
    rec->clear();
    upd->okbut->click();
    // The command repeats the condition and status along with the changed value, since the dialog
    // sends all of them and not just the difference.
    EXPECT_EQ(rec->commands(),
              QStringList{QStringLiteral("upd statusthreshold DBUTIL_WARN cond=GE value='85' status=Warning")});
    EXPECT_EQ(upd->result(), QDialog::Accepted);
    delete upd;
    EXPECT_EQ(one(QStringLiteral("select value from tsm_mon_thresholds where name='DBUTIL_WARN'")).value(0),
              QStringLiteral("85"));
}

TEST_F(Monitor, MonitorStatusListsOnlyActiveEntriesThatAreNotNormal)
{
    auto w = open<Tmonstat_f>();
    // The filter is part of the select, so entries that are normal or inactive are left out by the
    // server before they reach the grid.
    EXPECT_EQ(rec->requests().first().p1,
              QStringLiteral("select server,status,datetime,name,activity_name,value,strvalue from tsm_mon_status "
                             "where status<>'NORMAL' and active=1"));
    ASSERT_EQ(w->list->hg->rowcount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_NE(w->list->hg->cellat(1, r), QStringLiteral("NORMAL"));
}

TEST_F(Monitor, AlertStatesAreEditedInPlace)
{
    auto w = open<Talertstatus_f>();
    Theadgrid_f *hg = w->list->hg;
    ASSERT_EQ(hg->rowcount(), 4);
    const int row = hg->locaterow(0, QStringLiteral("1"));
    ASSERT_GE(row, 0);
    struct Case
    {
        int col;
        const char *value, *command, *stored; // stored: the select's cell; nullptr refused
        const char *column;
    };
    // The server turns the status and the assigned name into upper case but keeps the remark as
    // typed. Inside the quotes a single quote is doubled and a double quote gets a backslash, so
    // the remark containing rem='x stays one value. A line break is refused.
    const Case cases[] = {
        {7, "Closed", "upd alertstatus 1 status=Closed", "CLOSED", "status"},
        {11, "tape team", "upd alertstatus 1 ass='tape team'", "TAPE TEAM", "assigned"},
        {12, "ADMIN", "upd alertstatus 1 res='ADMIN'", "ADMIN", "resolvedby"},
        {13, "it's 50% done", "upd alertstatus 1 rem='it''s 50% done'", "it's 50% done", "remark"},
        {13, "say \"done\" rem='x", "upd alertstatus 1 rem='say \\\"done\\\" rem=''x'", "say \"done\" rem='x",
         "remark"},
        {13, "two\nlines", "", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const korv::Expansion cmd = celledit(*w, c.col, row, QLatin1String(c.value));
        EXPECT_EQ(cmd.text, QLatin1String(c.command));
        // A null stored value marks a refused edit, so ok() must be false exactly there.
        EXPECT_EQ(cmd.ok(), c.stored != nullptr);
        // A refused edit has no command to send and nothing to read back.
        if (!c.stored)
            continue;
        EXPECT_TRUE(send(cmd.text));
        // The stored remark has to equal the typed text, which shows that the server undoes the
        // quoting.
        EXPECT_EQ(one(QStringLiteral("select %1 from tsm_mon_alert where alertid=1").arg(QLatin1String(c.column))),
                  QStringList{QString::fromUtf8(c.stored)});
    }
}

TEST_F(Monitor, TriggerRowsMergePerMessageInSelectOrder)
{
    plat::StringGrid g;
    g.setColCount(3);
    // The second group of ANR1 follows ANR2 on purpose: just neighbouring rows are merged, so E
    // gets a row of its own instead of joining A,B,C.
    const QList<QStringList> rows = {{"ANR1", "SERVER", "A"}, {"ANR1", "SERVER", "B"}, {"ANR1", "SERVER", "C"},
                                     {"ANR2", "CLIENT", "D"}, {"ANR1", "SERVER", "E"}};
    // The grid gets six rows but the call is told five, so ANR9 would turn up in the result if the
    // count were ignored.
    g.setRowCount(int(rows.size()) + 1); // a row past the count is not read
    for (int r = 0; r < rows.size(); ++r)
        g.setRowCells(r, rows[r]);
    g.setRowCells(int(rows.size()), {QStringLiteral("ANR9"), QStringLiteral("X"), QStringLiteral("Y")});
    EXPECT_EQ(korv::mergetriggers(g, int(rows.size())),
              (QList<QStringList>{{"ANR1", "SERVER", "A,B,C"}, {"ANR2", "CLIENT", "D"}, {"ANR1", "SERVER", "E"}}));

    struct Case
    {
        bool add;
        const char *typed, *command;
        bool error;
    };
    // The name is trimmed and put in upper case, and the %s is left in the command for the message
    // of the selected row. A typed name may therefore not contain one itself. Empty input gives
    // neither a command nor an error, which is how a cancelled question is told from a wrong name.
    const Case cases[] = {{true, " helpdesk ", "upd alerttrigger \\\"%s\\\" add=HELPDESK", false},
                          {false, "admin", "upd alerttrigger \\\"%s\\\" del=ADMIN", false},
                          {true, "", "", false},
                          {true, "A B", "", true},
                          {true, "50%s", "", true},
                          {true, "O'NEIL", "", true}};
    for (const Case &c : cases) {
        const korv::TriggerAdmin t = korv::triggeradmincommand(c.add, QLatin1String(c.typed));
        EXPECT_EQ(t.command, QLatin1String(c.command)) << c.typed;
        EXPECT_EQ(!t.error.isEmpty(), c.error) << c.typed;
    }
}

TEST_F(Monitor, AlertTriggersGetAndLoseAdministratorsAndAreDefined)
{
    auto w = open<Talerttrig_f>();
    Theadgrid_f *hg = w->list->hg;
    ASSERT_EQ(hg->rowcount(), 3);
    // One row holds all three administrators of the message, joined by commas in the order of the
    // select.
    EXPECT_EQ(rowcells(hg, hg->locaterow(0, QStringLiteral("ANR1075E"))),
              (QStringList{QStringLiteral("ANR1075E"), QStringLiteral("SERVER"), QStringLiteral("ADMIN,OPERATOR,HELPDESK")}));

    // Finds the row anew at every call, because the list is read again while the test waits.
    auto admins = [&] { return hg->cellat(2, hg->locaterow(0, QStringLiteral("ANR2578W"))); };
    hg->selectrow(hg->locaterow(0, QStringLiteral("ANR2578W")));
    rec->clear();
    w->changeadmin(true, QStringLiteral("admin"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return admins() == QStringLiteral("HELPDESK,ADMIN"); }));
    // changeadmin() works on the selected row, and the refresh after the first change may have
    // lost the selection.
    hg->selectrow(hg->locaterow(0, QStringLiteral("ANR2578W")));
    w->changeadmin(false, QStringLiteral("helpdesk"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return admins() == QStringLiteral("ADMIN"); }));
    // The placeholder is now filled with the message, and the marks around it have become single
    // quotes.
    EXPECT_EQ(rec->commands(), (QStringList{QStringLiteral("upd alerttrigger 'ANR2578W' add=ADMIN"),
                                            QStringLiteral("upd alerttrigger 'ANR2578W' del=HELPDESK")}));

    // Nothing is sent for an empty answer or a name that is none.
    rec->clear();
    // No answer is queued for the empty name, because it is dropped without a box.
    w->changeadmin(true, QString());
    // The second name holds a blank and a further parameter; it is refused with a box, which needs
    // this answer.
    ui->answer(plat::Answer::Ok);
    w->changeadmin(true, QStringLiteral("ADMIN del=OPERATOR"));
    EXPECT_TRUE(rec->commands().isEmpty());

    // The category cell.
    const korv::Expansion cat = celledit(*w, 1, hg->locaterow(0, QStringLiteral("ANR1075E")), QStringLiteral("Device"));
    EXPECT_EQ(cat.text, QStringLiteral("upd alerttrigger ANR1075E cat=Device"));
    EXPECT_TRUE(send(cat.text));

    // The define dialog takes message numbers only.
    for (const char *bad : {"14 40", "1440 cat=System", "ANR1440E", ""}) {
        // A new dialog for each bad entry, so that no text or result is carried over from the one
        // before.
        QPointer<Tdefalerttrig_f> def = dialog<Tdefalerttrig_f>(w.get());
        def->edit("name")->setText(QLatin1String(bad));
        rec->clear();
        ui->answer(plat::Answer::Ok);
        def->okbut->click();
        EXPECT_TRUE(rec->commands().isEmpty()) << bad;
        delete def;
    }
    QPointer<Tdefalerttrig_f> def = dialog<Tdefalerttrig_f>(w.get());
    EXPECT_EQ(def->combo("cat")->currentText(), QStringLiteral("Server"));
    // Several numbers separated by commas are accepted and go out unchanged in a single command.
    def->edit("name")->setText(QStringLiteral("1440,2021"));
    def->combo("cat")->setCurrentText(QStringLiteral("Storage"));
    def->edit("admin")->setText(QStringLiteral("ADMIN"));
    rec->clear();
    def->okbut->click();
    EXPECT_EQ(rec->commands(), QStringList{QStringLiteral("def alerttrigger 1440,2021 cat=Storage admin='ADMIN'")});
    EXPECT_EQ(def->result(), QDialog::Accepted);
    delete def;
    w->updatecontent();
    // The number 1440 alone was sent; the server lists it under its full message name, ANR1440E.
    EXPECT_EQ(rowcells(hg, hg->locaterow(0, QStringLiteral("ANR1440E"))),
              (QStringList{QStringLiteral("ANR1440E"), QStringLiteral("STORAGE"), QStringLiteral("ADMIN")}));
    // This is the category sent from the cell edit further up, visible now that the list has been
    // read again.
    EXPECT_EQ(hg->cellat(1, hg->locaterow(0, QStringLiteral("ANR1075E"))), QStringLiteral("DEVICE"));

    // With no trigger left the list is empty, not the server's "no match" line.
    for (int r = 0; r < hg->rowcount(); ++r)
        EXPECT_EQ(isp(QStringLiteral("del alerttrigger ") + hg->cellat(0, r)).rc, 0);
    // The deletions went straight to the simulated server, so the grid kept its old rows while the
    // loop ran over them and is emptied only by this read.
    w->updatecontent();
    EXPECT_EQ(hg->rowcount(), 0);
}
