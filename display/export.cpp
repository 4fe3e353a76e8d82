/*
 * Turns grids, tables of values, charts and history series into files on disk: comma and semicolon
 * text in code page 1252, xlsx workbooks, and BMP, JPEG, WMF and EMF pictures. The functions that
 * talk to the user get a path and a filter number from picksavefile, hand them to a writer, and
 * show the error text the writer returns with false. Text and picture bytes go through
 * writeatomically, workbooks through the Workbook class and replacefile. Both ways build a
 * temporary file first and put it in place of the target once it is complete, so a failed save
 * leaves an earlier file as it was. Two settings are shared by the calls: the write fault limit
 * and the function that may stand in for the save dialog.
 */
#include "display/export.h"

#include "wire/commatext.h"

#include "core/startup.h"
#include "display/gridsource.h"
#include "display/metafile.h"
#include "display/mygant.h"
#include "display/myline.h"
#include "display/paintable.h"
#include "platform/cp1252.h"
#include "platform/savefile.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"
#include "wire/commatext.h"
#include "wire/formatters.h"
#include "wire/globmod.h"
#include "wire/history.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace korv {

namespace {

// How many bytes writeatomically lets through before its writes fail; a negative number means no
// fault. Workbooks are written by their library and do not pass here.
qint64 g_faultafter = -1;

// Passes writes on to the file until the injected fault, then fails every write.
class FaultDevice final : public QIODevice
{
public:
    // The target must be open already and must outlive this device, which holds a reference to it.
    FaultDevice(QIODevice &target, qint64 limit)
        : m_target(target)
        , m_left(limit)
    {
        // QIODevice::write refuses a device that is not open, so the wrapper opens itself besides
        // its target.
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        // A block that does not fit is refused whole. With a limit of 10, a block of 6 passes and
        // leaves 4; a second block of 6 then fails and none of it reaches the target. A block of
        // exactly the bytes left still passes.
        if (len > m_left) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_left -= len;
        return m_target.write(data, len);
    }

private:
    QIODevice &m_target;
    qint64 m_left;
};

QString cannotwrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
}

// A new empty file of a name of its own in path's folder, for a writer that takes a file name
// and replaces path with it once done. It gets the permissions any file saved for the user
// gets: those of the file it replaces, else 0666 less the user's umask (a temporary file would
// be 0600, and colleagues could not open what is saved to a shared folder). Empty with the
// reason when it cannot be made.
QString newfilenextto(const QString &path, const QString &suffix, QString *why)
{
    // The temporary file must lie in the target's own folder, because rename cannot move a file
    // from one file system to another.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat target = {};
    // Just a regular file hands on its permissions; for a folder, a device or a path that does not
    // exist, the umask decides.
    const bool replaces =
        ::stat(QFile::encodeName(path).constData(), &target) == 0 && S_ISREG(target.st_mode);
    // A name already taken is the one failure worth another try. Any other error, such as a folder
    // without write permission, would come back for each name and ends the search at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = folder + "/.korv" +
                                QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
                                QFile::encodeName(suffix);
        // O_EXCL makes the call fail when the name exists, so a file of someone else is not opened
        // or emptied. The kernel takes the umask off 0666.
        const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            *why = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
        // fchmod ignores the umask, so the old file's mode arrives unchanged; the mask 07777 drops
        // the file type bits that stat puts in the same field.
        if (replaces)
            ::fchmod(fd, target.st_mode & 07777);
        ::close(fd);
        // The empty file stays on disk to hold its name. From here the caller must either rename
        // or remove it.
        return QFile::decodeName(name);
    }
    *why = QStringLiteral("no free name for a temporary file");
    return {};
}

// Holds the replacement for the save dialog, empty until setsavepicker fills it. As a local static
// it is built at its first use, whatever the start-up order of other globals.
SavePicker &picker()
{
    static SavePicker p;
    return p;
}

// Writes bytes in blocks through device; false at the first short write.
bool put(QIODevice &device, const QByteArray &bytes)
{
    // A failed write returns -1, which is no array's size, so one comparison covers both errors
    // and short writes.
    return device.write(bytes) == bytes.size();
}

// The size of an xlsx sheet: 2 to the power 20 rows and 2 to the power 14 columns. The message in
// withinlimits repeats both numbers as text.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

