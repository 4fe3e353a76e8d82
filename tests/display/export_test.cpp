// Grid, picture and history saves: the bytes of the text files, workbooks read back cell by
// cell, pictures decoded again, and a writer that fails part way.

#include "display/export.h"
#include "display/exportsetup.h"
#include "display/gridsource.h"
#include "display/metafile.h"
#include "display/paintable.h"
#include "platform/savefile.h"
#include "platform/tdatetime.h"
#include "tests/support/cleanstate.h"
#include "tests/support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using korv::TableColumn;
using korv::TableSource;

// An unreadable or missing file gives an empty array, the same as an empty file, so a comparison
// with expected bytes fails by itself and the callers need no open check.
QByteArray readall(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One writer of each kind of file the console saves for the user: text, workbook, picture and
// the plain files of the platform layer, by the extension of what they write.
std::vector<std::pair<const char *, std::function<bool(const QString &, QString *)>>> filewriters()
{
    // Static because the lambdas run after this function has returned: they name the grid without
    // a capture, and a local one would be gone by then.
    static const TableSource grid({{QStringLiteral("A")}}, {{QStringLiteral("x")}});
    return {
        {"csv", [](const QString &p, QString *e) { return korv::writegridcsv(grid, p, e); }},
        {"xlsx", [](const QString &p, QString *e) { return korv::writegridworkbook(grid, p, e); }},
        {"bmp",
         [](const QString &p, QString *e) {
             // The pixels are left uninitialised, so a test may check that the picture is written
             // and with which permissions, but not what it shows.
             return korv::writepicture(QImage(4, 4, QImage::Format_RGB32), korv::PictureFormat::Bmp, p, e);
         }},
        {"dat", [](const QString &p, QString *e) { return plat::saveFileAtomically(p, "bytes", e); }},
    };
}

// Fixture for the save tests. Files go to a temporary folder that is removed with the fixture, so
// a test can list that folder and find just what its own saves left there. Save dialogs are
// answered by the picker that choose() installs, message boxes by m_ui, and m_request keeps the
// last request that picker received.
class Saves : public testsupport::StateTest
{
protected:
    Saves() = default;
    ~Saves() override
    {
        // Both hooks are set through free functions and outlive a test. The picker holds a pointer
        // to this fixture and would dangle, and a write fault left on would fail the saves of the
        // next test.
        korv::setwritefaultafter(-1);
        korv::setsavepicker({});
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The next save dialog answers with file name and filter.
    void choose(const QString &name, int filter)
    {
        // Name and filter are captured by value since the picker runs after choose() has returned.
        // It stays installed and gives the same answer until it is replaced. The filter number
        // counts from 1, so 2 means the second entry of the request's filter list.
        korv::setsavepicker([this, name, filter](QWidget *, const korv::SaveRequest &req) {
            m_request = req;
            return std::optional<korv::SaveChoice>(korv::SaveChoice{path(name), filter});
        });
    }

    QTemporaryDir m_dir;
    testsupport::ScriptedUi m_ui;
    korv::SaveRequest m_request;
};

TEST_F(Saves, CommaDelimitedText)
{
    const TableSource example({{QStringLiteral("A")}, {QStringLiteral("B")}},
                              {{QStringLiteral("x"), QStringLiteral("y")}});
    // A comma follows each field, the last one too, so a line ends in a comma and CRLF.
    EXPECT_EQ(korv::gridcsv(example), QByteArray("\"A\",\"B\",\r\n\"x\",\"y\",\r\n"));

    // Quotes doubled, Windows-1252 bytes, a hidden column and a column without a section
    // included, formatted cells where the column has a code.
    const TableSource grid(
        {{QStringLiteral("N\u00e9"), 50}, {QStringLiteral("Hidden"), 0}, {QStringLiteral("Size"), 60, -5}},
        {{QStringLiteral("say \"hi\""), QStringLiteral("\u20ac\u00a4"), QStringLiteral("1234567"),
          QStringLiteral("extra")}});
    // The bytes are E9 for the accented e, 80 for the euro sign and A4 for the currency sign. Code
    // -5 turns 1234567 into 1,234,567. The fourth cell has no column, so the data line has four
    // fields under three captions.
    EXPECT_EQ(
        korv::gridcsv(grid),
        QByteArray("\"N\xe9\",\"Hidden\",\"Size\",\r\n\"say \"\"hi\"\"\",\"\x80\xa4\",\"1,234,567\",\"extra\",\r\n"));
    // A caption is written as a cell is: a comma, a quote or a formula keeps to its own field.
    const TableSource captions({{QStringLiteral("Size, MB"), 50}, {QStringLiteral("=SUM(A1)"), 50},
                                {QStringLiteral("The \"last\" one"), 50}, {QStringLiteral("-"), 50}},
                               {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}});
    // The comma in "Size, MB" needs no more than the quotes around the field, while "=SUM(A1)" and
    // the lone "-" also get the leading apostrophe that cells get.
    EXPECT_EQ(korv::gridcsv(captions),
              QByteArray("\"Size, MB\",\"'=SUM(A1)\",\"The \"\"last\"\" one\",\"'-\",\r\n"
                         "\"1\",\"2\",\"3\",\"4\",\r\n"));
    // Without a header: raw cells and no caption line.
    const TableSource bare({{QString(), 50, -5}}, {{QStringLiteral("1234567")}}, false);
    // The column has code -5 here too, but with the header switched off the cell stays 1234567 and
    // does not become 1,234,567.
    EXPECT_EQ(korv::gridcsv(bare), QByteArray("\"1234567\",\r\n"));
}

// A cell that begins with =, +, -, @ or a tab gets an apostrophe in front, unless it is a plain
// negative number: -1,234.50 stays as it is, while -2+3 and a lone - are marked. An equals sign
// further in, as in a=b, does no harm. Both text writers must follow the same rule.
TEST_F(Saves, FormulaCellsAreWrittenAsText)
{
    // What a server may hold (a description, a contact) and what a spreadsheet would run.
    const struct
    {
        const char16_t *cell;
        // The text before any quoting; the quotes and separators of the two file formats are added
        // in the loop below.
        const char16_t *written;
    } cases[] = {
        {u"=1+2", u"'=1+2"}, {u"+cmd|' /C calc'!A0", u"'+cmd|' /C calc'!A0"},
        {u"-2+3", u"'-2+3"}, {u"@SUM(A1:A2)", u"'@SUM(A1:A2)"},
        {u"\tx", u"'\tx"},   {u"-12", u"-12"},
        {u"-1.5", u"-1.5"},  {u"-1,234.50", u"-1,234.50"},
        {u"-", u"'-"},       {u"a=b", u"a=b"},
        {u"", u""},
    };
    std::vector<QStringList> rows;
    std::vector<QStringList> lines;
    for (const auto &c : cases) {
        rows.push_back({QString::fromUtf16(c.cell)});
        // The second field shows that the mark stays within the first one: =1+2 must come out as
        // '=1+2;x.
        lines.push_back({QString::fromUtf16(c.cell), QStringLiteral("x")});
    }
    const TableSource grid({{QStringLiteral("Description"), 80}}, rows);
    QString error;
    ASSERT_TRUE(korv::writegridcsv(grid, path(QStringLiteral("f.csv")), &error)) << error.toStdString();
    ASSERT_TRUE(korv::writesemicolontext(lines, path(QStringLiteral("f.txt")), &error))
        << error.toStdString();
    QFile csv(path(QStringLiteral("f.csv")));
    QFile txt(path(QStringLiteral("f.txt")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly) && txt.open(QIODevice::ReadOnly));
    // Splitting on CRLF is enough to get the rows back, as none of the test cells contains a line
    // break, and Latin-1 is enough because they are all ASCII.
    const QStringList csvlines = QString::fromLatin1(csv.readAll()).split(QStringLiteral("\r\n"));
    const QStringList txtlines = QString::fromLatin1(txt.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(csvlines.size(), qsizetype(std::size(cases)) + 2); // caption line and the last line end
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString want = QString::fromUtf16(cases[i].written);
        const QString line = csvlines[qsizetype(i) + 1];
        EXPECT_EQ(line, u'"' + QString(want).replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\","))
            << line.toStdString();
        EXPECT_EQ(txtlines[qsizetype(i)], want + QStringLiteral(";x"));
    }
}

