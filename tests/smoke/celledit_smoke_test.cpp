// Cell edits and info clicks as a user makes them, over every rule of the cell-edit and the
// detail tables: one test per window the rules name, registered from the tables at start. Each
// opens its window once, as its class's smoke recipe does, against the demo collector, and for
// every rule of the window clicks the cell with the mouse where the grid expects it:
//   - an edit rule: a click on the drop button at the cell's right edge opens the picker over the
//     cell, a list for a rule with choices and a memo for a typed value; OK sends the command,
//     which the server accepts;
//   - a detail rule: a click on the info icon at the cell's left edge opens the name/value or
//     the list window captioned by the rule, with the server's text in it; the detail last open
//     goes when Escape closes the window.
//
//   CellEdit/Clicks.Window/<number>_<class>
#include "tests/smoke/smokefixture.h"

#include "display/cmdrules.h"
#include "display/detrules.h"
#include "display/detwin.h"
#include "display/gridview.h"
#include "display/headgrid2.h"
#include "display/optionsed.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QComboBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>

#include <map>
#include <set>

using smoke::Smoke;

namespace {

struct WindowRules
{
    int win = 0;
    std::vector<const korv::tcmdrec *> edits;
    std::vector<const korv::tdetrec *> infos;
};

// What a user types for a typed value, by the keyword the command sets ("$$$" alone: a new
// name; no keyword, as in "set statusmonitor '$$$'": the value the cell holds). Each is a value
// the server takes for that keyword.
QString typedvalue(const QString &command, const QString &cell)
{
    static const std::map<QString, QString> values{
        {QStringLiteral("loc"), QStringLiteral("Shelf 4")},
        {QStringLiteral("con"), QStringLiteral("Backup team")},
        {QStringLiteral("emailaddress"), QStringLiteral("backup@example.com")},
        {QStringLiteral("desc"), QStringLiteral("Changed in the list")},
        {QStringLiteral("ass"), QStringLiteral("OPERATOR1")},
        {QStringLiteral("res"), QStringLiteral("Replaced the tape")},
        {QStringLiteral("rem"), QStringLiteral("Seen")},
        {QStringLiteral("hla"), QStringLiteral("10.1.2.3")},
        {QStringLiteral("maxnummp"), QStringLiteral("2")},
        {QStringLiteral("maxscr"), QStringLiteral("50")},
        {QStringLiteral("hi"), QStringLiteral("85")},
        {QStringLiteral("lo"), QStringLiteral("25")},
        {QStringLiteral("rec"), QStringLiteral("70")},
        {QStringLiteral("reclaimpr"), QStringLiteral("2")},
        {QStringLiteral("offsitereclaimlimit"), QStringLiteral("10")},
        {QStringLiteral("reu"), QStringLiteral("1")},
        {QStringLiteral("maxcap"), QStringLiteral("100G")},
        {QStringLiteral("mountl"), QStringLiteral("3")},
        {QStringLiteral("mountw"), QStringLiteral("30")},
        {QStringLiteral("mountr"), QStringLiteral("5")},
        {QStringLiteral("per"), QStringLiteral("2")},
        {QStringLiteral("startt"), QStringLiteral("21:30")},
        {QStringLiteral("passexp"), QStringLiteral("60")},
        {QStringLiteral("backret"), QStringLiteral("40")},
        {QStringLiteral("archret"), QStringLiteral("400")},
        {QStringLiteral("elem"), QStringLiteral("260")},
        {QStringLiteral("ret"), QStringLiteral("45")},
        {QStringLiteral("cmd"), QStringLiteral("q stat")},
        {QStringLiteral("dayofm"), QStringLiteral("15")},
        {QStringLiteral("dur"), QStringLiteral("3")},
        {QStringLiteral("value"), QStringLiteral("90")},
        {QStringLiteral("tierdelay"), QStringLiteral("14")},
        {QStringLiteral("maxpr"), QStringLiteral("2")},
        {QStringLiteral("srcp"), QStringLiteral("BACKUPPOOL")},
        {QStringLiteral("vere"), QStringLiteral("3")},
        {QStringLiteral("verd"), QStringLiteral("2")},
        {QStringLiteral("rete"), QStringLiteral("40")},
        {QStringLiteral("reto"), QStringLiteral("70")},
        {QStringLiteral("retv"), QStringLiteral("400")},
        {QStringLiteral("in"), QStringLiteral("24")},
    };
    static const QRegularExpression keyword(QStringLiteral("(\\w+)=\\\\?\"?\\$\\$\\$"));
    const QRegularExpressionMatch m = keyword.match(command);
    if (!m.hasMatch()) {
        if (command.contains(QLatin1String("ren fi")))
            return QStringLiteral("/sweepfs");
        if (command.startsWith(QLatin1String("ren")))
            return QStringLiteral("SWEEPNEW");
        return cell;
    }
    const auto it = values.find(m.captured(1).toLower());
    return it == values.end() ? QString() : it->second;
}

// The cells a template names ("#n&").
std::set<int> references(const QString &tmpl)
{
    std::set<int> out;
    static const QRegularExpression ref(QStringLiteral("#(\\d+)&"));
    for (auto it = ref.globalMatch(tmpl); it.hasNext();)
        out.insert(it.next().captured(1).toInt());
    return out;
}

// Rules that still fail here, each with what is wrong; the test runs them and expects them to
// fail still, so that a mend is noticed and the entry dropped. 'e' edit rule, 'd' detail rule.
struct OpenCase
{
    char kind;
    int ptag, gtag, gcol;
    const char *why;
};
const std::vector<OpenCase> kOpen = {};

const OpenCase *opencase(char kind, int ptag, int gtag, int gcol)
{
    for (const OpenCase &c : kOpen)
        if (c.kind == kind && c.ptag == ptag && c.gtag == gtag && c.gcol == gcol)
            return &c;
    return nullptr;
}

class CellClicks : public Smoke
{
public:
    explicit CellClicks(WindowRules rules)
        : m_rules(std::move(rules))
    {}

