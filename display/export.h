#pragma once
// Saving what a window shows: grids as comma-delimited text (Windows-1252, CR LF) or as an
// Excel workbook, charts and anything else that draws itself (korv::Paintable) as BMP, JPEG,
// WMF or EMF pictures, and history points as semicolon text or a workbook.
//
// Every file is written to a temporary file that replaces the target only when all of it was
// written: a failed save reports why and leaves no half file.
//
// Chart frames call:
//   korv::savepicture(chart, korv::PictureFormat::Bmp, path, &error)  - write a picture
//   korv::savegraph(parent, chart)                                      - the graphic save dialog
//   korv::savegantt(parent, frame), korv::saveline(parent, frame)       - the frames' save dialogs
//   korv::savehistory(parent, format, points, chart)                    - the history saves 0..4
//   korv::writesemicolontext / korv::writeworkbook                      - rows of values

#include "display/histseries.h"
#include "wire/datepattern.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QIODevice;
class QImage;
class QWidget;
class Tmygant_f;
class Tmyline_f;
class ttrans365;

namespace korv {

class GridSource;
class Paintable;

// --- files ----------------------------------------------------------------------------------

// Writes path through write(device): a temporary file next to it replaces it once write
// returned true and every byte reached the disk. False with "Cannot write <path>: <reason>".
bool writeatomically(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error);
// Tests: the devices of writeatomically fail after bytes bytes (-1: never).
void setwritefaultafter(qint64 bytes);
// Moves a finished temporary file over path; removes it when that fails.
bool replacefile(const QString &temp, const QString &path, QString *error);

// --- save dialogs ---------------------------------------------------------------------------

struct SaveRequest
{
    QString title;
    QString defaultsuffix;
    // "Comma delimited text (*.csv)" and so on, one per filter, in order.
    QStringList filters;
    QString folder;
    QString name;
};
struct SaveChoice
{
    QString path;
    int filter = 1; // 1-based, as the filters are listed
};
// Asks for the file (asks before overwriting); nothing when cancelled.
std::optional<SaveChoice> picksavefile(QWidget *parent, const SaveRequest &request);
// Tests replace the dialog; an empty function restores it.
using SavePicker = std::function<std::optional<SaveChoice>(QWidget *parent, const SaveRequest &request)>;
void setsavepicker(SavePicker picker);
// The folder save dialogs start in: the user's file folder.
QString savefolder();

// --- grids ----------------------------------------------------------------------------------

// The comma-delimited text of a grid: the caption line when it has a header, then one line per
// shown row with every column; each caption and cell quoted (quotes inside doubled) and
// followed by ","; CR LF line ends; Windows-1252. A caption or cell a spreadsheet would read as
// a formula is written as text (formulasafe, wire/commatext.h).
QByteArray gridcsv(const GridSource &grid);
bool writegridcsv(const GridSource &grid, const QString &path, QString *error);
// A numeric cell's value by the ISP number rule (a "." or "," followed by one or two
// characters is the decimal separator), fraction kept; nothing when the text is no number.
std::optional<double> workbooknumber(const QString &text);
// The workbook of a grid: row 0 the captions, then the rows; numeric columns as numbers, text
// columns as text (formatted for the date codes -21, -22 and -8).
bool writegridworkbook(const GridSource &grid, const QString &path, QString *error);
// The grid save dialog ("Save text to file..."), then the file; errors in a message box.
void savegrid(QWidget *parent, const GridSource &grid);

// --- workbooks and text of values -----------------------------------------------------------

struct DateCell
{
    double value = 0; // TDateTime
};
using WorkbookCell = std::variant<std::monostate, QString, double, DateCell>;
using WorkbookRow = std::vector<WorkbookCell>;
// Rows from row 0, written in order (constant memory); date cells as "dd-m-yyyy hh:mm".
// Beyond the format's limits (1,048,576 rows, 16,384 columns) nothing is written and the
// error says so.
bool writeworkbook(const std::vector<WorkbookRow> &rows, const QString &path, QString *error);
// The look of the sheets of writeworkbooksheets.
struct SheetLayout
{
    // Width of column 0 in characters; 0 leaves the default.
    double firstwidth = 0;
    // The cells of the other columns centred.
    bool centred = false;
};
// A workbook of named sheets, each sheet's rows asked for when it is written (constant
// memory); cells as writeworkbook writes them, monostate cells left blank.
bool writeworkbooksheets(int sheets, const std::function<QString(int)> &name,
                         const std::function<std::vector<WorkbookRow>(int)> &rows, const QString &path,
                         QString *error, const SheetLayout &layout = {});
// Lines of items separated by ";" (none at the end), CR LF, Windows-1252; items as formulasafe
// writes them.
bool writesemicolontext(const std::vector<QStringList> &lines, const QString &path, QString *error);

// --- pictures -------------------------------------------------------------------------------

enum class PictureFormat { Bmp, Wmf, Emf, Jpeg };
// What draws itself, on white, at size (its natural size when empty).
QImage renderpicture(const Paintable &chart, QSize size = {});
// A colour, progressive JPEG of quality 50.
QByteArray jpegbytes(const QImage &image);
bool writepicture(const QImage &image, PictureFormat format, const QString &path, QString *error);
bool savepicture(const Paintable &chart, PictureFormat format, const QString &path, QString *error);
// The graphic save dialog ("Save graphic to file...": bitmap, metafile, enhanced metafile).
void savegraph(QWidget *parent, const Paintable &chart);
// A Gantt frame's save: a bitmap of the chart as it shows. In expanded mode the frame refuses
// with its warning before a file is asked for.
void savegantt(QWidget *parent, Tmygant_f &frame);
// A line chart frame's save: a bitmap, its checked lines as semicolon-separated text, or a
// workbook, by the filter chosen.
void saveline(QWidget *parent, Tmyline_f &frame);

// --- history charts -------------------------------------------------------------------------

// Points 0..count-1 of a ring (point 0 the newest).
std::vector<HistoryPoint> historypoints(const ttrans365 &points);
// Two lines: the dates in the short date format, then the values with two decimals.
std::vector<QStringList> historytext(const std::vector<HistoryPoint> &points, const FormatLocale &loc);
// One row per point: "dd-m-yyyy" and the value with two decimals, both as text.
std::vector<WorkbookRow> historyrows(const std::vector<HistoryPoint> &points, const FormatLocale &loc);
// format 0 bitmap, 1 metafile, 2 semicolon text, 3 workbook, 4 JPEG: the dialog, then the file.
void savehistory(QWidget *parent, int format, const std::vector<HistoryPoint> &points,
                 const Paintable *chart);

// Shows a failed save ("Error").
void showsaveerror(const QString &error);

} // namespace korv