// Both ways of writing numbers are understood. In 1.234,56 the dot groups and the comma is the
// decimal sign, the repeated commas of 12,345,678 group, and the single comma of 1,5 is a decimal
// sign. Text with a unit, empty text and a number without a leading digit, such as .5, are no
// numbers.
TEST_F(Saves, WorkbookNumbersKeepTheirValue)
{
    const struct
    {
        const char *text;
        // nullopt means that the text is not taken as a number, which is different from the value
        // 0 that "0" gives.
        std::optional<double> value;
    } cases[] = {{"1.234,56", 1234.56},
                 {"12,345,678", 12345678},
                 {"45.7", 45.7},
                 {"-3", -3},
                 {"0", 0},
                 {"1,5", 1.5},
                 {"1.5 GB", std::nullopt},
                 {"", std::nullopt},
                 {"abc", std::nullopt},
                 {".5", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(korv::workbooknumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST_F(Saves, AWorkbookReadsBackCellByCell)
{
    // openpyxl comes as a Debian package for the system's python.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty()) << "python3 is missing: run scripts/setup.sh";
    // The false in the Amount column lets its cells become numbers where they can be read as such;
    // the other columns stay text. The third row has n/a there to cover a cell that cannot be
    // converted.
    const TableSource grid(
        {{QStringLiteral("Name")},
         {QStringLiteral("Amount"), 80, -1, false},
         {QStringLiteral("Date"), 80, -21},
         {QStringLiteral("Note"), 80, -1}},
        {{QStringLiteral("vol1"), QStringLiteral("1.234,56"), QStringLiteral("2024-03-07"),
          QStringLiteral("=1+1")},
         {QStringLiteral("vol2"), QStringLiteral("12,345,678"), QString(), QStringLiteral("x")},
         {QStringLiteral("vol3"), QStringLiteral("n/a"), QString(), QStringLiteral("\u00e9")}});
    QString error;
    ASSERT_TRUE(korv::writegridworkbook(grid, path(QStringLiteral("g.xlsx")), &error)) << error.toStdString();
    // No temporary file is left next to it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("g.xlsx")});

    QProcess p;
    // The script prints one line per row, with the Python type and value of each cell joined by
    // bars, so a number stored as text shows up as str instead of float or int.
    p.start(python,
            {QStringLiteral("-c"),
             QStringLiteral("import openpyxl,sys\n"
                            "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                            "for row in ws.iter_rows():\n"
                            "  print('|'.join(type(c.value).__name__+':'+str(c.value) for c in row))\n"),
             path(QStringLiteral("g.xlsx"))});
    // The wait is in milliseconds, so the interpreter has a minute to start, import openpyxl and
    // read the file.
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("str:Name|str:Amount|str:Date|str:Note"));
    // The check stops after the type of the date cell, because its formatted text is not fixed
    // here; the next line merely makes sure that it is no longer the raw value.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("str:vol1|float:1234.56|str:")));
    EXPECT_FALSE(lines[1].contains(QStringLiteral("2024-03-07"))); // the -21 date is formatted
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("|str:=1+1")));
    // A whole number reads back as int, and an empty cell comes back as None, not as an empty
    // string.
    EXPECT_EQ(lines[2], QStringLiteral("str:vol2|int:12345678|NoneType:None|str:x"));
    EXPECT_EQ(lines[3], QStringLiteral("str:vol3|str:n/a|NoneType:None|str:\u00e9"));
}

// Rows without storage, for the format's limits.
class HugeGrid final : public korv::GridSource
{
public:
    explicit HugeGrid(int rows)
        : m_rows(rows)
    {}
    // The caption line takes up a row of the sheet as well, which matters when the row count is
    // right at the limit.
    bool hasheader() const override { return true; }
    int columncount() const override { return 2; }
    int rowcount() const override { return m_rows; }
    QString caption(int) const override { return QStringLiteral("c"); }
    int width(int) const override { return 50; }
    int code(int) const override { return -1; }
    bool astext(int) const override { return true; }
    QString cell(int, int) const override { return QStringLiteral("v"); }

private:
    int m_rows;
};

TEST_F(Saves, WorkbooksGoUpToTheFormatsOwnLimits)
{
    // Far beyond the old 40000-cell cap.
    QString error;
    // 30000 rows of two columns are 60000 cells.
    ASSERT_TRUE(korv::writegridworkbook(HugeGrid(30000), path(QStringLiteral("big.xlsx")), &error));
    // A worksheet holds 1048576 rows. With the caption line this grid needs 1048577, one too many,
    // and must be refused without leaving a file.
    EXPECT_FALSE(korv::writegridworkbook(HugeGrid(1048576), path(QStringLiteral("huge.xlsx")), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("You can maximum save 1048576 rows")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("huge.xlsx"))));

    // Through the dialog the message comes as "Info".
    choose(QStringLiteral("huge.xlsx"), 2);
    // The answer has to be queued before the save, since the message box comes up inside savegrid.
    m_ui.answer(plat::Answer::Ok);
    korv::savegrid(nullptr, HugeGrid(1048576));
    ASSERT_EQ(m_ui.shown().size(), 1u);
    EXPECT_EQ(m_ui.shown()[0].caption, QStringLiteral("Info"));
}

