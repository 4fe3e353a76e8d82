/*
 * Checks the command side of the simulated server, from single words up to whole commands and
 * their effect on the tables. The first two tests call the abbreviation matcher, the unescaping
 * and the parser directly. The others send command text to a fresh server through runCommand and
 * judge the return code and the answer lines or rows, then mostly read the tables back with a
 * select to see what was changed or left alone. Within a test the commands share one server, so
 * their order often matters.
 */
#include "simfixture.h"

#include "sim/collector/ispcmd.h"

#include <gtest/gtest.h>

using namespace sim;

// The capital letters at the start are the shortest form allowed, and longer input must stay a
// prefix of the whole word. For "UPDate", "up" is too short, "upd" and "UPDATE" match, and
// "updates" runs past the end. The case of the input does not count.
TEST(IspCommandWords, AbbreviationsFollowTheUpperCasePrefix)
{
    const struct { const char *abbrev, *word; bool match; } cases[] = {
        {"UPDate", "upd", true},   {"UPDate", "UPDATE", true}, {"UPDate", "up", false},
        {"UPDate", "updates", false}, {"Query", "q", true},    {"ADmin", "adm", true},
        {"ADmin", "a", false},     {"NOde", "no", true},       {"NOde", "nod", true},
        {"STGpool", "stg", true},  {"STGpool", "st", false},   {"Format", "f", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(abbrevMatches(QLatin1String(c.abbrev), QLatin1String(c.word)), c.match) << c.abbrev << " " << c.word;
}

// Takes the two steps in turn that stand between a text as the console sends it and its words and
// parameters.
TEST(IspCommandWords, UnescapingAndParsing)
{
    // Behind the C++ escapes the input holds a backslash before each quote; unescaping drops the
    // backslash and keeps the quote.
    EXPECT_EQ(unescapeCommand(QStringLiteral("upd vol \\\"A B\\\" loc=\\\"x\\\"")),
              QStringLiteral("upd vol \"A B\" loc=\"x\""));
    // A doubled percent sign is folded into one only when the second argument asks for it, as the
    // next check without that argument shows.
    EXPECT_EQ(unescapeCommand(QStringLiteral("q act search=50%%"), true), QStringLiteral("q act search=50%"));
    EXPECT_EQ(unescapeCommand(QStringLiteral("q act search=50%%")), QStringLiteral("q act search=50%%"));

    // A bare "name=value" becomes a parameter and anything else a word. Quotes hold blanks
    // together and are then removed, so "two words" is one value and 'a b' is one word.
    const ParsedCommand pc = ParsedCommand::parse(QStringLiteral("upd stg TAPEPOOL desc=\"two words\" hi=80 'a b'"));
    EXPECT_EQ(pc.words, (QStringList{QStringLiteral("upd"), QStringLiteral("stg"), QStringLiteral("TAPEPOOL"), QStringLiteral("a b")}));
    // Parameters are looked up by the same capital-letter pattern as command words: "HIghmig"
    // finds what was typed as "hi".
    EXPECT_EQ(pc.param(QStringLiteral("DESCription")), QStringLiteral("two words"));
    EXPECT_EQ(pc.param(QStringLiteral("HIghmig")), QStringLiteral("80"));
    // A parameter that was not given comes back as a null string, which lets a caller tell it from
    // one given with a value.
    EXPECT_TRUE(pc.param(QStringLiteral("LOwmig")).isNull());

    // A quote written twice inside a value quoted with its kind is the quote itself: the value
    // stays one, whatever it holds.
    const ParsedCommand q = ParsedCommand::parse(QStringLiteral(
        "upd node N1 contact='x'' sessionsec=''STRICT' 'pass=w''d' desc=\"say \"\"hi\"\"\" em=''"));
    // In 'pass=w''d' the quote opens before the name, so the whole is a word in spite of its
    // equals sign, and the doubled quote inside leaves a single one.
    EXPECT_EQ(q.words, (QStringList{QStringLiteral("upd"), QStringLiteral("node"), QStringLiteral("N1"),
                                    QStringLiteral("pass=w'd")}));
    // The three are contact, desc and em. QString treats null and empty as equal in a comparison,
    // so it is this count that shows the empty em='' to be present.
    ASSERT_EQ(q.params.size(), 3);
    // The quote after contact= opens the value. Each of the two doubled quotes inside it stands
    // for one quote, and the value ends at the single quote after STRICT. What looks like a second
    // parameter is therefore text within the first.
    EXPECT_EQ(q.param(QStringLiteral("CONtact")), QStringLiteral("x' sessionsec='STRICT"));
    EXPECT_EQ(q.param(QStringLiteral("DESCription")), QStringLiteral("say \"hi\""));
    EXPECT_EQ(q.param(QStringLiteral("EMailaddress")), QStringLiteral(""));
    // Were the doubled quotes read as an end and a new start, text from a contact field could set
    // a parameter of its own.
    EXPECT_TRUE(q.param(QStringLiteral("SESSIONSecurity")).isNull());
}

// Builds a new simulated server for each test, so changed tables, a moved clock and running
// processes do not carry over. cmd() sends a command, by default as ADMIN and in table form;
// cell() reads the first field of the first row of a select. cell() does not look at the return
// code, so an error and an empty result both read as an empty string.
class IspCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = testsupport::makeSimServer();
        ASSERT_TRUE(server);
    }
    IspResult cmd(const char *text, OutputForm form = OutputForm::Table, const char *admin = "ADMIN")
    {
        return server->runCommand(QString::fromLatin1(text), QLatin1String(admin), form);
    }
    QString cell(const char *sql)
    {
        return server->runSelect(QString::fromLatin1(sql), QStringLiteral("ADMIN")).rows.value(0).value(0);
    }
    std::unique_ptr<IspServer> server;
};

// Ties each kind of refusal to its code and its exact message: 2 for an unknown command, 3 for a
// bad parameter and 11 for nothing found.
TEST_F(IspCommands, ErrorsAnswerWithTheirMessagesAndCodes)
{
    // An unknown first word is reported alone, as with "frobnicate now", while an unknown object
    // after a known verb is reported with the verb, as with "Q FROB". The messages spell out the
    // full command name whatever abbreviation was typed.
    const struct { const char *text; int rc; const char *line; } cases[] = {
        {"frobnicate now", 2, "ANR2000E Unknown command - FROBNICATE."},
        {"q frob", 2, "ANR2000E Unknown command - Q FROB."},
        {"upd stg TAPEPOOL bogus=1", 3, "ANR2020E UPDATE STGPOOL: Invalid parameter - BOGUS."},
        {"upd vol A00001L8 acc=sideways", 3, "ANR2020E UPDATE VOLUME: Invalid parameter - SIDEWAYS."},
        {"upd stg NOSUCHPOOL hi=80", 11, "ANR2034E UPDATE STGPOOL: No match found using this criteria."},
        {"q no NOSUCHNODE", 11, "ANR2034E QUERY NODE: No match found using this criteria."},
        {"q req", 11, "ANR8346I QUERY REQUEST: No requests are outstanding."},
    };
    for (const auto &c : cases) {
        const IspResult r = cmd(c.text);
        EXPECT_EQ(r.rc, c.rc) << c.text;
        // The list is compared as a whole, so a further line before or behind the message fails
        // too.
        EXPECT_EQ(r.lines(), QStringList{QLatin1String(c.line)}) << c.text;
    }
}