// Accepts counts up to and including the limits. The caption row has to be counted by the caller.
bool withinlimits(qsizetype rows, qsizetype cols, QString *error)
{
    if (rows <= kMaxRows && cols <= kMaxCols)
        return true;
    // savegrid recognises this message by its first words, so a change of its beginning must be
    // made there too.
    if (error)
        *error = QStringLiteral(
            "You can maximum save 1048576 rows and 16384 columns, this function will now exit");
    return false;
}

// A libxlsxwriter workbook written to a temporary file next to path, which replaces path when
// it was closed without error.
class Workbook
{
public:
    // firstsheet: starts with one unnamed sheet; otherwise addsheet() names each one.
    Workbook(const QString &path, bool bigdata, bool firstsheet = true)
        : m_path(path)
    {
        // Each early return of the constructor leaves m_book null with the reason in m_error. The
        // writing methods then do nothing and close returns that reason, so callers need not test
        // the constructor's result.
        if (!plat::makeFolderFor(path, &m_error))
            return;
        QString why;
        m_temp = newfilenextto(path, QStringLiteral(".xlsx"), &why);
        if (m_temp.isEmpty()) {
            m_error = cannotwrite(path, why);
            return;
        }
        m_tempbytes = QFile::encodeName(m_temp);
        lxw_workbook_options options{};
        // In constant-memory mode the library holds just the current row and writes it out when a
        // later row begins. Cells must therefore come row by row from the top, as the loops of the
        // callers do.
        options.constant_memory = bigdata ? LXW_TRUE : LXW_FALSE;
        m_book = workbook_new_opt(m_tempbytes.constData(), &options);
        if (!m_book) {
            // The destructor cleans up only behind an open book, so the reserved file must be
            // removed here.
            QFile::remove(m_temp);
            m_error = cannotwrite(path, QStringLiteral("the workbook could not be created"));
            return;
        }
        if (firstsheet)
            m_sheet = workbook_add_worksheet(m_book, nullptr);
        // The formats belong to the book and are released by workbook_close; the pointers to them
        // must not be used after it.
        m_cell = workbook_add_format(m_book);
        format_set_border(m_cell, LXW_BORDER_THIN);
        format_set_border_color(m_cell, 0xC0C0C0);
        m_whole = workbook_add_format(m_book);
        format_set_border(m_whole, LXW_BORDER_THIN);
        format_set_border_color(m_whole, 0xC0C0C0);
        // The format 0 shows a long whole number in all its digits, where Excel's general format
        // would turn to an exponent.
        format_set_num_format(m_whole, "0");
        m_date = workbook_add_format(m_book);
        format_set_border(m_date, LXW_BORDER_THIN);
        format_set_border_color(m_date, 0xC0C0C0);
        // Without a date format the cell would show its serial number: 45000.5 appears as
        // 15-3-2023 12:00. After hh Excel reads mm as minutes, before it as the month.
        format_set_num_format(m_date, "dd-m-yyyy hh:mm");
    }
    // A book still open here was given up before close, for example by a sheet over the limits.
    // workbook_close is needed to free the library's memory, but it also writes the file, so the
    // removal has to come after it. The target path is not touched.
    ~Workbook()
    {
        if (m_book) {
            workbook_close(m_book);
            QFile::remove(m_temp);
        }
    }

    // False also while there is no sheet: a book made without a first sheet takes no cells before
    // addsheet.
    bool ok() const { return m_book && m_sheet && m_status == LXW_NO_ERROR; }
    // The look of the sheets added after it.
    void setlayout(const SheetLayout &layout)
    {
        // Has to be called before addsheet, which reads the column width from the stored layout.
        m_layout = layout;
        if (!m_book || !layout.centred)
            return;
        // The centred formats are made just for a centred layout; centred() takes a null m_ccell
        // as the sign that there are none.
        m_ccell = workbook_add_format(m_book);
        format_set_border(m_ccell, LXW_BORDER_THIN);
        format_set_border_color(m_ccell, 0xC0C0C0);
        format_set_align(m_ccell, LXW_ALIGN_CENTER);
        m_cwhole = workbook_add_format(m_book);
        format_set_border(m_cwhole, LXW_BORDER_THIN);
        format_set_border_color(m_cwhole, 0xC0C0C0);
        format_set_num_format(m_cwhole, "0");
        format_set_align(m_cwhole, LXW_ALIGN_CENTER);
    }
    void addsheet(const QString &name)
    {
        if (!m_book)
            return;
        // A null name lets the library number the sheet itself.
        const QByteArray utf8 = name.toUtf8();
        m_sheet = workbook_add_worksheet(m_book, utf8.isEmpty() ? nullptr : utf8.constData());
        // The library returns null for a name it refuses, such as one already used in the book.
        // Stored as the status, this makes ok() false and close() fail even when a later sheet is
        // added well.
        if (!m_sheet && m_status == LXW_NO_ERROR)
            m_status = LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
        // Column widths go before the first row in constant-memory mode.
        if (m_sheet && m_layout.firstwidth > 0)
            check(worksheet_set_column(m_sheet, 0, 0, m_layout.firstwidth, nullptr));
    }
    QString error() const { return m_error; }

