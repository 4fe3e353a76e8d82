// The retention rules, sets, contents and jobs: the contents query, the rule dialogs' commands
// of both styles, the rule's stored start and style read back, refused retention periods, and
// the rule list over servers below and from 8.1.7.
#include "clients/retention.h"
#include "core/gettext.h"
#include "core/picklists.h"
#include "display/cmdrules.h"
#include "display/headgrid.h"
#include "display/headgrid2.h"
#include "display/listwin.h"
#include "tests/clients/clientsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <gtest/gtest.h>

using testsupport::spinUntil;

namespace {

// "Any", "All nodes" and "All (caution !)" are the texts of the drop-downs for no filter, and each
// drops its parameter or, for the ID, becomes *. So Any, NODEA, MONTHLY and 5 give "q retsetcont *
// no=NODEA retrule=MONTHLY count=5 f=d". A specific ID excludes a node or rule, and a node name
// with a blank inside is refused.
TEST(RetsetContent, QueryOfTheFilters)
{
    const struct
    {
        // An error of "*" asks for some message without fixing its words; an empty one asks for no
        // message at all. Each refused case also expects an empty command.
        const char *id, *node, *rule, *count, *command, *error;
    } cases[] = {
        {"Any", "All nodes", "Any", "25", "q retsetcont * count=25 f=d", ""},
        {"Any", "NODEA", "MONTHLY", "5", "q retsetcont * no=NODEA retrule=MONTHLY count=5 f=d", ""},
        {"3", "All nodes", "Any", "All (caution !)", "q retsetcont 3 f=d", ""},
        {"Any", "All nodes", "Any", "All (caution !)", "q retsetcont * f=d", ""},
        {"3", "NODEA", "Any", "25", "",
         "If you select a specific ID, then you cannot use node or rule selection"},
        {"3", "All nodes", "MONTHLY", "25", "",
         "If you select a specific ID, then you cannot use node or rule selection"},
        {"Any", "A B", "Any", "25", "", "*"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const korv::RetsetContentQuery q = korv::retsetcontentcommand(
            QLatin1String(c.id), QLatin1String(c.node), QLatin1String(c.rule), QLatin1String(c.count));
        EXPECT_EQ(q.command, QLatin1String(c.command));
        if (*c.error == '*')
            EXPECT_FALSE(q.error.isEmpty());
        else
            EXPECT_EQ(q.error, QLatin1String(c.error));
    }
}

TEST(RetentionRule, StoredStartAndRetentionPeriods)
{
    // The stored timestamp is cut into the two texts the dialogs use, month first and without
    // seconds. A value that lacks its time part gives an empty date instead of half a start.
    const korv::RuleStart s = korv::retrulestart(QStringLiteral("2025-03-07 14:05:00.000000"));
    EXPECT_EQ(s.date, QStringLiteral("03/07/2025"));
    EXPECT_EQ(s.time, QStringLiteral("14:05"));
    EXPECT_TRUE(korv::retrulestart(QStringLiteral("2025-03-07")).date.isEmpty());

    // Blanks at the ends and the case of NOLIMIT do not matter. A blank inside, a sign, a sixth
    // digit or further parameters behind the number do.
    for (const char *good : {"0", "365", " 30 ", "NOLIMIT", "nolimit"})
        EXPECT_TRUE(korv::isretentionperiod(QString::fromLatin1(good))) << good;
    for (const char *bad : {"", "12x", "x12", "-1", "1 2", "NOLIMITS", "123456", "365 desc=x"})
        EXPECT_FALSE(korv::isretentionperiod(QString::fromLatin1(bad))) << bad;
    // The cell edits of a retention send nothing for such a value.
    const QStringList cells{QString(), QStringLiteral("MONTHLY")};
    // Both checks are needed: the expansion reports the failure and also leaves no text behind
    // that could be sent by mistake.
    const korv::Expansion e =
        korv::editcommand(*korv::findcmdrule(221, 0, 4), {}, cells, QStringLiteral("12x"));
    EXPECT_FALSE(e.ok());
    EXPECT_TRUE(e.text.isEmpty());
    // The command takes its names from the cells of the row in reverse: N1 from cell 2 comes
    // before S1 from cell 1. The value goes out as typed, here in lower case.
    const korv::Expansion set =
        korv::editcommand(*korv::findcmdrule(95, 0, 4), {}, {{}, QStringLiteral("S1"), QStringLiteral("N1")},
                          QStringLiteral("nolimit"));
    EXPECT_EQ(set.text, QStringLiteral("upd backupset N1 S1 ret=nolimit"));
}

// openrule fills a dialog, buildcommand shows the text it would send, and OK sends it. The tests
// compare the text first, then the recorded request or the tables of the simulated server, so a
// wrong command and a command without effect fail at different places.
struct Retention : testsupport::ClientsSim
{
    QList<QPointer<Tjtform>> windows;

    void SetUp() override
    {
        ClientsSim::SetUp();
        // A fatal failure in the base's SetUp ends that function but not this one, so it has to be
        // asked for before the servers are touched.
        if (HasFatalFailure())
            return;
        // All three servers start at 8.1.7, written 817. The test that needs an older one lowers
        // it afterwards.
        for (int i = 0; i < 3; ++i)
            setversion(i, 817);
    }
    void TearDown() override
    {
        // Comes first, while the windows still exist; the base class follows once they are
        // deleted.
        rowcommandsdone();
        for (const QPointer<Tjtform> &w : windows)
            delete w.data();
        ClientsSim::TearDown();
    }

    // Opens D for the rule and sets the values: an edit's text, a list's item, a box "1"/"0".
    template <class D>
    D *openrule(const QString &rule, const QList<std::pair<const char *, const char *>> &values)
    {
        // An empty rule opens a dialog for a new rule, a name opens it for that one. Null comes
        // back when the dialog did not open, and callers have to check it.
        D *d = opendialog<D>(rule);
        if (!d)
            return nullptr;
        for (const auto &[name, value] : values) {
            QWidget *w = d->control(name);
            const QString text = QString::fromUtf8(value);
            // The kind of the widget decides how the text is applied. A name that fits none of the
            // three kinds sets nothing and reports nothing, so a mistyped name shows up only as a
            // difference in the command.
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->setText(text);
            else if (auto *c = qobject_cast<QComboBox *>(w))
                c->setCurrentIndex(c->findText(text));
            else if (auto *b = qobject_cast<QCheckBox *>(w))
                b->setChecked(text == u"1");
        }
        return d;
    }
};

TEST_F(Retention, DefineCommandOfEachStyle)
{
    const struct
    {
        // Chooses the page brought to the front before the command is built, and with it
        // schedstyle=c or schedstyle=e.
        bool classic;
        QList<std::pair<const char *, const char *>> values;
        const char *command;
    } cases[] = {
        // The enhanced page is in front at first; an emptied description is still sent.
        {false,
         {{"rulename", "R1"},
          {"node", "NODEA,GRP*"},
          {"fspace", "/home"},
          {"dowany", "0"},
          {"dowwe", "1"},
          {"dowfr", "1"},
          {"month", "MAR"}},
         "def retrule R1 NODEA,GRP* /home desc='' retention='1' active=YES month='MAR' day=weeke,fr "
         "schedstyle=e"},
        {true,
         {{"rulename", "R2"},
          {"node", "NODEA"},
          {"fspace", "*"},
          {"desc", "Year's end"},
          {"nametype", "UNIcode"},
          {"retention", "NOLIMIT"},
          {"startt", "22:00"},
          {"startd", "12/31/2026"},
          {"active", "NO"},
          {"freq", "Yearly"},
          {"day", "Weekend"}},
         "def retrule R2 NODEA * desc='Year''s end' nametype=UNIcode retention='NOLIMIT' startt='22:00' "
         "startd='12/31/2026' active=NO day=Weekend freq=Yearly schedstyle=c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        Tdefretrule_f *d = openrule<Tdefretrule_f>({}, c.values);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->enhanced());
        // The values are set before the page changes, so they have to survive the switch. In the
        // classic case the quote in "Year's end" is doubled in the command; in the enhanced one
        // the two boxes left checked become day=weeke,fr.
        if (c.classic)
            d->pages->setCurrentIndex(1);
        EXPECT_EQ(d->buildcommand(), QLatin1String(c.command));
        rec->clear();
        d->okbut->click();
        // The result of the wait is not used, because the next line checks the same condition and
        // reports it if the time ran out.
        spinUntil([d] { return !d->isVisible(); });
        EXPECT_FALSE(d->isVisible());
        // The text sent must equal the one buildcommand gave before OK was pressed.
        EXPECT_EQ(sent(QStringLiteral("F")).value(0), QLatin1String(c.command));
    }
    // Reads back what the server made of R2: the date 12/31/2026 and the time 22:00 have become
    // one timestamp, and schedstyle=c is held as Classic.
    EXPECT_EQ(db(0, QStringLiteral(
                        "SELECT DAY_OF_WEEK||'/'||SCHEDSTYLE||'/'||START FROM RETRULES WHERE NAME='R2'")),
              QStringList{QStringLiteral("WEEKEND/Classic/2026-12-31 22:00:00.000000")});
}

TEST_F(Retention, UpdateReadsTheRuleAndSendsItsChanges)
{
    // The demo's enhanced rule on weekends: only "Weekend" is checked.
    Tupdretruleprop_f *d = openrule<Tupdretruleprop_f>(QStringLiteral("WEEKENDS"), {});
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->enhanced());
    // Checks all ten boxes, so that a box wrongly checked beside "Weekend" is found as well.
    for (const char *box :
         {"dowany", "dowwd", "dowwe", "dowmo", "dowtu", "dowwed", "dowth", "dowfr", "dowsa", "dowsu"})
        EXPECT_EQ(d->check(box)->isChecked(), std::string(box) == "dowwe") << box;
    const QString start = db(0, QStringLiteral("SELECT START FROM RETRULES WHERE NAME='WEEKENDS'")).value(0);
    // The expected date is rearranged from the stored start, not written down, so the test holds
    // for whatever day the rule starts. A start on 2025-03-07 would have to show as 03/07/2025.
    EXPECT_EQ(d->edit("startd")->text(), start.mid(5, 2) + u'/' + start.mid(8, 2) + u'/' + start.left(4));
    EXPECT_EQ(d->edit("startt")->text(), QStringLiteral("02:30"));
    EXPECT_EQ(d->edit("ret")->text(), QStringLiteral("90"));
    d->edit("desc")->clear();
    // Saturday is checked before the weekend box is cleared, so some day is selected throughout.
    // The command then carries day=sa.
    d->check("dowsa")->setChecked(true);
    d->check("dowwe")->setChecked(false);
    // An update also sends what was not touched, such as month='ANY' and ret='90', and the emptied
    // description goes out as desc=''. This dialog is never confirmed, so the rule itself stays as
    // it was.
    EXPECT_EQ(d->buildcommand(),
              QStringLiteral("upd retrule WEEKENDS desc='' ret='90' startt='02:30' startd='") +
                  d->edit("startd")->text() +
                  QStringLiteral("' active=YES dayofm='ANY' month='ANY' week='ANY' day=sa schedstyle=e"));

    // The classic monthly rule opens on its classic page with its frequency.
    Tupdretruleprop_f *m = openrule<Tupdretruleprop_f>(QStringLiteral("MONTHLY"), {});
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->enhanced());
    EXPECT_EQ(m->combo("freq")->currentText(), QStringLiteral("Monthly"));
    EXPECT_EQ(m->combo("day")->currentText(), QStringLiteral("Any"));
    rec->clear();
    // Confirms the dialog with nothing changed. It closes, so the values read from the stored rule
    // are accepted when sent back.
    m->okbut->click();
    spinUntil([m] { return !m->isVisible(); });
    EXPECT_FALSE(m->isVisible());
}

TEST_F(Retention, ClientsAddedAndRemoved)
{
    // Uses EXPECT because the ASSERT macros return without a value, which a lambda that returns
    // the dialog does not allow.
    const auto open = [this](const char *addrem) {
        auto *d = new Tupdretruleadd_rem_f(nullptr);
        dialogs.append(d);
        EXPECT_TRUE(d->begindialog(QStringLiteral("MONTHLY"), QLatin1String(addrem)));
        d->show();
        EXPECT_TRUE(spinUntil([d] { return d->formshown(); }));
        return d;
    };
    Tupdretruleadd_rem_f *d = open("add");
    // radio() gives the name of the checked button in the group, so the word passed to begindialog
    // must have picked it.
    EXPECT_EQ(d->radio("addrem"), QStringLiteral("radioadd"));
    d->edit("node")->setText(QStringLiteral("NODEB,NODEC"));
    EXPECT_EQ(d->buildcommand(), QStringLiteral("upd retrule MONTHLY add client NODEB,NODEC"));
    d->okbut->click();
    spinUntil([d] { return !d->isVisible(); });
    // The new clients are added behind the "*" the rule already had and do not replace it.
    EXPECT_EQ(db(0, QStringLiteral("SELECT NODES FROM RETRULES WHERE NAME='MONTHLY'")).value(0),
              QStringLiteral("*,NODEB,NODEC"));
    Tupdretruleadd_rem_f *r = open("rem");
    EXPECT_EQ(r->radio("addrem"), QStringLiteral("radiorem"));
    r->edit("node")->setText(QStringLiteral("NODEB"));
    // The blank in the file space makes the command put it in quotes, while the plain node name
    // stays bare. This dialog only builds its command and sends nothing.
    r->edit("fspace")->setText(QStringLiteral("/home dir"));
    EXPECT_EQ(r->buildcommand(), QStringLiteral("upd retrule MONTHLY rem client NODEB '/home dir'"));
}

TEST_F(Retention, RuleListLeavesOutServersBelow817)
{
    // SRV2 at 8.1.6 beside SRV3 at 8.1.7 (the servers the multi-server view covers).
    setversion(1, 816);
    rec->clear();
    auto *w = new Tretrules_f(nullptr, true, Tretrules_f::kWinnum);
    windows.append(w);
    w->settarget(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(w->crossmode);
    QStringList asked;
    // Looks at the requests and not at the rows: the older server must not be asked at all, which
    // an empty answer from it would not show.
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"S" && r.p1.contains(QStringLiteral("from retrules")))
            asked << r.server;
    EXPECT_EQ(asked, QStringList{QStringLiteral("SRV3")});
    // Index 2 is SRV3. Its own count of rules must equal the rows shown, and the loop below finds
    // its name in the first column of each of them.
    ASSERT_EQ(w->hg->rowcount(), db(2, QStringLiteral("SELECT count(*) FROM RETRULES")).value(0).toInt());
    for (int r = 0; r < w->hg->rowcount(); ++r)
        EXPECT_EQ(w->hg->cellat(0, r), QStringLiteral("SRV3"));
    EXPECT_TRUE(w->list->status->text().contains(QStringLiteral("Left out, older than 8.1.7: SRV2")))
        << w->list->status->text().toStdString();
    // The tabs of the rule list.
    auto *tabbed = w->list->tabbed();
    ASSERT_NE(tabbed, nullptr);
    QStringList tabs;
    for (int i = 0; i < tabbed->TabControl1->count(); ++i)
        tabs << tabbed->TabControl1->tabText(i);
    EXPECT_EQ(tabs.mid(0, 2), (QStringList{QStringLiteral("Base"), QStringLiteral("Scheduling")}));
    EXPECT_FALSE(tabs.contains(QStringLiteral("History")));
}

TEST_F(Retention, SetRetentionAndContents)
{
    auto *w = new Tretsets_f(nullptr, true, Tretsets_f::kWinnum);
    windows.append(w);
    w->settarget(QStringLiteral("SRV1"), 0);
    ASSERT_GT(w->hg->rowcount(), 0);
    w->hg->selectrow(0);
    const QString id = w->hg->cell(1);
    rec->clear();
    // Prepares the input dialog before the click that opens it, since the click returns only after
    // the dialog is closed. The text is typed while it is open, then Ok confirms it.
    const auto type = [this, w](const char *text) {
        ui->whileOpen([w, text] { w->findChild<Tgettext_f *>()->data_ed->setText(QLatin1String(text)); });
        ui->answer(plat::Answer::Ok);
    };
    type("12x");
    // A second Ok, for the message that refuses "12x". The later call with "nolimit" shows no
    // message and does without it.
    ui->answer(plat::Answer::Ok);
    w->retentionClick();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("The retention must be a number of days or NOLIMIT."));
    type("nolimit");
    w->retentionClick();
    // The recorder was not emptied after the refused value, so one entry here also confirms that
    // "12x" sent nothing. The value goes out in lower case and the server stores it as NOLIMIT.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("upd retset ") + id + QStringLiteral(" ret=nolimit")});
    EXPECT_EQ(db(0, QStringLiteral("SELECT RETENTION FROM RETSETS WHERE ID=?"), {id}).value(0),
              QStringLiteral("NOLIMIT"));

