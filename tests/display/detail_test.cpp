// The detail rules and the shared detail windows: rule lookup, one-pass substitution with the
// values quoted for their place, the parsing and sizing of a detail reply, and an info click in
// a list window against the simulated collector with its demo data.
#include "core/request.h"
#include "display/detrules.h"
#include "display/detwin.h"
#include "display/headgrid.h"
#include "display/jtform.h"
#include "display/listwin.h"
#include "platform/cp1252.h"
#include "sim/collector/service.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/scriptedui.h"
#include "wire/protocol.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

namespace {

struct LookupCase
{
    int ptag, gtag, col;
    bool anycol;
    const char *sel; // nullptr: no rule
    const char *title;
};

TEST(DetailRules, FirstFittingRuleWithTheAnyColumnFallback)
{
    EXPECT_EQ(korv::detrules().size(), 145u);
    const LookupCase cases[] = {
        {9, 0, 3, true, "q no %1 t=any f=d", "Node : %1"},
        {9, 0, 2, true, nullptr, nullptr},
        {6, 0, 2, true, "q sch %1 %2 f=d", "Schedule : %2"},
        // Window 115 frame 1: column 1 has its own rule, any other column asks getquery.
        {115, 1, 1, true, "q no %1 f=d", "Node : %1"},
        {115, 1, 4, true, "ABC", "Backupset"},
        {115, 1, 4, false, nullptr, nullptr},
        {115, 0, 4, true, nullptr, nullptr},
        {26, 0, 4, true,
         "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3",
         "Volumes of %2, %3, %1"},
        {90, 0, 3, true, "q mg %1 %2 %3 f=d", "Management class : %3"},
        {221, 0, 1, true, "q retrule %1 f=d", "Retention rule : %1"},
        // The vaulting jobs name no volume; a plan stored elsewhere has its node on that server.
        {56, 1, 0, true, nullptr, nullptr},
        {56, 2, 1, true, "q vol %1 f=d", "Volume : %1"},
        {156, 1, 1, true, nullptr, nullptr},
        {156, 2, 1, true, "q no %1 t=s f=d", "Node : %1"},
    };
    for (const LookupCase &c : cases) {
        const korv::tdetrec *r = korv::finddetrule(c.ptag, c.gtag, c.col, c.anycol);
        const std::string where =
            std::to_string(c.ptag) + "/" + std::to_string(c.gtag) + "/" + std::to_string(c.col);
        if (!c.sel) {
            EXPECT_EQ(r, nullptr) << where;
            continue;
        }
        ASSERT_NE(r, nullptr) << where;
        EXPECT_STREQ(r->sel, c.sel) << where;
        EXPECT_STREQ(r->title, c.title) << where;
    }
}

struct ExpandCase
{
    int ptag, gtag, col;
    std::map<int, QString> cells;
    QString cmd; // empty: refused
    QString title;
};

TEST(DetailRules, ValuesGoInOnceAndQuotedForTheirPlace)
{
    const QString caption = QStringLiteral("BACKUPPOOL");
    const ExpandCase cases[] = {
        // A column caption (c above 1000) in the select and the caption.
        {26,
         0,
         4,
         {{0, QStringLiteral("NODE1")}, {2, QStringLiteral("3")}},
         QStringLiteral(
             "select volume_name from volumeusage where stgpool_name='BACKUPPOOL' and node_name='NODE1' and "
             "filespace_id=3"),
         QStringLiteral("Volumes of NODE1, 3, BACKUPPOOL")},
        // A value holding "%2" is not substituted again.
        {6,
         0,
         2,
         {{1, QStringLiteral("DOM%2")}, {2, QStringLiteral("DAILY")}},
         QStringLiteral("q sch DOM%2 DAILY f=d"),
         QStringLiteral("Schedule : DAILY")},
        // A volume name with blanks is one quoted value.
        {7,
         0,
         1,
         {{1, QStringLiteral("C:\\Program Files\\BACKUP.DSM")}},
         QStringLiteral("q vol 'C:\\Program Files\\BACKUP.DSM' f=d"),
         QStringLiteral("Volume : C:\\Program Files\\BACKUP.DSM")},
        // A select literal doubles its single quotes.
        {90,
         0,
         4,
         {{1, QStringLiteral("O'DOM")}},
         QStringLiteral("select node_name from nodes where domain_name='O''DOM'"),
         QStringLiteral("Nodes of domain O'DOM")},
        // A bare select value must be a number; a command value with quotes stays one value.
        {26,
         0,
         3,
         {{0, QStringLiteral("NODE1")}, {2, QStringLiteral("1 or 1=1")}},
         QString(),
         QStringLiteral("Volumes of NODE1, 1 or 1=1")},
        {9,
         0,
         3,
         {{3, QStringLiteral("A\" f=d")}},
         QStringLiteral("q no 'A\\\" f=d' t=any f=d"),
         QStringLiteral("Node : A\" f=d")},
        {9, 0, 3, {{3, QStringLiteral("A\nB")}}, QString(), QStringLiteral("Node : A\nB")},
        // Window 90 column 3 names the management class.
        {90,
         0,
         3,
         {{1, QStringLiteral("D")}, {2, QStringLiteral("P")}, {3, QStringLiteral("MC")}},
         QStringLiteral("q mg D P MC f=d"),
         QStringLiteral("Management class : MC")},
    };
    for (const ExpandCase &c : cases) {
        const korv::tdetrec *r = korv::finddetrule(c.ptag, c.gtag, c.col, true);
        ASSERT_NE(r, nullptr);
        const korv::DetailRequest req = korv::detailrequest(
            *r, [&](int col) { return c.cells.count(col) ? c.cells.at(col) : QString(); },
            [&](int col) { return col == 4 ? caption : QString(); });
        EXPECT_EQ(req.title, c.title);
        if (c.cmd.isEmpty()) {
            EXPECT_FALSE(req.ok()) << req.cmd.toStdString();
            EXPECT_TRUE(req.cmd.isEmpty());
        } else {
            EXPECT_TRUE(req.ok()) << req.error.toStdString();
            EXPECT_EQ(req.cmd, c.cmd);
        }
    }
}

TEST(DetailText, SplitAtTheFirstColonWithoutServerLinesAndBlanks)
{
    const QString text = QStringLiteral("  Node Name: NODE1\r\n"
                                        "\n"
                                        "8000 lines\n"
                                        "Last Access Date/Time: 12/01/2026 10:11:12\n"
                                        "No colon here\n"
                                        "   \n");
    const QList<korv::DetailRow> split = korv::parsedetail(text, false);
    ASSERT_EQ(split.size(), 3);
    EXPECT_EQ(split[0].name, QStringLiteral("Node Name"));
    EXPECT_EQ(split[0].value, QStringLiteral(" NODE1"));
    EXPECT_EQ(split[1].name, QStringLiteral("Last Access Date/Time"));
    EXPECT_EQ(split[1].value, QStringLiteral(" 12/01/2026 10:11:12"));
    EXPECT_EQ(split[2].name, QStringLiteral("No colon here"));
    EXPECT_TRUE(split[2].value.isEmpty());

    const QList<korv::DetailRow> asis = korv::parsedetail(text, true);
    ASSERT_EQ(asis.size(), 3);
    EXPECT_EQ(asis[1].name, QStringLiteral("Last Access Date/Time: 12/01/2026 10:11:12"));
    EXPECT_TRUE(asis[1].value.isEmpty());
}

TEST(DetailText, WindowSizes)
{
    struct Case
    {
        int a, b, rows;
        bool asis;
        int width, height, col0, col1;
    };
    const Case cases[] = {
        {150, 200, 30, false, 390, 475, 160, 230},  // 30 lines
        {150, 200, 10, false, 390, 190, 160, 230},  // 10 short lines
        {300, 900, 10, false, 1000, 285, 310, 690}, // too wide: long values wrap
        {300, 900, 40, false, 1000, 285, 310, 690},
        {1200, 0, 5, true, 1000, 95, 1010, 0}, // asis: the line no wider than the window
        {200, 0, 5, true, 240, 95, 130, 110},  // asis: each column at most half
    };
    for (const Case &c : cases) {
        const korv::DetailSize s = korv::gendetailsize(c.a, c.b, c.rows, c.asis);
        EXPECT_EQ(s.width, c.width) << c.a << "/" << c.b << "/" << c.rows;
        EXPECT_EQ(s.height, c.height) << c.a << "/" << c.b << "/" << c.rows;
        EXPECT_EQ(s.col0, c.col0) << c.a << "/" << c.b << "/" << c.rows;
        EXPECT_EQ(s.col1, c.col1) << c.a << "/" << c.b << "/" << c.rows;
    }

    // The list: fewer than 26 rows fit their content, more scroll at 475.
    const korv::ListSize few = korv::genlistsize(40, 25);
    EXPECT_EQ(few.colwidth, 110);
    EXPECT_EQ(few.width, 112);
    EXPECT_EQ(few.height, 475);
    EXPECT_FALSE(few.scrollbar);
    // No row: one empty row high, so that the window shows its title.
    EXPECT_EQ(korv::genlistsize(40, 0).height, 19);
    const korv::ListSize many = korv::genlistsize(180, 26);
    EXPECT_EQ(many.colwidth, 190);
    EXPECT_EQ(many.width, 221);
    EXPECT_EQ(many.height, 475);
    EXPECT_TRUE(many.scrollbar);
}

// Window 9 with the node name in column 3 (one server, no server column).
class SessionsWindow : public Tjtform
{
public:
    korv::ListBlock *list = nullptr;
    SessionsWindow()
        : Tjtform(nullptr, false, 9)
    {
        setObjectName(QStringLiteral("sessions_f"));
        capsave = QStringLiteral("Sessions");
        list = new korv::ListBlock(this,
                                   {{QStringLiteral("Domain"), 80, -1, QStringLiteral("domain_name")},
                                    {QStringLiteral("Platform"), 80, -1, QStringLiteral("platform_name")},
                                    {QStringLiteral("Contact"), 80, -1, QStringLiteral("contact")},
                                    {QStringLiteral("Node"), 80, -1, QStringLiteral("node_name")}});
        Loaded();
    }
    void buildcontent() override
    {
        korv::BuildScope scope(*this);
        list->select(scope, QStringLiteral(" from nodes order by node_name"));
        list->show();
    }
};

struct DetailWindow : ::testing::Test
{
    testsupport::CleanState clean;
    testsupport::DemoConsole demo;
    std::unique_ptr<testsupport::ScriptedUi> ui;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(demo.start());
        ui = std::make_unique<testsupport::ScriptedUi>();
    }
    void TearDown() override
    {
        EXPECT_EQ(ui->unused(), 0);
        delete det_gendetail_f();
        delete det_genlist_f();
        delete det_gendetailtext_f();
    }
};

