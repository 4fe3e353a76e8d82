// The server options window: the option table's integrity, the list-form reply parser, the
// change commands, and the window against the simulated collector with a value holding a blank.
#include "operations/auditlist.h"
#include "operations/options.h"
#include "tests/support/dialogsim.h"

#include <QComboBox>

#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

TEST(OptionTable, NamesAreUniqueAndPagesKnown)
{
    const auto table = korv::optiontable();
    // A fixed count, so a row added to or lost from the table has to be matched here.
    ASSERT_EQ(table.size(), 244u);
    QSet<QString> names;
    for (const korv::OptionRow &r : table) {
        // Names are compared in upper case because findoption ignores case; two names differing
        // only in case would hide one another.
        const QString name = QLatin1String(r.name);
        EXPECT_FALSE(names.contains(name.toUpper())) << r.name;
        names.insert(name.toUpper());
        // Page 1 is not allowed in the table: it is where the window puts options the table does
        // not know.
        EXPECT_GE(r.page, 2) << r.name;
        EXPECT_LE(r.page, 13) << r.name;
        const QString code = QLatin1String(r.code);
        EXPECT_TRUE(code.isEmpty() || code == u"1" || code == u"2") << r.name;
        // Code 2 and a set command go together: a row with one but not the other fails in either
        // direction.
        EXPECT_EQ(code == u"2", *r.setcmd != 0) << r.name;
        // An empty allowed text splits into one empty part, which is fine and means no list. In a
        // real list, an empty part such as the middle of "A,,B" is an error.
        for (const QString &v : QString::fromLatin1(r.allowed).split(u',', Qt::KeepEmptyParts))
            EXPECT_TRUE(*r.allowed == 0 || !v.trimmed().isEmpty()) << r.name;
    }
    EXPECT_EQ(korv::findoption(QStringLiteral(" commtimeout ")),
              korv::findoption(QStringLiteral("CommTimeOut")));
    EXPECT_EQ(korv::findoption(QStringLiteral("NoSuchOption")), -1);
}

TEST(OptionTable, ListRepliesAndCommands)
{
    // The first line holds a colon too, and the last is a message, yet neither may become a pair.
    // Only the three lines between them count.
    const QString reply = QStringLiteral("800 ANS8000I Server command: 'select * from status'\r\n\r\n"
                                         "SERVER_NAME: SRV1\r\nSERVER_URL:\r\nSERVER_HLA: host:1500 \r\n"
                                         "ANS8002I Highest return code was 0.\r\n");
    const QList<QPair<QString, QString>> pairs = korv::listpairs(reply);
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[1], (QPair<QString, QString>{"SERVER_URL", ""}));
    // Split at the first colon only, so the port stays in the value, and the blank at the end is
    // trimmed.
    EXPECT_EQ(pairs[2], (QPair<QString, QString>{"SERVER_HLA", "host:1500"}));
    EXPECT_EQ(korv::shownvalue(QStringLiteral("SERVER_URL"), QString()), QString());
    // An empty SUBFILE is shown as Client, while an empty SERVER_URL stays empty.
    EXPECT_EQ(korv::shownvalue(QStringLiteral("SUBFILE"), QString()), QStringLiteral("Client"));

    struct Case
    {
        const char *name, *value, *command; // empty command: refused
    };
    // The table decides between setopt and set. Values with a blank are put in single quotes;
    // inside them a single quote is doubled and a double quote gets a backslash. A line break
    // cannot be sent, and INSTALL_DATE cannot be changed, so both give an empty command.
    const Case cases[] = {
        {"CommTimeOut", "120", "setopt CommTimeOut 120"},
        {"SCHEDMODE", "Polling", "set schedmode Polling"},
        {"SERVER_URL", "http://isp.example.net/ops console",
         "set serverurl 'http://isp.example.net/ops console'"},
        {"SERVER_NAME", "SRV2 x=1", "set servername 'SRV2 x=1'"},
        {"INSTALL_DATE", "today", ""},
        {"SERVER_URL", "it's \"here\"", "set serverurl 'it''s \\\"here\\\"'"},
        {"SERVER_URL", "a\nb", ""},
    };
    for (const Case &c : cases) {
        // Each name above must be in the table: findoption returns -1 for an unknown one, which
        // the cast would turn into a huge index.
        const korv::OptionRow &row = korv::optiontable()[size_t(korv::findoption(QLatin1String(c.name)))];
        const korv::Quoted q = korv::optioncommand(row, QLatin1String(c.name), QLatin1String(c.value));
        EXPECT_EQ(q.text, QLatin1String(c.command)) << c.name;
        EXPECT_EQ(q.ok(), *c.command != 0) << c.name;
    }
}