TEST_F(Saves, TheGridDialogPicksTheFormat)
{
    const TableSource grid({{QStringLiteral("A")}}, {{QStringLiteral("1")}});
    choose(QStringLiteral("a.xlsx"), 2);
    korv::savegrid(nullptr, grid);
    // The picker stored the request during the save, so title and filters can be checked after
    // savegrid has returned.
    EXPECT_EQ(m_request.title, QStringLiteral("Save text to file..."));
    EXPECT_EQ(m_request.filters, (QStringList{QStringLiteral("Comma delimited text (*.csv)"),
                                              QStringLiteral("Excel file (*.xlsx)")}));
    // An xlsx file is a zip archive, and those begin with the letters PK.
    EXPECT_TRUE(readall(path(QStringLiteral("a.xlsx"))).startsWith("PK"));
    choose(QStringLiteral("a.csv"), 1);
    korv::savegrid(nullptr, grid);
    EXPECT_EQ(readall(path(QStringLiteral("a.csv"))), QByteArray("\"A\",\r\n\"1\",\r\n"));
    // An empty choice stands for a cancelled dialog; the save that follows must not add a file.
    korv::setsavepicker(
        [](QWidget *, const korv::SaveRequest &) { return std::optional<korv::SaveChoice>(); });
    korv::savegrid(nullptr, grid);
    EXPECT_EQ(QDir(m_dir.path()).count(), 4u); // ".", "..", and the two files
}

