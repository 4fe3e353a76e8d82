// The period, node selection and named item picker frames: the period presets and texts on a
// manual clock, the node selection comma text and its descriptions, two frames keeping their
// own choices, and the node selection sets saved, listed, loaded and deleted on the simulated
// collector through the dialog and the picker.
#include "core/picklisttable.h"
#include "display/comboframe.h"
#include "display/nodesel.h"
#include "display/nodeselfull.h"
#include "display/perselect.h"
#include "display/repload.h"
#include "sim/collector/collector.h"
#include "sim/collector/faults.h"
#include "sim/collector/filestore.h"
#include "tests/support/dialogsim.h"
#include "wire/clock.h"
#include "wire/commatext.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QDateTime at(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// --- period -------------------------------------------------------------------------------

TEST(PeriodSelect, PresetsEndOnTheNextFullHour)
{
    const struct
    {
        QDateTime now;
        int hours; // 0: the default period
        korv::Period expected;
        int periodhours;
    } table[] = {
        {at(2024, 3, 5, 14, 20), 0, {QDate(2024, 3, 4), 15, QDate(2024, 3, 5), 15}, 24},
        {at(2024, 3, 5, 2, 10), 6, {QDate(2024, 3, 4), 21, QDate(2024, 3, 5), 3}, 6},
        {at(2024, 3, 5, 10, 5), 72, {QDate(2024, 3, 2), 11, QDate(2024, 3, 5), 11}, 72},
        // 23 stays 23: the period ends with the day.
        {at(2024, 3, 5, 23, 40), 0, {QDate(2024, 3, 4), 23, QDate(2024, 3, 5), 23}, 24},
        {at(2024, 3, 5, 23, 40), 12, {QDate(2024, 3, 5), 11, QDate(2024, 3, 5), 23}, 12},
        // Counted back from the end hour: the last 6 hours at 05:30 are today 00:00 to 06:00,
        // not 30 hours from yesterday's midnight.
        {at(2024, 3, 5, 5, 30), 6, {QDate(2024, 3, 5), 0, QDate(2024, 3, 5), 6}, 6},
        {at(2024, 3, 1, 0, 15), 48, {QDate(2024, 2, 28), 1, QDate(2024, 3, 1), 1}, 48},
    };
    for (const auto &row : table) {
        const korv::Period p =
            row.hours ? korv::quickperiod(row.now, row.hours) : korv::defaultperiod(row.now);
        EXPECT_EQ(p, row.expected) << row.now.toString(Qt::ISODate).toStdString() << " " << row.hours;
        EXPECT_EQ(korv::periodhours(p), row.periodhours) << row.now.toString(Qt::ISODate).toStdString();
    }
}

TEST(PeriodSelect, TextsUseLiteralSeparatorsInAnyLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const korv::Period p{QDate(2024, 3, 1), 8, QDate(2024, 3, 5), 17};
    EXPECT_EQ(korv::periodtext(p),
              QStringLiteral(" between '2024-03-01 08:00:00' and '2024-03-05 17:00:00'"));
    EXPECT_EQ(korv::periodacttext(p),
              QStringLiteral(" begind=03/01/2024 begint=08:00 endd=03/05/2024 endt=17:00"));
    QLocale::setDefault(saved);

    // Longer than the maximum only beyond it.
    EXPECT_EQ(korv::overmaxtext({QDate(2024, 3, 1), 8, QDate(2024, 3, 9), 8}, 168),
              QStringLiteral("Sorry, you can select 7 days maximum"));
    EXPECT_EQ(korv::overmaxtext({QDate(2024, 3, 1), 8, QDate(2024, 3, 8), 8}, 168), QString());
}

struct PeriodFrame : ::testing::Test
{
    korv::ManualClock clock{at(2024, 3, 5, 2, 10)};
    testsupport::ScriptedUi ui;
    void SetUp() override { korv::setClock(&clock); }
    void TearDown() override
    {
        EXPECT_EQ(ui.unused(), 0);
        korv::setClock(nullptr);
    }
};