// Values outside what the server takes are refused as a server refuses them, and change nothing.
TEST_F(IspCommands, ValuesOutsideTheirRangesAreRefused)
{
    // The rows run in order on one server. For several parameters a refused value stands beside an
    // accepted one: a passexp of 99999 is refused and 9999 taken, and likewise hi=150 against
    // hi=100. The message names either the parameter or the value, depending on the command, and
    // the table holds the exact form for each.
    const struct
    {
        const char *text;
        const char *line; // empty: accepted
    } cases[] = {
        {"upd no CLIENT01 passexp=99999", "ANR2020E UPDATE NODE: Invalid parameter - PASSEXP."},
        {"upd no CLIENT01 passexp=9999", ""},
        {"upd no CLIENT01 maxnummp=99999", "ANR2020E UPDATE NODE: Invalid parameter - MAXNUMMP."},
        {"upd no CLIENT01 maxnummp=0", ""},
        {"upd no CLIENT01 txngroupmax=3", "ANR2020E UPDATE NODE: Invalid parameter - TXNGROUPMAX."},
        {"upd no CLIENT01 txngroupmax=0", ""},
        {"upd no CLIENT01 lladdress=99999", "ANR2020E UPDATE NODE: Invalid parameter - LLADDRESS."},
        {"upd admin ADMIN passexp=-1", "ANR2020E UPDATE ADMIN: Invalid parameter - PASSEXP."},
        {"upd stg TAPEPOOL hi=150", "ANR2020E UPDATE STGPOOL: Invalid parameter - 150."},
        {"upd stg TAPEPOOL hi=100 lo=0", ""},
        {"upd stg TAPEPOOL reclaim=0", "ANR2020E UPDATE STGPOOL: Invalid parameter - 0."},
        {"upd stg TAPEPOOL offsitereclaiml=nolimit maxscr=abc", "ANR2020E UPDATE STGPOOL: Invalid parameter - ABC."},
        {"def sch SMOKE t=a cmd=\"q status\" startt=25:99:00", "ANR2020E DEFINE SCHEDULE: Invalid parameter - STARTT."},
        {"def sch SMOKE t=a cmd=\"q status\" startd=02/30/2026", "ANR2020E DEFINE SCHEDULE: Invalid parameter - STARTD."},
        {"def sch SMOKE t=a cmd=\"q status\" startt=NOW+00:30 startd=TODAY+1 exp=never dur=999", ""},
        {"upd sch EXPIRE t=a dur=1000", "ANR2020E UPDATE SCHEDULE: Invalid parameter - DUR."},
        {"upd sch STANDARD DAILY_INCR per=0", "ANR2020E UPDATE SCHEDULE: Invalid parameter - PER."},
        {"def server SMOKESRV hla=smoke.example.net lla=99999", "ANR2020E DEFINE SERVER: Invalid parameter - LLA."},
        {"export server filed=all", "ANR2004E Missing argument for EXPORT SERVER."},
        {"export admin * preview=yes", ""},
        {"export server filed=all dev=FILECLASS fromdate=13/01/2026", "ANR2020E EXPORT SERVER: Invalid parameter - FROMDATE."},
        {"import admin *", "ANR2004E Missing argument for IMPORT ADMIN."},
        {"export node CLIENT01 dev=FILECLASS fromtime=24:00", "ANR2020E EXPORT NODE: Invalid parameter - FROMTIME."},
        {"migrate stg BACKUPPOOL lo=100", "ANR2020E MIGRATE STGPOOL: Invalid parameter - LO."},
        {"reclaim stg TAPEPOOL threshold=150", "ANR2020E RECLAIM STGPOOL: Invalid parameter - THRESHOLD."},
        {"expire inventory resource=0", "ANR2020E EXPIRE INVENTORY: Invalid parameter - RESOURCE."},
    };
    // CLIENT01 stands for a node of the demo data.
    const QString node = cell("select node_name from nodes where nodetype='CLIENT' order by node_name");
    // An empty name would turn the node commands into different ones, so the test stops here.
    ASSERT_FALSE(node.isEmpty());
    for (const auto &c : cases) {
        // Only the command is rewritten. None of the expected messages contains the placeholder,
        // so they can be compared as they stand.
        const QString text = QString::fromLatin1(c.text).replace(QStringLiteral("CLIENT01"), node);
        const IspResult r = server->runCommand(text, QStringLiteral("ADMIN"), OutputForm::Table);
        // An empty expected line marks a command that must be accepted; its answer text is left
        // open, and it only has to return 0.
        if (!*c.line) {
            EXPECT_EQ(r.rc, 0) << c.text << ": " << r.lines().join(u'\n').toStdString();
            continue;
        }
        EXPECT_NE(r.rc, 0) << c.text;
        EXPECT_EQ(r.lines().join(u'\n').toStdString(), c.line) << c.text;
    }
    // The value 9999 was set by the second command; the refused 99999 came before it, and the
    // later node commands did not touch this field.
    EXPECT_EQ(server->runSelect(QStringLiteral("select passexp from nodes where node_name='%1'").arg(node),
                                QStringLiteral("ADMIN"))
                  .rows.value(0)
                  .value(0),
              QStringLiteral("9999"));
    // SMOKE does exist by now, from the definition that was accepted, so the check looks for the
    // refused start time and not for the name.
    EXPECT_EQ(cell("select count(*) from admin_schedules where starttime='25:99:00'"), QStringLiteral("0"));
    // The refused port must have stopped the definition as a whole and not just left the port out.
    EXPECT_EQ(cell("select count(*) from servers where server_name='SMOKESRV'"), QStringLiteral("0"));
}

TEST_F(IspCommands, UpdatesChangeTheTables)
{
    // Row-command templates as the grids send them, quotes escaped.
    EXPECT_EQ(cmd("upd stg TAPEPOOL desc=\\\"Main tape pool\\\" hi=85 col=node").rc, 0);
    // Joins the three changed columns into one string, so a single select checks them together.
    // The collocation is stored in upper case although it was typed as "node".
    EXPECT_EQ(cell("select description||'|'||highmig||'|'||collocate from stgpools where stgpool_name='TAPEPOOL'"),
              QStringLiteral("Main tape pool|85|NODE"));
    // The value may be shortened as well as the keyword: "unavail" is taken, and the table then
    // holds the full UNAVAILABLE.
    EXPECT_EQ(cmd("upd vol \\\"A00001L8\\\" acc=unavail").lines(), QStringList{QStringLiteral("ANR2207I Volume A00001L8 updated.")});
    EXPECT_EQ(cell("select access from volumes where volume_name='A00001L8'"), QStringLiteral("UNAVAILABLE"));
    // The query accepts the same shortened value as a filter and has to find the volume changed
    // just before.
    EXPECT_GE(cmd("q vol * acc=unavail").rows.size(), 1);
    // A rename keeps the pool under its new name; the row is looked up by that name.
    EXPECT_EQ(cmd("ren stg FILEPOOL FILEPOOL2").rc, 0);
    EXPECT_EQ(cell("select count(*) from stgpools where stgpool_name='FILEPOOL2'"), QStringLiteral("1"));
    // Two parameters in one command, both shortened. The start time is read back to see that the
    // schedule was found by its domain and name together.
    EXPECT_EQ(cmd("upd sch STANDARD DAILY_INCR startt=21:00:00 peru=days").rc, 0);
    EXPECT_EQ(cell("select starttime from client_schedules where domain_name='STANDARD' and schedule_name='DAILY_INCR'"),
              QStringLiteral("21:00:00"));
    // With t=a the name is looked up among the administrative schedules, which live in a table of
    // their own and take no domain.
    EXPECT_EQ(cmd("upd sch EXPIRE t=a active=no").rc, 0);
    EXPECT_EQ(cell("select active from admin_schedules where schedule_name='EXPIRE'"), QStringLiteral("No"));
    // The words are the domain, the policy set and the management class, in this order.
    EXPECT_EQ(cmd("as defmg STANDARD STANDARD LONGTERM").rc, 0);
    EXPECT_EQ(cell("select defmgmtclass from policysets where domain_name='STANDARD' and set_name='STANDARD'"),
              QStringLiteral("LONGTERM"));
    // The change is stamped with the administrator.
    EXPECT_EQ(cell("select chg_admin from stgpools where stgpool_name='TAPEPOOL'"), QStringLiteral("ADMIN"));
}

// The node update dialog's "Change password": the new password as the word after the node
// name, with FORCEPWRESET and other parameters or without.
TEST_F(IspCommands, ANodesPasswordChangesWithItsParameters)
{
    // Ordering by name makes the choice of the node stable from one run to the next.
    const QString node = cell("select node_name from nodes where nodetype='CLIENT' order by node_name");
    auto run = [&](const QString &text) { return server->runCommand(text, QStringLiteral("ADMIN")); };
    // The password may stand bare or in quotes, and parameters may follow it or not. An unknown
    // value of forcep refuses the command with 3, and a node that does not exist gives 11 even
    // though the rest of the command is well formed.
    const struct
    {
        QString text;
        int rc;
    } cases[] = {
        {QStringLiteral("upd no %1 newpw1 forcep=NO").arg(node), 0},
        {QStringLiteral("upd no %1 'newpw2' forcep=yes").arg(node), 0},
        {QStringLiteral("upd no %1 newpw3").arg(node), 0},
        {QStringLiteral("upd no %1 newpw4 forcep=NO contact='Help desk'").arg(node), 0},
        {QStringLiteral("upd no %1 newpw5 forcep=sometimes").arg(node), 3},
        {QStringLiteral("upd no NOSUCHNODE newpw6 forcep=NO"), 11},
    };
    for (const auto &c : cases) {
        const IspResult r = run(c.text);
        EXPECT_EQ(r.rc, c.rc) << qPrintable(c.text) << " -> " << qPrintable(r.lines().join(u'|'));
    }
    // The contact was sent along with the fourth password. Finding it here shows that the
    // parameters after the password are applied too, and that the refused commands after it left
    // the row alone.
    EXPECT_EQ(cell(qPrintable(QStringLiteral("select contact from nodes where node_name='%1'").arg(node))),
              QStringLiteral("Help desk"));
}

