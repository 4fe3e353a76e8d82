/*
 * Checks mask matching, grid sorting, file names, stored integers and colour values against exact
 * results. The sorting tests fill a two-column grid, sort it in place and read a column back, so
 * the column not sorted by shows where each row went. They pass a fixed locale, which keeps the
 * order independent of the machine. The file name test installs a recording user interface for the
 * whole program and has to take it out before that object dies. The settings test writes to the
 * user's real settings file and removes its value before and after.
 */
#include "wire/utils.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "tests/wire/fmtlocales.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {

TEST(WildMatch, Masks)
{
    // A leading "-" inverts the result of the rest. A bare "*" matches nothing, which is why "-*"
    // matches everything here. Stars work at the ends only: in "a*c" the star is an ordinary
    // character. Case is ignored.
    struct Case
    {
        const char *mask;
        const char *text;
        bool expected;
    } cases[] = {
        {"*", "", false},        {"*", "anything", false}, {"-*", "anything", true}, {"-*", "", true},
        {"ab*", "ABC", true},    {"ab*", "abd", true},     {"ab*", "xab", false},     {"*ab", "xAB", true},
        {"*ab", "abx", false},   {"*b*", "abc", true},     {"*B*", "xyz", false},     {"-*x*", "abc", true},
        {"-*x*", "axc", false},  {"abc", "ABC", true},     {"abc", "abcd", false},    {"a*c", "a*c", true},
        {"a*c", "abc", false},   {"", "", true},           {"", "a", false},          {"-", "a", true},
        {"-abc*", "abcd", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wildmatch(QString::fromLatin1(c.mask), QString::fromLatin1(c.text)), c.expected)
            << c.mask << " / " << c.text;

    // After a leading star only 50 characters of the mask count.
    EXPECT_TRUE(wildmatch(u'*' + QString(50, u'a') + QStringLiteral("zzz"), QString(50, u'a')));
    // Here 48 + 2 = 50 characters follow the star, so both z still count and the match fails.
    // Above, the three z are characters 51 to 53 and are dropped.
    EXPECT_FALSE(wildmatch(u'*' + QString(48, u'a') + QStringLiteral("zz"), QString(50, u'a')));
}

// The object in column 0 keeps the row's original index, which shows later whether objects moved
// with their cells.
plat::StringGrid grid(const std::vector<QStringList> &rows)
{
    plat::StringGrid g;
    g.setColCount(2);
    g.setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        g.setRowCells(r, rows[size_t(r)]);
        g.setObject(0, r, r);
    }
    return g;
}

QStringList column(const plat::StringGrid &g, int col)
{
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r)
        out << g.cell(col, r);
    return out;
}

TEST(SortGridRows, NumbersTakeTheSeparatorFromTheFirstCell)
{
    const korv::FormatLocale loc = testsupport::englishlocale();
    // The first value, "1,5", makes the comma decimal and the point a thousands mark, so "1.000"
    // is 1000. The empty cell and "x" are not numbers and come before 1.5, 2.25, 10 and 1000, in
    // their old order.
    plat::StringGrid g = grid({{"1,5", "a"}, {"10", "b"}, {"1.000", "c"}, {"", "d"}, {"2,25", "e"}, {"x", "f"}});
    sortgridrows(g, 0, true, false, loc);
    EXPECT_EQ(column(g, 1), QStringList({"d", "f", "a", "e", "b", "c"}));
    // Objects travel with their rows.
    EXPECT_EQ(g.object(0, 0), 3);
    EXPECT_EQ(g.object(0, 5), 2);

    // A "." in the first value: "." is decimal, "," groups thousands.
    plat::StringGrid h = grid({{"1.5", "a"}, {"1,000", "b"}, {"2", "c"}});
    sortgridrows(h, 0, false, false, loc);
    EXPECT_EQ(column(h, 1), QStringList({"b", "c", "a"}));

    // Only the last row has a value: it decides.
    plat::StringGrid k = grid({{"", "a"}, {"", "b"}, {"2,5", "c"}, {"1.000", "x"}});
    // Moves "2,5" from row 2 to row 3, over the "1.000", and leaves rows 0 to 2 empty. Sorted
    // downwards, the one number comes first.
    k.setCell(0, 2, QString());
    k.setCell(0, 3, QStringLiteral("2,5"));
    k.setRowCount(4);
    sortgridrows(k, 0, false, false, loc);
    EXPECT_EQ(column(k, 1).first(), QStringLiteral("x"));
}

TEST(SortGridRows, TextInLocaleOrder)
{
    const korv::FormatLocale loc = testsupport::englishlocale();
    plat::StringGrid g = grid({{"pear", "1"}, {"Banana", "2"}, {"apple", "3"}, {"banana", "4"}});
    sortgridrows(g, 0, true, true, loc);
    // Not character code order, which would put "Banana" ahead of "apple". Words differing in case
    // alone have the lower case first, and descending reverses that too.
    EXPECT_EQ(column(g, 0), QStringList({"apple", "banana", "Banana", "pear"}));
    sortgridrows(g, 0, false, true, loc);
    EXPECT_EQ(column(g, 0), QStringList({"pear", "Banana", "banana", "apple"}));
}