    // The contents window: every set for "Any", one set alone, nothing for an ID with a node.
    auto *c = new Tretsetcontent_f(nullptr, false, Tretsetcontent_f::kWinnum);
    windows.append(c);
    c->settarget(QStringLiteral("SRV1"), 0);
    // Choosing the server reads nothing yet; the rows come with builddata().
    EXPECT_EQ(c->hg->rowcount(), 0);
    // Without a limit the query has no count parameter, so the rows can be compared with the full
    // count of the table.
    c->countcombo->setCurrentText(QStringLiteral("All (caution !)"));
    c->builddata();
    EXPECT_EQ(c->hg->rowcount(),
              db(0, QStringLiteral("SELECT count(*) FROM SIM_RETSETCONTENTS")).value(0).toInt());
    c->idcombo->setCurrentText(QStringLiteral("3"));
    c->builddata();
    EXPECT_EQ(c->hg->rowcount(),
              db(0, QStringLiteral("SELECT count(*) FROM SIM_RETSETCONTENTS WHERE ID=3")).value(0).toInt());
    // ID 3 is still selected, so adding a node makes the combination that is refused. The Ok below
    // closes the error message, and no request goes to the server.
    c->nodecombo->setCurrentIndex(1);
    rec->clear();
    ui->answer(plat::Answer::Ok);
    c->builddata();
    EXPECT_TRUE(sent(QStringLiteral("S")).isEmpty());
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
}

} // namespace