// OPERATOR lacks the authority to change objects but may query them. A refusal for this reason
// answers 9, apart from the codes for bad input.
TEST_F(IspCommands, ChangesNeedSystemAuthority)
{
    const IspResult r = cmd("upd stg TAPEPOOL hi=10", OutputForm::Table, "OPERATOR");
    EXPECT_EQ(r.rc, 9);
    EXPECT_EQ(r.lines(), QStringList{QStringLiteral("ANR2032E UPDATE STGPOOL: Command failed - insufficient authority.")});
    // The authority has to be checked before anything is written, so the value from the refused
    // command must not be in the table.
    EXPECT_NE(cell("select highmig from stgpools where stgpool_name='TAPEPOOL'"), QStringLiteral("10"));
    EXPECT_EQ(cmd("upd admin HELPDESK newpw", OutputForm::Table, "OPERATOR").rc, 9);
    EXPECT_EQ(cmd("q stg", OutputForm::Table, "OPERATOR").rc, 0);
}

TEST_F(IspCommands, QueryOutputForms)
{
    // Table: one row per object, standard fields as cells.
    const IspResult table = cmd("q stg");
    ASSERT_EQ(table.rc, 0);
    // The demo data has eleven pools, and the short form of the query shows nine fields of each.
    // Adding a pool to the demo data changes this count and the one of the text form below.
    EXPECT_EQ(table.rows.size(), 11);
    EXPECT_EQ(table.rows.first().size(), 9);
    EXPECT_EQ(table.rows.first().first(), QStringLiteral("ACTIVEPOOL"));
    // The detailed form must bring more fields than the nine of the short one.
    EXPECT_GT(cmd("q stg TAPEPOOL f=d").rows.first().size(), 9);

    // List: "Label: value" lines, what the detail windows split at the first colon.
    const QStringList list = cmd("-displ=list q stg TAPEPOOL f=d").lines();
    // "-displ=list" in front of the command switches the form although cmd() asks for a table. The
    // labels are set flush right, so these two, both 17 characters long, have the same number of
    // blanks before them.
    EXPECT_TRUE(list.contains(QStringLiteral("              Storage Pool Name: TAPEPOOL")));
    EXPECT_TRUE(list.contains(QStringLiteral("              Device Class Name: LTOCLASS")));

    // Text: headings, dashes, one line per object.
    const QStringList text = cmd("q stg", OutputForm::Text).lines();
    EXPECT_TRUE(text.at(0).startsWith(QStringLiteral("Storage Pool Name")));
    EXPECT_TRUE(text.at(1).startsWith(QStringLiteral("-----")));
    // Two heading lines and one line for each of the eleven pools; no pool may spill over into a
    // second line.
    EXPECT_EQ(text.size(), 2 + 11);

    // Single-object queries come as one row in table form.
    const IspResult status = cmd("q stat");
    ASSERT_EQ(status.rc, 0);
    ASSERT_EQ(status.rows.size(), 1);
    EXPECT_EQ(status.rows.first().first(), QStringLiteral("TSMTEST"));
    // In text form the detailed database query starts directly with its first labelled line,
    // without a command echo before it.
    EXPECT_TRUE(cmd("q db f=d", OutputForm::Text).lines().first().endsWith(QStringLiteral("Database Name: TSMDB1")));
}

TEST_F(IspCommands, DetailQueriesOfTheGridsFindTheirObject)
{
    const QString node = cell("select node_name from nodes where nodetype='CLIENT' order by node_name");
    // The file space number and the node are read by two selects on the same table in the same
    // order, because "q fi" needs the two as a pair.
    const QString fsid = cell("select filespace_id from filespaces order by node_name");
    const QString fsNode = cell("select node_name from filespaces order by node_name");
    // The texts follow what the detail windows send, including the two blanks in "q sch  EXPIRE",
    // which the parser has to take as one gap. Some of them, such as "q pr" or "q mo", need
    // running processes or mounted tapes in the demo data, since a query that finds nothing would
    // not return 0.
    const QStringList texts = {
        QStringLiteral("q no %1 f=d").arg(node), QStringLiteral("q no %1 f=d t=a").arg(node),
        QStringLiteral("q dom STANDARD f=d"), QStringLiteral("q sch STANDARD DAILY_INCR f=d"),
        QStringLiteral("q sch  EXPIRE t=a f=d"), QStringLiteral("q vol A00001L8 f=d"),
        QStringLiteral("q stg BACKUPPOOL f=d"), QStringLiteral("q libr LIB1 f=d"),
        QStringLiteral("q devc LTOCLASS f=d"), QStringLiteral("q admin ADMIN f=d"),
        QStringLiteral("q pol STANDARD ACTIVE f=d"), QStringLiteral("q mg STANDARD ACTIVE STANDARD f=d"),
        QStringLiteral("q dr LIB1 DRIVE01 f=d"), QStringLiteral("q serv REMOTE1 f=d"),
        QStringLiteral("q scr DAILY_MAINT f=d"), QStringLiteral("q cloptset WINOPTS"),
        QStringLiteral("q fi %1 %2 f=d namet=fsid").arg(fsNode, fsid),
        QStringLiteral("q datam NASMOVER1 f=d type=nas"), QStringLiteral("q stgrule TIERDIR f=d"),
        QStringLiteral("q se"), QStringLiteral("q pr"), QStringLiteral("q log"),
        QStringLiteral("q ev * *"), QStringLiteral("q act begint=-00:30"), QStringLiteral("q mo"),
    };
    for (const QString &t : texts) {
        const IspResult r = server->runCommand(QStringLiteral("-displ=list ") + t, QStringLiteral("ADMIN"));
        EXPECT_EQ(r.rc, 0) << qPrintable(t) << " -> " << qPrintable(r.lines().value(0));
    }
}

TEST_F(IspCommands, ActivityLogQueries)
{
    // Moves the clock one minute past the anchor, so the entries written now can be told from the
    // generated ones by their time.
    server->setNow(testsupport::simAnchor().addSecs(60));
    cmd("upd stg TAPEPOOL hi=81");
    // The command just issued is in the log, found by message number and search text.
    const IspResult r = cmd("q act begint=-00:05 msgno=2017 search=\\\"hi=81\\\"");
    ASSERT_EQ(r.rc, 0) << qPrintable(r.lines().join(u'\n'));
    // The query itself is logged before it runs, so it finds itself after the update.
    ASSERT_EQ(r.rows.size(), 2);
    // The anchor is 15:30:00, so a command issued 60 seconds later is stamped 15:31:00. The
    // relative begin of -00:05 opens the window at 15:26:00. Rows come oldest first, which puts
    // the update before the query.
    EXPECT_EQ(r.rows.first().at(0), QStringLiteral("03/14/2024 15:31:00"));
    // The log holds the command in upper case, yet the search for "hi=81" finds it: the search
    // disregards case.
    EXPECT_TRUE(r.rows.first().at(1).contains(QStringLiteral("ANR2017I Administrator ADMIN issued command: UPD STG TAPEPOOL HI=81")));

    const IspResult day = cmd("q act begind=03/13/2024 endd=03/13/2024 begint=00:00:00 endt=23:59:59 or=all");
    ASSERT_EQ(day.rc, 0);
    // With begin and end on the same day and the times spanning it, no row of the day before or
    // after may slip in.
    for (const QStringList &row : day.rows)
        EXPECT_TRUE(row.first().startsWith(QStringLiteral("03/13/2024"))) << qPrintable(row.first());
    // A valid window without entries answers 11, while a date that does not exist is a bad
    // parameter and answers 3.
    EXPECT_EQ(cmd("q act begind=01/01/2000 endd=01/02/2000").rc, 11);
    EXPECT_EQ(cmd("q act begind=13/45/2000").rc, 3);
}

// The topic is found whatever its case, and the answer opens with the command in upper case. A
// message can be asked for without its closing letter: "ANR2034" finds ANR2034E.
TEST_F(IspCommands, HelpAnswersCommandsAndMessages)
{
    const IspResult c = cmd("help Define association", OutputForm::Text);
    EXPECT_EQ(c.rc, 0);
    EXPECT_EQ(c.lines().first(), QStringLiteral("DEFINE ASSOCIATION"));
    const IspResult m = cmd("help ANR2034", OutputForm::Text);
    EXPECT_EQ(m.rc, 0);
    EXPECT_TRUE(m.lines().first().startsWith(QStringLiteral("ANR2034E")));
}

