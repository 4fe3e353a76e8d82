#include "display/jtform.h"

#include "core/editor2.h"
#include "core/flatbutton.h"
#include "core/topbar.h"
#include "wire/trace.h"
#include "wire/utils.h"
#include "display/detwin.h"
#include "display/gridview.h"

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

namespace korv {

std::vector<int> printboundaries(const std::vector<int> &widths, int pagewidthmm)
{
    const int64_t sum = std::accumulate(widths.begin(), widths.end(), int64_t(0));
    if (widths.empty() || sum <= 0)
        return {};
    const double factor = double(sum) / double(pagewidthmm);
    std::vector<int> x(widths.size() + 1);
    x[0] = 0;
    for (size_t i = 1; i < widths.size(); ++i)
        x[i] = std::max(0, int(double(widths[i - 1]) / factor) + x[i - 1]);
    x[widths.size()] = pagewidthmm;
    return x;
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
    myhg = nullptr;
}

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
            connect(hg, &Theadgrid_f::infoclicked, this,
                    [this, hg](int col, int) { showinfo(hg, this, col); });
    } else {
        head = findChild<QHeaderView *>(QStringLiteral("header"));
        grid = findChild<QTableView *>(QStringLiteral("localgrid"));
    }
    for (QMenu *m : findChildren<QMenu *>())
        if (m->objectName().toUpper() == u"POP1") {
            pop1 = m;
            break;
        }

    for (int i = 0; i < 51; ++i)
        cols[size_t(i)] = 100;
    if (head && grid && hgframes.empty()) {
        const QByteArray stored = korv::readregbin(QString::number(winnum()) + QStringLiteral("_cols"));
        if (stored.size() == 202) {
            const korv::ColWidths w = korv::unpackcolwidths(stored);
            std::copy(w.begin(), w.end(), cols.begin());
        }
        const int columns = grid->model() ? grid->model()->columnCount() : 0;
        for (int i = 0; i < columns && i < int(cols.size()); ++i)
            if (cols[size_t(i)] > 10)
                head->resizeSection(i, cols[size_t(i)]);
    }

    if (pop1 && !hgframes.empty()) {
        // Carried out by the export of rows and columns; shown once that is installed.
        QAction *exp = pop1->addAction(QStringLiteral("Export row or column to clipboard"));
        exp->setObjectName(QStringLiteral("export1"));
        exp->setVisible(false);
    }

    // Printing and saving go through the print preview and the export.
    if (!services().haspreview())
        for (Ttopbar_f *bar : findChildren<Ttopbar_f *>())
            bar->disableprintandsavebut();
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
    savecols();
    Tjform::FormCloseQuery(sender, canclose);
}

bool Tjtform::do_comment(const QString &name)
{
    if (name.isEmpty())
        return false;
    const QString file = korv::commentfile(name);
    auto send = [this](QChar kind, const QString &p1, const QString &p2, const QString &p3,
                       korv::Receiver receiver) { return mydocmd(kind, p1, p2, p3, QString(), receiver).rc; };
    plat::StringGrid text;
    if (send(u'O', QStringLiteral("U"), file, QString(), korv::Receiver::of(text)) != 0)
        return false;
    Teditor2_f editor(this);
    editor.setWindowTitle(QStringLiteral("Comments for ") + name);
    editor.memo->setPlainText(text.cell(0, 0));
    editor.savebut->setEnabled(true);
    if (!editor.showmodal())
        return false;
    const QString edited = editor.memo->toPlainText();
    if (!edited.trimmed().isEmpty())
        send(u'P', QStringLiteral("N"), file, edited, {});
    else
        send(u'Y', QStringLiteral("C"), QString(), file, {});
    return true;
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
    painter.drawText(QPoint(rect.left() + 25, rect.top() + 2 + painter.fontMetrics().ascent()), text);
    painter.restore();
}
