#pragma once
// Window 72, "Paths": the paths of one server as a matrix, one row per library (FILE libraries
// left out) and per drive, one column per path source, the device (or a FILE drive's
// directory) in each cell coloured by the path's state; commands on a cell, a row, a source
// column or the whole matrix; and the four path dialogs.

#include "core/dialogblock.h"
#include "display/jtform.h"
#include "wire/quoting.h"

#include <QList>
#include <QPoint>
#include <QStringList>

class PathFrozenPanes;
class QMenu;
class QTableWidget;
namespace korv {
class ListBlock;

// The matrix: row 0 the header ("Library", "Drive", one source per column from 2), then the
// libraries and the drives. A data cell's object is 1 for an online path, 2 for one that is not,
// 0 for none; a source header's object 1 for a server, 2 for a data mover.
struct PathMatrix
{
    QList<QStringList> text;
    QList<QList<int>> object;

    int rows() const { return int(text.size()); }
    int cols() const { return text.isEmpty() ? 0 : int(text.first().size()); }
    QString cell(int col, int row) const { return text.value(row).value(col); }
    int obj(int col, int row) const { return object.value(row).value(col); }
};

// The matrix of the three replies: libraries (name, type), drives (library, drive) and paths
// (library, destination, source, device, directory, online, destination type, source type)
// ordered by source. Sources that differ only in case share a column.
PathMatrix buildpathmatrix(const QList<QStringList> &libraries, const QList<QStringList> &drives,
                           const QList<QStringList> &paths);
// The first data row of the library and drive (an empty drive: the library's row); -1 for none.
int findpathrow(const PathMatrix &m, const QString &library, const QString &drive);
// "<source> <destination> srct=... destt=..." of the path of a cell; refused when a name
// cannot be sent as one word.
Quoted pathparams(const PathMatrix &m, int col, int row);
// The cells (column, row) of a bulk operation that change: with a path in the other state.
enum class PathScope { Row, Column, All };
QList<QPoint> pathcells(const PathMatrix &m, PathScope scope, int col, int row, bool online);
} // namespace korv

class Tpaths_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 72;

    Tpaths_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    QTableWidget *localgrid = nullptr;
    QMenu *pop1 = nullptr, *pop2 = nullptr, *pop3 = nullptr, *pop4 = nullptr;
    korv::PathMatrix matrix;
    int selcol = -1, selrow = -1;
    bool cellselected = false;

    void buildcontent() override;
    // The right-click on a cell: remembers it and chooses its menu (nullptr for none).
    QMenu *cellmenu(int col, int row);
    // Sets the selected cell's path, or every changing path of its row, its column or all.
    void setonline(korv::PathScope scope, bool online, bool one);
    void deletepath();
    void pathdialog(const QString &cls);

private:
    void localgridContextPopup(const QPoint &pos);
    void showmatrix();
    // The last build read the libraries, the drives and the paths: the matrix is whole.
    bool m_whole = false;
    // Keeps the header row and the library and drive columns in view.
    PathFrozenPanes *m_frozen = nullptr;
};

// The path dialogs, each a table of controls.
struct PathDialogDesc
{
    const char *cls;
    korv::DialogSpec spec;
    bool drive;  // to a drive (else to a library)
    bool update; // update (else define)
};

class Tpathdlg_f : public Tblockform
{
    Q_OBJECT

public:
    Tpathdlg_f(QWidget *owner, const PathDialogDesc &desc);
    static std::span<const PathDialogDesc> dialogs();

    QLabel *statlab = nullptr;

protected:
    void picklists() override;
    QString detailquery() const override;
    QString currentselect() const override;
    void filled() override;
    QString command() const override;

private:
    void keepClick();
    const PathDialogDesc &m_desc;
};