using Options = testsupport::DialogSim;

TEST_F(Options, PagesAndAChangeWithABlank)
{
    Toptions_f w(nullptr);
    w.settarget(QStringLiteral("SRV1"), 0);
    // Column 0 holds the edit mark, column 1 the shown name and column 2 the value. Rows are
    // looked up by name each time because a change rebuilds the grids.
    auto find = [&w](int page, const QString &name) {
        QTableWidget *g = w.getgrid(page);
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 1)->text() == name)
                return r;
        return -1;
    };
    EXPECT_EQ(w.pagec->currentWidget(), w.getgrid(9));
    const int url = find(9, QStringLiteral("Server URL"));
    ASSERT_GE(url, 0);
    EXPECT_EQ(w.getgrid(9)->item(url, 2)->text(), QString());
    // An option without a value is still offered for editing.
    EXPECT_EQ(w.getgrid(9)->item(url, 0)->text(), QStringLiteral("Click to edit"));
    const int subfile = find(9, QStringLiteral("SUBFILE"));
    ASSERT_GE(subfile, 0);
    EXPECT_EQ(w.getgrid(9)->item(subfile, 2)->text(), QStringLiteral("Client"));
    EXPECT_GE(find(2, QStringLiteral("CommTimeOut")), 0);
    EXPECT_GE(find(12, QStringLiteral("LDAP CACHE DURATION")), 0);
    // The database report mode is a status value of its own, not an unknown option.
    EXPECT_GE(find(9, QStringLiteral("DB report mode")), 0);
    EXPECT_LT(find(1, QStringLiteral("DBREPORTMODE")), 0);
    const int unknown = find(1, QStringLiteral("SimUnlistedOption"));
    ASSERT_GE(unknown, 0);
    // An unknown option is listed but has no edit mark.
    EXPECT_EQ(w.getgrid(1)->item(unknown, 0)->text(), QString());

    // Leaves page 9, so that the last check proves the change itself brings the page of the
    // changed row to the front.
    w.pagec->setCurrentIndex(0);
    ASSERT_TRUE(w.change(w.getgrid(9), url, QStringLiteral("http://isp.example.net/ops console")));
    EXPECT_EQ(rec->commands().last(), QStringLiteral("set serverurl 'http://isp.example.net/ops console'"));
    // The quotes belong to the command only; the value comes back from the server without them.
    EXPECT_EQ(w.getgrid(9)->item(find(9, QStringLiteral("Server URL")), 2)->text(),
              QStringLiteral("http://isp.example.net/ops console"));
    EXPECT_EQ(w.pagec->currentWidget(), w.getgrid(9));
}

namespace {

// The row of a page's grid whose shown name is name, or -1.
int optionrow(Toptions_f &w, int page, const QString &name)
{
    QTableWidget *g = w.getgrid(page);
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 1)->text() == name)
            return r;
    return -1;
}

} // namespace