    void text(int row, int col, const QString &text)
    {
        // An empty text leaves the cell out altogether, so it gets no border either.
        if (text.isEmpty() || !ok())
            return;
        const QByteArray utf8 = text.toUtf8();
        check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), utf8.constData(),
                                     centred(col) ? m_ccell : m_cell));
    }
    void number(int row, int col, double v)
    {
        if (!ok())
            return;
        const bool c = centred(col);
        // A value that survives the round trip through a 64-bit integer counts as whole: 5.0 gets
        // the format 0, while 5.25 becomes 5, differs, and keeps the general format.
        lxw_format *f = v == double(int64_t(v)) ? (c ? m_cwhole : m_whole) : (c ? m_ccell : m_cell);
        check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), v, f));
    }
    void date(int row, int col, double tdatetime)
    {
        if (!ok())
            return;
        // Excel's serial dates count from the same day as TDateTime for every date after
        // 1 March 1900.
        check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), tdatetime, m_date));
    }

    // Ends the book and moves it to its path. Of several errors the first is reported, so one from
    // a cell wins over one from closing.
    bool close(QString *error)
    {
        if (!m_book)
            return fail(error);
        const lxw_error closed = workbook_close(m_book);
        // The book is freed by workbook_close even when that fails; the null pointer keeps the
        // destructor from closing it a second time.
        m_book = nullptr;
        if (m_status == LXW_NO_ERROR && closed != LXW_NO_ERROR)
            m_status = closed;
        // One refused cell or sheet discards the whole file, even if the closing itself went well,
        // so that no incomplete workbook replaces the target.
        if (m_status != LXW_NO_ERROR) {
            QFile::remove(m_temp);
            m_error = cannotwrite(m_path, QString::fromUtf8(lxw_strerror(m_status)));
            return fail(error);
        }
        return replacefile(m_temp, m_path, error);
    }

private:
    // Column 0 keeps its left alignment in a centred layout.
    bool centred(int col) const { return m_ccell && col > 0; }
    // Keeps the first error. The writing methods return nothing, so this status is how a failure
    // in the middle reaches ok() and close().
    void check(lxw_error e)
    {
        if (e != LXW_NO_ERROR && m_status == LXW_NO_ERROR)
            m_status = e;
    }
    bool fail(QString *error)
    {
        if (error)
            *error = m_error;
        return false;
    }

    QString m_path;
    QString m_temp;
    QByteArray m_tempbytes;
    QString m_error;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_cell = nullptr;
    lxw_format *m_whole = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_ccell = nullptr;
    lxw_format *m_cwhole = nullptr;
    SheetLayout m_layout;
    lxw_error m_status = LXW_NO_ERROR;
};

// "%f" of the console: two decimals with the locale's decimal separator.
QString twodecimals(double v, const FormatLocale &loc)
{
    // QString::number writes a point in any locale and no grouping, so replacing the point is
    // enough: 1234.5 gives 1234.50, or 1234,50 where the separator is a comma.
    QString t = QString::number(v, 'f', 2);
    t.replace(u'.', loc.decimalseparator);
    return t;
}

// The remainder keeps the sign of a negative code, so hundreds make no difference: -121 gives -21
// and -108 gives -8, both date codes. A positive code cannot match.
bool isdatecode(int code)
{
    const int c = code % 100;
    return c == -21 || c == -22 || c == -8;
}

} // namespace