TEST_F(Saves, AFailedWriteReportsAndLeavesNoHalfFile)
{
    // The complete text would be 10 bytes of captions and 2000 lines of 14 bytes, 28010 in all, so
    // there is plenty left to write when the fault strikes.
    std::vector<QStringList> rows(2000, QStringList{QStringLiteral("abc"), QStringLiteral("def")});
    const TableSource grid({{QStringLiteral("A")}, {QStringLiteral("B")}}, rows);
    const QString target = path(QStringLiteral("g.csv"));
    {
        // The target exists beforehand, to show that a failed save keeps the earlier content. The
        // block closes the file, so "old" is on disk before the writer starts.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    korv::setwritefaultafter(1000);
    QString error;
    EXPECT_FALSE(korv::writegridcsv(grid, target, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write ")));
    EXPECT_TRUE(error.contains(QStringLiteral("No space left on device")));
    EXPECT_EQ(readall(target), QByteArray("old"));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("g.csv")});

    // Through the dialog the error is shown.
    choose(QStringLiteral("p.bmp"), 1);
    // The write fault set above is still on and makes this picture save fail as well.
    m_ui.answer(plat::Answer::Ok);
    class Dot final : public korv::Paintable
    {
        // Nothing is drawn because the test is about the failing write; the size is enough to get
        // a picture.
        void paintto(QPainter &, const QRectF &) const override {}
        QSizeF naturalsize() const override { return {50, 50}; }
    } dot;
    korv::savegraph(nullptr, dot);
    ASSERT_EQ(m_ui.shown().size(), 1u);
    EXPECT_EQ(m_ui.shown()[0].caption, QStringLiteral("Error"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("p.bmp"))));
}

