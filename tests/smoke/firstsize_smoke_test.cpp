// The first size of every registered window and dialog on a screen of 1280 x 1000 pixels,
// opened against the demo collector as the smoke tests open it, with each of its tab pages,
// stacked pages and pages of nested page controls turned to in turn: its lists show all their
// columns (or scroll), a useful number of rows and the text of the rows in view (a list of
// lines its lines whole, up to 80 characters), its text fields and one-line fields a useful
// width; every control lies wholly in view, no label, button, group or chart title is cut, no
// tab row needs scroll arrows or squeezes its tabs, a grid beside its history chart or custom
// columns shows the columns it keeps there, and a list that cannot scroll, or is kept to a size
// of its own, shows all its rows. The window lies wholly on the screen. A dimension the window
// fills to the screen's edge is as large as it can be: there, panels may scroll.
//
//   Smoke/FirstSize.FitsItsContent/<class>                for one server
//   Smoke/FirstSize.FitsItsContentForAllServers/<class>    for all servers (cross-capable)
//   Smoke/FirstSize.DialogFitsItsContent/<class>
#include "tests/smoke/smokefixture.h"

#include "core/listfit.h"
#include "core/topbar.h"

#include "display/chart.h"
#include "display/griddelegate.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/headgrid2.h"
#include "display/listwin.h"
#include "display/myline.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <functional>

using korv::SmokeRecipe;
using smoke::Smoke;

namespace {

const bool kScreen = testsupport::usescreen(1280, 1000);

// Rows a first size shows at least, when the list has them.
constexpr int kRowsShown = 8;

QString nameof(const QWidget *w)
{
    return w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName();
}

// The text a button or label shows, its mnemonic marks taken out.
QString shown(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x1"));
    text.remove(u'&');
    text.replace(u'\x1', u'&');
    return text;
}

template <typename T> const T *within(const QWidget *w, const QWidget *top)
{
    for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (const auto *t = qobject_cast<const T *>(p))
            return t;
    return nullptr;
}

// What a window shows, checked where it stands now.
class ShowsWhole
{
public:
    ShowsWhole(QWidget *window, QPointer<Tjform> owner)
        : m_window(window)
        , m_owner(std::move(owner))
    {
        const QRect area = window->screen()->availableGeometry();
        m_fullwidth = window->frameGeometry().width() >= area.width();
        m_fullheight = window->frameGeometry().height() >= area.height();
    }

    // Everything visible inside root; where: the pages turned to.
    void check(QWidget *root, const QString &where)
    {
        SCOPED_TRACE(where.toStdString());
        QList<QWidget *> all = root->findChildren<QWidget *>();
        all.prepend(root);
        for (QWidget *c : std::as_const(all)) {
            if (!c->isVisible() || c->window() != m_window)
                continue;
            // Editors in a list's cells and the parts of a compound control are the list's and the control's.
            if (within<QAbstractItemView>(c, m_window) || within<QComboBox>(c, m_window) ||
                within<QAbstractSpinBox>(c, m_window))
                continue;
            // A tab control's own tab row is checked as any other; Qt's other inner parts are not.
            if (auto *bar = qobject_cast<QTabBar *>(c))
                tabs(bar);
            else if (c->objectName().startsWith(QLatin1String("qt_")))
                continue;
            else if (auto *v = qobject_cast<QAbstractItemView *>(c))
                list(v, root == m_window);
            else if (auto *e = qobject_cast<QPlainTextEdit *>(c))
                textfield(e, root == m_window);
            else if (auto *line = qobject_cast<QLineEdit *>(c))
                linefield(line, root == m_window);
            else if (auto *chart = qobject_cast<korv::ChartWidget *>(c))
                charttitle(chart, chart->model().title, chart);
            else if (auto *line = qobject_cast<korv::LineChartView *>(c))
                charttitle(line, line->model().title, line->viewport());
            else if (!texts(c))
                continue;
            inview(c);
        }
        // The grid whose own tab row turned the page is one of them.
        QList<Theadgrid_f *> grids = root->findChildren<Theadgrid_f *>();
        if (auto *own = qobject_cast<Theadgrid_f *>(root))
            grids.prepend(own);
        for (Theadgrid_f *hg : std::as_const(grids))
            if (hg->isVisible()) {
                firstrows(hg);
                besidepanel(hg);
            }
    }

private:
    // A control that a window edge, a panel or a scrolled part cuts: allowed only in a panel
    // that scrolls that way where the window already fills the screen that way.
    void inview(const QWidget *c)
    {
        // The part of it that the window and every widget around it leave in view.
        QRect seen = c->rect();
        for (const QWidget *w = c; w != m_window && w->parentWidget(); w = w->parentWidget())
            seen = seen.translated(w->pos()).intersected(w->parentWidget()->rect());
        const bool wide = seen.width() >= c->width(), high = seen.height() >= c->height();
        if (wide && high)
            return;
        const bool scrolled = within<QScrollArea>(c, m_window) != nullptr;
        EXPECT_TRUE((wide || (scrolled && m_fullwidth)) && (high || (scrolled && m_fullheight)))
            << nameof(c).toStdString() << " is cut: " << seen.width() << "x" << seen.height() << " of "
            << c->width() << "x" << c->height() << " in view, the window "
            << m_window->frameGeometry().width() << "x" << m_window->frameGeometry().height();
    }