    void TestBody() override
    {
        const korv::tformrow *row = korv::formrow(m_rules.win);
        ASSERT_TRUE(row) << "window " << m_rules.win << " is not in the window list";
        const QString clsname = QLatin1String(row->cls);
        const korv::WindowClass *cls = nullptr;
        const QList<korv::WindowClass> classes = korv::windowclasses();
        for (const korv::WindowClass &c : classes)
            if (c.name == clsname)
                cls = &c;
        ASSERT_TRUE(cls) << clsname.toStdString() << " is not registered";
        QPointer<Tjform> w = open(*cls);
        ASSERT_TRUE(w);
        auto *t = qobject_cast<Tjtform *>(w.data());
        ASSERT_TRUE(t) << "no list window";
        if (m_rules.win == 52) {
            ASSERT_NO_FATAL_FAILURE(editablepolicyset(w));
        }
        for (const korv::tdetrec *rule : m_rules.infos) {
            SCOPED_TRACE(testing::Message() << "detail rule " << rule->ptag << "/" << rule->gtag << "/"
                                            << rule->gcol << " " << rule->sel);
            runcase(opencase('d', rule->ptag, rule->gtag, rule->gcol), [&] { info(t, *rule); });
        }
        // Renames last: the rows the other rules name keep their names.
        std::stable_partition(m_rules.edits.begin(), m_rules.edits.end(), [](const korv::tcmdrec *r) {
            return !QByteArray(r->cmd).startsWith("ren");
        });
        for (const korv::tcmdrec *rule : m_rules.edits) {
            SCOPED_TRACE(testing::Message() << "edit rule " << rule->ptag << "/" << rule->gtag << "/" << rule->gcol
                                            << " " << rule->cmd);
            runcase(opencase('e', rule->ptag, rule->gtag, rule->gcol), [&] { edit(t, *rule); });
            // The rebuild after an edit ends before the next click.
            EXPECT_TRUE(testsupport::spinUntil([&] { return !w->busy(); })) << "the rebuild did not end";
        }
        // The detail last opened goes with its window when the user closes it.
        const std::vector<QWidget *> details{det_gendetail_f(), det_genlist_f()};
        if (std::any_of(details.begin(), details.end(), [](QWidget *d) { return d->isVisible(); })) {
            w->show();
            QTest::keyClick(w.data(), Qt::Key_Escape);
            for (QWidget *d : details)
                if (!w || !w->isVisible()) {
                    EXPECT_FALSE(d->isVisible()) << d->windowTitle().toStdString() << " outlived its window";
                }
        }
        for (QWidget *d : details)
            d->hide();
    }

private:
    // Runs a rule's clicks; an open case must still fail.
    template <typename F> static void runcase(const OpenCase *open, F run)
    {
        if (!open) {
            run();
            return;
        }
        ::testing::TestPartResultArray results;
        {
            const ::testing::ScopedFakeTestPartResultReporter catcher(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            run();
        }
        EXPECT_GT(results.size(), 0) << "passes now: drop it from the open cases (" << open->why << ")";
    }

    // The copy groups of the active policy set are not edited: the user chooses another set.
    void editablepolicyset(Tjform *w)
    {
        auto *sets = w->findChild<QComboBox *>(QStringLiteral("polcombo"));
        ASSERT_TRUE(sets);
        const int other = sets->findText(QStringLiteral("ACTIVE")) == 0 ? 1 : 0;
        ASSERT_LT(other, sets->count()) << "no policy set but the active one";
        sets->setCurrentIndex(other);
        ASSERT_TRUE(testsupport::spinUntil([&] { return !w->busy(); }));
    }

    // The window of the rules' number for the class's recipe server, with its dialogs answered.
    QPointer<Tjform> open(const korv::WindowClass &cls)
    {
        const korv::SmokeRecipe &recipe = cls.smoke;
        expectdialogs(recipe);
        smoke::uselevel(recipe);
        QPointer<Tjform> w = openwindow(cls.name, m_rules.win, recipe.server, -1);
        if (!w)
            return w;
        checkdialogs(recipe);
        if (recipe.drive)
            recipe.drive(w);
        w->resize(1280, 900);
        return w;
    }

    static Theadgrid_f *frame(Tjtform *t, int gtag)
    {
        for (Theadgrid_f *hg : t->findChildren<Theadgrid_f *>())
            if (hg->tag == gtag)
                return hg;
        return nullptr;
    }

    // Brings column col of hg in view (a tabbed frame: the first tab that shows it); false when
    // the user cannot see it.
    static bool showcolumn(Theadgrid_f *hg, int col)
    {
        if (auto *tabbed = dynamic_cast<Theadgrid2_f *>(hg)) {
            const auto inview = [&] {
                const std::vector<int> &shown = tabbed->displaycolumns();
                return std::find(shown.begin(), shown.end(), col) != shown.end() &&
                       !hg->localgrid->isColumnHidden(col);
            };
            for (int i = -1; i < tabbed->TabControl1->count(); ++i) {
                if (i >= 0)
                    tabbed->TabControl1->setCurrentIndex(i);
                if (inview())
                    return true;
            }
            return false;
        }
        return col < hg->columncount() && hg->sectionwidth(col) > 0 && !hg->localgrid->isColumnHidden(col);
    }

    // The first shown row from start whose cells in cols are not empty; -1 for none.
    static int rowwith(Theadgrid_f *hg, const std::set<int> &cols, int start = 0)
    {
        for (int r = start; r < hg->rowcount(); ++r) {
            bool full = true;
            for (const int c : cols)
                full = full && !hg->cellat(c, r).isEmpty();
            if (full)
                return r;
        }
        return -1;
    }

    // The mouse on cell (col, row): near its right edge (the drop button) or its left (the info
    // icon).
    static void click(Theadgrid_f *hg, int col, int row, bool right)
    {
        const QModelIndex at = hg->localgrid->model()->index(row, col);
        hg->localgrid->scrollTo(at);
        const QRect rect = hg->localgrid->visualRect(at);
        const QPoint p(right ? rect.right() - 5 : rect.left() + 5, rect.center().y());
        QTest::mouseClick(hg->localgrid->viewport(), Qt::LeftButton, {}, p);
    }

    QList<sim::RecordedRequest> sentsince(qsizetype from) const { return demo.rec->requests().mid(from); }

    void edit(Tjtform *t, const korv::tcmdrec &rule)
    {
        Theadgrid_f *hg = frame(t, rule.gtag);
        ASSERT_TRUE(hg) << "no frame of Tag " << rule.gtag;
        ASSERT_TRUE(showcolumn(hg, rule.gcol)) << "column " << rule.gcol << " is not in view";
        ASSERT_NE(korv::splitformatcode(hg->model->columncode(rule.gcol)).drop, 0)
            << "column " << rule.gcol << " has no drop button";
        std::set<int> refs = references(QString::fromLatin1(rule.cmd));
        const std::set<int> selrefs = references(QString::fromLatin1(rule.sel));
        refs.insert(selrefs.begin(), selrefs.end());
        // A row that has a value in the cell, as the user changes a value that is there (a
        // management class without a backup copy group has no backup cells to change).
        std::set<int> withvalue = refs;
        withvalue.insert(rule.gcol);
        int row = rowwith(hg, withvalue) >= 0 ? rowwith(hg, withvalue) : rowwith(hg, refs);
        // A rename takes the last row: never the administrator the console is logged on as.
        for (int r = row; QByteArray(rule.cmd).startsWith("ren") && r >= 0; r = rowwith(hg, refs, r + 1))
            row = r;
        ASSERT_GE(row, 0) << "no row of the demo data has the cells the rule names";

        const qsizetype from = demo.rec->requests().size();
        bool seen = false;
        QString problem;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, hg, [&] {
            Toptions_ed_f *p = nullptr;
            for (Toptions_ed_f *c : hg->findChildren<Toptions_ed_f *>())
                if (c->isVisible())
                    p = c;
            if (!p || seen)
                return;
            seen = true;
            if (rule.listtype == 0) {
                if (!p->usingmemo)
                    problem = QStringLiteral("a list where a value is typed");
                // The owner's command of a password expiration reads the value picked, so it
                // is not asked before OK.
                const QString tmpl = qstrcmp(rule.cmd, "ABC") != 0 ? QString::fromLatin1(rule.cmd)
                                     : rule.ptag == 213           ? QStringLiteral("set passexp $$$")
                                                                  : hg->myparent->getcmd(rule.gcol, row);
                const QString value = typedvalue(tmpl, hg->cellat(rule.gcol, row));
                if (value.isEmpty())
                    problem = QStringLiteral("the test has no value for ") + tmpl;
                p->Memo->setPlainText(value);
            } else if (p->usingmemo || p->mylist->count() == 0) {
                problem = QStringLiteral("no choices to pick from");
            }
            // Enter is OK, with the choice the picker shows (the cell's value or the first).
            QTest::keyClick(p->usingmemo ? static_cast<QWidget *>(p->Memo) : p->mylist, Qt::Key_Return);
        });
        poll.start(0);
        click(hg, rule.gcol, row, true);
        poll.stop();
        ASSERT_TRUE(seen) << "the click opened no picker";
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        EXPECT_FALSE(hg->fieldchanging);

        int commands = 0;
        for (const sim::RecordedRequest &r : sentsince(from)) {
            if (r.key != u"C")
                continue;
            ++commands;
            EXPECT_EQ(r.rc, 0) << r.p1.toStdString() << " " << r.p2.toStdString();
        }
        EXPECT_EQ(commands, 1) << "OK sent no command";
    }