TEST_F(PeriodFrame, ControlsFollowThePresetsAndTheMaximumIsTold)
{
    Tperselect_f f;
    EXPECT_EQ(f.fromtimepick->count(), 24);
    EXPECT_EQ(f.fromtimepick->itemText(23), QStringLiteral("23:00"));
    EXPECT_EQ(f.hr, 3);
    EXPECT_EQ(f.start(), at(2024, 3, 4, 3, 0));
    EXPECT_EQ(f.stop(), at(2024, 3, 5, 3, 0));
    EXPECT_EQ(f.quickcombo->menu()->actions().size(), 5);
    EXPECT_EQ(f.quickcombo->menu()->actions().at(4)->text(), QStringLiteral("Last 72 hours"));

    f.quickcomboClick(0);
    EXPECT_EQ(f.fromtimepick->currentText(), QStringLiteral("21:00"));
    EXPECT_EQ(f.fromdatepick->date(), QDate(2024, 3, 4));
    EXPECT_EQ(f.periodhours(), 6);
    EXPECT_FALSE(f.overmaxperiod(24));

    f.fromdatepick->setDate(QDate(2024, 2, 20));
    ui.answer(plat::Answer::Ok);
    EXPECT_TRUE(f.overmaxperiod(168));
    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown()[0].caption, QStringLiteral("Info"));
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("Sorry, you can select 7 days maximum"));
}

// --- node selection text ------------------------------------------------------------------

TEST(NodeSelection, DescriptionsByKind)
{
    const struct
    {
        const char *selection;
        const char *description;
    } table[] = {
        {"A,dummy", "All nodes"},
        {"E,DB", "Nodes prefixed by DB"},
        {"O,_PRD", "Nodes postfixed by _PRD"},
        {"D,STANDARD", "Nodes in domain STANDARD"},
        {"P,Linux x86-64", "Nodes on platform Linux"},
        {"P,\"Linux x86-64\"", "Nodes on platform Linux x86-64"},
        {"C,GRP1", "Nodes in group GRP1"},
        {"S,N1,\"MY NODE\"", "2 specific nodes"},
        {"X,abc", "All nodes"},
        {"A", ""},
        {"", ""},
    };
    for (const auto &row : table)
        EXPECT_EQ(korv::nodeseldescription(QString::fromLatin1(row.selection)),
                  QLatin1String(row.description))
            << row.selection;
}

TEST(NodeSelection, CommaTextRoundTrip)
{
    korv::NodeChoice c;
    c.kind = u'S';
    c.nodes = {QStringLiteral("NODE1"), QStringLiteral("MY NODE"), QStringLiteral("A,B"),
               QStringLiteral("Q\"T"), QString()};
    const QString text = korv::nodeselectiontext(c);
    EXPECT_EQ(text, QStringLiteral("S,NODE1,\"MY NODE\",\"A,B\",\"Q\"\"T\",\"\""));
    const korv::NodeChoice back = korv::parsenodeselection(text);
    EXPECT_EQ(back.kind, u'S');
    EXPECT_EQ(back.nodes, c.nodes);

    // The check-list combo reads and writes the same text.
    Tcomboframe_f combo;
    combo.fillfromlist(c.nodes + QStringList{QStringLiteral("OTHER")});
    combo.checkcommastring(korv::commatext(c.nodes) + QStringLiteral(",UNKNOWN"));
    EXPECT_EQ(combo.checkcount, c.nodes.size());
    EXPECT_EQ(QStringLiteral("S,") + combo.getcommastring(), text);

    // An unknown letter or a short text reads as all nodes.
    EXPECT_EQ(korv::parsenodeselection(QStringLiteral("Z,X")).kind, u'A');
    EXPECT_EQ(korv::parsenodeselection(QStringLiteral("D")).kind, u'A');
    EXPECT_EQ(korv::parsenodeselection(QStringLiteral("d,STANDARD")).parm, QStringLiteral("STANDARD"));
}