// Runs write on a temporary file that takes the place of path at the commit. The function passed
// in reports success by its result and must not keep the device, which is gone after the call.
bool writeatomically(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error)
{
    if (!plat::makeFolderFor(path, error))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = cannotwrite(path, file.errorString());
        return false;
    }
    bool ok = false;
    QString reason;
    if (g_faultafter >= 0) {
        FaultDevice device(file, g_faultafter);
        ok = write(device);
        // The device ends with this block, so its error text is fetched before that.
        if (!ok)
            reason = device.errorString();
    } else {
        ok = write(file);
    }
    // A file that recorded an error counts as failed even when the write function returned true.
    if (ok && file.error() != QFileDevice::NoError)
        ok = false;
    if (!ok) {
        if (reason.isEmpty())
            reason = file.errorString();
        // Cancelling sets an error text of its own, so the reason had to be read before this call.
        file.cancelWriting();
        if (error)
            *error = cannotwrite(path, reason);
        return false;
    }
    // The data may reach the disk, and the rename happens, only in the commit; both can still fail
    // after each write went well.
    if (!file.commit()) {
        if (error)
            *error = cannotwrite(path, file.errorString());
        return false;
    }
    return true;
}

// Holds for each later writeatomically call until it is set again; a negative number ends the
// fault.
void setwritefaultafter(qint64 bytes)
{
    g_faultafter = bytes;
}

// Uses up temp in either case: renamed onto path, replacing a file there in one step, or removed
// on failure.
bool replacefile(const QString &temp, const QString &path, QString *error)
{
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    // errno is read before the removal, whose own system calls could change it.
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(temp);
    if (error)
        *error = cannotwrite(path, reason);
    return false;
}

// The suffix a filter names, "xlsx" for "Excel file (*.xlsx)"; fallback for a filter that names
// no single suffix.
static QString filtersuffix(const QString &filter, const QString &fallback)
{
    // Matches one suffix in brackets at the very end. A filter such as "(*.jpg *.jpeg)" or "(*)"
    // does not match and takes the fallback.
    static const QRegularExpression one(QStringLiteral("\\(\\*\\.(\\w+)\\)\\s*$"));
    const QRegularExpressionMatch m = one.match(filter);
    return m.hasMatch() ? m.captured(1) : fallback;
}

// Filter numbers count from 1, in the order of request.filters. An empty result means the user
// cancelled.
std::optional<SaveChoice> picksavefile(QWidget *parent, const SaveRequest &request)
{
    // The dialog opens in the output folder, which a fresh profile does not have yet.
    if (!request.folder.isEmpty())
        QDir().mkpath(request.folder);
    // A name typed without a suffix takes the suffix of the file type chosen, so that a text
    // or a workbook is never written under a picture's name.
    auto suffixof = [&request](int filter) {
        // A number outside the list gives an empty filter text and so the default suffix.
        return filtersuffix(request.filters.value(filter - 1), request.defaultsuffix);
    };
    std::optional<SaveChoice> choice;
    // A set picker replaces the dialog, but its choice still passes the suffix rule below.
    if (picker()) {
        choice = picker()(parent, request);
    } else {
        QFileDialog dialog(parent, request.title, request.folder);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(request.filters);
        dialog.setDefaultSuffix(suffixof(1));
        // The dialog knows a single default suffix, so it has to change along with the file type
        // the user selects.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &filter) {
            dialog.setDefaultSuffix(suffixof(int(request.filters.indexOf(filter)) + 1));
        });
        if (!request.name.isEmpty())
            dialog.selectFile(request.name);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        // A filter not found in the list gives -1 + 1 = 0, which is raised to the first filter.
        choice = SaveChoice{dialog.selectedFiles().front(),
                            std::max(1, int(request.filters.indexOf(dialog.selectedNameFilter())) + 1)};
    }
    // Any dot in the name counts as a suffix: with the xlsx filter "report" becomes "report.xlsx",
    // while "report.old" stays as typed. The folder's dots do not count, as the test looks at the
    // file name alone.
    if (choice && !QFileInfo(choice->path).fileName().contains(u'.') && !suffixof(choice->filter).isEmpty())
        choice->path += u'.' + suffixof(choice->filter);
    return choice;
}

void setsavepicker(SavePicker p)
{
    picker() = std::move(p);
}