// What the detail windows get for "-displ=list q <kind> <name> f=d": the command echo starting
// with "800", empty lines, and one blank-padded "Label: value" line per field of the object.
TEST_F(IspCommands, DetailedQueriesAnswerLabelledLinesOfOneObject)
{
    const QString node = cell("select node_name from nodes where nodetype='CLIENT' order by node_name");
    // Session numbers belong to the generated data, so one is read from the table and not written
    // into the test.
    const QString sess = cell("select session_id from sessions order by session_id");
    // Pairs each query with one line that identifies the object asked for, so an answer about
    // another object would not pass.
    const struct
    {
        QString text, line;
    } cases[] = {
        {QStringLiteral("q no %1 f=d").arg(node), QStringLiteral("Node Name: ") + node},
        {QStringLiteral("q vol A00001L8 f=d"), QStringLiteral("Volume Name: A00001L8")},
        {QStringLiteral("q stg TAPEPOOL f=d"), QStringLiteral("Device Class Name: LTOCLASS")},
        {QStringLiteral("q libr LIB1 f=d"), QStringLiteral("Library Name: LIB1")},
        {QStringLiteral("q devc FILECLASS f=d"), QStringLiteral("Device Class Name: FILECLASS")},
        {QStringLiteral("q dom STANDARD f=d"), QStringLiteral("Policy Domain Name: STANDARD")},
        {QStringLiteral("q sch STANDARD DAILY_INCR f=d"), QStringLiteral("Schedule Name: DAILY_INCR")},
        {QStringLiteral("q se %1 f=d").arg(sess), QStringLiteral("Sess Number: ") + sess},
        {QStringLiteral("q admin ADMIN f=d"), QStringLiteral("Administrator Name: ADMIN")},
        {QStringLiteral("q serv REMOTE1 f=d"), QStringLiteral("Server Name: REMOTE1")},
        {QStringLiteral("q pol STANDARD ACTIVE f=d"), QStringLiteral("Policy Set Name: ACTIVE")},
        {QStringLiteral("q mg STANDARD ACTIVE STANDARD f=d"), QStringLiteral("Mgmt Class Name: STANDARD")},
        {QStringLiteral("q cloptset WINOPTS"), QStringLiteral("Optionset: WINOPTS")},
        // The path update dialogs' help panel.
        {QStringLiteral("q path %1 DRIVE01 f=d")
             .arg(cell("select source_name from paths where destination_name='DRIVE01'")),
         QStringLiteral("Destination Name: DRIVE01")},
    };
    // Accepts blanks, then a label that starts with a capital, then the first colon and a blank.
    // The label cannot contain a colon itself, because the windows split at the first one; a colon
    // in the value does no harm.
    static const QRegularExpression labelled(QStringLiteral("^ *[A-Z][^:]*: "));
    for (const auto &c : cases) {
        const IspResult r =
            server->runCommand(QStringLiteral("-displ=list ") + c.text, QStringLiteral("ADMIN"));
        const QStringList lines = r.lines();
        ASSERT_EQ(r.rc, 0) << qPrintable(c.text) << " -> " << qPrintable(lines.join(u'|'));
        // The echo of the command has to be the first line, before any field.
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("800"))) << qPrintable(c.text);
        EXPECT_TRUE(lines.first().contains(QStringLiteral("ANS8000I"))) << qPrintable(c.text);
        EXPECT_GE(lines.count(QString()), 2) << qPrintable(c.text);
        // Leaves just the labelled lines by dropping the echo and then every empty line. The empty
        // lines are counted before this, since they are gone afterwards.
        QStringList fields = lines.mid(1);
        fields.removeAll(QString());
        ASSERT_GE(fields.size(), 2) << qPrintable(c.text);
        bool padded = false;
        for (const QString &l : fields) {
            EXPECT_TRUE(labelled.match(l).hasMatch()) << qPrintable(c.text) << " line " << qPrintable(l);
            // One padded line is enough: with labels set flush right, the longest one may have no
            // blank before it.
            padded = padded || l.startsWith(u' ');
        }
        EXPECT_TRUE(padded) << qPrintable(c.text);
        // The expected lines are written without padding, so that they do not depend on the width
        // of the longest label.
        const QStringList trimmed = [&] {
            QStringList t;
            for (const QString &l : fields)
                t.append(l.trimmed());
            return t;
        }();
        // QStringList::contains compares whole lines, so both label and value have to match to the
        // last character.
        EXPECT_TRUE(trimmed.contains(c.line)) << qPrintable(c.text) << " lacks " << qPrintable(c.line);
    }
    // An object that does not exist: the echo, then an ANR error with a non-zero return code.
    for (const char *text : {"q no NOSUCHNODE f=d", "q vol NOSUCHVOL f=d", "q stg NOSUCHPOOL f=d",
                             "q dom NOSUCHDOM f=d", "q sch STANDARD NOSUCH f=d"}) {
        // The echo still comes first when the object is unknown, so a reader must look at the last
        // line, or at the return code, to notice the error.
        const IspResult r =
            server->runCommand(QStringLiteral("-displ=list ") + QLatin1String(text), QStringLiteral("ADMIN"));
        EXPECT_NE(r.rc, 0) << text;
        EXPECT_TRUE(r.lines().first().startsWith(QStringLiteral("800"))) << text;
        EXPECT_TRUE(r.lines().last().startsWith(QStringLiteral("ANR2034E"))) << text;
    }
}

// The cell-edit commands of the grids, applied so that a rebuild's select shows them, and
// refused with an ANR error and a non-zero return code for an object that does not exist.
TEST_F(IspCommands, CellEditCommandsChangeTheTablesOrFail)
{
    // The names and counts are read before the first command, because the commands below rename
    // the node and the pool and remove the session.
    const QString node = cell("select node_name from nodes where nodetype='CLIENT' order by node_name");
    const QString fsCount =
        cell(qPrintable(QStringLiteral("select count(*) from filespaces where node_name='%1'").arg(node)));
    const QString libv =
        cell("select volume_name from libvolumes where library_name='LIB1' order by volume_name");
    const QString sess = cell("select session_id from sessions order by session_id");
    const QString fileVols = cell("select count(*) from volumes where stgpool_name='FILEPOOL'");
    // With no volume in the pool, the check after the rename would compare 0 with 0 and prove
    // nothing.
    ASSERT_NE(fileVols, QStringLiteral("0"));
    // Each command is followed by a select that must return the given value. The order counts: the
    // commands that name the node come before its rename, and "q no RENAMED1" only works after it.
    // The file space count and the volume count were taken under the old names and must be found
    // again under the new ones.
    const struct
    {
        QString text, check, value;
    } applied[] = {
        {QStringLiteral("upd vol A00001L8 acc=readonly"),
         QStringLiteral("select access from volumes where volume_name='A00001L8'"),
         QStringLiteral("READONLY")},
        {QStringLiteral("upd no %1 con=\\\"Help desk\\\"").arg(node),
         QStringLiteral("select contact from nodes where node_name='%1'").arg(node),
         QStringLiteral("Help desk")},
        {QStringLiteral("upd no %1 maxnummp=3").arg(node),
         QStringLiteral("select max_mp_allowed from nodes where node_name='%1'").arg(node),
         QStringLiteral("3")},
        {QStringLiteral("upd stg TAPEPOOL hi=77"),
         QStringLiteral("select highmig from stgpools where stgpool_name='TAPEPOOL'"), QStringLiteral("77")},
        {QStringLiteral("upd libv LIB1 %1 stat=scr").arg(libv),
         QStringLiteral("select status from libvolumes where volume_name='%1'").arg(libv),
         QStringLiteral("Scratch")},
        {QStringLiteral("upd devc FILECLASS mountl=40"),
         QStringLiteral("select mountlimit from devclasses where devclass_name='FILECLASS'"),
         QStringLiteral("40")},
        {QStringLiteral("upd dom STANDARD backret=45"),
         QStringLiteral("select backretention from domains where domain_name='STANDARD'"),
         QStringLiteral("45")},
        // A renamed pool keeps its volumes.
        {QStringLiteral("ren stg FILEPOOL FILEPOOL2"),
         QStringLiteral("select count(*) from volumes where stgpool_name='FILEPOOL2'"), fileVols},
        {QStringLiteral("rename node %1 RENAMED1").arg(node),
         QStringLiteral("select count(*) from nodes where node_name='RENAMED1'"), QStringLiteral("1")},
        // A renamed node keeps its filespaces.
        {QStringLiteral("q no RENAMED1"),
         QStringLiteral("select count(*) from filespaces where node_name='RENAMED1'"), fsCount},
        {QStringLiteral("can ses %1").arg(sess),
         QStringLiteral("select count(*) from sessions where session_id=%1").arg(sess), QStringLiteral("0")},
    };
    for (const auto &c : applied) {
        const IspResult r = server->runCommand(c.text, QStringLiteral("ADMIN"));
        EXPECT_EQ(r.rc, 0) << qPrintable(c.text) << " -> " << qPrintable(r.lines().join(u'|'));
        EXPECT_FALSE(r.lines().isEmpty()) << qPrintable(c.text);
        // A change is answered with a numbered message, whose prefix starts with "AN"; the one
        // query in the list answers with data instead.
        if (!c.text.startsWith(u'q')) {
            EXPECT_TRUE(r.lines().first().startsWith(QStringLiteral("AN"))) << qPrintable(c.text);
        }
        // The check runs right after its own command, before the next one can change the same
        // object.
        EXPECT_EQ(server->runSelect(c.check, QStringLiteral("ADMIN")).rows.value(0).value(0), c.value)
            << qPrintable(c.text);
    }
    // Each command has the form of one that works elsewhere in these tests; just the object is
    // unknown, so the error has to come from the lookup and not from the syntax.
    for (const char *text :
         {"upd vol NOSUCHVOL acc=readonly", "upd no NOSUCHNODE con=x", "rename node NOSUCHNODE N2",
          "ren stg NOSUCHPOOL P2", "upd stg NOSUCHPOOL hi=80", "upd libv LIB1 NOSUCHVOL stat=scr",
          "upd devc NOSUCHCLASS mountl=2", "upd dom NOSUCHDOM backret=3", "can ses 999999"}) {
        const IspResult r = cmd(text);
        EXPECT_NE(r.rc, 0) << text;
        ASSERT_FALSE(r.lines().isEmpty()) << text;
        EXPECT_TRUE(r.lines().first().startsWith(QStringLiteral("ANR"))) << text;
    }
}