// The check-list combo's pop-up is used from the keyboard alone: Space on the drop button opens
// it, Down moves through the items and Space ticks one; the checks count once it is closed.
TEST(NodeSelection, TheCheckListIsUsedFromTheKeyboard)
{
    QWidget host;
    auto *combo = new Tcomboframe_f(&host);
    combo->fillfromlist({QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3")});
    host.show();
    combo->dropbut->setFocus();
    QTest::keyClick(combo->dropbut, Qt::Key_Space);
    ASSERT_TRUE(combo->liston);
    QPointer<Tcomboframelist_f> popup = combo->listwin;
    ASSERT_TRUE(popup && popup->isVisible());
    // Keys reach the pop-up as the window system delivers them, not a widget chosen here.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Space})
        QTest::keyClick(popup->windowHandle(), key);
    EXPECT_EQ(combo->head->text(), QStringLiteral("0 selected"));
    QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(combo->liston);
    EXPECT_EQ(combo->checkcount, 1);
    EXPECT_EQ(combo->head->text(), QStringLiteral("1 selected"));
    EXPECT_EQ(combo->getcommastring(), QStringLiteral("N2"));
}

TEST(NodeSelection, CollectingTellsWhatIsMissing)
{
    // The input with kind and one field (E/O prefix or postfix, P platform, D domain, C group,
    // S the checked nodes separated by blanks).
    auto in = [](QChar kind, const char *value = "") {
        korv::NodeSelInput i;
        i.kind = kind;
        const QString v = QLatin1String(value);
        switch (kind.unicode()) {
        case u'E':
        case u'O':
            i.prepostfix = v;
            break;
        case u'P':
            i.platform = v;
            break;
        case u'D':
            i.domain = v;
            break;
        case u'C':
            i.colgroup = v;
            break;
        case u'S':
            i.checkednodes = v.split(u' ', Qt::SkipEmptyParts);
            break;
        }
        return i;
    };
    const struct
    {
        korv::NodeSelInput in;
        const char *text;
        const char *message;
        const char *focus;
    } table[] = {
        {in(u'A'), "A,dummy", "", ""},
        {in(u'E', "DB"), "E,DB", "", ""},
        {in(u'O'), "", "You need to specify the prefix or postfix string", "prepostfix"},
        {in(u'C'), "", "You need to specify the collocation group", "listcolgroup"},
        {in(u'C', "GRP1"), "C,GRP1", "", ""},
        {in(u'P', "Linux x86-64"), "P,\"Linux x86-64\"", "", ""},
        {in(u'D', "STANDARD"), "D,STANDARD", "", ""},
        // A domain or platform list that could not be read leaves nothing to choose.
        {in(u'D'), "", "You need to specify the policy domain", "listdomain"},
        {in(u'P'), "", "You need to specify the platform", "listplatform"},
        {in(u'S'), "", "You need to specify at least one node", "listspecific"},
        {in(u'S', "N1 N2"), "S,N1,N2", "", ""},
    };
    for (const auto &row : table) {
        QString message, focus;
        EXPECT_EQ(korv::collectnodeselection(row.in, &message, &focus), QLatin1String(row.text)) << row.text;
        EXPECT_EQ(message, QLatin1String(row.message)) << row.text;
        EXPECT_EQ(focus, QLatin1String(row.focus)) << row.text;
    }
    // Typed prefixes are upper case and hold only what a node name can hold: no quote and no
    // LIKE wildcard reaches a select.
    EXPECT_EQ(korv::cleanprepostfix(QStringLiteral("db_x.1-a")), QStringLiteral("DB_X.1-A"));
    EXPECT_EQ(korv::cleanprepostfix(QStringLiteral("o'k% *")), QStringLiteral("OK"));
}

TEST(NodeSelection, SetRequests)
{
    using R = korv::SetRequest;
    EXPECT_EQ(korv::setlistrequest(QStringLiteral("A")), (R{u'O', "J", "A", {}}));
    EXPECT_EQ(korv::setlistrequest(QStringLiteral("B")), (R{u'O', "J", "B", {}}));
    EXPECT_EQ(korv::setloadrequest(QStringLiteral("A"), QStringLiteral("Mine")), (R{u'O', "K", "A", "Mine"}));
    EXPECT_EQ(korv::setsaverequest(QStringLiteral("A"), QStringLiteral("Mine"), QStringLiteral("E,DB")),
              (R{u'P', "E", "Mine.nos", "E,DB"}));
    EXPECT_EQ(korv::setsaverequest(QStringLiteral("B"), QStringLiteral("Vms"), QStringLiteral("S,V1")),
              (R{u'P', "E", "Vms.vms", "S,V1"}));
    EXPECT_EQ(korv::setdeleterequest(QStringLiteral("A"), QStringLiteral("Mine")),
              (R{u'Y', "B", {}, "Mine.nos"}));
    EXPECT_EQ(korv::setdeleterequest(QStringLiteral("B"), QStringLiteral("Vms")),
              (R{u'Y', "B", {}, "Vms.vms"}));
}

struct NodeSelFrames : testsupport::StateTest
{
};

TEST_F(NodeSelFrames, EveryFrameKeepsItsOwnChoice)
{
    Tnodesel_f first;
    EXPECT_EQ(first.selection(), QStringLiteral("A,dummy"));
    EXPECT_EQ(first.seltext->text(), QStringLiteral("All nodes"));
    first.setselection(QStringLiteral("D,STANDARD"));
    EXPECT_EQ(first.seltext->text(), QStringLiteral("Nodes in domain STANDARD"));

    Tnodesel_f second;
    EXPECT_EQ(second.selection(), QStringLiteral("A,dummy"));
    // A dialog closed for the second frame hands its choice to that frame only.
    Tnodeselfull_f dlg(nullptr, &second);
    dlg.radioprefix->setChecked(true);
    dlg.prepostfix->setText(QStringLiteral("DB"));
    EXPECT_TRUE(dlg.localclosequery());
    EXPECT_EQ(second.selection(), QStringLiteral("E,DB"));
    EXPECT_EQ(second.seltext->text(), QStringLiteral("Nodes prefixed by DB"));
    EXPECT_EQ(first.selection(), QStringLiteral("D,STANDARD"));
}

// The prefix is kept in upper case, and without what a node name cannot hold, while it is
// typed: letters typed in front of the text stay in front, in the order typed.
TEST_F(NodeSelFrames, ThePrefixKeepsTheTypedOrderWhereverTheCursorIs)
{
    Tnodeselfull_f dlg(nullptr);
    QLineEdit *edit = dlg.prepostfix;
    QTest::keyClicks(edit, QStringLiteral("dbab"));
    EXPECT_EQ(edit->text(), QStringLiteral("DBAB"));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QStringLiteral("x'y"));
    EXPECT_EQ(edit->text(), QStringLiteral("XYDBAB"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    edit->setCursorPosition(4);
    QTest::keyClicks(edit, QStringLiteral("%z"));
    EXPECT_EQ(edit->text(), QStringLiteral("XYDBZAB"));
    EXPECT_EQ(edit->cursorPosition(), 5);
}

// --- the dialog and the picker on the simulated collector -----------------------------------

struct NodeSelDialog : testsupport::DialogSim
{
    korv::SetRequest lastof(QChar kind, const QString &p1)
    {
        korv::SetRequest out{};
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.kind.toUpper() == kind && r.p1 == p1)
                out = {r.kind.toUpper(), r.p1, r.p2, r.p3};
        return out;
    }
    static Trepload_f *picker()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<Trepload_f *>(w); p)
                return p;
        return nullptr;
    }
    static QStringList listed(Trepload_f *p)
    {
        QStringList out;
        for (int i = 0; p && i < p->list->count(); ++i)
            out << p->list->item(i)->text();
        return out;
    }
    sim::FileStore files() { return svc->collector().files(sim::Area::Files); }
};

