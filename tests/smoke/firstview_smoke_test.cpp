// What the first view of a window shows whole, against the demo collector: the hours of the
// period frame, the first items of the filter drop-downs, the captions of the 30-day event
// history and the edit button of a list cell; and where windows open: on the screen, and the
// details of an event over the window that asked for them.
#include "clients/ev30day.h"
#include "clients/schedstatdetail.h"
#include "display/griddelegate.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/perselect.h"
#include "tests/smoke/smokefixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>

using smoke::Smoke;

namespace {

constexpr char16_t kServer[] = u"PROD01";

class FirstView : public Smoke
{
protected:
    Tjform *open(int win)
    {
        const korv::tformrow *row = korv::formrow(win);
        if (!row) {
            ADD_FAILURE() << "no window " << win;
            return nullptr;
        }
        Tjform *w = openwindow(QLatin1String(row->cls), win, QString::fromUtf16(kServer), -1);
        if (w) {
            w->show();
            QCoreApplication::processEvents();
        }
        return w;
    }
};

// Whether a drop-down draws its current text as it does with room to spare: up to the text's
// last column, it draws the same as 200 pixels wider, and the text spans about its width in the
// drop-down's font.
bool showswhole(QComboBox *c)
{
    const QSize was = c->size();
    const QImage narrow = c->grab().toImage();
    c->resize(was.width() + 200, was.height());
    const QImage wide = c->grab().toImage();
    c->resize(was);
    int start = -1, end = -1;
    for (int x = 0; x < was.width() + 100; ++x)
        for (int y = 2; y < wide.height() - 2; ++y)
            if (qGray(wide.pixel(x, y)) < 100) {
                start = start < 0 ? x : start;
                end = x;
            }
    const int advance = c->fontMetrics().horizontalAdvance(c->currentText().trimmed());
    if (start < 0 || end - start + 1 < advance - 4 || end - start + 1 > advance + 2 || end + 2 > narrow.width())
        return false;
    return narrow.copy(0, 0, end + 2, narrow.height()) == wide.copy(0, 0, end + 2, wide.height());
}

TEST_F(FirstView, PeriodFramesShowTheirHoursBesideTheArrows)
{
    for (const int win : {19, 37, 85, 92, 173, 174}) {
        SCOPED_TRACE(win);
        Tjform *w = open(win);
        ASSERT_TRUE(w);
        const auto frames = w->findChildren<Tperselect_f *>();
        ASSERT_FALSE(frames.isEmpty());
        for (Tperselect_f *f : frames) {
            f->setperiod({QDate(2026, 3, 2), 8, QDate(2026, 3, 3), 15});
            for (QComboBox *c : {f->fromtimepick, f->totimepick})
                EXPECT_TRUE(showswhole(c)) << c->objectName().toStdString() << " cuts "
                                           << c->currentText().toStdString();
        }
        w->close();
    }
}

TEST_F(FirstView, FilterDropDownsShowTheirFirstItem)
{
    const struct
    {
        int win;
        const char *combo;
        const char16_t *first;
    } cases[] = {{31, "librcombo", u"All libraries"},
                 {31, "statcombo", u"All states"},
                 {62, "domcombo", u" All domains"},
                 {62, "schcombo", u" All schedules"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.combo);
        Tjform *w = open(c.win);
        ASSERT_TRUE(w);
        QCoreApplication::processEvents();
        auto *combo = w->findChild<QComboBox *>(QLatin1String(c.combo));
        ASSERT_TRUE(combo);
        ASSERT_GT(combo->count(), 0);
        EXPECT_EQ(combo->itemText(0), QString::fromUtf16(c.first));
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_TRUE(showswhole(combo));
    }
}

TEST_F(FirstView, ThirtyDayHistoryCaptionsAreReadable)
{
    auto *w = qobject_cast<Tev30day_f *>(open(Tev30day_f::kWinnum));
    ASSERT_TRUE(w);
    ASSERT_GT(w->view->rowCount(), 1);
    // An item's text keeps a margin of the focus frame and a pixel on either side.
    const int margins = 2 * (w->view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w->view) + 1);
    const auto readable = [&](int row, int col) {
        const QString text = w->view->item(row, col)->text();
        const QFontMetrics fm(w->view->item(row, col)->font());
        const int room = w->view->visualRect(w->view->model()->index(row, col)).width() - margins;
        EXPECT_GE(room, fm.horizontalAdvance(text)) << "row " << row << " column " << col << " cuts "
                                                    << text.toStdString();
    };
    for (int col = 1; col <= 31; ++col)
        readable(0, col);
    EXPECT_EQ(w->view->item(0, 31)->text(), QStringLiteral("Comment"));
    for (int row = 1; row < w->view->rowCount(); ++row)
        readable(row, 31);
}

