/*
 * Gives table windows their shared behaviour: column widths, printing, saving, clipboard export
 * and comment editing. Loaded has to run first, since it finds the header-grid frames, or failing
 * those the window's own header and grid, and the other operations work on what it stored.
 * Printing and saving wrap each table in a GridSource, so one routine serves both kinds of window.
 * Comments take a separate path: do_comment reads, edits and stores them through requests to the
 * collector.
 */
#include "display/jtform.h"

#include "core/editor2.h"
#include "core/flatbutton.h"
#include "core/readguard.h"
#include "core/typedrequests.h"
#include "display/detwin.h"
#include "display/export.h"
#include "display/exportsetup.h"
#include "display/gridsource.h"
#include "display/gridview.h"
#include "display/headgrid2.h"
#include "display/pageengine.h"
#include "display/printmenu.h"
#include "platform/uiport.h"
#include "wire/trace.h"
#include "wire/utils.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <numeric>
#include <optional>

namespace korv {

// Each boundary is the one before plus the column's width in whole millimetres, rounded down. The
// last is set to the page width, so the last column takes up what rounding lost: three widths of
// 100 on a 200 mm page give 0, 66, 132, 200.
std::vector<int> printboundaries(const std::vector<int> &widths, int pagewidthmm)
{
    const int64_t sum = std::accumulate(widths.begin(), widths.end(), int64_t(0));
    if (widths.empty() || sum <= 0)
        return {};
    // Pixels per millimetre; the check above keeps it from being 0, which the loop divides by.
    const double factor = double(sum) / double(pagewidthmm);
    std::vector<int> x(widths.size() + 1);
    x[0] = 0;
    for (size_t i = 1; i < widths.size(); ++i)
        x[i] = std::max(0, int(double(widths[i - 1]) / factor) + x[i - 1]);
    x[widths.size()] = pagewidthmm;
    return x;
}

void printgrid(const GridSource &grid)
{
    const int cols = grid.columncount();
    std::vector<int> widths(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c)
        widths[size_t(c)] = grid.width(c);
    // No columns, or widths that sum to 0, give no boundaries, and nothing is printed, not even
    // the rule.
    const std::vector<int> x = printboundaries(widths, pagewidthmm());
    if (x.empty())
        return;
    // Prints one line block of texts, each in its column; the first column left-aligned.
    auto printrow = [&](const std::vector<QString> &texts, const std::vector<int> &lines, QChar font) {
        for (int c = 0; c < cols; ++c)
            if (lines[size_t(c)] > 0)
                printincolumn(x[size_t(c)], x[size_t(c) + 1], texts[size_t(c)], font, c == 0 ? u'L' : u'C',
                              lines[size_t(c)] > 1);
    };
    // Must run before printrow for the same texts: it fills lines, which printrow reads. A column
    // of width 0 gets 0 lines and is skipped there; more than one line turns on wrapping. The
    // height is at least 1, so a row with nothing to print still moves the page on.
    auto measure = [&](const std::vector<QString> &texts, std::vector<int> &lines, QChar font) {
        int height = 1;
        for (int c = 0; c < cols; ++c) {
            lines[size_t(c)] = widths[size_t(c)] < 1
                                   ? 0
                                   : wrappedlines(x[size_t(c)], x[size_t(c) + 1], texts[size_t(c)], font);
            height = std::max(height, lines[size_t(c)]);
        }
        return height;
    };

    hline(0, pagewidthmm());
    newline(1);
    std::vector<QString> texts(static_cast<size_t>(cols));
    std::vector<int> lines(static_cast<size_t>(cols));
    if (grid.hasheader()) {
        for (int c = 0; c < cols; ++c)
            texts[size_t(c)] = grid.hassection(c) ? grid.caption(c) : QString();
        const int height = measure(texts, lines, u'B');
        if (!linesfit(height))
            newpage();
        printrow(texts, lines, u'B');
        newline(height);
        hline(0, pagewidthmm());
        newline(1);
    }
    const int rows = grid.rowcount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            texts[size_t(c)] = grid.shown(c, r);
        const int height = measure(texts, lines, u'N');
        // The page break comes before the band and the texts, so that a row and its shading land
        // on the same page. The captions are not printed again by this loop.
        if (!linesfit(height))
            newpage();
        if (r % 2 == 1)
            shadeband(height);
        printrow(texts, lines, u'N');
        newline(height);
    }
}

QString commentfile(const QString &name)
{
    return QStringLiteral("nc_") + name + QStringLiteral(".txt");
}