    // A label's, a button's or a group's text wider than the room it has; false for a control
    // without such a text.
    bool texts(const QWidget *c)
    {
        QString text;
        int room = 0;
        const QFontMetrics fm = c->fontMetrics();
        const QStyle *style = c->style();
        if (const auto *l = qobject_cast<const QLabel *>(c)) {
            if (l->wordWrap() || l->textFormat() == Qt::RichText ||
                (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
                return true;
            text = l->buddy() ? shown(l->text()) : l->text();
            const int indent = l->indent() >= 0 ? l->indent() : l->frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0;
            room = l->contentsRect().width() - 2 * l->margin() - indent;
        } else if (const auto *b = qobject_cast<const QCheckBox *>(c)) {
            text = shown(b->text());
            room = b->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, c) -
                   style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, c);
        } else if (const auto *r = qobject_cast<const QRadioButton *>(c)) {
            text = shown(r->text());
            room = r->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, c) -
                   style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, c);
        } else if (const auto *p = qobject_cast<const QPushButton *>(c)) {
            text = shown(p->text());
            room = p->width() - 4 - (p->icon().isNull() ? 0 : p->iconSize().width() + 4);
        } else if (const auto *g = qobject_cast<const QGroupBox *>(c)) {
            if (g->title().isEmpty())
                return true;
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.textAlignment = g->alignment();
            opt.subControls = QStyle::SC_GroupBoxLabel | (g->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
            opt.features = g->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
            const QRect label = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            EXPECT_TRUE(g->rect().contains(label)) << nameof(c).toStdString() << " cuts its title " << g->title().toStdString();
            return true;
        } else {
            return false;
        }
        if (text.isEmpty() || text.contains(u'\n'))
            return true;
        EXPECT_LE(fm.horizontalAdvance(text), room)
            << nameof(c).toStdString() << " cuts \"" << text.toStdString() << "\" (" << c->width() << " px)";
        return true;
    }