TEST_F(NodeSelDialog, ShowFillsTheListsAndShowsTheSelection)
{
    Tnodesel_f frame;
    frame.setselection(QStringLiteral("D,STANDARD"));
    Tnodeselfull_f dlg(nullptr, &frame);
    dlg.settarget(QStringLiteral("SRV1"), 0);
    EXPECT_GT(dlg.listplatform->count(), 0);
    EXPECT_GT(dlg.listdomain->count(), 0);
    EXPECT_GT(dlg.listspecific->count(), 0);
    EXPECT_TRUE(dlg.radiocolgroup->isEnabled());
    EXPECT_TRUE(dlg.radiodomain->isChecked());
    EXPECT_EQ(dlg.listdomain->currentText(), QStringLiteral("STANDARD"));

    // Specific nodes: the named ones are checked; nothing checked is refused with the message.
    const QString node = dlg.listspecific->item(0);
    dlg.current = QStringLiteral("S,") + node;
    dlg.showselection();
    EXPECT_TRUE(dlg.radiospecific->isChecked());
    EXPECT_EQ(dlg.listspecific->getcommastring(), node);
    dlg.listspecific->uncheckall();
    ui->answer(plat::Answer::Ok);
    EXPECT_FALSE(dlg.localclosequery());
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("You need to specify at least one node"));
    EXPECT_EQ(frame.selection(), QStringLiteral("D,STANDARD"));
}

TEST_F(NodeSelDialog, OlderServerHasNoCollocationGroups)
{
    for (int row : {0, -1})
        servarr.row(row)[slot].setTsmvers(520);
    Tnodeselfull_f dlg(nullptr);
    dlg.settarget(QStringLiteral("SRV1"), 0);
    EXPECT_FALSE(dlg.radiocolgroup->isEnabled());
    EXPECT_FALSE(dlg.listcolgroup->isEnabled());
    for (const sim::RecordedRequest &r : rec->requests())
        EXPECT_FALSE(r.p1.contains(QLatin1String("collocgroup"))) << r.p1.toStdString();
}