QString savefolder()
{
    // A folder set in the context comes first. It need not exist, since picksavefile creates the
    // folder it opens in.
    if (AppContext *ctx = AppContext::current())
        if (!ctx->savefolder.isEmpty())
            return ctx->savefolder;
    return datafolder() + QStringLiteral("myfiles/");
}

void showsaveerror(const QString &error)
{
    plat::showMessage(QStringLiteral("Error"), error);
}

// --- grids ----------------------------------------------------------------------------------

namespace {

// Streams the text in blocks so that a large grid never exists twice in memory.
bool streamcsv(const GridSource &grid, QIODevice &out)
{
    QString block;
    // Encodes and writes what has gathered, then empties the block whether or not the write went
    // well; the result tells the caller to stop.
    auto flush = [&]() {
        const bool ok = put(out, plat::cp1252::encode(block));
        block.clear();
        return ok;
    };
    // Captions and cells alike: quoted, quotes inside doubled, a formula written as text.
    auto field = [&block](const QString &text) {
        // Made safe first and quoted afterwards, so that quotes in the result are doubled too: 5"
        // disk becomes "5"" disk". The comma follows each field, also the last of a line.
        QString cell = formulasafe(text);
        cell.replace(u'"', QStringLiteral("\"\""));
        block += u'"';
        block += cell;
        block += QStringLiteral("\",");
    };
    // The caption line runs over the header's sections and the data lines over the columns, two
    // counts the grid gives separately.
    if (grid.hasheader()) {
        for (int c = 0; c < grid.sectioncount(); ++c)
            field(grid.caption(c));
        block += QStringLiteral("\r\n");
    }
    const int cols = grid.columncount();
    for (int r = 0; r < grid.rowcount(); ++r) {
        for (int c = 0; c < cols; ++c)
            field(grid.shown(c, r));
        block += QStringLiteral("\r\n");
        // Tested once a row, so a block can pass 32768 characters by the length of its last row.
        if (block.size() >= 32768 && !flush())
            return false;
    }
    return flush();
}

} // namespace

// Gives the same bytes as writegridcsv, but holds all of them in memory.
QByteArray gridcsv(const GridSource &grid)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    streamcsv(grid, buf);
    return bytes;
}

bool writegridcsv(const GridSource &grid, const QString &path, QString *error)
{
    return writeatomically(
        path, [&grid](QIODevice &out) { return streamcsv(grid, out); }, error);
}

// Reads a number whichever of point and comma is the decimal sign; no value means the cell stays
// text. A sign other than one leading minus, an exponent, a unit or a blank inside makes it text.
std::optional<double> workbooknumber(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t.remove(0, 1);
    }
    QString digits;
    digits.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.isDigit()) {
            digits += ch;
        } else if (ch == u'.' || ch == u',') {
            // The characters left after a separator decide: one or two make it the decimal point,
            // any other count drops it as grouping. In "1.234,56" the point has 6 after it and
            // goes, the comma has 2 and stays, giving 1234.56; "1,234" gives 1234.
            const qsizetype after = t.size() - i - 1;
            if (after == 1 || after == 2)
                digits += u'.';
        } else {
            return std::nullopt;
        }
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    // A lone minus leaves no digits, and ",50" begins with the separator; both are left as text.
    if (!ok || digits.isEmpty() || digits.front() == u'.')
        return std::nullopt;
    return negative ? -v : v;
}

bool writegridworkbook(const GridSource &grid, const QString &path, QString *error)
{
    const int cols = grid.columncount();
    const int rows = grid.rowcount();
    // One row is added for the captions, which keep row 0 even when the grid has no header,
    // because the data begins at row 1 in both cases.
    if (!withinlimits(qsizetype(rows) + 1, cols, error))
        return false;
    // Above 100000 cells the book is written in constant-memory mode. The product is taken in 64
    // bits, as rows times columns could exceed an int.
    Workbook book(path, qint64(rows) * cols > 100000);
    if (grid.hasheader())
        for (int c = 0; c < grid.sectioncount() && c < cols; ++c)
            book.text(0, c, grid.caption(c));
    // Stops at the first cell error; close then reports it.
    for (int r = 0; r < rows && book.ok(); ++r) {
        for (int c = 0; c < cols; ++c) {
            const QString raw = grid.cell(c, r);
            if (!grid.hassection(c)) {
                book.text(r + 1, c, raw);
            } else if (grid.astext(c)) {
                // Kept from number conversion, so that a text column's "007" does not turn into 7.
                // Date codes take the form shown on screen instead of the raw value.
                book.text(r + 1, c, isdatecode(grid.code(c)) ? grid.shown(c, r) : raw);
            } else if (const std::optional<double> v = workbooknumber(raw)) {
                book.number(r + 1, c, *v);
            } else {
                book.text(r + 1, c, raw);
            }
        }
    }
    return book.close(error);
}