    void info(Tjtform *t, const korv::tdetrec &rule)
    {
        Theadgrid_f *hg = frame(t, rule.gtag);
        ASSERT_TRUE(hg) << "no frame of Tag " << rule.gtag;
        int col = rule.gcol;
        if (col < 0) {
            // Any info column without a rule of its own.
            for (int c = 0; c < hg->columncount() && col < 0; ++c)
                if (korv::splitformatcode(hg->model->columncode(c)).info &&
                    korv::finddetrule(rule.ptag, rule.gtag, c, false) == nullptr)
                    col = c;
            ASSERT_GE(col, 0) << "no info column is left to the rule for any column";
        }
        // A frame with a column per storage pool has as many as the server has pools.
        if (m_rules.win == 26 && col >= hg->columncount())
            return;
        ASSERT_TRUE(showcolumn(hg, col)) << "column " << col << " is not in view";
        ASSERT_TRUE(korv::splitformatcode(hg->model->columncode(col)).info) << "column " << col << " has no info icon";
        std::set<int> cols{col};
        for (const int c : {rule.c1, rule.c2, rule.c3})
            if (c >= 0 && c <= 1000)
                cols.insert(c);
        int row = rowwith(hg, cols);
        ASSERT_GE(row, 0) << "no row of the demo data has the cells the rule names";
        // A select may find nothing for one row (a pool without volumes): the next row is
        // tried, as a user would.
        for (int tries = 0; tries < 20 && row >= 0; ++tries, row = rowwith(hg, cols, row + 1))
            if (infoclick(hg, rule, col, row, tries == 19 || rowwith(hg, cols, row + 1) < 0 || rule.method == 0))
                return;
    }

