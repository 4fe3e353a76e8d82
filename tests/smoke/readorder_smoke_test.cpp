// Lists that keep the rows in the order the servers gave them: the messages of a process (in the
// order of the activity log) and the storage subrules of every server (server after server, each
// in the order of its select). The servers answer rows that no column of the list is sorted by;
// the list shows them as they came.
//
//   ReadOrder/KeptOrder.AsTheServersGaveThem/<list>
#include "tests/smoke/smokefixture.h"

#include "display/headgrid.h"
#include "reports/procsum.h"
#include "sim/collector/ispserver.h"

// A namespace of its own: the file shares a unity batch with the other smoke tests.
namespace readorder {

using smoke::Smoke;

class KeptOrder;

struct OrderCase
{
    const char *name;
    // Statements run on each named server ("*": every server) before the list opens.
    std::vector<std::pair<const char *, std::vector<const char *>>> rows;
    // Opens the list; its grid frame, nullptr when it did not open.
    Theadgrid_f *(KeptOrder::*open)();
    std::vector<int> columns;           // the columns compared
    std::vector<const char *> expected; // their cells joined by "|", row by row
};

class KeptOrder : public Smoke, public ::testing::WithParamInterface<OrderCase>
{
public:
    // The process's messages between its start and stop.
    Theadgrid_f *processdetail()
    {
        auto *d = new Tprocsumdetail_f(nullptr);
        detail = d;
        d->serv = QStringLiteral("PROD01");
        d->col = 0;
        d->number = QStringLiteral("9101");
        d->start = QStringLiteral("2026-12-10 10:00:00.000000");
        d->stop = QStringLiteral("2026-12-10 10:30:00.000000");
        d->show();
        d->settarget(d->serv, d->col);
        return testsupport::spinUntil([d] { return !d->busy(); }) ? d->list->hg : nullptr;
    }

    // The storage subrules of all servers.
    Theadgrid_f *subrules()
    {
        Tjform *w = openwindow(QStringLiteral("Tstgsubrules_f"), 220, QString::fromUtf16(kAllServers), -2);
        auto *t = qobject_cast<Tjtform *>(w);
        if (!t || t->hgframes.empty() || !testsupport::spinUntil([w] { return !w->busy(); }))
            return nullptr;
        return t->hgframes.front();
    }

protected:
    void TearDown() override
    {
        delete detail.data();
        Smoke::TearDown();
    }

    // Runs sql on the simulated server of that name; false when it has none or the statement
    // failed.
    bool onserver(const QString &server, const QString &sql)
    {
        for (int s = 0; s < tservrow::count; ++s) {
            const tservrec &r = servarr.row(0)[s];
            if (!r.inuse() || r.con(tservrec::conName) != server)
                continue;
            bool ok = false;
            demo.svc->collector().withIsp(s, [&](sim::IspServer &srv) {
                ok = srv.db().exec(sql);
                return sim::IspResult{};
            });
            return ok;
        }
        return false;
    }

    QPointer<Tprocsumdetail_f> detail;
};

// Rows in an order that no column is sorted by: the messages neither by time nor by text (a
// server answers its log in the order it was written when it does not read it by time), the
// subrules neither by server, nor by rule, subrule or node.
const OrderCase kCases[] = {
    {"ProcessMessages",
     {{"PROD01",
       // Without the index on the time the server reads its log in the order it was written.
       {"DROP INDEX IF EXISTS IX_ACTLOG", "DELETE FROM ACTLOG WHERE PROCESS=9101",
        "INSERT INTO ACTLOG (DATE_TIME,MSGNO,SEVERITY,MESSAGE,ORIGINATOR,PROCESS) VALUES "
        "('2026-12-10 10:20:00.000000',1341,'I','ANR1341I Scratch volume A00011L8 has been deleted.','SERVER',9101),"
        "('2026-12-10 10:05:00.000000',1040,'I','ANR1040I Space reclamation started for volume A00007L8.',"
        "'SERVER',9101),"
        "('2026-12-10 10:25:00.000000',4930,'W','ANR4930W Reclamation process 9101 ended with 3 files skipped.',"
        "'SERVER',9101)"}}},
     &KeptOrder::processdetail,
     {1},
     {"ANR1341I Scratch volume A00011L8 has been deleted.", "ANR1040I Space reclamation started for volume A00007L8.",
      "ANR4930W Reclamation process 9101 ended with 3 files skipped."}},
    {"StorageSubrules",
     {{"*", {"DELETE FROM SUBRULES"}},
      {"PROD01", {"INSERT INTO SUBRULES (PARENT_RULE,SUBRULE_NAME,ACTIONTYPE,NODE_NAME,FILESPACE_NAME,TIERDELAY,"
                  "MAXPROCESS,FSID) VALUES ('TIERDIR','KEEPDB','NOTIER','WIN0005','/db',30,4,2)"}},
      {"PROD02", {"INSERT INTO SUBRULES (PARENT_RULE,SUBRULE_NAME,ACTIONTYPE,NODE_NAME,FILESPACE_NAME,TIERDELAY,"
                  "MAXPROCESS,FSID) VALUES ('MOVEOLD','SKIPHR','TIERBYAGE','AIX0009','/hr',90,2,5),"
                  "('TIERVM','ALLVMS','NOTIER','VM0001','/vm',10,8,1)"}},
      {"DR01", {"INSERT INTO SUBRULES (PARENT_RULE,SUBRULE_NAME,ACTIONTYPE,NODE_NAME,FILESPACE_NAME,TIERDELAY,"
                "MAXPROCESS,FSID) VALUES ('COPYDR','DRNODES','TIERBYAGE','LNX0002','/srv',60,1,3)"}}},
     &KeptOrder::subrules,
     {0, 1, 2, 4},
     {"PROD01|TIERDIR|KEEPDB|WIN0005", "PROD02|MOVEOLD|SKIPHR|AIX0009", "PROD02|TIERVM|ALLVMS|VM0001",
      "DR01|COPYDR|DRNODES|LNX0002"}},
};

TEST_P(KeptOrder, AsTheServersGaveThem)
{
    const OrderCase &c = GetParam();
    for (const auto &[server, statements] : c.rows)
        for (const char *sql : statements) {
            if (qstrcmp(server, "*") != 0) {
                ASSERT_TRUE(onserver(QLatin1String(server), QLatin1String(sql))) << server << ": " << sql;
                continue;
            }
            for (int s = 0; s < tservrow::count; ++s)
                if (const tservrec &r = servarr.row(0)[s]; r.inuse())
                    onserver(r.con(tservrec::conName), QLatin1String(sql));
        }
    Theadgrid_f *hg = (this->*c.open)();
    ASSERT_TRUE(hg) << "the list did not open";
    QStringList shown, expected;
    for (int r = 0; r < hg->rowcount(); ++r) {
        QStringList cells;
        for (const int col : c.columns)
            cells << hg->cellat(col, r);
        shown << cells.join(u'|');
    }
    for (const char *row : c.expected)
        expected << QString::fromUtf8(row);
    EXPECT_EQ(shown.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(ReadOrder, KeptOrder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

} // namespace readorder