namespace {

// What the base window asks of its frame: the server and collector of the selected row.
class FrameTarget final : public HeadgridTarget
{
public:
    // Keeps a plain pointer and asks the frame at each call, so the answer follows the current
    // selection; the frame has to outlive this object.
    explicit FrameTarget(Theadgrid_f *hg)
        : m_hg(hg)
    {}
    QString getmytserv() const override { return m_hg->getmytserv(); }
    int getmytcol() const override { return m_hg->getmytcol(); }

private:
    Theadgrid_f *m_hg;
};

} // namespace

} // namespace korv

Tjtform::Tjtform(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{}

Tjtform::~Tjtform()
{
    // m_target is destroyed before the base class destructor runs, so the base's pointer to it is
    // cleared first.
    myhg = nullptr;
}

// Call it once only: a second call would connect the signals again and add a second export entry
// to the popup. With frames, head and grid are those of the first frame; without, they are looked
// up by object name and stay null when not found.
void Tjtform::Loaded()
{
    const QList<Theadgrid_f *> frames = findChildren<Theadgrid_f *>();
    hgframes.assign(frames.begin(), frames.end());
    if (!hgframes.empty()) {
        Theadgrid_f *first = hgframes.front();
        m_target = std::make_unique<korv::FrameTarget>(first);
        myhg = m_target.get();
        grid = first->localgrid;
        head = first->header;
        for (Theadgrid_f *hg : hgframes)
            hg->initcols(winnum());
        // A click on an info icon opens the detail its rule gives for the selected row.
        for (Theadgrid_f *hg : hgframes)
            connect(hg, &Theadgrid_f::infoclicked, this, [this, hg](int col, int) {
                if (auto *tabbed = dynamic_cast<Theadgrid2_f *>(hg))
                    showinfo2(tabbed, this, col);
                else
                    showinfo(hg, this, col);
            });
    } else {
        head = findChild<QHeaderView *>(QStringLiteral("header"));
        grid = findChild<QTableView *>(QStringLiteral("localgrid"));
    }
    for (QMenu *m : findChildren<QMenu *>())
        if (m->objectName().toUpper() == u"POP1") {
            pop1 = m;
            break;
        }

    // The default covers the first 51 entries; the others stay 0 and so, without stored widths,
    // are below the limit for resizing further down.
    for (int i = 0; i < 51; ++i)
        cols[size_t(i)] = 100;
    if (head && grid && hgframes.empty()) {
        const QByteArray stored = korv::readregbin(QString::number(winnum()) + QStringLiteral("_cols"));
        // 202 bytes are 101 widths of 2 bytes, the size of cols; a stored value of another size is
        // ignored and the defaults stay.
        if (stored.size() == 202) {
            const korv::ColWidths w = korv::unpackcolwidths(stored);
            std::copy(w.begin(), w.end(), cols.begin());
        }
        const int columns = grid->model() ? grid->model()->columnCount() : 0;
        // Widths of 10 or less are not applied, so a stored value cannot shrink a column until it
        // is hard to find.
        for (int i = 0; i < columns && i < int(cols.size()); ++i)
            if (cols[size_t(i)] > 10)
                head->resizeSection(i, cols[size_t(i)]);
    }

    // Added only when there are frames, which export1Click relies on when it takes the first one.
    if (pop1 && !hgframes.empty()) {
        QAction *exp = pop1->addAction(QStringLiteral("Export row or column to clipboard"));
        exp->setObjectName(QStringLiteral("export1"));
        connect(exp, &QAction::triggered, this, [this] { export1Click(); });
    }

    // The shared print, save and update popup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { globmod_m()->popupfor(this, mapToGlobal(pos)); });
}

void Tjtform::savecols()
{
    const QString name = QString::fromLatin1(metaObject()->className());
    tracelog(name + QStringLiteral(" start savecols"));
    for (Theadgrid_f *hg : hgframes)
        hg->savecolinfo(winnum());
    tracelog(name + QStringLiteral(" end savecols"));
}

void Tjtform::FormCloseQuery(QObject *sender, bool &canclose)
{
    // The widths are saved before the base decides, so they are kept even if the window then stays
    // open.
    savecols();
    Tjform::FormCloseQuery(sender, canclose);
}

void Tjtform::print()
{
    // With frames, head and grid belong to the first one, so printing them here as well would
    // print that table twice. savetofile makes the same check.
    if (hgframes.empty() && (head || grid))
        printdata(head, grid);
    for (Theadgrid_f *hg : hgframes)
        korv::printgrid(*korv::framesource(*hg));
}

void Tjtform::printdata(const QHeaderView *header, const QTableView *table)
{
    korv::printgrid(*korv::viewsource(header, table));
}

void Tjtform::savetofile()
{
    if (hgframes.empty() && (head || grid))
        korv::savegrid(this, *korv::viewsource(head, grid));
    for (Theadgrid_f *hg : hgframes)
        korv::savegrid(this, *korv::framesavesource(*hg));
}

void Tjtform::export1Click()
{
    // The frame the user clicked last, else the first.
    Theadgrid_f *frame = hgframes.front();
    for (Theadgrid_f *hg : hgframes)
        if (hg->localgrid->hasFocus())
            frame = hg;
    // Without a clicked column, or with one beyond the present columns, there is nothing to
    // export.
    if (frame->clickcol < 0 || frame->clickcol >= frame->columncount())
        return;
    // The dialog gets a plain pointer to the source, so the source is declared first and outlives
    // it.
    const std::unique_ptr<korv::GridSource> source = korv::framesource(*frame);
    Texportsetup_f dialog(this);
    dialog.selcol = frame->clickcol;
    dialog.selrow = frame->clickrow;
    // Keeps the last two decimal digits of the column code: 203 gives 3.
    dialog.selformat = frame->column(frame->clickcol).code % 100;
    dialog.grid = source.get();
    dialog.exec();
}

bool Tjtform::cansave() const
{
    return head || grid || !hgframes.empty();
}

// Each pass of the loop sends the text once and ends when the store succeeds. Text that is empty
// or only blanks deletes the comment instead of storing it. Leaving the editor without saving ends
// the loop with false.
bool Tjtform::do_comment(const QString &name)
{
    if (name.isEmpty())
        return false;
    const QString file = korv::commentfile(name);
    auto send = [this](QChar kind, const QString &p1, const QString &p2, const QString &p3,
                       korv::Receiver receiver) { return mydocmd(kind, p1, p2, p3, QString(), receiver).rc; };
    plat::StringGrid text;
    // The editor stores the comment back whole: it is not opened on a comment that was not read.
    korv::ReadGuard read(QStringLiteral("The comment for ") + name);
    read.setread(send(u'O', QStringLiteral("U"), file, QString(), korv::Receiver::of(text)) == 0);
    if (!read.maystore())
        return false;
    Teditor2_f editor(this);
    editor.setWindowTitle(QStringLiteral("Comments for ") + name);
    editor.memo->setPlainText(text.cell(0, 0));
    editor.savebut->setEnabled(true);
    // The text of the last store that failed, and whether the user was asked to send it again.
    std::optional<QString> failed;
    bool askedagain = false;
    while (editor.showmodal()) {
        const QString edited = editor.memo->toPlainText();
        const bool keep = !edited.trimmed().isEmpty();
        const QString notdone = QStringLiteral("The comment for %1 was not %2")
                                    .arg(name, keep ? QStringLiteral("saved") : QStringLiteral("deleted"));
        // The same text again is sent only when the user says so, and once: an editor that
        // came back without being shown would otherwise send it without end.
        if (failed == edited) {
            if (askedagain ||
                plat::ui().messageBox(QStringLiteral("Attention"), notdone + QStringLiteral(". Try again?"),
                                      plat::Buttons::YesNo) != plat::Answer::Yes)
                return false;
            askedagain = true;
        } else {
            askedagain = false;
        }
        const int rc = keep ? send(u'P', QStringLiteral("N"), file, edited, {})
                            : send(u'Y', QStringLiteral("C"), QString(), file, {});
        if (korv::reportstored(rc, notdone, mytcol()))
            return true;
        failed = edited;
        // The editor opens again on what was typed, so that a failed store loses nothing.
    }
    return false;
}

void cleargrid(plat::StringGrid &grid)
{
    grid.reset();
    grid.setColCount(1);
}

void drawimageitem(QPainter &painter, const QRect &rect, const QString &text, bool selected,
                   const QPixmap &image)
{
    painter.save();
    painter.fillRect(rect,
                     selected ? QColor(0x80, 0x80, 0x80) : QApplication::palette().color(QPalette::Button));
    painter.setPen(selected ? Qt::white : Qt::black);
    if (!image.isNull())
        painter.drawPixmap(rect.left() + 5, rect.top(), image);
    // drawText takes the baseline, so the font's ascent is added to put the top of the text 2
    // pixels below the top of the item. The text keeps its x without an image, so items stay
    // aligned.
    painter.drawText(QPoint(rect.left() + 25, rect.top() + 2 + painter.fontMetrics().ascent()), text);
    painter.restore();
}