TEST_F(FirstView, AnEditButtonHasRoomBesideTheText)
{
    auto *w = qobject_cast<Tjtform *>(open(109));
    ASSERT_TRUE(w && !w->hgframes.empty());
    Theadgrid_f *hg = w->hgframes.front();
    int command = -1;
    for (int c = 0; c < hg->columncount(); ++c)
        if (hg->column(c).text == u"Command")
            command = c;
    ASSERT_GE(command, 0);
    ASSERT_GT(hg->rowcount(), 0);
    const QFontMetrics fm = hg->localgrid->fontMetrics();
    for (int r = 0; r < hg->rowcount(); ++r) {
        const QString text = hg->cellinfo(command, r).text;
        // 5 pixels before the text, 5 after it, and the 12-pixel button.
        EXPECT_GE(hg->header->sectionSize(command),
                  std::min(fm.horizontalAdvance(text) + 10, 50 * fm.averageCharWidth()) + 12)
            << text.toStdString();
    }
}

TEST_F(FirstView, ATallWindowOpensOnTheScreenWithItsButtonsInView)
{
    Tjform *w = open(57);
    ASSERT_TRUE(w);
    const QRect area = w->screen()->availableGeometry();
    // The demo screen is shorter than the window's content.
    ASSERT_LT(area.height(), 1000);
    EXPECT_TRUE(area.contains(w->frameGeometry()))
        << w->frameGeometry().y() << " " << w->frameGeometry().height();
    for (const char *name : {"okbut", "cancelbut"}) {
        auto *b = w->findChild<QPushButton *>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        const QRect at(b->mapTo(w, QPoint(0, 0)), b->size());
        EXPECT_TRUE(b->isVisible() && w->rect().contains(at)) << name;
    }
}

TEST_F(FirstView, EventDetailsOpenOverTheirWindowOnTheScreen)
{
    auto *w = qobject_cast<Tev30day_f *>(open(Tev30day_f::kWinnum));
    ASSERT_TRUE(w);
    int row = -1, col = -1;
    for (int r = 1; r < w->localgrid.tag() && row < 0; ++r)
        for (int c = 30; c >= 1 && row < 0; --c)
            if (w->localgrid.cell(c, r).startsWith(u'C') || w->localgrid.cell(c, r).startsWith(u'F')) {
                row = r;
                col = c;
            }
    ASSERT_GE(row, 0);
    const QRect area = w->screen()->availableGeometry();
    const struct
    {
        const char *what;
        QRect owner;
    } cases[] = {{"a window in the middle of the screen", QRect(100, 100, 600, 400)},
                 {"a window in the bottom right corner", QRect(area.right() - 300, area.bottom() - 200, 400, 300)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        schedstatdetail()->hide();
        w->setGeometry(c.owner);
        QCoreApplication::processEvents();
        w->localgridSelectCell(col, row);
        Tschedstatdetail_f *d = schedstatdetail();
        ASSERT_TRUE(d->isVisible());
        const QRect over = d->frameGeometry(), owner = w->frameGeometry();
        EXPECT_TRUE(area.contains(over)) << over.x() << "," << over.y() << " " << over.width() << "x"
                                         << over.height();
        EXPECT_TRUE(over.intersects(owner));
        // Centred on its window where the screen leaves room.
        if (area.contains(owner)) {
            const QPoint from = over.center() - owner.center();
            EXPECT_LE(std::abs(from.x()) + std::abs(from.y()), 2);
        }
    }
    schedstatdetail()->hide();
}

} // namespace
