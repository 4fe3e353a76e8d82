// The pick lists as data: the selects with their filters, the table itself and the rules that
// turn replies into items.
#include "core/jformtarget.h"
#include "core/picklisttable.h"
#include "platform/stringgrid.h"

#include <QSet>
#include <gtest/gtest.h>

// Checks the parts of the pick lists that need no server: the text of each select, the table that
// describes the lists, and the functions that turn a reply into items. A table entry holds a
// select, with %1 where its filter value goes, and says whether its filler appends. startpicklist
// prepares the list by the head rule. The item functions then read a grid, which these tests fill
// by hand where a request would otherwise fill it.
TEST(PickListSelects, Filters)
{
    // Names given to findpicklist here have to exist in the table, because it returns null for an
    // unknown one and the result is dereferenced at once. The rows also fix when a condition is
    // dropped: mgmtclassesselect filters only when both domain and set are given, so D1 alone
    // selects every class, and policysetsselect excludes ACTIVE only when its second argument is
    // false.
    struct Case
    {
        korv::Quoted select;
        const char *expected;
    } cases[] = {
        {korv::picklistselect(*korv::findpicklist(u"listfilespaces"), QStringLiteral("NODE1")),
         "select filespace_name from filespaces where node_name='NODE1' order by filespace_name"},
        {korv::picklistselect(*korv::findpicklist(u"liststgpooldirs"), QStringLiteral("DIRPOOL")),
         "select dir_name from stgpool_dirs where stgpool_name='DIRPOOL'"},
        {korv::picklistselect(*korv::findpicklist(u"listdomains")), "select domain_name from domains"},
        {korv::nodesselect({}), "select node_name from nodes order by node_name"},
        {korv::nodesselect(QStringLiteral("STANDARD")),
         "select node_name from nodes where domain_name='STANDARD' order by node_name"},
        {korv::policysetsselect(QStringLiteral("STANDARD"), false),
         "select distinct set_name from policysets where domain_name='STANDARD' and set_name<>'ACTIVE'"},
        {korv::policysetsselect({}, false), "select distinct set_name from policysets where set_name<>'ACTIVE'"},
        {korv::policysetsselect(QStringLiteral("D1"), true), "select distinct set_name from policysets where domain_name='D1'"},
        {korv::policysetsselect({}, true), "select distinct set_name from policysets"},
        {korv::mgmtclassesselect(QStringLiteral("D1"), QStringLiteral("S1")),
         "select class_name from mgmtclasses where domain_name='D1' and set_name='S1'"},
        {korv::mgmtclassesselect(QStringLiteral("D1"), {}), "select class_name from mgmtclasses"},
        {korv::mgmtclassesselect({}, QStringLiteral("S1")), "select class_name from mgmtclasses"},
        {korv::activeclassesselect(QStringLiteral("D1")),
         "select class_name from mgmtclasses where set_name='ACTIVE' and domain_name='D1'"},
        {korv::activeclassesselect({}), "select class_name from mgmtclasses where set_name='ACTIVE'"},
        {korv::clientschedulesselect(QStringLiteral("D1")),
         "select schedule_name from client_schedules where domain_name='D1'"},
        {korv::vfsmappingsselect(QStringLiteral("NAS1")), "select virtual_fs_name from vfsmappings where node_name='NAS1'"},
        // A typed quote is doubled inside the literal.
        {korv::nodesselect(QStringLiteral("O'HARA")),
         "select node_name from nodes where domain_name='O''HARA' order by node_name"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(c.select.ok()) << c.select.error.toStdString();
        EXPECT_EQ(c.select.text, QLatin1String(c.expected));
    }
    // Unlike a single quote, which is doubled, a double quote makes the whole select fail. The
    // error names the field, here Domain, so that the message can tell the user which value to
    // change.
    const korv::Quoted bad = korv::nodesselect(QStringLiteral("A\"B"));
    EXPECT_FALSE(bad.ok());
    EXPECT_TRUE(bad.error.startsWith(QStringLiteral("The value of Domain "))) << bad.error.toStdString();
}

TEST(PickListSelects, Table)
{
    const auto table = korv::picklisttable();
    // Adding or removing a list means changing this number, and the number of appending lists
    // below if the entry appends.
    EXPECT_EQ(table.size(), 31u);
    QSet<QString> names;
    int appending = 0;
    for (const korv::PickListDef &d : table) {
        const QString name = QLatin1String(d.name);
        // Lists are looked up by name, so a second entry with the same name could not be told from
        // the first.
        EXPECT_FALSE(names.contains(name)) << d.name;
        names.insert(name);
        EXPECT_TRUE(QLatin1String(d.select).startsWith(QLatin1String("select "))) << d.name;
        // A placeholder and a filter have to come together: %1 without a filter would reach the
        // server as it stands, and a filter without %1 would have no place in the select.
        EXPECT_EQ(QLatin1String(d.select).contains(QLatin1String("%1")), d.filter != nullptr) << d.name;
        appending += d.head == korv::PickHead::Append;
    }
    // The count and the four names checked next together prove that these lists append and no
    // others do.
    EXPECT_EQ(appending, 4);
    for (const char *a : {"listcontainers", "listfilespaces", "liststgpooldirs", "liststgrules"})
        EXPECT_EQ(korv::findpicklist(QLatin1String(a))->head, korv::PickHead::Append) << a;
    EXPECT_EQ(korv::findpicklist(u"listnothing"), nullptr);
}

TEST(PickListItems, HeadRule)
{
    QStringList list{QStringLiteral("old")};
    // "append" leaves the list untouched and is not added as an item.
    korv::startpicklist(list, QStringLiteral("append"));
    EXPECT_EQ(list, QStringList{QStringLiteral("old")});
    // A single blank is a real head: it replaces the old items and stays as the first choice. Only
    // an empty string gives a list without a head.
    korv::startpicklist(list, QStringLiteral(" "));
    EXPECT_EQ(list, QStringList{QStringLiteral(" ")});
    korv::startpicklist(list, QString());
    EXPECT_TRUE(list.isEmpty());
}

TEST(PickListItems, ProxyAgentsAndNodeTypes)
{
    plat::StringGrid grid;
    grid.setColCount(2);
    grid.setRowCount(3);
    grid.setRowCells(0, {QStringLiteral("N1"), QStringLiteral("A,B")});
    grid.setRowCells(1, {QStringLiteral("N2"), QString()});
    grid.setRowCells(2, {QStringLiteral("N3"), QStringLiteral("\"X Y\"")});
    // A node comes first by itself, then once for each agent: "A,B" makes three items of N1, the
    // empty cell leaves N2 alone, and the quotes around X Y are removed. Three rows become six
    // items.
    EXPECT_EQ(korv::proxynodeitems(grid, 3),
              (QStringList{QStringLiteral("N1"), QStringLiteral("N1 (A)"), QStringLiteral("N1 (B)"), QStringLiteral("N2"),
                           QStringLiteral("N3"), QStringLiteral("N3 (X Y)")}));
    // Only the rows the request delivered count.
    EXPECT_EQ(korv::proxynodeitems(grid, 1).size(), 3);

    grid.setRowCells(0, {QStringLiteral("C1"), QStringLiteral("CLIENT")});
    grid.setRowCells(1, {QStringLiteral("N1"), QStringLiteral("NAS")});
    grid.setRowCells(2, {QStringLiteral("S1"), QStringLiteral("SERVER")});
    // The grid had three rows so far. The fourth holds a node type that has no tag.
    grid.setRowCount(4);
    grid.setRowCells(3, {QStringLiteral("O1"), QStringLiteral("OBJECTCLIENT")});
    // Four rows give three items, because OBJECTCLIENT is dropped. CLIENT, NAS and SERVER have the
    // tags 1, 2 and 3.
    EXPECT_EQ(korv::typednodeitems(grid, 4),
              (QList<korv::tlistitem>{{QStringLiteral("C1"), 1}, {QStringLiteral("N1"), 2}, {QStringLiteral("S1"), 3}}));
}