TEST_F(DetailWindow, InfoClickOnTheNodeOpensItsDetail)
{
    SessionsWindow w;
    w.settarget(QStringLiteral("PROD01"), 0);
    Theadgrid_f *hg = w.list->hg;
    ASSERT_GT(hg->rowcount(), 0);
    hg->selectrow(0);
    const QString node = hg->cellat(3, 0);
    ASSERT_FALSE(node.isEmpty());

    const qsizetype sent = demo.rec->requests().size();
    Q_EMIT hg->infoclicked(3, 0);
    Tdet_gendetail_f *d = det_gendetail_f();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Node : ") + node);
    const QList<sim::RecordedRequest> reqs = demo.rec->requests().mid(sent);
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].key, QStringLiteral("X/B"));
    EXPECT_EQ(reqs[0].p2, QStringLiteral("-displ=list q no ") + node + QStringLiteral(" t=any f=d"));

    // The grid holds the simulator's text split at the first colon of each line.
    QByteArray raw;
    int rc = 0;
    testcmd(u'X', QStringLiteral("B"), reqs[0].p2, {}, {}, QString(),
            korv::Receiver::of(raw, proto::kMaxReplyLen), 0, rc, nullptr, 0);
    const QList<korv::DetailRow> rows = korv::parsedetail(plat::cp1252::decode(raw), false);
    ASSERT_GT(rows.size(), 1);
    ASSERT_EQ(d->grid->rowCount(), int(rows.size()));
    bool named = false;
    for (int i = 0; i < d->grid->rowCount(); ++i) {
        EXPECT_EQ(d->grid->item(i, 0)->text(), rows[i].name);
        EXPECT_EQ(d->grid->item(i, 1)->text(), rows[i].value);
        named |= d->grid->item(i, 0)->text().trimmed() == u"Node Name" &&
                 d->grid->item(i, 1)->text().trimmed() == node;
    }
    EXPECT_TRUE(named) << "no Node Name line";
    // The stripes of the grid frames: the first row grey, the next white.
    for (int col = 0; col < 2; ++col) {
        EXPECT_EQ(d->grid->item(0, col)->background().color(), QColor(224, 224, 224));
        EXPECT_EQ(d->grid->item(1, col)->background().color(), QColor(Qt::white));
    }

    // An info click on an empty cell, or on a column without a rule, opens nothing.
    d->hide();
    hg->setcellat(3, 0, QString());
    const qsizetype before = demo.rec->requests().size();
    Q_EMIT hg->infoclicked(3, 0);
    Q_EMIT hg->infoclicked(2, 0);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(demo.rec->requests().size(), before);
}

