// A window's target without widgets: settarget's rules, the server slot lookup, the version
// tests and the selects that expand node selections.
#include "wire/colrec.h"
#include "core/jformtarget.h"
#include "platform/stringgrid.h"

#include <gtest/gtest.h>

namespace {

// Checks the rules for a window's target on plain values. viewof reduces the view that
// resolvetarget returns to one label, so a table row can state which source won: the full view, a
// view file or the ticked selection. The slot and version tests fill record arrays through a local
// put lambda and ask the lookup functions about them. The select tests compare complete SQL
// strings, and the last two check how result rows and a head entry reach a list. The tests share
// no state; each builds its own records.
enum class ViewFrom { None, All, File, Sel };

// Which view a target ended with: the file's view holds only server (1, 2); the selection only
// (0, 0).
ViewFrom viewof(const korv::WindowTarget &t)
{
    if (!t.crossmode)
        return ViewFrom::None;
    // The order of the probes matters: a full view also holds (1, 2) and (0, 0), so the cell that
    // neither small view holds must be asked for first.
    if (t.view.at(5, 5))
        return ViewFrom::All;
    if (t.view.at(1, 2))
        return ViewFrom::File;
    if (t.view.at(0, 0))
        return ViewFrom::Sel;
    // A cross-mode target with an empty view lands here too; the separate check of crossmode in
    // the table tells it from a target for one server.
    return ViewFrom::None;
}

} // namespace

TEST(WindowTarget, SettargetTable)
{
    tservview sel;
    sel.set(0, 0, true);
    tservview fileview;
    fileview.set(1, 2, true);
    // Plays the part of the view files: "Prod" has one, and nullopt means there is none. "All
    // servers" gets nullopt as well, so a full view for that name cannot have come from the
    // reader.
    const korv::ViewReader reader = [&](const QString &name) -> std::optional<QByteArray> {
        if (name == QLatin1String("Prod"))
            return fileview.bytes();
        return std::nullopt;
    };
    // Appears in no row's input, so finding it in t.serv proves that the name came from this
    // argument.
    const QString cur = QStringLiteral("CURSRV");

    // The first three fields are the input, the rest the expected target. In a cross-capable
    // window -2, -3 and -4 all end as -2, and the name then picks the view, except with -3, which
    // keeps the selection. In the other windows the same codes end as -1 with the current server's
    // name. Codes of -1 and above pass through unchanged in both kinds.
    const struct
    {
        bool crosscap;
        const char *serv;
        int col;
        bool cross;
        int col_out;
        const char *serv_out;
        ViewFrom view;
    } table[] = {
        // Cross-capable windows.
        {true, "SRV1", 3, false, 3, "SRV1", ViewFrom::None},
        {true, "SRV1", -1, false, -1, "SRV1", ViewFrom::None},
        {true, "All servers", -2, true, -2, "All servers", ViewFrom::All},
        {true, "All servers", -4, true, -2, "All servers", ViewFrom::All},
        {true, "Prod", -2, true, -2, "Prod", ViewFrom::File},
        {true, "Prod", -4, true, -2, "Prod", ViewFrom::File},
        {true, "Missing", -4, true, -2, "Missing", ViewFrom::Sel},   // no ".svi": the selection stays
        {true, "Missing", -2, true, -2, "Missing", ViewFrom::Sel},
        {true, "3 server(s)", -3, true, -2, "3 server(s)", ViewFrom::Sel},
        {true, "All servers", -3, true, -2, "All servers", ViewFrom::Sel}, // -3 always the ticked ones
        // Windows for one server: a cross-mode code means the current server.
        {false, "SRV1", 3, false, 3, "SRV1", ViewFrom::None},
        {false, "SRV1", -1, false, -1, "SRV1", ViewFrom::None},
        {false, "All servers", -2, false, -1, "CURSRV", ViewFrom::None},
        {false, "Prod", -4, false, -1, "CURSRV", ViewFrom::None},
        {false, "3 server(s)", -3, false, -1, "CURSRV", ViewFrom::None},
        {false, "Missing", -4, false, -1, "CURSRV", ViewFrom::None},
    };
    for (const auto &row : table) {
        const korv::WindowTarget t =
            korv::resolvetarget(row.crosscap, QString::fromLatin1(row.serv), row.col, sel, reader, cur);
        const std::string what = std::string(row.serv) + " " + std::to_string(row.col) + (row.crosscap ? " cross" : "");
        EXPECT_EQ(t.crossmode, row.cross) << what;
        EXPECT_EQ(t.col, row.col_out) << what;
        EXPECT_EQ(t.serv, QString::fromLatin1(row.serv_out)) << what;
        EXPECT_EQ(viewof(t), row.view) << what;
    }
}

TEST(WindowTarget, ADamagedViewFileKeepsTheCurrentSelection)
{
    // A view that is not whole is not laid over part of the selection: it counts as missing.
    tservview sel;
    // A cell well beyond the three bytes the reader delivers, so a partly overwritten view would
    // still hold it; only comparing all the bytes below shows that nothing was laid over.
    sel.set(20, 30, true);
    const korv::WindowTarget t = korv::resolvetarget(
        true, QStringLiteral("Short"), -4, sel,
        [](const QString &) { return std::optional<QByteArray>(QByteArray("\x01\x00\x01", 3)); }, {});
    EXPECT_TRUE(t.crossmode);
    EXPECT_EQ(t.view.bytes(), sel.bytes());
}

