// The first size of every registered window, opened against the demo collector as the smoke
// tests open it: its lists show all their columns, a useful number of rows and the text of
// their first rows, its text fields a useful width, and the window lies wholly on the
// screen. A dimension the window fills to the screen's edge is as large as it can be.
//
//   Smoke/FirstSize.FitsItsContent/<class>
#include "tests/smoke/smokefixture.h"

#include "display/griddelegate.h"
#include "display/gridview.h"
#include "display/headgrid.h"

#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QTreeView>

using korv::SmokeRecipe;
using smoke::Smoke;

namespace {

// Rows a first size shows at least, when the list has them.
constexpr int kRowsShown = 8;

class FirstSize : public Smoke
{
public:
    explicit FirstSize(korv::WindowClass cls)
        : m_cls(std::move(cls))
    {}

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        if (!m_cls.numbered && !recipe.open)
            GTEST_SKIP() << "no smoke recipe";
        // A window a user opens from another shows what that one prepared for it.
        QPointer<Tjform> owner;
        if (m_cls.numbered && recipe.ownerwin) {
            ASSERT_TRUE(openowner(recipe, owner));
        }
        QPointer<Tjform> w = openrecipe(m_cls);
        ASSERT_TRUE(w);
        checkdialogs(recipe);

        const QRect area = w->screen()->availableGeometry();
        // A window whose minimum size is larger than the screen cannot lie on it.
        const bool fits = w->minimumWidth() < area.width() && w->minimumHeight() < area.height();
        EXPECT_TRUE(!fits || area.contains(w->frameGeometry()))
            << "window at " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
            << w->frameGeometry().width() << "x" << w->frameGeometry().height();
        const bool fullwidth = w->frameGeometry().width() >= area.width();
        const bool fullheight = w->frameGeometry().height() >= area.height();

        // Windows without a number (detail windows) are sized by whoever opens them.
        for (const QAbstractItemView *v : w->findChildren<QAbstractItemView *>()) {
            if (w->winnum() < 1 || !v->isVisibleTo(w) || !v->model())
                continue;
            const QHeaderView *header = nullptr;
            int rowheight = 0;
            if (const auto *t = qobject_cast<const QTableView *>(v)) {
                header = t->horizontalHeader();
                rowheight = t->verticalHeader()->defaultSectionSize();
            } else if (const auto *tv = qobject_cast<const QTreeView *>(v)) {
                header = tv->isHeaderHidden() ? nullptr : tv->header();
                rowheight = tv->model()->rowCount() > 0 ? tv->sizeHintForRow(0) : 0;
            } else {
                continue;
            }
            const QString name =
                v->objectName().isEmpty() ? QLatin1String(v->metaObject()->className()) : v->objectName();
            const QSize port = v->viewport()->size();
            if (header && !fullwidth && v->maximumWidth() >= QWIDGETSIZE_MAX) {
                int columns = 0;
                for (int c = 0; c < header->count(); ++c)
                    if (!header->isSectionHidden(c))
                        columns += header->sectionSize(c);
                EXPECT_GE(port.width(), columns) << name.toStdString() << ": its columns are cut";
            }
            const int rows = std::min(v->model()->rowCount(v->rootIndex()), kRowsShown);
            if (!fullheight && v->maximumHeight() >= QWIDGETSIZE_MAX) {
                EXPECT_GE(port.height(), rows * rowheight)
                    << name.toStdString() << ": fewer than " << rows << " rows show";
            }
        }
        // The header-grid frames show the first rows' text whole, up to 50 average characters.
        for (Theadgrid_f *hg : w->findChildren<Theadgrid_f *>()) {
            if (w->winnum() < 1 || !hg->isVisibleTo(w))
                continue;
            // What the owner prepared is there to check.
            if (owner) {
                EXPECT_GT(hg->rowcount(), 0) << hg->objectName().toStdString() << ": no rows";
            }
            const QFontMetrics fm = hg->localgrid->fontMetrics();
            for (int c = 0; c < hg->columncount(); ++c) {
                if (hg->sectionwidth(c) == 0)
                    continue;
                for (int r = 0; r < std::min(hg->rowcount(), kRowsShown); ++r) {
                    const korv::HeadgridCell cell = hg->cellinfo(c, r);
                    if (cell.code % 100 == -11 || cell.code % 100 == -18)
                        continue;
                    const int want = std::min(fm.horizontalAdvance(cell.text) + 10, 50 * fm.averageCharWidth());
                    EXPECT_GE(hg->header->sectionSize(c), want)
                        << hg->objectName().toStdString() << " column " << hg->column(c).text.toStdString()
                        << " cuts " << cell.text.toStdString();
                }
            }
        }
        for (const QPlainTextEdit *e : w->findChildren<QPlainTextEdit *>()) {
            if (w->winnum() < 1 || !e->isVisibleTo(w) || e->maximumWidth() < QWIDGETSIZE_MAX || fullwidth)
                continue;
            EXPECT_GE(e->viewport()->width(), 40 * e->fontMetrics().averageCharWidth())
                << e->objectName().toStdString() << ": a cramped text field";
        }

        w->close();
        EXPECT_TRUE(testsupport::spinUntil([&] {
            flushdeletes();
            return w.isNull();
        })) << "the window did not close";
    }

private:
    korv::WindowClass m_cls;
};

void registerfirstsizetests()
{
    for (const korv::WindowClass &cls : korv::windowclasses())
        ::testing::RegisterTest("Smoke/FirstSize", ("FitsItsContent/" + cls.name.toStdString()).c_str(),
                                nullptr, nullptr, __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new FirstSize(cls); });
}

const bool registered = testsupport::addtestregistration(registerfirstsizetests);

} // namespace