// A fresh profile has no output folder: each writer makes the folders it needs, and one that
// cannot be made is reported with the file's name.
// Every file saved for the user gets the permissions his umask gives a new file (0644 under 022,
// so that colleagues can open what is saved to a shared folder; 0600 under 077), a workbook as
// much as a text or a picture; a file saved over keeps its own.
TEST_F(Saves, SavedFilesTakeTheUsersUmask)
{
    const auto writers = filewriters();
    const struct
    {
        mode_t umask;
        // These are the bits of 0666 that the umask leaves: 0666 without 027 is 0640.
        mode_t mode;
    } cases[] = {{022, 0644}, {077, 0600}, {027, 0640}};
    // The umask belongs to the whole process and can be read only by setting a new one, hence the
    // call with 022. The destructor puts the old value back even when an ASSERT leaves the test
    // early.
    struct KeepUmask
    {
        mode_t saved = ::umask(022);
        ~KeepUmask() { ::umask(saved); }
    } keep;
    for (const auto &c : cases)
        for (const auto &[ext, write] : writers) {
            SCOPED_TRACE(std::string(ext) + " under umask " + std::to_string(c.umask));
            ::umask(c.umask);
            // The umask goes into the name as a decimal number, so 022 gives out18.csv. The names
            // differ per umask, so each first write makes a new file instead of saving over one
            // with changed permissions.
            const QString target = path(QStringLiteral("out%1.%2").arg(c.umask).arg(QLatin1String(ext)));
            QString error;
            ASSERT_TRUE(write(target, &error)) << error.toStdString();
            struct stat st = {};
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
            // The mask drops the file type bits that st_mode also holds.
            EXPECT_EQ(st.st_mode & 0777, c.mode);
            // Saved over, the file keeps the permissions it was given.
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0604), 0);
            // 0604 is a mode that none of the three umasks would produce, so finding it afterwards
            // proves that it was kept and not worked out anew.
            ASSERT_TRUE(write(target, &error)) << error.toStdString();
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, mode_t(0604));
        }
    // Nothing is left beside the files.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 12);
}