    // Every tab of a tab row in view without scroll arrows.
    void tabs(const QTabBar *bar)
    {
        // A tab control's own row is told by the control's name.
        const QWidget *named = qobject_cast<const QTabWidget *>(bar->parentWidget()) ? bar->parentWidget() : bar;
        for (const QToolButton *arrow : bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
            EXPECT_FALSE(arrow->isVisible()) << nameof(named).toStdString() << ": the tab row needs scroll arrows";
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i)) {
                EXPECT_TRUE(bar->rect().contains(bar->tabRect(i)))
                    << nameof(named).toStdString() << ": " << bar->tabText(i).toStdString() << " out of view";
            }
        // Nor are its tabs squeezed below the size their captions want.
        const bool across = bar->shape() == QTabBar::RoundedNorth || bar->shape() == QTabBar::RoundedSouth ||
                            bar->shape() == QTabBar::TriangularNorth || bar->shape() == QTabBar::TriangularSouth;
        const int want = across ? bar->sizeHint().width() : bar->sizeHint().height();
        EXPECT_LE(want, across ? bar->width() : bar->height())
            << nameof(named).toStdString() << ": its tabs want " << want << " px";
    }

    // The title as the chart draws it on area.
    void charttitle(const QWidget *chart, const QString &title, const QWidget *area)
    {
        if (title.isEmpty())
            return;
        QImage device(area->size(), QImage::Format_RGB32);
        QPainter painter(&device);
        painter.setFont(area->font());
        korv::ChartModel model;
        model.title = title;
        EXPECT_EQ(korv::charttitle(model, QRectF(area->rect()), painter).text, title)
            << nameof(chart).toStdString() << " cuts its title";
    }

    // As the window opens, a text field is a useful width.
    void textfield(const QPlainTextEdit *e, bool opened)
    {
        // A box of values is as wide as its lines (korv::fitlists).
        if (!opened || korv::fitslines(e) || e->maximumWidth() < QWIDGETSIZE_MAX || m_fullwidth ||
            !windownumbered())
            return;
        EXPECT_GE(e->viewport()->width(), 40 * e->fontMetrics().averageCharWidth())
            << nameof(e).toStdString() << ": a cramped text field";
    }

    // As the window opens, a one-line field shows 10 characters, or as many as it takes.
    void linefield(const QLineEdit *e, bool opened)
    {
        if (!opened || e->maximumWidth() < QWIDGETSIZE_MAX || m_fullwidth || !windownumbered())
            return;
        const int want = std::min(e->maxLength(), 10) * e->fontMetrics().averageCharWidth() + 10;
        EXPECT_GE(e->width(), want) << nameof(e).toStdString() << ": a cramped field (" << e->width()
                                    << " of " << want << " px)";
    }

    bool windownumbered() const
    {
        const auto *j = qobject_cast<const Tjform *>(m_window);
        return j && j->winnum() >= 1;
    }

    // A list that cannot scroll, or is kept to a size of its own, shows all its rows and
    // columns; one that scrolls shows, as the window opens, its columns and first rows.
    void list(const QAbstractItemView *v, bool opened)
    {
        if (!v->model())
            return;
        const QHeaderView *header = nullptr;
        int rowheight = 0, height = 0;
        if (const auto *t = qobject_cast<const QTableView *>(v)) {
            header = t->horizontalHeader();
            rowheight = t->verticalHeader()->defaultSectionSize();
            height = t->verticalHeader()->length();
        } else if (const auto *tv = qobject_cast<const QTreeView *>(v)) {
            header = tv->isHeaderHidden() ? nullptr : tv->header();
            rowheight = tv->model()->rowCount() > 0 ? tv->sizeHintForRow(0) : 0;
            height = rowheight * tv->model()->rowCount(tv->rootIndex());
        } else {
            lines(v, opened);
            return;
        }
        const std::string name = nameof(v).toStdString();
        const QSize port = v->viewport()->size();
        const int width = header ? header->length() : 0;
        const bool fixed = v->minimumSize() == v->maximumSize();
        if (fixed || v->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
            EXPECT_LE(width, port.width()) << name << ": columns out of view, and it does not scroll to them";
        }
        if (fixed || v->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
            EXPECT_LE(height, port.height()) << name << ": rows out of view, and it does not scroll to them";
        }
        // A section kept to a height of its own shows the rows it has room for, its scroll bar
        // below them taking none of it.
        const QScrollBar *across = v->horizontalScrollBar();
        if (rowheight > 0 && across->isVisible() && keptlow(v) &&
            std::min(height, port.height() + across->height()) / rowheight > port.height() / rowheight) {
            ADD_FAILURE() << name << ": its scroll bar hides rows: " << port.height() / rowheight << " of "
                          << height / rowheight << " show";
        }
        // Windows without a number (detail windows) are sized by whoever opens them.
        if (!windownumbered())
            return;
        // The columns of every page; in a window as wide as the screen, those whose design widths
        // fit in it.
        QString needs;
        if (header && v->maximumWidth() >= QWIDGETSIZE_MAX &&
            (!m_fullwidth || needfits(header, port.width(), needs))) {
            EXPECT_GE(port.width(), width) << name << ": its columns are cut" << needs.toStdString();
        }
        if (!opened)
            return;
        const int rows = std::min(v->model()->rowCount(v->rootIndex()), kRowsShown);
        if (!m_fullheight && v->maximumHeight() >= QWIDGETSIZE_MAX) {
            EXPECT_GE(port.height(), rows * rowheight) << name << ": fewer than " << rows << " rows show";
        }
    }

    // As the window opens, a list of lines without a header shows each of its lines whole, up
    // to 80 average characters; the window grows within the screen for them.
    void lines(const QAbstractItemView *v, bool opened)
    {
        if (!opened || !korv::fitslines(v) || m_fullwidth || !windownumbered())
            return;
        const int most = 80 * v->fontMetrics().averageCharWidth();
        const QAbstractItemModel *m = v->model();
        for (int r = 0; r < std::min(m->rowCount(v->rootIndex()), 500); ++r) {
            const QModelIndex at = m->index(r, 0, v->rootIndex());
            const int need = std::min(v->sizeHintForIndex(at).width(), most);
            if (v->viewport()->width() < need) {
                ADD_FAILURE() << nameof(v).toStdString() << " cuts its line \""
                              << at.data().toString().toStdString() << "\": " << v->viewport()->width()
                              << " of " << need << " px";
                return;
            }
        }
    }

    // The list or a section around it is kept to a height of its own.
    bool keptlow(const QWidget *v) const
    {
        for (const QWidget *w = v; w && w != m_window; w = w->parentWidget())
            if (w->minimumHeight() == w->maximumHeight())
                return true;
        return false;
    }

    // The columns shown fit in room, each at its design width or, where that is more, what its
    // caption and the text of its rows in view need (a header-grid frame's; the columns of
    // another list as they stand); needs tells each column's.
    bool needfits(const QHeaderView *header, int room, QString &needs) const
    {
        const Theadgrid_f *hg = nullptr;
        for (const QWidget *w = header->parentWidget(); w && !hg; w = w->parentWidget())
            hg = qobject_cast<const Theadgrid_f *>(w);
        if (!hg)
            return header->length() <= room;
        int total = 0;
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c)) {
                const int need = std::max({hg->designwidth(c), captionneed(header, c), cellsneed(hg, c)});
                total += need;
                needs +=
                    QStringLiteral(" %1:%2/%3").arg(hg->column(c).text).arg(header->sectionSize(c)).arg(need);
            }
        return total <= room;
    }

    // The width of section c of header that shows its caption whole, as the header's style lays
    // it out beside the margins and, on the sorted column, the sort indicator.
    static int captionneed(const QHeaderView *header, int c)
    {
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.state |= QStyle::State_Horizontal;
        opt.rect = QRect(0, 0, 1000, header->height());
        opt.text = header->model()->headerData(c, Qt::Horizontal).toString();
        opt.textAlignment = header->defaultAlignment();
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == c)
            opt.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? QStyleOptionHeader::SortDown
                                    : QStyleOptionHeader::SortUp;
        const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
        return header->fontMetrics().horizontalAdvance(opt.text) + opt.rect.width() - label.width();
    }

    // The rows of a header-grid frame checked for their text: those in view, at least the first
    // eight.
    static int rowschecked(const Theadgrid_f *hg)
    {
        const int rowheight = std::max(1, hg->localgrid->verticalHeader()->defaultSectionSize());
        const int inview = (hg->localgrid->viewport()->height() + rowheight - 1) / rowheight;
        return std::min(hg->rowcount(), std::max(kRowsShown, inview));
    }

    // The width column c needs for the cells of its first 100 rows: their text whole, up to 50
    // average characters, beside their buttons.
    static int cellsneed(const Theadgrid_f *hg, int c)
    {
        const QFontMetrics fm = hg->localgrid->fontMetrics();
        QFont bold = hg->localgrid->font();
        bold.setBold(true);
        int need = 0;
        for (int r = 0; r < std::min(hg->rowcount(), 100); ++r) {
            const korv::HeadgridCell cell = hg->cellinfo(c, r);
            need = std::max(need, korv::headgridcellwidth(cell, cell.bold ? QFontMetrics(bold) : fm,
                                                          50 * fm.averageCharWidth()));
        }
        return need;
    }

    // A grid that shares its row with the custom columns or the history chart keeps the
    // columns it shows there in view.
    void besidepanel(const Theadgrid_f *hg)
    {
        const auto *tabbed = qobject_cast<const Theadgrid2_f *>(hg);
        if (!tabbed || !((tabbed->histpan && tabbed->histpan->isVisible()) ||
                         (tabbed->custpan && tabbed->custpan->isVisible())))
            return;
        EXPECT_LE(hg->header->length(), hg->localgrid->viewport()->width())
            << hg->objectName().toStdString() << ": the columns beside the panel are cut";
    }

    // Every caption of the columns shown whole beside the margins and, on the sorted column,
    // the sort indicator.
    static void captionswhole(const Theadgrid_f *hg)
    {
        const QHeaderView *header = hg->header;
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c) && header->sectionSize(c) > 0) {
                EXPECT_GE(header->sectionSize(c), captionneed(header, c))
                    << hg->objectName().toStdString() << " cuts the caption "
                    << hg->column(c).text.toStdString();
            }
    }

    // The header-grid frames show the text of the rows in view (at least the first eight)
    // whole, up to 50 average characters.
    void firstrows(Theadgrid_f *hg)
    {
        if (!windownumbered())
            return;
        // What the owner prepared is there to check.
        if (m_owner) {
            EXPECT_GT(hg->rowcount(), 0) << hg->objectName().toStdString() << ": no rows";
        }
        captionswhole(hg);
        const QFontMetrics fm = hg->localgrid->fontMetrics();
        const int rows = rowschecked(hg);
        for (int c = 0; c < hg->columncount(); ++c) {
            if (hg->sectionwidth(c) == 0)
                continue;
            for (int r = 0; r < rows; ++r) {
                const korv::HeadgridCell cell = hg->cellinfo(c, r);
                if (cell.code % 100 == -11 || cell.code % 100 == -18)
                    continue;
                const int want = std::min(fm.horizontalAdvance(cell.text) + 10, 50 * fm.averageCharWidth());
                EXPECT_GE(hg->header->sectionSize(c), want)
                    << hg->objectName().toStdString() << " column " << hg->column(c).text.toStdString() << " cuts "
                    << cell.text.toStdString();
            }
        }
    }

    QWidget *m_window;
    QPointer<Tjform> m_owner;
    bool m_fullwidth = false;
    bool m_fullheight = false;
};

