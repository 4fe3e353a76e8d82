#pragma once
// What printing and saving read of a grid: its columns (caption, width, format code) and its
// shown rows in grid order, raw text. A header-grid frame, a window's own header and grid, or
// plain rows all give it the same way.

#include "wire/datepattern.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QHeaderView;
class QTableView;
class Theadgrid_f;

namespace korv {

class GridSource
{
public:
    virtual ~GridSource() = default;
    // A header gives captions and format codes; a grid gives rows. At least one of them.
    virtual bool hasheader() const = 0;
    virtual int columncount() const = 0;
    virtual int rowcount() const = 0;
    virtual QString caption(int col) const = 0;
    // Width on screen in pixels; 0 for a hidden column.
    virtual int width(int col) const = 0;
    // The column has a header section (and so a caption and a format code).
    virtual bool hassection(int col) const { return hasheader() && col < sectioncount(); }
    virtual int sectioncount() const { return columncount(); }
    virtual int code(int col) const = 0;
    // Sorted and filtered as text (else as numbers).
    virtual bool astext(int col) const = 0;
    virtual QString cell(int col, int row) const = 0;
    virtual const FormatLocale &locale() const { return consolelocale(); }
    // The cell as the grid shows it: formatted by its section's code, else raw.
    QString shown(int col, int row) const;
};

// The shown rows and columns of a header-grid frame.
std::unique_ptr<GridSource> framesource(const Theadgrid_f &frame);
// What a frame saves to a file: its columns, of a tabbed frame only its descriptors 0 to colnum
// (the others are never shown; they hold what the window keeps for itself).
std::unique_ptr<GridSource> framesavesource(const Theadgrid_f &frame);
// A window's own header and grid (either may be missing); the cells are the model's raw text
// where it has one, else its display text.
std::unique_ptr<GridSource> viewsource(const QHeaderView *header, const QTableView *grid);

// Rows held by value: tests, benchmarks and windows whose grids are their own.
struct TableColumn
{
    QString caption;
    int width = 100;
    int code = -1;
    bool astext = true;
};

class TableSource final : public GridSource
{
public:
    TableSource(std::vector<TableColumn> columns, std::vector<QStringList> rows, bool header = true)
        : m_columns(std::move(columns))
        , m_rows(std::move(rows))
        , m_header(header)
    {}
    bool hasheader() const override { return m_header; }
    int columncount() const override;
    int rowcount() const override { return int(m_rows.size()); }
    QString caption(int col) const override { return m_columns[size_t(col)].caption; }
    int width(int col) const override
    {
        return col < int(m_columns.size()) ? m_columns[size_t(col)].width : 0;
    }
    int sectioncount() const override { return int(m_columns.size()); }
    int code(int col) const override
    {
        return col < int(m_columns.size()) ? m_columns[size_t(col)].code : -1;
    }
    bool astext(int col) const override
    {
        return col >= int(m_columns.size()) || m_columns[size_t(col)].astext;
    }
    QString cell(int col, int row) const override;

private:
    std::vector<TableColumn> m_columns;
    std::vector<QStringList> m_rows;
    bool m_header;
};

} // namespace korv