// The generic grid's commands come back as tables with the columns the grid shows.
TEST_F(IspCommands, GenericGridCommandsAnswerTheirColumns)
{
    // Takes the node from OCCUPANCY and not from NODES, so that it is one with stored files and
    // the replication query has rows to show.
    const QString node = cell("select node_name from occupancy order by node_name");
    const struct
    {
        QString text;
        qsizetype columns;
    } cases[] = {
        {QStringLiteral("q dirspace FILECLASS f=d"), 5},
        {QStringLiteral("q shredstatus f=d"), 4},
        {QStringLiteral("q repln ") + node, 7},
    };
    for (const auto &c : cases) {
        const IspResult r = server->runCommand(c.text, QStringLiteral("ADMIN"));
        ASSERT_EQ(r.rc, 0) << qPrintable(c.text) << " -> " << qPrintable(r.lines().join(u'|'));
        ASSERT_FALSE(r.rows.isEmpty()) << qPrintable(c.text);
        // Every row is counted, since a single short row would shift the cells under the grid's
        // headings.
        for (const QStringList &row : r.rows)
            EXPECT_EQ(row.size(), c.columns) << qPrintable(c.text);
    }
    EXPECT_EQ(cmd("q dirspace FILECLASS f=d").rows.first().value(1), QStringLiteral("/tsmfile"));
    // The files on the source add up to the node's occupancy.
    qint64 files = 0;
    // Column 4 holds the number of files on the source for one row of the node; added up over the
    // rows it must equal the sum from OCCUPANCY.
    for (const QStringList &row : cmd(qPrintable(QStringLiteral("q repln ") + node)).rows) {
        EXPECT_EQ(row.first(), node);
        files += row.at(4).toLongLong();
    }
    EXPECT_EQ(QString::number(files),
              cell(qPrintable(
                  QStringLiteral("select sum(num_files) from occupancy where node_name='%1'").arg(node))));
    // LTOCLASS is a defined device class, but it has no directories, so the query finds nothing
    // and answers as it does for an unknown name.
    EXPECT_EQ(cmd("q dirspace LTOCLASS f=d").rc, 11);
    EXPECT_EQ(cmd("q repln NOSUCHNODE").rc, 11);
}

// Volume usage agrees with the volumes: every volume a node's filespace uses in a pool is a
// volume of that pool. The schedule picker's counts (no blank before "group by") agree with
// the associations.
TEST_F(IspCommands, VolumeUsageAndAssociationCountsAgreeWithTheirTables)
{
    const IspResult usage =
        server->runSelect(QStringLiteral("select volume_name,stgpool_name,node_name from volumeusage"),
                          QStringLiteral("ADMIN"));
    ASSERT_EQ(usage.rc, 0);
    ASSERT_FALSE(usage.rows.isEmpty());
    // Checks the rows one by one against the volume and node tables. A volume listed under the
    // wrong pool, or a node that does not exist, would make a usage view contradict the volume
    // view.
    for (const QStringList &row : usage.rows) {
        EXPECT_EQ(
            cell(qPrintable(
                QStringLiteral("select stgpool_name from volumes where volume_name='%1'").arg(row.at(0)))),
            row.at(1));
        EXPECT_EQ(cell(qPrintable(
                      QStringLiteral("select count(*) from nodes where node_name='%1'").arg(row.at(2)))),
                  QStringLiteral("1"));
    }

    // The missing blank is deliberate: the closing quote alone has to end the literal 'STANDARD',
    // so that "group" is read as the next word.
    const IspResult counts =
        server->runSelect(QStringLiteral("select schedule_name,count(*) from associations where "
                                         "domain_name='STANDARD'group by schedule_name"),
                          QStringLiteral("ADMIN"));
    ASSERT_EQ(counts.rc, 0) << qPrintable(counts.lines().join(u'|'));
    ASSERT_FALSE(counts.rows.isEmpty());
    for (const QStringList &row : counts.rows) {
        ASSERT_EQ(row.size(), 2);
        // Counts the same schedule once more without grouping; both ways must give the same
        // number.
        EXPECT_EQ(
            row.at(1),
            cell(qPrintable(QStringLiteral("select count(*) from associations where domain_name='STANDARD' "
                                           "and schedule_name='%1'")
                                .arg(row.at(0)))));
    }
}

// The tables keep the keywords a server's SQL returns; query commands show them in display case.
TEST_F(IspCommands, SelectsSeeKeywordsAndQueriesShowDisplayCase)
{
    // The two updates put known values into the tables, which the first and third case then look
    // for in both spellings.
    ASSERT_EQ(cmd("upd vol A00001L8 acc=unav").rc, 0);
    ASSERT_EQ(cmd("upd dr LIB1 DRIVE01 onl=no").rc, 0);
    // Each case reads one field twice: "stored" is what a select returns and "shown" is the line a
    // query prints for it, as with UNAVAILABLE against "Access: Unavailable".
    const struct
    {
        const char *select, *stored, *query, *shown;
    } cases[] = {
        {"select access from volumes where volume_name='A00001L8'", "UNAVAILABLE", "q vol A00001L8 f=d",
         "Access: Unavailable"},
        {"select scratch from volumes where volume_name='A00001L8'", "YES", "q vol A00001L8 f=d",
         "Scratch Volume?: Yes"},
        {"select online from drives where drive_name='DRIVE01'", "NO", "q dr LIB1 DRIVE01 f=d",
         "On-Line: No"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cell(c.select), QLatin1String(c.stored)) << c.select;
        const QStringList lines = cmd(c.query, OutputForm::Text).lines();
        // The pattern is anchored at both ends, so the whole line apart from its leading blanks
        // must match. The text has to be escaped because the question mark in "Scratch Volume?"
        // would otherwise make the letter before it optional.
        EXPECT_TRUE(lines.contains(QRegularExpression(
            QStringLiteral("^ *") + QRegularExpression::escape(QLatin1String(c.shown)) + u'$')))
            << c.query << "\n"
            << qPrintable(lines.join(u'\n'));
    }
    // Looks for any status outside the known upper-case keywords, so one volume stored in display
    // case is enough to fail.
    EXPECT_EQ(cell("select count(*) from volumes where status not in ('FULL','FILLING','EMPTY','PENDING','ONLINE','OFFLINE')"),
              QStringLiteral("0"));
    EXPECT_EQ(cell("select access from stgpool_dirs where directory='/tsmdir/dir01'"),
              QStringLiteral("READWRITE"));
}