void savegrid(QWidget *parent, const GridSource &grid)
{
    SaveRequest req;
    req.title = QStringLiteral("Save text to file...");
    // Both filters name a suffix of their own, so a name without one gets csv or xlsx and not this
    // default.
    req.defaultsuffix = QStringLiteral("txt");
    req.filters = {QStringLiteral("Comma delimited text (*.csv)"), QStringLiteral("Excel file (*.xlsx)")};
    req.folder = savefolder();
    const std::optional<SaveChoice> choice = picksavefile(parent, req);
    if (!choice)
        return;
    QString error;
    // 2 is the place of the Excel filter in req.filters; the two must be changed together.
    const bool ok = choice->filter == 2 ? writegridworkbook(grid, choice->path, &error)
                                        : writegridcsv(grid, choice->path, &error);
    if (!ok) {
        // A grid over the sheet limits is told as information, recognised by the start of the text
        // from withinlimits; other failures are shown as errors.
        if (error.startsWith(QStringLiteral("You can maximum")))
            plat::showMessage(QStringLiteral("Info"), error);
        else
            showsaveerror(error);
    }
}

// --- workbooks and text of values -----------------------------------------------------------

namespace {

// The cells of rows into the current sheet from row 0; monostate cells stay blank.
void writecells(Workbook &book, const std::vector<WorkbookRow> &rows)
{
    for (size_t r = 0; r < rows.size() && book.ok(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const WorkbookCell &cell = rows[r][c];
            if (const QString *s = std::get_if<QString>(&cell))
                book.text(int(r), int(c), *s);
            else if (const double *d = std::get_if<double>(&cell))
                book.number(int(r), int(c), *d);
            else if (const DateCell *dt = std::get_if<DateCell>(&cell))
                book.date(int(r), int(c), dt->value);
        }
}

} // namespace

bool writeworkbook(const std::vector<WorkbookRow> &rows, const QString &path, QString *error)
{
    // The longest row gives the width, as rows may differ in length; a shorter one leaves its last
    // cells blank.
    size_t cols = 0;
    for (const WorkbookRow &r : rows)
        cols = std::max(cols, r.size());
    if (!withinlimits(qsizetype(rows.size()), qsizetype(cols), error))
        return false;
    Workbook book(path, rows.size() * cols > 100000);
    writecells(book, rows);
    return book.close(error);
}

// Asks for the rows of one sheet at a time and drops them before the next, so the source need not
// hold all sheets at once.
bool writeworkbooksheets(int sheets, const std::function<QString(int)> &name,
                         const std::function<std::vector<WorkbookRow>(int)> &rows, const QString &path,
                         QString *error, const SheetLayout &layout)
{
    // The total size is not known beforehand, so constant-memory mode is used for any size.
    Workbook book(path, true, false);
    book.setlayout(layout);
    // With no sheets the loop still runs once and adds one blank, unnamed sheet.
    for (int k = 0; k < std::max(1, sheets); ++k) {
        book.addsheet(sheets > 0 ? name(k) : QString());
        if (sheets <= 0)
            break;
        const std::vector<WorkbookRow> part = rows(k);
        size_t cols = 0;
        for (const WorkbookRow &r : part)
            cols = std::max(cols, r.size());
        // The limits hold for each sheet by itself. Returning here leaves the book open, and its
        // destructor removes the temporary file.
        if (!withinlimits(qsizetype(part.size()), qsizetype(cols), error))
            return false;
        writecells(book, part);
    }
    return book.close(error);
}

bool writesemicolontext(const std::vector<QStringList> &lines, const QString &path, QString *error)
{
    QString text;
    for (const QStringList &l : lines) {
        // Separators stand between the values: three values give two semicolons and none at the
        // end, unlike the grid's comma text.
        for (qsizetype i = 0; i < l.size(); ++i)
            text += (i ? QStringLiteral(";") : QString()) + formulasafe(l[i]);
        text += QStringLiteral("\r\n");
    }
    const QByteArray bytes = plat::cp1252::encode(text);
    return writeatomically(
        path, [&bytes](QIODevice &out) { return put(out, bytes); }, error);
}

// --- pictures -------------------------------------------------------------------------------

QImage renderpicture(const Paintable &chart, QSize size)
{
    // Without a usable size the chart's natural size is taken.
    if (size.isEmpty())
        size = chart.naturalsize().toSize();
    // A QImage with no width or height is a null image that cannot be painted on.
    size = size.expandedTo(QSize(1, 1));
    QImage img(size, QImage::Format_RGB32);
    // The pixels of a new QImage are not initialised, so parts the chart leaves unpainted need
    // this fill.
    img.fill(Qt::white);
    QPainter p(&img);
    chart.paintto(p, QRectF(QPointF(0, 0), QSizeF(size)));
    return img;
}

QByteArray jpegbytes(const QImage &source)
{
    // Three bytes a pixel in the order red, green, blue, matching the component count and colour
    // space given to the library below.
    const QImage img = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // Starting from a null pointer and size 0, the library allocates the output buffer itself and
    // enlarges it when needed.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(img.width());
    cinfo.image_height = JDIMENSION(img.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs the colour space set above, and overwrites the compression settings, so quality,
    // coding and progression have to come after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 50, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Qt pads each row to a multiple of 4 bytes, so the row's address is asked from the image
        // rather than worked out from the width. The library advances next_scanline itself.
        JSAMPROW row = const_cast<JSAMPROW>(img.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Pointer and size of the output are final only after this call.
    jpeg_finish_compress(&cinfo);
    // Copies the buffer, which is then freed by hand since destroying the compressor does not
    // release it.
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    free(out);
    return bytes;
}

bool writepicture(const QImage &image, PictureFormat format, const QString &path, QString *error)
{
    // The picture is encoded completely in memory first, so one that cannot be encoded leaves the
    // disk untouched.
    QByteArray bytes;
    switch (format) {
    case PictureFormat::Bmp: {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        if (!image.save(&buf, "BMP")) {
            if (error)
                *error = cannotwrite(path, QStringLiteral("the picture could not be encoded"));
            return false;
        }
        break;
    }
    case PictureFormat::Jpeg:
        bytes = jpegbytes(image);
        break;
    case PictureFormat::Wmf: {
        const std::optional<QByteArray> wmf = wmfbytes(image);
        if (!wmf) {
            if (error)
                *error =
                    cannotwrite(path, QStringLiteral("the picture is too large for a Windows meta file"));
            return false;
        }
        bytes = *wmf;
        break;
    }
    case PictureFormat::Emf:
        bytes = emfbytes(image);
        break;
    }
    return writeatomically(
        path, [&bytes](QIODevice &out) { return put(out, bytes); }, error);
}

bool savepicture(const Paintable &chart, PictureFormat format, const QString &path, QString *error)
{
    return writepicture(renderpicture(chart), format, path, error);
}

// The graphic save dialog of the charts and chart frames, with their file filters.
static std::optional<SaveChoice> pickgraphicfile(QWidget *parent, QStringList filters)
{
    SaveRequest req;
    req.title = QStringLiteral("Save graphic to file...");
    req.defaultsuffix = QStringLiteral("bmp");
    req.filters = std::move(filters);
    req.folder = savefolder();
    return picksavefile(parent, req);
}

void savegraph(QWidget *parent, const Paintable &chart)
{
    const std::optional<SaveChoice> choice = pickgraphicfile(
        parent, {QStringLiteral("Bitmap file (*.bmp)"), QStringLiteral("Windows meta file (*.wmf)"),
                 QStringLiteral("Windows meta file enhanced (*.emf)")});
    if (!choice)
        return;
    // The numbers follow the order of the filters above; any number but 2 and 3 gives a bitmap.
    const PictureFormat format = choice->filter == 2   ? PictureFormat::Wmf
                                 : choice->filter == 3 ? PictureFormat::Emf
                                                       : PictureFormat::Bmp;
    QString error;
    if (!savepicture(chart, format, choice->path, &error))
        showsaveerror(error);
}

void savegantt(QWidget *parent, Tmygant_f &frame)
{
    // In this mode the frame gets an empty path, and neither a save dialog nor an error message is
    // opened here.
    if (frame.sbmain->expmode) {
        frame.savetofile(QString());
        return;
    }
    const std::optional<SaveChoice> choice = pickgraphicfile(parent, {QStringLiteral("Bitmap file (*.bmp)")});
    QString error;
    if (choice && !frame.savetofile(choice->path, &error))
        showsaveerror(error);
}

// The filter number goes to the frame as its file type, held within 1 to 3 in case a set picker
// returns another number.
void saveline(QWidget *parent, Tmyline_f &frame)
{
    const std::optional<SaveChoice> choice = pickgraphicfile(
        parent, {QStringLiteral("Bitmap file (*.bmp)"), QStringLiteral("Semicolon separated file (*.csv)"),
                 QStringLiteral("Excel file (*.xlsx)")});
    QString error;
    // The filters are listed in the frame's file types, 1 to 3.
    if (choice && !frame.savetofile(std::clamp(choice->filter, 1, 3), choice->path, &error))
        showsaveerror(error);
}

// --- history charts -------------------------------------------------------------------------

std::vector<HistoryPoint> historypoints(const ttrans365 &points)
{
    std::vector<HistoryPoint> out;
    const int n = points.count();
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        out.push_back({points.dt(i), points.dat(i)});
    return out;
}

// Gives two lines, all dates and then all values, so that the same place in both belongs to one
// point. Three points make two lines of three fields.
std::vector<QStringList> historytext(const std::vector<HistoryPoint> &points, const FormatLocale &loc)
{
    QStringList dates, values;
    for (const HistoryPoint &p : points) {
        dates << formatdatetime(loc.shortdateformat, p.date, loc);
        values << twodecimals(p.value, loc);
    }
    return {dates, values};
}

// One row for each point, with the date in a fixed format instead of the locale's. Both cells are
// strings, so the value is stored as text, not as a number.
std::vector<WorkbookRow> historyrows(const std::vector<HistoryPoint> &points, const FormatLocale &loc)
{
    std::vector<WorkbookRow> rows;
    rows.reserve(points.size());
    for (const HistoryPoint &p : points)
        rows.push_back({formatdatetime(u"dd-m-yyyy", p.date, loc), twodecimals(p.value, loc)});
    return rows;
}

// format is the index into kinds and the case of the switch below; both must keep the same order.
void savehistory(QWidget *parent, int format, const std::vector<HistoryPoint> &points, const Paintable *chart)
{
    static const struct
    {
        const char *suffix;
        const char *filter;
    } kinds[] = {{"bmp", "Bitmap file (*.bmp)"},
                 {"wmf", "Windows meta file (*.wmf)"},
                 {"csv", "Semicolon separated file (*.csv)"},
                 {"xlsx", "Excel file (*.xlsx)"},
                 {"jpg", "JPG file (*.jpg)"}};
    if (format < 0 || format > 4)
        return;
    // The picture formats need a chart to draw; the text and the workbook are made from the points
    // alone.
    if ((format == 0 || format == 1 || format == 4) && !chart)
        return;
    SaveRequest req;
    req.title = QStringLiteral("Save graphic to file...");
    req.defaultsuffix = QString::fromLatin1(kinds[format].suffix);
    req.filters = {QString::fromLatin1(kinds[format].filter)};
    req.folder = savefolder();
    const std::optional<SaveChoice> choice = picksavefile(parent, req);
    if (!choice)
        return;
    const FormatLocale &loc = consolelocale();
    QString error;
    bool ok = true;
    switch (format) {
    case 0:
        ok = savepicture(*chart, PictureFormat::Bmp, choice->path, &error);
        break;
    case 1:
        ok = savepicture(*chart, PictureFormat::Wmf, choice->path, &error);
        break;
    case 2:
        ok = writesemicolontext(historytext(points, loc), choice->path, &error);
        break;
    case 3:
        ok = writeworkbook(historyrows(points, loc), choice->path, &error);
        break;
    case 4:
        ok = savepicture(*chart, PictureFormat::Jpeg, choice->path, &error);
        break;
    }
    if (!ok)
        showsaveerror(error);
}

} // namespace korv