TEST(WindowTarget, ServerSlotLastMatchWinsAndNoneIsMinusOne)
{
    // The slots are chosen so that each rule has one visible effect: 3 and 9 match in all but
    // case, 12 matches but is not in use, and 7 exists only in row -1.
    tservarr servs;
    auto put = [&](int col, int slot, const char16_t *name, bool inuse = true) {
        servs.row(col)[slot].setInuse(inuse);
        servs.row(col)[slot].setCon(tservrec::conName, name);
    };
    put(2, 3, u"Alpha");
    put(2, 9, u"ALPHA");
    put(2, 12, u"alpha", false);
    put(-1, 7, u"OnlyInCopy");
    const int currentcol = 2, servernum = 5;

    // Slot 3 matches first, slot 9 replaces it, and slot 12 is passed over because it is not in
    // use, hence 9.
    EXPECT_EQ(korv::findservslot(servs, 2, QStringLiteral("alpha"), currentcol, servernum), 9);
    // Column -1 and the current collector's column are searched alike: this finds a name held only
    // in row 2, and the lookup of "OnlyInCopy" under column 2 finds one held only in row -1.
    // Column 4 is not current, so it does not see row -1.
    EXPECT_EQ(korv::findservslot(servs, -1, QStringLiteral("alpha"), currentcol, servernum), 9);
    EXPECT_EQ(korv::findservslot(servs, 2, QStringLiteral("beta"), currentcol, servernum), -1);
    EXPECT_EQ(korv::findservslot(servs, 2, QStringLiteral("OnlyInCopy"), currentcol, servernum), 7);
    EXPECT_EQ(korv::findservslot(servs, 4, QStringLiteral("OnlyInCopy"), currentcol, servernum), -1);
    // An empty name means the current server, so servernum comes back, but only for the current
    // collector's column; column 4 gives -1.
    EXPECT_EQ(korv::findservslot(servs, 2, QString(), currentcol, servernum), 5);
    EXPECT_EQ(korv::findservslot(servs, 4, QString(), currentcol, servernum), -1);
    // A cross-mode code names no single collector, so even a name that exists gives -1.
    EXPECT_EQ(korv::findservslot(servs, -2, QStringLiteral("alpha"), currentcol, servernum), -1);
}

TEST(WindowTarget, VersionTests)
{
    // A limit of two digits is scaled by ten before comparing, so 61 means 610, while a limit of
    // three digits such as 813 is taken as it is.
    EXPECT_TRUE(korv::versatleast(610, 61));
    EXPECT_FALSE(korv::versatleast(559, 61));
    EXPECT_TRUE(korv::versatleast(559, 0));
    EXPECT_TRUE(korv::versatleast(813, 813));
    EXPECT_TRUE(korv::versinrange(610, 61, 72));
    EXPECT_TRUE(korv::versinrange(720, 61, 72));
    // The upper limit 72 becomes 720 and is inclusive, so 720 is in range and 721 is already out.
    // Cutting the version to two digits instead would wrongly let 721 in.
    EXPECT_FALSE(korv::versinrange(721, 61, 72));
    EXPECT_FALSE(korv::versinrange(609, 61, 72));

    // The lowest covered version skips offline collectors and servers kept out of
    // multi-server displays; 999 when nothing is covered.
    tcolarr cols;
    tservarr servs;
    for (int c : {0, 1}) {
        cols[c].setInuse(true);
        cols[c].setOnline(true);
    }
    // Takes collector 1 out again; its 610 would otherwise be the lowest version below.
    cols[1].setOnline(false);
    auto put = [&](int col, int slot, int vers, bool multi) {
        tservrec &r = servs.row(col)[slot];
        r.setInuse(true);
        r.setTsmvers(vers);
        r.setGenbol(tservrec::bolMulti, multi);
    };
    // Of the four servers, 559 drops out for its multi flag and 610 for its offline collector.
    // That leaves 813 and 720, so the result is 720.
    put(0, 0, 813, true);
    put(0, 1, 559, false);
    put(0, 2, 720, true);
    put(1, 0, 610, true);
    const tservview all = tservview::all();
    EXPECT_EQ(korv::crosslowestvers(cols, servs, all), 720);
    // The result feeds straight into versatleast: 720 meets 72, scaled to 720, but not 81, scaled
    // to 810.
    EXPECT_TRUE(korv::versatleast(korv::crosslowestvers(cols, servs, all), 72));
    EXPECT_FALSE(korv::versatleast(korv::crosslowestvers(cols, servs, all), 81));
    EXPECT_EQ(korv::crosslowestvers(cols, servs, tservview()), 999);
}