// Scripts run their command lines (line 0 is the description) and the maintenance commands
// they hold answer as a server does, in the foreground or as a process.
TEST_F(IspCommands, ScriptsAndMaintenanceCommandsRun)
{
    const IspResult status = cmd("run Q_STATUS", OutputForm::Text);
    EXPECT_EQ(status.rc, 0) << qPrintable(status.lines().join(u'\n'));
    // An unknown command inside the script would leave this message in the output, so its absence
    // shows that the lines of the script were understood.
    EXPECT_FALSE(status.lines().join(u'\n').contains(QStringLiteral("ANR2000E")));
    EXPECT_EQ(status.lines().last(),
              QStringLiteral("ANR1462I RUN: Command script Q_STATUS completed successfully."));

    // The date is kept and the clock moved on by two minutes before the script runs; otherwise a
    // new backup could carry the same date as the old one and the comparison below would see no
    // difference.
    const QString before = cell("select last_backup_date from db");
    server->setNow(testsupport::simAnchor().addSecs(120));
    const IspResult maint = cmd("run DAILY_MAINT", OutputForm::Text);
    ASSERT_EQ(maint.rc, 0) << qPrintable(maint.lines().join(u'\n'));
    const QString out = maint.lines().join(u'\n');
    for (const char *line :
         {"ANR1212I Backup process", "ANR4550I Full database backup", "completed successfully"})
        EXPECT_TRUE(out.contains(QLatin1String(line))) << line << "\n" << qPrintable(out);
    EXPECT_NE(cell("select last_backup_date from db"), before);
    // The script made a full backup, which puts the count of incremental ones at zero. The
    // incremental backup in the table below raises it to 1.
    EXPECT_EQ(cell("select num_backup_incr from db"), QStringLiteral("0"));

    // Counted after the script has run, so that processes it may have left are part of the base
    // and not of the difference.
    const QString procs = cell("select count(*) from processes");
    // Accepted commands come first and refused ones after them. Two kinds of refusal are easily
    // mixed up: a pool that does not exist answers 11, while one that exists but is of the wrong
    // kind, such as COPYPOOL as a source, answers 4.
    const struct
    {
        const char *text;
        int rc;
        const char *first;
    } cases[] = {
        {"ba stg BACKUPPOOL COPYPOOL", 0, "ANR0984I Process"},
        {"ba db devc=DBBACK t=incr wait=yes", 0, "ANR2280I Incremental database backup started"},
        {"migrate stg BACKUPPOOL lo=0 wait=yes", 0, "ANR2110I MIGRATE STGPOOL started"},
        {"reclaim stg TAPEPOOL thr=60", 0, "ANR0984I Process"},
        {"ba stg NOPOOL COPYPOOL", 11, "ANR2103E BACKUP STGPOOL: Storage pool NOPOOL is not defined."},
        {"ba stg COPYPOOL TAPEPOOL", 4,
         "ANR1705E BACKUP STGPOOL: Storage pool COPYPOOL is not a primary storage pool."},
        {"ba stg BACKUPPOOL", 3, "ANR2004E Missing argument for BACKUP STGPOOL."},
        {"ba db devc=NODEV", 11, "ANR1305E BACKUP DB: Device class NODEV is not defined."},
        {"ba db devc=DBBACK t=sideways", 3, "ANR2020E BACKUP DB: Invalid parameter - SIDEWAYS."},
        {"reclaim stg BACKUPPOOL", 4,
         "ANR2114E RECLAIM STGPOOL: Storage pool BACKUPPOOL is not a sequential-access storage pool."},
    };
    for (const auto &c : cases) {
        const IspResult r = cmd(c.text);
        EXPECT_EQ(r.rc, c.rc) << c.text;
        EXPECT_TRUE(r.lines().value(0).startsWith(QLatin1String(c.first)))
            << c.text << " -> " << qPrintable(r.lines().value(0));
    }
    // Only the command with t=incr counts; the refused backups after it must not have raised the
    // number.
    EXPECT_EQ(cell("select num_backup_incr from db"), QStringLiteral("1"));
    // The two commands without WAIT=YES run on as processes.
    EXPECT_EQ(cell("select count(*) from processes"), QString::number(procs.toInt() + 2));
    // The same command worked for ADMIN above, so the 9 can come from the authority alone.
    EXPECT_EQ(cmd("ba stg BACKUPPOOL COPYPOOL", OutputForm::Table, "OPERATOR").rc, 9);
}

// Exceptions-only event queries list what failed or did not run, client and administrative.
TEST_F(IspCommands, ExceptionEventsOfTheLastHours)
{
    // Both queries use the same window, so the exceptions must be a true subset: the demo data has
    // to hold completed or future events in it as well.
    const IspResult all = cmd("q ev * * begint=-6:00 endd=today");
    const IspResult exc = cmd("q ev * * exc=y begint=-6:00 endd=today");
    ASSERT_EQ(exc.rc, 0);
    EXPECT_LT(exc.rows.size(), all.rows.size());
    // In the client form the status is column 4. A future event has not failed, so it does not
    // belong among the exceptions either.
    for (const QStringList &row : exc.rows)
        EXPECT_TRUE(row.value(4) != u"Completed" && row.value(4) != u"Future") << qPrintable(row.join(u' '));

    // With t=a the rows lack a column that the client form has, so the status moves to column 3
    // and the schedule name to column 2.
    const IspResult admin = cmd("q ev * t=a exc=y begint=-6:00 endd=today");
    ASSERT_EQ(admin.rc, 0);
    QStringList names;
    for (const QStringList &row : admin.rows) {
        EXPECT_EQ(row.value(3), QStringLiteral("Failed")) << qPrintable(row.join(u' '));
        names << row.value(2);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("HOURLY_COPY")));
    // The hourly schedule runs every hour of the window; without exceptions only, its
    // completed runs are listed too.
    const IspResult hourly = cmd("q ev HOURLY_COPY t=a begint=-6:00 endd=today");
    // A window of six hours holds at least six hourly runs; the lower bound leaves room for one
    // more at its edge.
    EXPECT_GE(hourly.rows.size(), 6);
}

// A checked-out volume leaves the library's inventory, whether it goes to the I/O station or
// stays in its slot; a cleaner's owner is changed with the status it has, which no other volume
// can be given by an update.
TEST_F(IspCommands, CheckoutAndCleanersInTheLibraryInventory)
{
    // Cleaners are left out, because the tapes are to be ordinary volumes. Three are needed: two
    // to check out and a third that stays for the refused update.
    const QList<QStringList> tapes =
        cmd("select library_name,volume_name from libvolumes where status<>'Cleaner' order by volume_name")
            .rows;
    ASSERT_GE(tapes.size(), 3);
    const QString count = cell("select count(*) from libvolumes");
    // One tape goes with rem=b and the other with rem=no, and either way the row must be gone from
    // the inventory.
    for (const auto &[tape, rem] : {std::pair{tapes.at(0), "b"}, std::pair{tapes.at(1), "no"}}) {
        const QString text = QStringLiteral("checkout libv %1 %2 rem=%3 checkl=n")
                                 .arg(tape.at(0), tape.at(1), QLatin1String(rem));
        EXPECT_EQ(server->runCommand(text, QStringLiteral("ADMIN")).rc, 0) << qPrintable(text);
        EXPECT_EQ(
            cell(qPrintable(
                QStringLiteral("select count(*) from libvolumes where volume_name='%1'").arg(tape.at(1)))),
            QStringLiteral("0"))
            << qPrintable(text);
        // Checked out already: the second checkout fails and nothing else leaves.
        EXPECT_NE(server->runCommand(text, QStringLiteral("ADMIN")).rc, 0) << qPrintable(text);
    }
    // Four checkouts were sent, but the repeated ones failed, so the count drops by two.
    EXPECT_EQ(cell("select count(*) from libvolumes").toInt(), count.toInt() - 2);

    // The number of cleanings left is read along with the name, to compare it after the owner has
    // changed.
    const QStringList cleaner =
        cmd("select library_name,volume_name,cleanings_left from libvolumes where status='Cleaner'")
            .rows.value(0);
    ASSERT_EQ(cleaner.size(), 3);
    const auto update = [&](const QStringList &vol, const char *params) {
        return server->runCommand(
            QStringLiteral("upd libv %1 %2 %3").arg(vol.at(0), vol.at(1), QLatin1String(params)),
            QStringLiteral("ADMIN"));
    };
    const auto state = [&](const QStringList &vol) {
        return cmd(qPrintable(QStringLiteral("select status,owner,cleanings_left from libvolumes where "
                                             "library_name='%1' and volume_name='%2'")
                                  .arg(vol.at(0), vol.at(1))))
            .rows.value(0);
    };
    const IspResult owned = update(cleaner, "stat=Cleaner own=STA1");
    EXPECT_EQ(owned.rc, 0) << qPrintable(owned.lines().join(u'|'));
    // The owner is the one field that may differ: the status stays "Cleaner" and the cleanings
    // left are as read before the update.
    EXPECT_EQ(state(cleaner),
              (QStringList{QStringLiteral("Cleaner"), QStringLiteral("STA1"), cleaner.at(2)}));
    // The short form "clean" is taken for the status as well, again because the volume already has
    // it.
    EXPECT_EQ(update(cleaner, "stat=clean").rc, 0);
    EXPECT_EQ(state(cleaner).value(0), QStringLiteral("Cleaner"));

    const QStringList tape = tapes.value(2);
    ASSERT_EQ(tape.size(), 2);
    // Keeps status, owner and cleanings left together, so the comparison after the refusal shows
    // that the owner in the same command was not applied on its own.
    const QStringList before = state(tape);
    const IspResult refused = update(tape, "stat=Cleaner own=STA1");
    EXPECT_EQ(refused.rc, 3);
    EXPECT_TRUE(refused.lines().value(0).startsWith(QStringLiteral("ANR2020E")))
        << qPrintable(refused.lines().join(u'|'));
    EXPECT_EQ(state(tape), before);
    // The volume is looked up before the status is judged: an unknown volume answers 11, where an
    // existing tape gets 3 for the same value.
    EXPECT_EQ(update({tape.at(0), QStringLiteral("NOSUCHVOL")}, "stat=Cleaner").rc, 11);
}