// The page stacks below root with no other stack between (a tab control's pages, pages a tree
// or a list turns to), each page in turn, and the stacks inside each page; each page is checked
// as it shows. Every stack is left on the page it showed.
void eachpage(QWidget *root, const QString &where, const std::function<void(QWidget *, const QString &)> &check)
{
    for (QStackedWidget *stack : root->findChildren<QStackedWidget *>()) {
        if (!stack->isVisible() || within<QStackedWidget>(stack, root))
            continue;
        auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget());
        const int was = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i) {
            if (tabs && (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i)))
                continue;
            if (tabs)
                tabs->setCurrentIndex(i);
            else
                stack->setCurrentIndex(i);
            QCoreApplication::processEvents();
            QWidget *page = stack->widget(i);
            const QString here =
                where + u'/' + (tabs ? shown(tabs->tabText(i)) : nameof(page) + QString::number(i));
            check(page, here);
            eachpage(page, here, check);
        }
        if (tabs)
            tabs->setCurrentIndex(was);
        else
            stack->setCurrentIndex(was);
    }
    // A tab row of its own turns what lies beside it (the column sets of a grid and its history).
    for (QTabBar *bar : root->findChildren<QTabBar *>()) {
        if (!bar->isVisible() || qobject_cast<QTabWidget *>(bar->parentWidget()) ||
            within<QStackedWidget>(bar, root))
            continue;
        const int was = bar->currentIndex();
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabEnabled(i) || !bar->isTabVisible(i) || i == was)
                continue;
            bar->setCurrentIndex(i);
            QCoreApplication::processEvents();
            check(bar->parentWidget(), where + u'/' + shown(bar->tabText(i)));
        }
        bar->setCurrentIndex(was);
        QCoreApplication::processEvents();
    }
}