TEST(FileSpaceSelects, EveryKindLetter)
{
    // Ends in "and " so that a condition can follow directly. The plain select has no where
    // clause, so the kinds that use it bring their own.
    const QString join = QStringLiteral(
        "select n.node_name,f.filespace_name from nodes n,filespaces f where n.node_name=f.node_name and ");
    const QString joinOrder = QStringLiteral(" order by n.node_name,filespace_name");
    const QString plain = QStringLiteral("select node_name,filespace_name from filespaces");
    const QString plainOrder = QStringLiteral(" order by node_name,filespace_name");
    // A selection is a kind letter, a comma and a value. C, D and P compare for equality, E
    // matches the start of a node name, O its end, and S takes a list of names; A ignores its
    // value. Single quotes are doubled for SQL. An underscore in a like pattern would match any
    // character, so it is escaped with '!' and the escape clause is added.
    const struct
    {
        const char *selection;
        QString select;
    } table[] = {
        {"A,dummy", plain + plainOrder},
        {"C,GRP1", join + "n.collocgroup_name='GRP1'" + joinOrder},
        {"D,O'BRIEN", join + "n.domain_name='O''BRIEN'" + joinOrder},
        {"P,WinNT", join + "n.platform_name='WinNT'" + joinOrder},
        // Stored as comma text: a name with a blank or a comma comes quoted.
        {"P,\"Linux x86-64\"", join + "n.platform_name='Linux x86-64'" + joinOrder},
        {"D,\"A,B\"", join + "n.domain_name='A,B'" + joinOrder},
        {"E,SRV", plain + " where node_name like 'SRV%'" + plainOrder},
        {"O,_PRD", plain + " where node_name like '%!_PRD' escape '!'" + plainOrder},
        {"E,O'K", plain + " where node_name like 'O''K%'" + plainOrder},
        {"S,NODE1,O'NODE", join + "n.node_name in ('NODE1','O''NODE')" + joinOrder},
        {"s,NODE1", join + "n.node_name in ('NODE1')" + joinOrder},
    };
    for (const auto &row : table) {
        // Starts non-empty so that the last check proves a successful call clears an old message.
        QString error = QStringLiteral("x");
        const std::optional<QString> select = korv::filespaceselect(QString::fromLatin1(row.selection), &error);
        // Must be an ASSERT: the next line dereferences the optional.
        ASSERT_TRUE(select) << row.selection;
        EXPECT_EQ(*select, row.select) << row.selection;
        EXPECT_TRUE(error.isEmpty()) << row.selection;
    }

    // No request: an unknown letter quietly, a value that cannot be quoted with a message that
    // names the field.
    for (const char *selection : {"X,abc", "", ",abc"}) {
        QString error;
        EXPECT_FALSE(korv::filespaceselect(QString::fromLatin1(selection), &error)) << selection;
        EXPECT_TRUE(error.isEmpty()) << selection;
    }
    // The quoted E value decodes to a"b, so the check has to look at the value after the comma
    // text is split. S without a name is refused too, since it would leave the in list empty.
    const struct
    {
        const char *selection;
        const char *field;
    } refused[] = {{"D,a\"b", "Domain"}, {"C,x>y", "Collocation group"}, {"E,\"a\"\"b\"", "Prefix"}, {"S", "Node"}};
    for (const auto &row : refused) {
        QString error;
        EXPECT_FALSE(korv::filespaceselect(QString::fromLatin1(row.selection), &error)) << row.selection;
        EXPECT_TRUE(error.contains(QLatin1String(row.field))) << row.selection << " " << error.toStdString();
    }
}

TEST(FileSpaceSelects, RowsBecomeNodesAndFileSpaces)
{
    // The fourth row is filled although only three are passed on as the count; its text must not
    // show up in the list.
    plat::StringGrid grid;
    grid.setColCount(2);
    grid.setRowCount(4);
    grid.setRowCells(0, {QStringLiteral("N1"), QStringLiteral("/")});
    grid.setRowCells(1, {QStringLiteral("N1"), QStringLiteral("/home")});
    grid.setRowCells(2, {QStringLiteral("N2"), QStringLiteral("C:")});
    grid.setRowCells(3, {QStringLiteral("N3"), QStringLiteral("not delivered")});
    QList<korv::tlistitem> list{{QStringLiteral("kept"), 0}};
    korv::addfilespaces(grid, 3, list);
    // N1 has two rows but gets one node entry at level 1, followed by its file spaces at level 2
    // as node#filespace. Rows of one node stand together here, as the selects' order by delivers
    // them. The entry already in the list stays in front.
    EXPECT_EQ(list, (QList<korv::tlistitem>{{"kept", 0}, {"N1", 1}, {"N1#/", 2}, {"N1#/home", 2}, {"N2", 1}, {"N2#C:", 2}}));
}

TEST(PickLists, HeadRules)
{
    // The word "append" keeps what the list holds, an empty head clears it, and other text clears
    // it and becomes the first entry.
    const struct
    {
        const char *head;
        QStringList after;
    } table[] = {
        {"append", {"old"}},
        {"", {}},
        {"All libraries", {"All libraries"}},
    };
    for (const auto &row : table) {
        QStringList list{QStringLiteral("old")};
        korv::startpicklist(list, QString::fromLatin1(row.head));
        EXPECT_EQ(list, row.after) << row.head;
    }
}