// A node registered now takes part in no replication until it is told to, and says so.
TEST_F(IspCommands, ARegisteredNodeHasItsReplicationSettings)
{
    ASSERT_EQ(cmd("reg node NEWNODE secret").rc, 0);
    // Giving a replication mode does not switch replication on: the mode is stored as SYNCSEND,
    // yet the state stays DISABLED as for the other node.
    ASSERT_EQ(cmd("reg node SENDNODE secret replmode=syncsend").rc, 0);
    const struct
    {
        const char *node, *mode, *state;
    } cases[] = {{"NEWNODE", "NONE", "DISABLED"}, {"SENDNODE", "SYNCSEND", "DISABLED"}};
    for (const auto &c : cases) {
        const QList<QStringList> rows =
            server->runSelect(QStringLiteral("select repl_mode,repl_state,decomm_state from nodes where node_name='%1'")
                                  .arg(QLatin1String(c.node)),
                              QStringLiteral("ADMIN"))
                .rows;
        // The row is indexed next, and exactly one is expected for a node registered just before.
        ASSERT_EQ(rows.size(), 1) << c.node;
        EXPECT_EQ(rows[0], (QStringList{QLatin1String(c.mode), QLatin1String(c.state), QStringLiteral("NO")}))
            << c.node;
    }
    // The replication rule of the whole server reaches the new node: "repl_mode<>'RECEIVE'"
    // selects it.
    EXPECT_EQ(cell("select count(*) from nodes where node_name='NEWNODE' and repl_mode<>'RECEIVE'"),
              QStringLiteral("1"));
}

// CHECKOUT LIBVOLUME takes REMOVE and CHECKLABEL with their own values only; a refused one
// leaves the volume where it is.
TEST_F(IspCommands, CheckoutTakesOnlyTheValuesOfItsParameters)
{
    const QList<QStringList> tapes =
        cmd("select library_name,volume_name from libvolumes where status<>'Cleaner' order by volume_name")
            .rows;
    ASSERT_GE(tapes.size(), 3);
    // The refused rows come first and name the offending part: the value for rem and checkl, but
    // the parameter itself for wait, which this command does not take. The two accepted rows use
    // other values than the test before.
    const struct
    {
        const char *params;
        int rc;
        const char *line; // the answer of a refusal
    } cases[] = {
        {"rem=sideways checkl=n", 3, "ANR2020E CHECKOUT LIBVOLUME: Invalid parameter - SIDEWAYS."},
        {"rem=b checkl=maybe", 3, "ANR2020E CHECKOUT LIBVOLUME: Invalid parameter - MAYBE."},
        {"rem=b checkl=n wait=y", 3, "ANR2020E CHECKOUT LIBVOLUME: Invalid parameter - WAIT."},
        {"rem=untilee checkl=yes", 0, ""},
        {"rem=bulk checkl=no", 0, ""},
    };
    // Moves on only after a successful checkout. The three refusals and the first success thus
    // work on tape 0, which shows that the refusals left it there, and the last row uses tape 1.
    int i = 0;
    for (const auto &c : cases) {
        const QStringList &tape = tapes.at(i);
        const IspResult r = server->runCommand(
            QStringLiteral("checkout libv %1 %2 %3").arg(tape.at(0), tape.at(1), QLatin1String(c.params)),
            QStringLiteral("ADMIN"));
        EXPECT_EQ(r.rc, c.rc) << c.params;
        const QString left = cell(qPrintable(
            QStringLiteral("select count(*) from libvolumes where volume_name='%1'").arg(tape.at(1))));
        // A refusal must give its message and keep the volume in the inventory; a success must
        // remove it.
        if (c.rc != 0) {
            EXPECT_EQ(r.lines(), QStringList{QLatin1String(c.line)}) << c.params;
            EXPECT_EQ(left, QStringLiteral("1")) << c.params;
        } else {
            EXPECT_EQ(left, QStringLiteral("0")) << c.params;
            ++i;
        }
    }
}

// QUERY BACKUPSET lists the sets whose point in time lies between its begin and end.
TEST_F(IspCommands, BackupSetQueriesKeepToTheirDates)
{
    // The demo's weekly sets: one a week ago, one two weeks ago.
    const QList<QStringList> sets = cmd("select node_name,backupset_name,days(isp_now())-days(pit_date) from "
                                        "backupsets where description='Weekly backup set' order by pit_date desc")
                                        .rows;
    // Both sets are addressed by index below. They come newest first, so index 0 is the one from a
    // week ago.
    ASSERT_EQ(sets.size(), 2);
    // The ages are checked first because the windows below are chosen around them.
    ASSERT_EQ(sets[0].value(2).toDouble(), 7);
    ASSERT_EQ(sets[1].value(2).toDouble(), 14);
    // Negative dates count days back from now. The set of 7 days ago lies after -10 and is found
    // there, and the one of 14 days ago is not; between -20 and -10 it is the other way round. An
    // end of -30 without a begin excludes both ages. A date that does not exist gives 3 and not
    // 11.
    const struct
    {
        int set;
        const char *window;
        int rc;
    } cases[] = {
        {0, "", 0},
        {0, "begind=-10", 0},
        {1, "begind=-10", 11},
        {1, "begind=-20 endd=-10", 0},
        {0, "begind=-20 endd=-10", 11},
        {0, "endd=-30", 11},
        {0, "begind=-10 endd=today f=d", 0},
        {0, "begind=13/45/2020", 3},
    };
    for (const auto &c : cases) {
        const QString text = QStringLiteral("q backupset %1 %2 %3")
                                 .arg(sets[c.set].value(0), sets[c.set].value(1), QLatin1String(c.window));
        const IspResult r = server->runCommand(text, QStringLiteral("ADMIN"));
        EXPECT_EQ(r.rc, c.rc) << qPrintable(text);
        if (c.rc == 0) {
            // The name and the node are given in the query, so at most this one set may come back
            // when the window admits it.
            ASSERT_EQ(r.rows.size(), 1) << qPrintable(text);
            EXPECT_EQ(r.rows[0].value(1), sets[c.set].value(1)) << qPrintable(text);
        }
    }
}