// A detail shows for the window it was asked from: it goes when that window closes, not when
// another one does.
TEST_F(DetailWindow, DetailGoesWithTheWindowItWasAskedFrom)
{
    QPointer<SessionsWindow> asked = new SessionsWindow;
    QPointer<SessionsWindow> other = new SessionsWindow;
    for (SessionsWindow *w : {asked.data(), other.data()}) {
        w->settarget(QStringLiteral("PROD01"), 0);
        w->show();
        ASSERT_GT(w->list->hg->rowcount(), 0);
    }
    asked->list->hg->selectrow(0);
    Q_EMIT asked->list->hg->infoclicked(3, 0);
    Tdet_gendetail_f *d = det_gendetail_f();
    ASSERT_TRUE(d->isVisible());

    other->close();
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(asked.data(), Qt::Key_Escape);
    EXPECT_FALSE(asked && asked->isVisible());
    EXPECT_FALSE(d->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(asked || other);

    // Asked again for no window, it stays until it is closed itself.
    showgendetail(QStringLiteral("Nodes"), QStringLiteral("q no * f=d"), QString(), false, 0);
    EXPECT_TRUE(d->isVisible());
}

TEST_F(DetailWindow, ListOfASelect)
{
    Tdet_genlist_f *w = det_genlist_f();
    w->title = QStringLiteral("Nodes of domain STANDARD");
    w->cmd = QStringLiteral("select node_name from nodes");
    w->doactivate(0, QString());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nodes of domain STANDARD"));
    ASSERT_GT(w->grid->rowCount(), 1);
    EXPECT_FALSE(w->grid->item(0, 0)->text().isEmpty());
    EXPECT_EQ(w->grid->item(0, 0)->background().color(), QColor(224, 224, 224));
    EXPECT_EQ(w->grid->item(1, 0)->background().color(), QColor(Qt::white));

    // A select that finds nothing shows the window with its title and no row, not a window too
    // low to be seen.
    w->hide();
    w->title = QStringLiteral("Stgpools using device class NONE");
    w->cmd = QStringLiteral("select stgpool_name from stgpools where devclass='NONE'");
    w->doactivate(0, QString());
    EXPECT_EQ(demo.rec->requests().last().rc, 11);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stgpools using device class NONE"));
    EXPECT_EQ(w->grid->rowCount(), 0);
    EXPECT_GE(w->height(), 19);
}

// A detail is read while the user may click another: the window shows each reply under its own
// caption, and a reply that comes in after a later call was shown is dropped.
TEST_F(DetailWindow, ALateReplyIsNotShownUnderALaterCaption)
{
    const auto gridtext = [](const QTableWidget *g) {
        QStringList lines;
        for (int r = 0; r < g->rowCount(); ++r)
            lines << g->item(r, 0)->text() + u'|' + (g->columnCount() > 1 ? g->item(r, 1)->text() : QString());
        return lines.join(u'\n');
    };
    struct Case
    {
        const char *name;
        QChar kind, sub; // the request held back
        std::function<QWidget *()> window;
        std::function<void(const QString &, const QString &)> call;
        std::function<QString()> content;
        QString cmd1, cmd2;
    };
    const QString stg1 = QStringLiteral("q stg BACKUPPOOL f=d"), stg2 = QStringLiteral("q stg TAPEPOOL f=d");
    const Case cases[] = {
        {"name/value", u'X', u'B', [] { return det_gendetail_f(); },
         [](const QString &t, const QString &c) { showgendetail(t, c, QString(), false, 0); },
         [&] { return gridtext(det_gendetail_f()->grid); }, stg1, stg2},
        {"list", u'S', QChar(), [] { return det_genlist_f(); },
         [](const QString &t, const QString &c) {
             Tdet_genlist_f *w = det_genlist_f();
             w->title = t;
             w->cmd = c;
             w->doactivate(0, QString());
         },
         [&] { return gridtext(det_genlist_f()->grid); },
         QStringLiteral("select stgpool_name from stgpools where devclass='LTOCLASS'"),
         QStringLiteral("select stgpool_name from stgpools where devclass='FILECLASS'")},
        {"text", u'X', u'B', [] { return det_gendetailtext_f(); },
         [](const QString &t, const QString &c) { showgendetailtext(t, c, QString(), 0); },
         [] { return det_gendetailtext_f()->memo->toPlainText(); }, stg1, stg2},
    };
    // Straight to the collector, which answers the second call while the first one's reply is
    // held (the recording front serves one request at a time).
    colarr[0].setPort(demo.svc->port());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString first = QStringLiteral("First"), second = QStringLiteral("Second");
        // What the second call shows on its own.
        c.call(second, c.cmd2);
        const QString expected = c.content();
        c.call(first, c.cmd1);
        ASSERT_NE(c.content(), expected) << "the two calls show the same";
        c.window()->hide();

        const auto gate = demo.svc->hold(c.kind, c.sub);
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!gate->arrived())
                return;
            user.stop();
            c.call(second, c.cmd2);
            gate->release();
        });
        user.start(0);
        c.call(first, c.cmd1);
        user.stop();
        gate->release();
        QWidget *w = c.window();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), second);
        EXPECT_EQ(c.content(), expected);
    }
}

} // namespace