TEST(SortGridRows, DatesAndStability)
{
    const korv::FormatLocale loc = testsupport::englishlocale();
    plat::StringGrid g = grid({{"header", "h"},
                               {"12/31/2019 10:00:00", "a"},
                               {"2019-01-05 09:00:00", "b"},
                               {"31.12.2018 08:00:00", "c"},
                               {"2019-01-05 09:00:00", "d"}});
    // The last argument is the first row to sort, so the header stays on top. All three date
    // notations are compared as dates within one column.
    sortgridrows(g, 0, true, korv::SortKind::Date, loc, 1);
    EXPECT_EQ(column(g, 1), QStringList({"h", "c", "b", "d", "a"}));
    // Descending keeps equal keys in their order too.
    sortgridrows(g, 0, false, korv::SortKind::Date, loc, 1);
    EXPECT_EQ(column(g, 1), QStringList({"h", "a", "b", "d", "c"}));

    // Sorting by a second column refines the first.
    plat::StringGrid s = grid({{"x", "2"}, {"y", "1"}, {"x", "1"}, {"y", "2"}});
    // The minor key is sorted first. This works because the second sort leaves rows with equal
    // keys in the order they have.
    sortgridrows(s, 1, true, false, loc);
    sortgridrows(s, 0, true, true, loc);
    EXPECT_EQ(column(s, 0) + column(s, 1), QStringList({"x", "x", "y", "y", "1", "2", "1", "2"}));

    // Nothing to do or nothing allowed.
    plat::StringGrid one = grid({{"b", "1"}});
    sortgridrows(one, 0, true, true, loc);
    // Column 5 does not exist in a grid of two, and the call leaves the rows alone.
    sortgridrows(s, 5, true, true, loc);
    EXPECT_EQ(column(s, 0), QStringList({"x", "x", "y", "y"}));
}

// Notes each message as "caption|text" and answers Ok at once, so a test can check what the user
// would have been shown.
class RecordingUi : public plat::UiPort
{
public:
    plat::Answer messageBox(const QString &caption, const QString &text, plat::Buttons) override
    {
        shown << caption + u'|' + text;
        return plat::Answer::Ok;
    }
    QStringList shown;
};

TEST(FileNames, ValidAndSafe)
{
    RecordingUi ui;
    plat::setUi(&ui);
    EXPECT_TRUE(validfilename(QStringLiteral("my file-1_A")));
    EXPECT_TRUE(validfilename(QString()));
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_FALSE(validfilename(QStringLiteral("a.b")));
    EXPECT_FALSE(validfilename(QStringLiteral("caf\u00e9")));
    EXPECT_EQ(ui.shown, QStringList({"Error|Sorry, this is not a valid filename", "Error|Sorry, this is not a valid filename"}));
    plat::setUi(nullptr);

    // Each replaced character gives its own underscore: the blank and "(" become two.
    EXPECT_EQ(safename(QStringLiteral("srv (1)")), QStringLiteral("srv__1_"));
    EXPECT_EQ(safename(QStringLiteral("a,b.c/d:e;f")), QStringLiteral("a_b_c_d_e_f"));
}

// Takes a value out of the settings file now and again when it ends: the file outlives a test,
// and a test that runs again in the same program must find it as the first run did.
struct RegistryValueGone
{
    explicit RegistryValueGone(QString name)
        : name(std::move(name))
    {
        remove();
    }
    ~RegistryValueGone() { remove(); }
    void remove() const
    {
        // The temporary QSettings writes its change out when it is destroyed at the end of this
        // statement.
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                  QStringLiteral("Korvane_client"))
            .remove(name);
    }
    QString name;
};

TEST(Registry, IntegerValues)
{
    const RegistryValueGone gone(QStringLiteral("utils_test_value"));
    EXPECT_EQ(readregint(QStringLiteral("utils_test_value"), 42), 42);
    writeregint(QStringLiteral("utils_test_value"), -7);
    EXPECT_EQ(readregint(QStringLiteral("utils_test_value"), 42), -7);
}

TEST(Colours, WindowsValuesToQt)
{
    // The input holds blue, green, red from the high byte down. 0x80FFFF is therefore blue 80,
    // green FF, red FF, and turns into FF FF 80 behind an opaque alpha of FF.
    EXPECT_EQ(fromTColor(0x80FFFF), 0xFFFFFF80u); // light yellow
    EXPECT_EQ(fromTColor(0x8080FF), 0xFFFF8080u); // red
    EXPECT_EQ(fromTColor(0xFF8080), 0xFF8080FFu); // blue
    EXPECT_EQ(scaledpi(25), 25);
}

} // namespace