TEST_F(Saves, IntoAMissingOutputFolder)
{
    const auto writers = filewriters();
    for (const auto &[ext, write] : writers) {
        SCOPED_TRACE(ext);
        // Both places of %1 are filled by the one arg call, giving myfiles/csv/out.csv. The
        // extension folder is new for each writer, and for the first one myfiles is missing too.
        const QString target = path(QStringLiteral("myfiles/%1/out.%1").arg(QLatin1String(ext)));
        QString error;
        EXPECT_TRUE(write(target, &error)) << error.toStdString();
        EXPECT_TRUE(QFileInfo(target).isFile());
    }

    // A file stands where the folder should be.
    {
        // Opening for writing creates the file, and no folder can then be made under the same
        // name.
        QFile blocker(path(QStringLiteral("taken")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    QString error;
    // The first writer is the csv one, so the file name here relies on the order in filewriters().
    EXPECT_FALSE(writers.front().second(path(QStringLiteral("taken/out.csv")), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write ")) && error.contains(QStringLiteral("out.csv")))
        << error.toStdString();

    // The save dialog starts in the output folder, made when it is missing.
    choose(QStringLiteral("p.bmp"), 1);
    const QString folder = path(QStringLiteral("fresh/myfiles/"));
    korv::SaveRequest req;
    req.folder = folder;
    // The installed picker answers at once and nothing is saved, so the folder can have been made
    // only by picksavefile itself.
    EXPECT_TRUE(korv::picksavefile(nullptr, req));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// A chart whose left half is red and right half white, with a blue diagonal from the top left. The
// halves differ, so a mirrored picture would not equal the original.
class TestChart final : public korv::Paintable
{
public:
    void paintto(QPainter &p, const QRectF &area) const override
    {
        p.fillRect(area, Qt::white);
        p.fillRect(QRectF(area.left(), area.top(), area.width() / 2, area.height()), QColor(200, 0, 0));
        p.setPen(Qt::blue);
        p.drawLine(area.topLeft(), area.bottomRight());
    }
    QSizeF naturalsize() const override { return {120, 80}; }
};

TEST_F(Saves, PicturesOfAChart)
{
    const TestChart chart;
    QString error;
    const QString bmp = path(QStringLiteral("c.bmp"));
    ASSERT_TRUE(korv::savepicture(chart, korv::PictureFormat::Bmp, bmp, &error));
    QImage img(bmp);
    EXPECT_EQ(img.size(), QSize(120, 80));
    // The point lies in the red half, which ends at x = 60, and well away from the diagonal, which
    // passes x = 10 at about y = 7.
    EXPECT_EQ(img.pixelColor(10, 70), QColor(200, 0, 0));

    const QString jpg = path(QStringLiteral("c.jpg"));
    ASSERT_TRUE(korv::savepicture(chart, korv::PictureFormat::Jpeg, jpg, &error));
    QImageReader reader(jpg);
    EXPECT_EQ(QString::fromLatin1(reader.format()), QStringLiteral("jpeg"));
    const QImage decoded = reader.read();
    EXPECT_EQ(decoded.size(), QSize(120, 80));
    // JPEG changes colours slightly, so the test asks just for some colour and not for exact
    // pixels.
    EXPECT_TRUE(decoded.allGray() == false);
    // Progressive: a start-of-frame 2 marker.
    EXPECT_TRUE(readall(jpg).contains(QByteArray("\xff\xc2", 2)));

    for (const auto format : {korv::PictureFormat::Wmf, korv::PictureFormat::Emf}) {
        const QString file =
            path(format == korv::PictureFormat::Wmf ? QStringLiteral("c.wmf") : QStringLiteral("c.emf"));
        ASSERT_TRUE(korv::savepicture(chart, format, file, &error));
        QByteArray bytes = readall(file);
        const std::optional<QImage> back = korv::readmetafile(bytes);
        ASSERT_TRUE(back);
        // Unlike the JPEG, a metafile must give back the exact pixels. The conversion is needed
        // because images of different formats do not compare equal.
        EXPECT_EQ(back->convertToFormat(QImage::Format_RGB32), korv::renderpicture(chart));
        // A damaged header or a record running past the end is refused.
        QByteArray bad = bytes;
        // Byte 40 is the start of the EMF signature checked below; byte 6 is in the placeable
        // header of the WMF, behind its four-byte key.
        bad[format == korv::PictureFormat::Wmf ? 6 : 40] = 'x';
        EXPECT_FALSE(korv::readmetafile(bad));
        // Without its last four bytes the file ends before its final record does.
        EXPECT_FALSE(korv::readmetafile(bytes.left(bytes.size() - 4)));
    }
    const QByteArray wmf = readall(path(QStringLiteral("c.wmf")));
    EXPECT_TRUE(wmf.startsWith(QByteArray("\xd7\xcd\xc6\x9a", 4)));
    // WMF measures its records in 16-bit words, so an odd length would be malformed.
    EXPECT_EQ(wmf.size() % 2, 0);
    EXPECT_EQ(readall(path(QStringLiteral("c.emf"))).mid(40, 4), QByteArray(" EMF"));
    // WMF coordinates are signed 16-bit numbers, up to 32767, so a picture 40000 pixels wide must
    // be refused.
    EXPECT_FALSE(korv::wmfbytes(QImage(40000, 1, QImage::Format_RGB32)));
}

TEST_F(Saves, TheGraphicDialogSavesTheEnhancedMetafileAsEmf)
{
    const TestChart chart;
    choose(QStringLiteral("c.emf"), 3);
    korv::savegraph(nullptr, chart);
    // The picker's filter 3 counts from 1 and the list index from 0, so entry 2 is the format that
    // was chosen.
    EXPECT_EQ(m_request.filters.value(2), QStringLiteral("Windows meta file enhanced (*.emf)"));
    EXPECT_EQ(readall(path(QStringLiteral("c.emf"))).mid(40, 4), QByteArray(" EMF"));
}

TEST_F(Saves, HistoryPoints)
{
    korv::FormatLocale loc;
    // Date format and decimal sign are fixed here so that the expected text does not depend on the
    // machine's settings.
    loc.shortdateformat = QStringLiteral("dd.mm.yyyy");
    loc.decimalseparator = u',';
    const double day = plat::toTDateTime(QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    // The dates count in days, so day - 1 is 6 March. 1.005 has no exact double; the stored value
    // is slightly smaller and gives 1,00 with two decimals, not 1,01.
    const std::vector<korv::HistoryPoint> points{{day, 12.5}, {day - 1, 3}, {day - 2, 1.005}};
    const std::vector<QStringList> text = korv::historytext(points, loc);
    // The text form has one line of dates and one line of values, in the order of the points.
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0].join(u';'), QStringLiteral("07.03.2024;06.03.2024;05.03.2024"));
    EXPECT_EQ(text[1].join(u';'), QStringLiteral("12,50;3,00;1,00"));
    QString error;
    ASSERT_TRUE(korv::writesemicolontext(text, path(QStringLiteral("h.csv")), &error));
    EXPECT_EQ(readall(path(QStringLiteral("h.csv"))),
              QByteArray("07.03.2024;06.03.2024;05.03.2024\r\n12,50;3,00;1,00\r\n"));
    // The workbook form is turned round: a row per point, with the date first and the value
    // second. Its date is written as 07-3-2024 even though the same locale is passed.
    const std::vector<korv::WorkbookRow> rows = korv::historyrows(points, loc);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::get<QString>(rows[0][0]), QStringLiteral("07-3-2024"));
    // The value is held as text, already formatted; std::get would throw if the cell held a
    // number.
    EXPECT_EQ(std::get<QString>(rows[2][1]), QStringLiteral("1,00"));

    // The dialog of each format.
    const TestChart chart;
    choose(QStringLiteral("h.xlsx"), 1);
    // The second argument selects the format: 3 saves the workbook and 4, below, the JPEG picture.
    korv::savehistory(nullptr, 3, points, &chart);
    EXPECT_EQ(m_request.filters, QStringList{QStringLiteral("Excel file (*.xlsx)")});
    EXPECT_EQ(m_request.defaultsuffix, QStringLiteral("xlsx"));
    EXPECT_TRUE(readall(path(QStringLiteral("h.xlsx"))).startsWith("PK"));
    choose(QStringLiteral("h.jpg"), 1);
    korv::savehistory(nullptr, 4, points, &chart);
    EXPECT_FALSE(QImage(path(QStringLiteral("h.jpg"))).isNull());
}

// With column set, the cells of col are joined and row is not used; otherwise it is the cells of
// row, whatever col says. The joint is a comma or, with crlf, a line break. Formatted numbers keep
// their own commas, so 1234567 and 89 become 1,234,567,89.
TEST_F(Saves, ClipboardTextOfAColumnOrARow)
{
    const TableSource grid(
        {{QStringLiteral("Name")}, {QStringLiteral("Size"), 80, -5}},
        {{QStringLiteral("a"), QStringLiteral("1234567")}, {QStringLiteral("b"), QStringLiteral("89")}});
    const struct
    {
        int col, row;
        bool column, crlf, formatted;
        const char *text;
    } cases[] = {
        {1, 0, true, false, false, "1234567,89"},
        {1, 0, true, false, true, "1,234,567,89"},
        {1, 0, true, true, false, "1234567\r\n89"},
        {0, 1, false, false, false, "b,89"},
        // A row is never formatted.
        {0, 0, false, true, true, "a\r\n1234567"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(korv::exporttext(grid, c.col, c.row, -5, c.column, c.crlf, c.formatted),
                  QString::fromLatin1(c.text))
            << c.text;
}

} // namespace