    // The info click on (col, row); false when a list came back empty and empty is allowed.
    bool infoclick(Theadgrid_f *hg, const korv::tdetrec &rule, int col, int row, bool last)
    {
        // The title the rule gives for the row.
        QString title = QString::fromLatin1(rule.title);
        const int cs[3] = {rule.c1, rule.c2, rule.c3};
        for (int k = 0; k < 3; ++k)
            if (cs[k] >= 0)
                title.replace(QStringLiteral("%%1").arg(k + 1),
                              cs[k] > 1000 ? hg->column(cs[k] - 1000).text : hg->cellat(cs[k], row));

        Tdet_gendetail_f *detail = det_gendetail_f();
        Tdet_genlist_f *list = det_genlist_f();
        detail->hide();
        list->hide();
        detail->grid->setRowCount(0);
        list->grid->setRowCount(0);
        const qsizetype from = demo.rec->requests().size();
        click(hg, col, row, false);

        QTableWidget *shown = rule.method == 0 ? detail->grid : list->grid;
        QWidget *win = rule.method == 0 ? static_cast<QWidget *>(detail) : list;
        EXPECT_TRUE(win->isVisible()) << "the click opened no detail window";
        if (!win->isVisible())
            return true;
        if (!last && shown->rowCount() == 0)
            return false;
        EXPECT_EQ(win->windowTitle().toStdString(), title.toStdString());
        EXPECT_GT(shown->rowCount(), 0) << "the detail window is empty";
        for (const sim::RecordedRequest &r : sentsince(from))
            EXPECT_EQ(r.rc, 0) << r.key.toStdString() << " " << r.p1.toStdString() << " " << r.p2.toStdString();
        return true;
    }

    WindowRules m_rules;
};

void registercelledits()
{
    std::map<int, WindowRules> windows;
    for (const korv::tcmdrec &r : korv::cmdrules()) {
        windows[r.ptag].win = r.ptag;
        windows[r.ptag].edits.push_back(&r);
    }
    for (const korv::tdetrec &r : korv::detrules()) {
        windows[r.ptag].win = r.ptag;
        windows[r.ptag].infos.push_back(&r);
    }
    for (const auto &[win, rules] : windows) {
        const korv::tformrow *row = korv::formrow(win);
        const std::string name =
            std::to_string(win) + "_" + (row ? std::string(row->cls) : std::string("unknown"));
        ::testing::RegisterTest("CellEdit/Clicks", ("Window/" + name).c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [rules]() -> Smoke * { return new CellClicks(rules); });
    }
}

const bool celleditsregistered = testsupport::addtestregistration(registercelledits);

} // namespace