// Every row the window offers for editing is taken by the simulated server with a value it
// allows, and shows the new value after the rebuild.
TEST_F(Options, EveryEditableRowIsTakenAndShown)
{
    // The first server by name is both the value sent and the value expected for the target
    // replication server, whose entry below leaves both texts empty.
    const QString target =
        isp(QStringLiteral("select server_name from servers order by server_name")).rows.value(0).value(0);
    ASSERT_FALSE(target.isEmpty());
    struct Edit
    {
        int page;
        const char *name, *value, *shown;
    };
    // The shown text differs from the sent one where the server answers in upper case, as with
    // Polling and POLLING. The edits run in this order in one window, each on the state the
    // earlier ones left.
    const Edit edits[] = {
        {2, "CommTimeOut", "120", "120"},
        {2, "IdleTimeOut", "30", "30"},
        {2, "FAIL_OVER_HLA", "dr.example.net", "dr.example.net"},
        {3, "BufPoolSize", "65536", "65536"},
        {3, "TxnGroupMax", "8192", "8192"},
        {4, "ARCHRETPROT", "On", "On"},
        {4, "DateFormat", "2", "2"},
        {4, "ExpInterval", "12", "12"},
        {12, "LDAP CACHE DURATION", "30", "30"},
        {12, "DEFAULT_AUTHENTICATION", "LDAP", "LDAP"},
        // The page of the last change stays in front of later windows: Status, as at the start.
        {9, "Server name", "SRV1B", "SRV1B"},
        {9, "Server high level address", "srv1b.example.net", "srv1b.example.net"},
        {9, "Server low level address", "1600", "1600"},
        {9, "Server URL", "http://srv1.example.net:11090", "http://srv1.example.net:11090"},
        {9, "AUTHENTICATION", "Off", "Off"},
        {9, "PASSEXP", "60", "60"},
        {9, "INVALIDPWLIMIT", "5", "5"},
        {9, "MINPWLENGTH", "10", "10"},
        {9, "WEBAUTHTIMEOUT", "20", "20"},
        {9, "REGISTRATION", "Open", "Open"},
        {9, "ACCOUNTING", "On", "On"},
        {9, "ACTLOGRETENTION", "45", "45"},
        {9, "SUMMARYRETENTION", "40", "40"},
        {9, "LICENSEAUDITPERIOD", "15", "15"},
        {9, "MAXSESSIONS", "80", "80"},
        {9, "MAXSCHEDSESSIONS", "50", "50"},
        {9, "EVENTRETENTION", "14", "14"},
        {9, "CLIENTACTDURATION", "7", "7"},
        {9, "RANDOMIZE", "20", "20"},
        {9, "QUERYSCHEDPERIOD", "6", "6"},
        {9, "MAXCMDRETRIES", "4", "4"},
        {9, "RETRYPERIOD", "20", "20"},
        {9, "SCHEDMODE", "Polling", "POLLING"},
        {9, "LOGMODE", "Rollforward", "ROLLFORWARD"},
        {9, "Configuration manager", "On", "On"},
        {9, "Refresh interval", "120", "120"},
        {9, "CROSSDEFINE", "On", "On"},
        {9, "SUBFILE", "No", "No"},
        {9, "Context messaging", "On", "On"},
        {9, "Client CPU info refresh", "90", "90"},
        {9, "Target replication server", "", ""}, // the first server the server knows
        {9, "Default replication rule for archive", "All_data_high_priority", "ALL_DATA_HIGH_PRIORITY"},
        {9, "Default replication rule for backup", "Active_data", "ACTIVE_DATA"},
        {9, "Default replication rule for space management", "none", "NONE"},
        {9, "Replication record retention", "45", "45"},
        {9, "TOCLOADRETENTION", "240", "240"},
    };
    Toptions_f w(nullptr);
    w.settarget(QStringLiteral("SRV1"), 0);
    // Collects "page name" for each row with an edit mark, to compare with the edits above. A
    // newly editable row without an edit fails the test, and so does an edit for a row that is no
    // longer offered.
    QStringList offered, covered;
    for (int page = 2; page <= 13; ++page)
        for (int r = 0; r < w.getgrid(page)->rowCount(); ++r)
            if (w.getgrid(page)->item(r, 0)->text() == u"Click to edit")
                offered << QStringLiteral("%1 %2").arg(page).arg(w.getgrid(page)->item(r, 1)->text());
    for (const Edit &e : edits)
        covered << QStringLiteral("%1 %2").arg(e.page).arg(QLatin1String(e.name));
    // The grids and the edit table list rows in different orders, so both lists are sorted before
    // they are compared.
    offered.sort();
    covered.sort();
    EXPECT_EQ(offered, covered);

    for (const Edit &e : edits) {
        const QString name = QLatin1String(e.name);
        const QString value = *e.value ? QLatin1String(e.value) : target;
        const int row = optionrow(w, e.page, name);
        ASSERT_GE(row, 0) << e.name;
        // On failure the last recorded command is printed, which shows what was sent for the
        // refused value.
        EXPECT_TRUE(w.change(w.getgrid(e.page), row, value)) << e.name << ": " << qPrintable(rec->commands().last());
        // The change rebuilds the grids, so the earlier row number may no longer fit; the new
        // value is read from the row found now.
        const int after = optionrow(w, e.page, name);
        ASSERT_GE(after, 0) << e.name;
        EXPECT_EQ(w.getgrid(e.page)->item(after, 2)->text(), *e.shown ? QLatin1String(e.shown) : target) << e.name;
    }
}