// The window as it opened, then each of its pages.
void checkpages(QWidget *window, const QPointer<Tjform> &owner)
{
    ShowsWhole whole(window, owner);
    const auto check = [&whole](QWidget *page, const QString &where) { whole.check(page, where); };
    whole.check(window, QStringLiteral("as opened"));
    eachpage(window, QString(), check);
}

// A long message on the notice lines of a window with a top bar (its message, its lists' status
// lines), as a build that could not read tells one: the window keeps its width. What an action
// tells on the bar is read whole.
void longnotice(Tjform *w)
{
    auto *tb = w->findChild<Ttopbar_f *>();
    if (!tb)
        return;
    const int width = w->frameGeometry().width();
    for (const QString &told : {QStringLiteral("Script execution started"),
                                QStringLiteral("SRV1 did not answer: the collector has no connection to the ISP server")}) {
        tb->display(told, 0);
        QCoreApplication::processEvents();
        EXPECT_GE(tb->msglabel->width(), tb->msglabel->fontMetrics().horizontalAdvance(told))
            << "the top bar's message is cut at the first size: " << tb->msglabel->width() << " px of "
            << w->width() << " px";
    }
    const QString text =
        QStringLiteral("SRV1 did not answer: ") +
        QStringLiteral("the collector Demo collector broke off the connection; ").repeated(8);
    w->tellbuildfailure(text);
    for (korv::ListBlock *list : w->findChildren<korv::ListBlock *>()) {
        korv::setnotice(list->status, text);
        list->status->show();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(w->frameGeometry().width(), width) << "a long message widens the window";
}

class FirstSize : public Smoke
{
public:
    FirstSize(korv::WindowClass cls, bool allservers)
        : m_cls(std::move(cls))
        , m_all(allservers)
    {}

    void TestBody() override
    {
        ASSERT_TRUE(kScreen);
        const SmokeRecipe &recipe = m_cls.smoke;
        if (!m_cls.numbered && !recipe.open)
            GTEST_SKIP() << "no smoke recipe";
        // A window a user opens from another shows what that one prepared for it.
        QPointer<Tjform> owner;
        if (m_cls.numbered && recipe.ownerwin) {
            ASSERT_TRUE(openowner(recipe, owner));
        }
        QPointer<Tjform> w = openrecipe(m_cls, m_all);
        ASSERT_TRUE(w);
        checkdialogs(recipe);

        const QRect area = w->screen()->availableGeometry();
        // A window whose minimum size is larger than the screen cannot lie on it.
        const bool fits = w->minimumWidth() < area.width() && w->minimumHeight() < area.height();
        EXPECT_TRUE(!fits || area.contains(w->frameGeometry()))
            << "window at " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
            << w->frameGeometry().width() << "x" << w->frameGeometry().height();
        checkpages(w, owner);
        longnotice(w);

        w->close();
        EXPECT_TRUE(testsupport::spinUntil([&] {
            flushdeletes();
            return w.isNull();
        })) << "the window did not close";
    }

private:
    korv::WindowClass m_cls;
    bool m_all;
};

class DialogFirstSize : public Smoke
{
public:
    explicit DialogFirstSize(korv::DialogClass cls)
        : m_cls(std::move(cls))
    {}

    void TestBody() override
    {
        ASSERT_TRUE(kScreen);
        const SmokeRecipe &recipe = m_cls.smoke;
        QPointer<Tjform> owner;
        ASSERT_TRUE(openowner(recipe, owner));
        Teditform *dlg = m_cls.create(owner);
        ASSERT_NE(dlg, nullptr);
        bool seen = false;
        driving.drive(QString(), [&](QDialog *d) {
            if (seen)
                return true;
            // Update dialogs read their values and fill their lists once shown.
            if (d != dlg || !dlg->formshown())
                return false;
            seen = true;
            const QRect area = d->screen()->availableGeometry();
            EXPECT_TRUE(area.contains(d->frameGeometry()))
                << "dialog at " << d->frameGeometry().x() << "," << d->frameGeometry().y() << " "
                << d->frameGeometry().width() << "x" << d->frameGeometry().height();
            checkpages(d, nullptr);
            d->reject();
            return true;
        });
        rundialog(dlg, recipe.t1, recipe.t2, recipe.t3);
        EXPECT_TRUE(seen) << "the dialog did not show";
    }

private:
    korv::DialogClass m_cls;
};

void registerfirstsizetests()
{
    for (const korv::WindowClass &cls : korv::windowclasses()) {
        ::testing::RegisterTest("Smoke/FirstSize", ("FitsItsContent/" + cls.name.toStdString()).c_str(),
                                nullptr, nullptr, __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new FirstSize(cls, false); });
        // Over all servers a window lists a server column and the longer texts of all of them.
        if (cls.numbered && korv::formdescriptor(smoke::recipenumber(cls)).cross)
            ::testing::RegisterTest("Smoke/FirstSize",
                                    ("FitsItsContentForAllServers/" + cls.name.toStdString()).c_str(), nullptr,
                                    nullptr, __FILE__, __LINE__,
                                    [cls]() -> Smoke * { return new FirstSize(cls, true); });
    }
    for (const korv::DialogClass &cls : korv::dialogclasses())
        ::testing::RegisterTest("Smoke/FirstSize", ("DialogFitsItsContent/" + cls.name.toStdString()).c_str(),
                                nullptr, nullptr, __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new DialogFirstSize(cls); });
}

const bool registered = testsupport::addtestregistration(registerfirstsizetests);

} // namespace