// Every status value and option the server options window and the fast path change: the
// command is taken, the STATUS table and QUERY STATUS show the new value afterwards.
TEST_F(IspCommands, StatusSettingsAreTakenAndShown)
{
    // "stored" is the spelling the table keeps, which is not always the one typed: "client"
    // becomes "Client" while "Polling" becomes "POLLING". The column name can differ from the
    // keyword too, as with configrefresh and refresh_interval. For the server password the table
    // only tells that one is set.
    const struct
    {
        const char *text, *column, *stored;
    } cases[] = {
        {"set AUTHENTICATION Off", "authentication", "Off"},
        {"set PASSEXP 60", "passexp", "60"},
        {"set INVALIDPWLIMIT 5", "invalidpwlimit", "5"},
        {"set MINPWLENGTH 12", "minpwlength", "12"},
        {"set WEBAUTHTIMEOUT 30", "webauthtimeout", "30"},
        {"set REGISTRATION Open", "registration", "Open"},
        {"set ACCOUNTING On", "accounting", "On"},
        {"set ACTLOGRETENTION 60", "actlogretention", "60"},
        {"set SUMMARYRETENTION 45", "summaryretention", "45"},
        {"set LICENSEAUDITPERIOD 7", "licenseauditperiod", "7"},
        {"setopt maxsessions 80", "maxsessions", "80"},
        {"set MAXSCHEDSESSIONS 40", "maxschedsessions", "40"},
        {"set EVENTRETENTION 20", "eventretention", "20"},
        {"set CLIENTACTDURATION 7", "clientactduration", "7"},
        {"set RANDOMIZE 10", "randomize", "10"},
        {"set QUERYSCHEDPERIOD 4", "queryschedperiod", "4"},
        {"set MAXCMDRETRIES 3", "maxcmdretries", "3"},
        {"set RETRYPERIOD client", "retryperiod", "Client"},
        {"set schedmode Polling", "schedmode", "POLLING"},
        {"set LOGMODE Rollforward", "logmode", "ROLLFORWARD"},
        {"set configmanager On", "config_manager", "On"},
        {"set configrefresh 120", "refresh_interval", "120"},
        {"set CROSSDEFINE On", "crossdefine", "On"},
        {"set SUBFILE client", "subfile", "Client"},
        {"set contextmessaging On", "context_messaging", "On"},
        {"set cpuinforefresh 90", "cpuinfo_refresh", "90"},
        {"set TOCLOADRETENTION 240", "tocloadretention", "240"},
        {"set archiveretentionprotection On", "archretprot", "On"},
        {"set failoverhladdress dr.example.net", "fail_over_hla", "dr.example.net"},
        {"set serverlladdress 1600", "server_lla", "1600"},
        {"set serverurl 'http://isp.example.net/ops console'", "server_url", "http://isp.example.net/ops console"},
        {"set defaultauth ldap", "default_authentication", "LDAP"},
        {"set serverpassword s3cret", "server_passset", "Yes"},
    };
    // The settings pile up on one server, and each must still hold when the status query is read
    // after the loop.
    for (const auto &c : cases) {
        const IspResult r = cmd(c.text);
        EXPECT_EQ(r.rc, 0) << c.text << " -> " << qPrintable(r.lines().join(u'\n'));
        // cell() takes a C string. The temporary byte array behind constData() lives until the end
        // of the whole statement, which is long enough for the call.
        EXPECT_EQ(cell(QStringLiteral("select %1 from status").arg(QLatin1String(c.column)).toLatin1().constData()),
                  QLatin1String(c.stored))
            << c.text;
    }
    QStringList status;
    // The lines are trimmed because their padding depends on the longest label.
    for (const QString &line : cmd("q status", OutputForm::List).lines())
        status.append(line.trimmed());
    // The query adds units that the table does not hold: 240 is stored, and "240 Minute(s)" is
    // shown.
    for (const char *line : {"Authentication: Off", "Maximum Sessions: 80", "Retry Period: Client",
                             "Query Schedule Period: 4", "Refresh Interval: 120", "Context Messaging: On",
                             "Table of Contents (TOC) Load Retention: 240 Minute(s)",
                             "Archive Retention Protection: On", "Web Authentication Time Out: 30 Minute(s)",
                             "Client CPU Information Refresh: 90 Day(s)",
                             "Failover High Level Address: dr.example.net"})
        EXPECT_TRUE(status.contains(QLatin1String(line))) << line;

    // An option the server lists: SETOPT changes what it lists.
    EXPECT_EQ(cmd("setopt CommTimeOut 120").rc, 0);
    // The option is looked up by its exact spelling, which the update must not have changed.
    EXPECT_EQ(cell("select option_value from options where option_name='CommTimeOut'"), QStringLiteral("120"));
}

// A value the server does not take is refused as the server refuses it, and nothing changes.
TEST_F(IspCommands, StatusSettingsRefuseWhatTheServerDoesNotTake)
{
    // Many of these values are of the right type but out of range, such as 51 for RANDOMIZE, where
    // the test before has 10 accepted. In the EVENTRETENTION row the 20 itself would be taken; the
    // unknown parameter refuses the whole command. The last row is valid as well and fails by
    // authority alone.
    const struct
    {
        const char *text, *column; // column: what must stay as it was
        int rc;
        const char *line;
    } cases[] = {
        {"set AUTHENTICATION maybe", "authentication", 3, "ANR2020E SET AUTHENTICATION: Invalid parameter - MAYBE."},
        {"set REGISTRATION ajar", "registration", 3, "ANR2020E SET REGISTRATION: Invalid parameter - AJAR."},
        {"set INVALIDPWLIMIT 10000", "invalidpwlimit", 3, "ANR2020E SET INVALIDPWLIMIT: Invalid parameter - 10000."},
        {"set MINPWLENGTH 65", "minpwlength", 3, "ANR2020E SET MINPWLENGTH: Invalid parameter - 65."},
        {"set LICENSEAUDITPERIOD 0", "licenseauditperiod", 3, "ANR2020E SET LICENSEAUDITPERIOD: Invalid parameter - 0."},
        {"set RANDOMIZE 51", "randomize", 3, "ANR2020E SET RANDOMIZE: Invalid parameter - 51."},
        {"set MAXSCHEDSESSIONS 101", "maxschedsessions", 3, "ANR2020E SET MAXSCHEDSESSIONS: Invalid parameter - 101."},
        {"set QUERYSCHEDPERIOD never", "queryschedperiod", 3, "ANR2020E SET QUERYSCHEDPERIOD: Invalid parameter - NEVER."},
        {"set RETRYPERIOD 0", "retryperiod", 3, "ANR2020E SET RETRYPERIOD: Invalid parameter - 0."},
        {"set TOCLOADRETENTION 29", "tocloadretention", 3, "ANR2020E SET TOCLOADRETENTION: Invalid parameter - 29."},
        {"set configrefresh 10001", "refresh_interval", 3, "ANR2020E SET CONFIGREFRESH: Invalid parameter - 10001."},
        {"set contextmessaging yes", "context_messaging", 3, "ANR2020E SET CONTEXTMESSAGING: Invalid parameter - YES."},
        {"set serverlladdress port", "server_lla", 3, "ANR2020E SET SERVERLLADDRESS: Invalid parameter - PORT."},
        {"set LOGMODE sideways", "logmode", 3, "ANR2020E SET LOGMODE: Invalid parameter - SIDEWAYS."},
        {"set ACCOUNTING", "accounting", 3, "ANR2004E Missing argument for SET ACCOUNTING."},
        {"set EVENTRETENTION 20 mgmtstyle=date", "eventretention", 3, "ANR2020E SET EVENTRETENTION: Invalid parameter - MGMTSTYLE."},
        {"setopt maxsessions 1", "maxsessions", 3, "ANR2020E SETOPT: Invalid parameter - 1."},
        {"set WEBAUTHTIMEOUT 30", "webauthtimeout", 9, "ANR2032E SET WEBAUTHTIMEOUT: Command failed - insufficient authority."},
    };
    for (const auto &c : cases) {
        // Held in a variable because the same select runs before and after the command, and
        // constData() is valid only as long as its array.
        const QByteArray sql = QStringLiteral("select %1 from status").arg(QLatin1String(c.column)).toLatin1();
        const QString before = cell(sql.constData());
        // Code 9 in the table also selects who sends the command: that row goes out as OPERATOR,
        // the others as ADMIN, so that a missing authority cannot hide a value being refused.
        const bool operatorOnly = c.rc == 9;
        const IspResult r = cmd(c.text, OutputForm::Table, operatorOnly ? "OPERATOR" : "ADMIN");
        EXPECT_EQ(r.rc, c.rc) << c.text;
        EXPECT_EQ(r.lines(), QStringList{QLatin1String(c.line)}) << c.text;
        // Compares with the value read just before the command, so the test does not depend on
        // what the demo data has for it.
        EXPECT_EQ(cell(sql.constData()), before) << c.text;
    }
    // These options are kept in the OPTIONS table and not in a column of STATUS, so they need a
    // select of their own. The return code is 3 for each of them and is therefore not listed.
    const struct
    {
        const char *text, *option, *line;
    } options[] = {
        {"setopt TxnGroupMax 3", "TxnGroupMax", "ANR2020E SETOPT: Invalid parameter - 3."},
        {"setopt ExpInterval 337", "ExpInterval", "ANR2020E SETOPT: Invalid parameter - 337."},
        {"setopt DateFormat 6", "DateFormat", "ANR2020E SETOPT: Invalid parameter - 6."},
        {"setopt IdleTimeOut 0", "IdleTimeOut", "ANR2020E SETOPT: Invalid parameter - 0."},
    };
    for (const auto &c : options) {
        const QByteArray sql = QStringLiteral("select option_value from options where option_name='%1'")
                                   .arg(QLatin1String(c.option))
                                   .toLatin1();
        const QString before = cell(sql.constData());
        const IspResult r = cmd(c.text);
        EXPECT_EQ(r.rc, 3) << c.text;
        EXPECT_EQ(r.lines(), QStringList{QLatin1String(c.line)}) << c.text;
        EXPECT_EQ(cell(sql.constData()), before) << c.text;
    }
}