TEST_F(NodeSelDialog, SetsAreSavedListedLoadedAndDeleted)
{
    files().write(QStringLiteral("Old vms.vms"), "S,VM1");
    Tnodeselfull_f dlg(nullptr);
    dlg.settarget(QStringLiteral("SRV1"), 0);

    // Save: the picker proposes nothing, the user types a name.
    dlg.radioprefix->setChecked(true);
    dlg.prepostfix->setText(QStringLiteral("DB"));
    ui->whileOpen([&] {
        Trepload_f *p = picker();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Save of report"));
        EXPECT_FALSE(p->fname->isReadOnly());
        p->fname->setText(QStringLiteral("Mine"));
    });
    ui->answer(plat::Answer::Ok);
    dlg.butsaveClick();
    EXPECT_EQ(lastof(u'P', QStringLiteral("E")), (korv::SetRequest{u'P', "E", "Mine.nos", "E,DB"}));
    EXPECT_EQ(files().read(QStringLiteral("Mine.nos")).value_or(QByteArray()), QByteArray("E,DB"));

    // Load: the list holds the node sets only; a click picks the name.
    dlg.radioall->setChecked(true);
    ui->whileOpen([&] {
        Trepload_f *p = picker();
        ASSERT_TRUE(p);
        EXPECT_EQ(listed(p), QStringList{QStringLiteral("Mine")});
        EXPECT_TRUE(p->fname->isReadOnly());
        p->listClick(p->list->item(0));
    });
    ui->answer(plat::Answer::Ok);
    dlg.butloadClick();
    EXPECT_EQ(lastof(u'O', QStringLiteral("K")), (korv::SetRequest{u'O', "K", "A", "Mine"}));
    EXPECT_EQ(dlg.current, QStringLiteral("E,DB"));
    EXPECT_TRUE(dlg.radioprefix->isChecked());
    EXPECT_EQ(dlg.prepostfix->text(), QStringLiteral("DB"));

    // Delete: the list asks for node sets, so the virtual machine set is not offered.
    rec->clear();
    ui->whileOpen([&] {
        Trepload_f *p = picker();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Select what to delete"));
        EXPECT_EQ(listed(p), QStringList{QStringLiteral("Mine")});
        p->listClick(p->list->item(0));
    });
    ui->answer(plat::Answer::Ok);
    dlg.butdeleteClick();
    EXPECT_EQ(lastof(u'O', QStringLiteral("J")), (korv::SetRequest{u'O', "J", "A", {}}));
    EXPECT_EQ(lastof(u'Y', QStringLiteral("B")), (korv::SetRequest{u'Y', "B", {}, "Mine.nos"}));
    EXPECT_FALSE(files().exists(QStringLiteral("Mine.nos")));
    EXPECT_TRUE(files().exists(QStringLiteral("Old vms.vms")));

    // Cancel sends nothing.
    rec->clear();
    ui->answer(plat::Answer::Cancel);
    dlg.butdeleteClick();
    EXPECT_EQ(lastof(u'Y', QStringLiteral("B")).kind, QChar());
}

// A save, load or delete of a set that the collector refuses is told; nothing is taken for
// stored, loaded or deleted, and a load keeps the selection shown.
TEST_F(NodeSelDialog, AFailedSetRequestIsTold)
{
    files().write(QStringLiteral("Mine.nos"), "D,STANDARD");
    Tnodeselfull_f dlg(nullptr);
    dlg.settarget(QStringLiteral("SRV1"), 0);
    const struct
    {
        const char *request;
        void (Tselfull_f::*click)();
        const char *told;
    } table[] = {
        {"P/E", &Tselfull_f::butsaveClick, "The set Mine was not saved: "},
        {"O/K", &Tselfull_f::butloadClick, "The set Mine was not loaded: "},
        {"Y/B", &Tselfull_f::butdeleteClick, "The set Mine was not deleted: "},
    };
    for (const auto &row : table) {
        for (int rc : {12, 9999}) {
            const std::string at = row.request + std::string(" rc ") + std::to_string(rc);
            svc->clearFaults();
            svc->addFault(
                *sim::parseFault(QStringLiteral("rc=%1@%2").arg(rc).arg(QLatin1String(row.request))));
            dlg.current = QStringLiteral("E,DB");
            dlg.showselection();
            ui->whileOpen([&] {
                Trepload_f *p = picker();
                ASSERT_TRUE(p);
                if (p->fname->isReadOnly())
                    p->listClick(p->list->item(0));
                else
                    p->fname->setText(QStringLiteral("Mine"));
            });
            ui->answer(plat::Answer::Ok); // the picker
            ui->answer(plat::Answer::Ok); // the message
            const int before = ui->count();
            (dlg.*row.click)();
            ASSERT_EQ(ui->count(), before + 2) << at;
            EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error")) << at;
            EXPECT_TRUE(ui->shown().back().text.startsWith(QLatin1String(row.told)))
                << at << ": " << ui->shown().back().text.toStdString();
            EXPECT_EQ(dlg.current, QStringLiteral("E,DB")) << at;
            EXPECT_TRUE(dlg.radioprefix->isChecked()) << at;
            EXPECT_EQ(files().read(QStringLiteral("Mine.nos")).value_or(QByteArray()),
                      QByteArray("D,STANDARD"))
                << at;
        }
    }
}