// A change made in the window is an entry of the collector's current audit list.
TEST_F(Options, AChangeIsInTheAuditTrail)
{
    Toptions_f w(nullptr);
    w.settarget(QStringLiteral("SRV1"), 0);
    const int row = optionrow(w, 9, QStringLiteral("ACCOUNTING"));
    ASSERT_GE(row, 0);
    ASSERT_TRUE(w.change(w.getgrid(9), row, QStringLiteral("On")));

    // Opened after the change, so that the entry is already in the list when the window reads it.
    Tauditlist_f audit(nullptr);
    audit.settarget(QStringLiteral("SRV1"), 0);
    EXPECT_EQ(audit.listselect->currentText(), QStringLiteral("Current list"));
    // Column 3 holds the command as it was sent; columns 1 and 2 hold the administrator and the
    // server.
    const int entry = audit.hg->locaterow(3, QStringLiteral("set ACCOUNTING On"));
    ASSERT_GE(entry, 0);
    EXPECT_EQ(audit.hg->cellat(1, entry), QStringLiteral("ADMIN"));
    EXPECT_EQ(audit.hg->cellat(2, entry), QStringLiteral("SRV1"));
    // The window's own queries are not entries.
    EXPECT_EQ(audit.hg->rowcount(), 1);
}

// The value column takes the page control's width less 400 pixels on every page: at the size the
// window is shown with, after it is made wider or narrower, and after a rebuild.
TEST_F(Options, ValueColumnTakesThePageWidthLess400)
{
    Toptions_f w(nullptr);
    w.settarget(QStringLiteral("SRV1"), 0);
    w.show();
    // Widths are only final once the window is on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // 0 keeps the size the window was shown with and rebuilds the content instead; the other two
    // widen and then narrow it.
    for (const int width : {0, 1300, 900}) {
        SCOPED_TRACE(width);
        if (width > 0)
            w.resize(width, w.height());
        else
            w.updatecontent();
        // Lets pending layout and resize events run before the widths are measured.
        QCoreApplication::processEvents();
        const int value = w.pagec->width() - 400;
        // Guards the comparison below: the page control must be wider than 700 pixels, so that the
        // value column has real room. At 1000 pixels, for example, the column would take 600.
        ASSERT_GT(value, 300);
        // Pages behind the front one are checked as well, since they must have the right width
        // before they are first opened.
        for (int page = 1; page <= 13; ++page)
            EXPECT_EQ(w.getgrid(page)->columnWidth(2), value) << page;
    }
}
