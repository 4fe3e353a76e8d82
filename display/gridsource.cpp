/*
 * Gives a header-grid frame, a plain Qt header with a table view, and rows held by value one
 * reading interface. The counts bound the columns and rows to ask for, and shown() builds its text
 * from the subclass's cell(), code() and locale(). The frame and view adapters copy nothing: they
 * read live widgets, which must outlive them, and a filter or rebuild between two calls changes
 * the rows the next call reads.
 */
#include "display/gridsource.h"

#include "display/gridmodel.h"
#include "display/headgrid.h"
#include "display/headgrid2.h"
#include "wire/formatters.h"

#include <QHeaderView>
#include <QTableView>

namespace korv {

QString GridSource::shown(int col, int row) const
{
    const QString raw = cell(col, row);
    // A format code belongs to a header section, so a column past the sections, or a source
    // without a header, gives its raw text.
    return hassection(col) ? formatcell(code(col), raw, locale()) : raw;
}

namespace {

class FrameSource final : public GridSource
{
public:
    // limit: the columns given, when fewer than the frame has; -1 all.
    explicit FrameSource(const Theadgrid_f &frame, int limit = -1)
        : m_frame(frame)
        , m_limit(limit)
    {}
    bool hasheader() const override { return true; }
    int columncount() const override
    {
        // The store may hold more columns than the frame describes: 5 descriptors and 7 store
        // columns give 7, or 4 under a limit of 4. Without a limit, columns 5 and 6 then have an
        // empty caption, width 0 and code -1.
        const int all = std::max(m_frame.columncount(), m_frame.model->store().colCount());
        return m_limit < 0 ? all : std::min(all, m_limit);
    }
    int rowcount() const override { return m_frame.rowcount(); }
    int sectioncount() const override
    {
        return m_limit < 0 ? m_frame.columncount() : std::min(m_frame.columncount(), m_limit);
    }
    QString caption(int col) const override
    {
        return col < m_frame.columncount() ? m_frame.column(col).text : QString();
    }
    int width(int col) const override { return m_frame.sectionwidth(col); }
    int code(int col) const override { return col < m_frame.columncount() ? m_frame.column(col).code : -1; }
    bool astext(int col) const override { return col >= m_frame.columncount() || m_frame.column(col).astext; }
    // Column 0 names a row's server as the grid shows it.
    QString cell(int col, int row) const override
    {
        return col == 0 ? m_frame.shownserver(row) : m_frame.cellat(col, row);
    }
    const FormatLocale &locale() const override { return m_frame.model->formatlocale(); }

private:
    const Theadgrid_f &m_frame;
    int m_limit;
};

class ViewSource final : public GridSource
{
public:
    ViewSource(const QHeaderView *header, const QTableView *grid)
        : m_header(header)
        , m_grid(grid)
    {}
    bool hasheader() const override { return m_header != nullptr; }
    int columncount() const override
    {
        // The model's count goes first because it may differ from the number of header sections.
        if (m_grid && m_grid->model())
            return m_grid->model()->columnCount();
        return sectioncount();
    }
    int sectioncount() const override { return m_header ? m_header->count() : 0; }
    int rowcount() const override { return m_grid && m_grid->model() ? m_grid->model()->rowCount() : 0; }
    QString caption(int col) const override
    {
        if (!m_header || !m_header->model())
            return {};
        return m_header->model()->headerData(col, m_header->orientation()).toString();
    }
    int width(int col) const override
    {
        if (m_header)
            return m_header->isSectionHidden(col) ? 0 : m_header->sectionSize(col);
        return m_grid ? m_grid->columnWidth(col) : 0;
    }
    int code(int col) const override
    {
        (void)col;
        return -1;
    }
    bool astext(int col) const override
    {
        (void)col;
        return true;
    }
    QString cell(int col, int row) const override
    {
        // Needs a grid with a model. Without one rowcount() is 0, so a loop over the rows never
        // gets here.
        const QAbstractItemModel *m = m_grid->model();
        const QModelIndex i = m->index(row, col);
        const QVariant raw = m->data(i, HeadgridModel::RawRole);
        // An empty raw string is still valid and stays empty; only an invalid value falls back to
        // the display text. RawRole is Qt::UserRole + 1, so a model that uses that number for
        // something else has that value read here.
        return raw.isValid() ? raw.toString() : m->data(i).toString();
    }

private:
    const QHeaderView *m_header;
    const QTableView *m_grid;
};

} // namespace

std::unique_ptr<GridSource> framesource(const Theadgrid_f &frame)
{
    return std::make_unique<FrameSource>(frame);
}

std::unique_ptr<GridSource> framesavesource(const Theadgrid_f &frame)
{
    const auto *tabbed = dynamic_cast<const Theadgrid2_f *>(&frame);
    // The limit is a count and colnum an index: colnum 4 gives the 5 columns 0 to 4. A frame that
    // is not tabbed fails the cast and keeps all its columns.
    return std::make_unique<FrameSource>(frame, tabbed ? tabbed->colnum + 1 : -1);
}

std::unique_ptr<GridSource> viewsource(const QHeaderView *header, const QTableView *grid)
{
    return std::make_unique<ViewSource>(header, grid);
}

int TableSource::columncount() const
{
    // A row may be longer than the header: 2 columns and a row of 3 cells give 3, the third
    // without a section.
    int n = int(m_columns.size());
    for (const QStringList &r : m_rows)
        n = std::max(n, int(r.size()));
    return n;
}

QString TableSource::cell(int col, int row) const
{
    // The row is not checked and must be below rowcount(); a column past the end of a short row
    // reads as empty.
    const QStringList &r = m_rows[size_t(row)];
    return col < r.size() ? r[col] : QString();
}

} // namespace korv