// Enter in the list or in the name field presses the picker's default button.
TEST_F(NodeSelDialog, EnterPressesThePickersButton)
{
    files().write(QStringLiteral("Mine.nos"), "E,DB");
    for (const char *focus : {"list", "fname"}) {
        QPointer<Trepload_f> p = new Trepload_f(nullptr);
        p->cmd1 = QStringLiteral("O");
        p->cmd2 = QStringLiteral("J");
        p->cmd3 = QStringLiteral("A");
        p->listcol = 0;
        p->listserv = QStringLiteral("SRV1");
        p->FormShow();
        p->show();
        ASSERT_EQ(listed(p), QStringList{QStringLiteral("Mine")});
        std::optional<QString> chosen;
        QObject::connect(p, &Trepload_f::finished, p, [&](bool ok, const QString &name) {
            if (ok)
                chosen = name;
        });
        // The name is picked with the keyboard in the list, or clicked before moving to the field.
        QWidget *at = p->findChild<QWidget *>(QLatin1String(focus));
        ASSERT_TRUE(at);
        at->setFocus();
        if (at == p->list)
            QTest::keyClick(at, Qt::Key_Down);
        else
            p->listClick(p->list->item(0));
        QTest::keyClick(at, Qt::Key_Return);
        EXPECT_EQ(chosen, QStringLiteral("Mine")) << focus;
        delete p.data();
    }
}

TEST_F(NodeSelDialog, PickerCaptionsAndNames)
{
    const struct
    {
        korv::PickMode mode;
        const char *caption, *button;
        bool typed;
    } table[] = {{korv::PickMode::Load, "Select what to load", "Load", false},
                 {korv::PickMode::Save, "Save of report", "Save", true},
                 {korv::PickMode::Delete, "Select what to delete", "Delete", false}};
    for (const auto &row : table) {
        Trepload_f p(nullptr);
        p.mode = int(row.mode);
        p.cmd1 = QStringLiteral("O");
        p.cmd2 = QStringLiteral("J");
        p.cmd3 = QStringLiteral("A");
        p.parm = QStringLiteral("Proposed");
        p.FormShow();
        EXPECT_EQ(p.windowTitle(), QLatin1String(row.caption));
        EXPECT_EQ(p.actbut->text(), QLatin1String(row.button));
        EXPECT_EQ(p.fname->isReadOnly(), !row.typed);
        EXPECT_EQ(p.list->count(), 0);
    }
    EXPECT_EQ(korv::picknames(QStringLiteral("A\r\nB set\r\n\r\n")), (QStringList{"A", "B set"}));

    // An empty list gives back the proposed name; Cancel gives nothing.
    ui->answer(plat::Answer::Ok);
    EXPECT_EQ(runrepload(nullptr, korv::PickMode::Load, "O", "J", "A", "Proposed"),
              QStringLiteral("Proposed"));
    ui->answer(plat::Answer::Cancel);
    EXPECT_FALSE(runrepload(nullptr, korv::PickMode::Load, "O", "J", "A", "Proposed"));

    // parm takes the edit's text on Cancel too.
    auto *p = new Trepload_f(nullptr);
    p->parm = QStringLiteral("X");
    p->FormShow();
    p->fname->setText(QStringLiteral("Y"));
    QPointer<Trepload_f> guard = p;
    p->cancelbutClick();
    EXPECT_FALSE(p->accepted);
    EXPECT_EQ(p->parm, QStringLiteral("Y"));
    testsupport::spinUntil([&] { return guard.isNull(); });
}

} // namespace
