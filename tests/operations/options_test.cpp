// The server options window: the option table's integrity, the list-form reply parser, the
// change commands, and the window against the simulated collector with a value holding a blank.
#include "operations/options.h"
#include "tests/support/dialogsim.h"

#include <QSet>
#include <QTabWidget>
#include <QTableWidget>

TEST(OptionTable, NamesAreUniqueAndPagesKnown)
{
    const auto table = korv::optiontable();
    ASSERT_EQ(table.size(), 244u);
    QSet<QString> names;
    for (const korv::OptionRow &r : table) {
        const QString name = QLatin1String(r.name);
        EXPECT_FALSE(names.contains(name.toUpper())) << r.name;
        names.insert(name.toUpper());
        EXPECT_GE(r.page, 2) << r.name;
        EXPECT_LE(r.page, 13) << r.name;
        const QString code = QLatin1String(r.code);
        EXPECT_TRUE(code.isEmpty() || code == u"1" || code == u"2") << r.name;
        EXPECT_EQ(code == u"2", *r.setcmd != 0) << r.name;
        for (const QString &v : QString::fromLatin1(r.allowed).split(u',', Qt::KeepEmptyParts))
            EXPECT_TRUE(*r.allowed == 0 || !v.trimmed().isEmpty()) << r.name;
    }
    EXPECT_EQ(korv::findoption(QStringLiteral(" commtimeout ")),
              korv::findoption(QStringLiteral("CommTimeOut")));
    EXPECT_EQ(korv::findoption(QStringLiteral("NoSuchOption")), -1);
}

TEST(OptionTable, ListRepliesAndCommands)
{
    const QString reply = QStringLiteral("800 ANS8000I Server command: 'select * from status'\r\n\r\n"
                                         "SERVER_NAME: SRV1\r\nSERVER_URL:\r\nSERVER_HLA: host:1500 \r\n"
                                         "ANS8002I Highest return code was 0.\r\n");
    const QList<QPair<QString, QString>> pairs = korv::listpairs(reply);
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[1], (QPair<QString, QString>{"SERVER_URL", ""}));
    EXPECT_EQ(pairs[2], (QPair<QString, QString>{"SERVER_HLA", "host:1500"}));
    EXPECT_EQ(korv::shownvalue(QStringLiteral("SERVER_URL"), QString()), QString());
    EXPECT_EQ(korv::shownvalue(QStringLiteral("SUBFILE"), QString()), QStringLiteral("Client"));

    struct Case
    {
        const char *name, *value, *command; // empty command: refused
    };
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
    EXPECT_EQ(w.getgrid(1)->item(unknown, 0)->text(), QString());

    w.pagec->setCurrentIndex(0);
    ASSERT_TRUE(w.change(w.getgrid(9), url, QStringLiteral("http://isp.example.net/ops console")));
    EXPECT_EQ(rec->commands().last(), QStringLiteral("set serverurl 'http://isp.example.net/ops console'"));
    EXPECT_EQ(w.getgrid(9)->item(find(9, QStringLiteral("Server URL")), 2)->text(),
              QStringLiteral("http://isp.example.net/ops console"));
    EXPECT_EQ(w.pagec->currentWidget(), w.getgrid(9));
}
