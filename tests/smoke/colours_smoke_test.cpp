// The legends and the cell, list and page colours the windows are described with, sampled from
// what the running window paints with the demo data:
//
//   Smoke/Colours.<case>
//
// A legend entry is its coloured shape beside its text; a cell colour is sampled in a cell free
// of text of a row that meets the rule (a selected cell in that row once it is the selected one),
// a percentage bar inside its bar; a list row in its free left edge; a page in its margin.
#include "display/headgrid.h"
#include "display/gridview.h"
#include "tests/smoke/smokefixture.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

using smoke::Smoke;

namespace {

enum class Kind {
    Legend,    // what: the legend text
    Cell,      // what: the column heading ("*": any column after the first); rule: the cells it applies to
    Bar,       // a percentage bar: as Cell, sampled inside the bar
    List,      // what: the list; odd, even and selected items
    Selection, // what: the list; the selected item in rgb, the others in other
    Selected,  // as Cell, in the selected row: what the frame's selection makes of the cell
    Page,      // what: the page widget (its tab's background)
    Tab,       // what: the tab's caption
};

using Rule = std::function<bool(const QString &)>;

Rule equals(const char *text)
{
    return [t = QString::fromLatin1(text)](const QString &cell) { return cell == t; };
}
Rule startswith(const char *text)
{
    return [t = QString::fromLatin1(text)](const QString &cell) { return cell.startsWith(t); };
}
Rule notequal(const char *text)
{
    return [t = QString::fromLatin1(text)](const QString &cell) { return !cell.isEmpty() && cell != t; };
}
Rule between(int lo, int hi)
{
    return [lo, hi](const QString &cell) {
        bool ok = false;
        const double v = cell.trimmed().toDouble(&ok);
        return ok && v >= lo && v < hi + 1;
    };
}

struct ColourCase
{
    const char *name;
    int win;
    Kind kind;
    const char *what;
    QRgb rgb; // as red, green, blue
    Rule rule = {};
    QRgb other = 0; // Selection: the items not selected
};

// The button face of the platform, where a description names it.
constexpr QRgb kButtonFace = 0xFF000000;

// The colours as the descriptions give them, as red-green-blue.
constexpr QRgb kLime = 0x00FF00, kYellow = 0xFFFF00, kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF,
               kAqua = 0x00FFFF;
constexpr QRgb kLightGreen = 0x80FF80, kLightYellow = 0xFFFF80, kLightRed = 0xFF8080, kLightGrey = 0xE0E0E0,
               kLightBlue = 0x8080FF, kPaleGreen = 0xCCFFCC, kPaleBlue = 0xCCCCFF, kPaleRed = 0xFFBBBB,
               kPaleYellow = 0xFFFFCC, kTealTab = 0x00CCCC;

const ColourCase kCases[] = {
    // 30-day event history.
    {"Ev30Completed", 62, Kind::Legend, "Completed", kLime},
    {"Ev30Missed", 62, Kind::Legend, "Missed", kYellow},
    {"Ev30Failed", 62, Kind::Legend, "Failed", kRed},
    {"Ev30Running", 62, Kind::Legend, "Running", kBlue},
    {"Ev30Unknown", 62, Kind::Legend, "?", kWhite},
    {"Ev30Pending", 62, Kind::Legend, "Pending", kAqua},
    // VM 30-day backup history.
    {"VmGoodLegend", 203, Kind::Legend, "Good backup", kLime},
    {"VmNoBackupLegend", 203, Kind::Legend, "No backup done on that date", kWhite},
    // Session and process analyses.
    {"FileSesRunning", 169, Kind::Legend, "Running", kLime},
    {"FileSesIdle", 169, Kind::Legend, "Idle", kYellow},
    {"FileSesMediawait", 169, Kind::Legend, "Mediawait   (Click a bar for details)", kRed},
    {"FileProcRunning", 170, Kind::Legend, "Running", kLime},
    {"FileProcMediawait", 170, Kind::Legend, "Mediawait   (Click a bar for details)", kRed},
    {"SesRunning", 173, Kind::Legend, "Running", kLime},
    {"SesIdle", 173, Kind::Legend, "Idle", kYellow},
    {"SesMediawait", 173, Kind::Legend, "Mediawait   (Click a bar for details)", kRed},
    {"ProcRunningOk", 174, Kind::Legend, "Running OK", kLime},
    {"ProcRunningFailed", 174, Kind::Legend, "Running failed", kRed},
    {"ProcMediawait", 174, Kind::Legend, "Mediawait   (Click a bar for details)", kYellow},
    {"NodeSesRunning", 40, Kind::Legend, "Running", kLime},
    {"NodeSesIdle", 40, Kind::Legend, "Idle", kYellow},
    {"NodeSesMediawait", 40, Kind::Legend, "Mediawait", kRed},
    {"NasProcess", 165, Kind::Legend, "Process", kLime},
    {"NasMediaWait", 165, Kind::Legend, "Media wait    Click a bar for details", kRed},
    // Cells.
    {"DsmcPlatformVe", 198, Kind::Cell, "Platform", kPaleGreen, equals("TSM4VE")},
    {"DsmcPlatformOther", 198, Kind::Cell, "Platform", kPaleBlue, notequal("TSM4VE")},
    {"SchedstatCompleted", 6, Kind::Cell, "Status", kLightGreen, equals("Completed")},
    {"SchedstatMissed", 6, Kind::Cell, "Status", kLightYellow, equals("Missed")},
    {"SchedstatFailed", 6, Kind::Cell, "Status", kLightRed, equals("Failed")},
    {"SrvschedCompleted", 17, Kind::Cell, "Status", kLightGreen, equals("Completed")},
    {"SrvschedFailed", 17, Kind::Cell, "Status", kLightRed, equals("Failed")},
    {"ManclasBackup", 52, Kind::Cell, "VERE", kLightGreen, notequal("")},
    {"ManclasArchive", 52, Kind::Cell, "RETV", kLightBlue, notequal("")},
    {"VmGoodDay", 203, Kind::Cell, "*", kLime, startswith("1")},
    {"VmNoBackupDay", 203, Kind::Cell, "*", kWhite, [](const QString &c) { return !c.startsWith(u'1'); }},
    {"StgpoolUtilLow", 29, Kind::Bar, "% Util.", kLightGreen, between(1, 69)},
    {"StgpoolUtilMid", 29, Kind::Bar, "% Util.", kLightYellow, between(70, 89)},
    {"StgpoolUtilHigh", 29, Kind::Bar, "% Util.", kLightRed, between(90, 100)},
    // The selected row of a grid, over the window's own cell colours where the window keeps it.
    {"StgpoolSelected", 29, Kind::Selected, "% Util.", kLightYellow, between(0, 100)},
    {"ManclasSelected", 52, Kind::Selected, "VERE", kLightYellow, notequal("")},
    {"MigrreclSelected", 54, Kind::Selected, "% Migratable", kLightYellow, notequal("")},
    {"AdmschedSelected", 109, Kind::Selected, "Start date", kLightYellow, notequal("")},
    // Mounts: every cell on white, the selected row light yellow, the first column as the others.
    {"MountsVolume", 22, Kind::Cell, "Volume", kWhite, notequal("")},
    {"MountsStatus", 22, Kind::Cell, "Status", kWhite, notequal("")},
    {"MountsVolumeSelected", 22, Kind::Selected, "Volume", kLightYellow, notequal("")},
    // Lists.
    {"ServerGroups", 153, Kind::List, "grouplist", 0},
    {"ServerGroupServers", 153, Kind::List, "servlist", 0},
    {"ServerGroupMembers", 153, Kind::List, "memberlist", 0},
    {"ConsoleHistory", 120, Kind::List, "mycmdlist", 0},
    {"VmList", 193, Kind::Selection, "vmlist", 0xCCCCCC, {}, kButtonFace},
    {"ServerSettingsList", 211, Kind::Selection, "servselect", 0x808080, {}, kButtonFace},
    {"DriveUsageVolumes", 37, Kind::Selection, "volused", kLightYellow, {}, kWhite},
    {"CollocGroups", 111, Kind::List, "grouplist", 0},
    {"CollocUngrouped", 111, Kind::List, "nodelist", 0},
    {"CollocMembers", 111, Kind::List, "memberlist", 0},
    {"AssocNodes", 78, Kind::Selection, "nlist", kLightRed, {}, kWhite},
    {"AssocSchedules", 78, Kind::Selection, "slist", kLightGreen, {}, kWhite},
    {"NodeActivityNodes", 23, Kind::Selection, "nodelist", kLightYellow, {}, kWhite},
    {"NodeOccupancyNodes", 210, Kind::Selection, "nodelist", kLightYellow, {}, kWhite},
    {"NodePoolNodes", 189, Kind::Selection, "nodelist", kLightYellow, {}, kWhite},
    {"NodeFilespaceNodes", 187, Kind::Selection, "nodelist", kLightYellow, {}, kWhite},
    // The tabs of a tabbed list.
    {"NodesTab1", 20, Kind::Tab, "Basic", kPaleGreen},
    {"NodesTab2", 20, Kind::Tab, "Additional", kPaleBlue},
    {"NodesTab3", 20, Kind::Tab, "Environment", kPaleRed},
    {"NodesCustomTab", 20, Kind::Tab, "Custom", kTealTab},
    {"NodesHistoryTab", 20, Kind::Tab, "History", kPaleYellow},
    {"DsmcConnectionTab", 198, Kind::Tab, "Connection", kPaleYellow},
    // The administrative console's pages.
    {"ConsolePage0", 120, Kind::Page, "page0", kPaleGreen},
    {"ConsolePage1", 120, Kind::Page, "page1", kPaleRed},
    {"ConsolePage2", 120, Kind::Page, "page2", kPaleBlue},
    {"ConsolePage3", 120, Kind::Page, "page3", kPaleYellow},
    {"ConsolePage4", 120, Kind::Page, "page4", kLightGrey},
};

QString rgbtext(QRgb c)
{
    return QStringLiteral("%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

QRgb sample(QWidget *w, QPoint at)
{
    return w->grab().toImage().pixel(at) & 0xFFFFFF;
}

class Colours : public Smoke
{
public:
    explicit Colours(const ColourCase &c)
        : m_case(c)
    {}

    void TestBody() override
    {
        const korv::tformrow *row = korv::formrow(m_case.win);
        ASSERT_TRUE(row);
        const QString cls = QLatin1String(row->cls);
        korv::WindowClass wc;
        for (const korv::WindowClass &c : korv::windowclasses())
            if (c.name == cls)
                wc = c;
        ASSERT_FALSE(wc.name.isEmpty()) << "not registered";
        expectdialogs(wc.smoke);
        smoke::uselevel(wc.smoke);
        QPointer<Tjform> w = openwindow(cls, m_case.win, wc.smoke.server, -1);
        ASSERT_TRUE(w);
        checkdialogs(wc.smoke);
        if (wc.smoke.drive)
            wc.smoke.drive(w);
        w->resize(std::max(w->width(), 1200), std::max(w->height(), 800));
        QCoreApplication::processEvents();

        switch (m_case.kind) {
        case Kind::Legend:
            checklegend(w);
            break;
        case Kind::Cell:
        case Kind::Bar:
        case Kind::Selected:
            checkcell(w);
            break;
        case Kind::List:
            checklist(w);
            break;
        case Kind::Selection:
            checkselection(w);
            break;
        case Kind::Page:
            checkpage(w);
            break;
        case Kind::Tab:
            checktab(w);
            break;
        }
        w->close();
        EXPECT_TRUE(testsupport::spinUntil([&] {
            flushdeletes();
            return w.isNull();
        }));
    }

private:
    void checklegend(Tjform *w)
    {
        const QString text = QString::fromLatin1(m_case.what);
        QLabel *label = nullptr;
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->text().trimmed() == text.trimmed() && l->isVisible())
                label = l;
        ASSERT_TRUE(label) << "no legend entry " << m_case.what;
        // The shape is the widget before the text in the legend's row.
        QBoxLayout *row = nullptr;
        for (QBoxLayout *l : w->findChildren<QBoxLayout *>())
            if (l->indexOf(label) > 0)
                row = l;
        ASSERT_TRUE(row) << "the legend entry stands alone";
        QWidget *shape = row->itemAt(row->indexOf(label) - 1)->widget();
        ASSERT_TRUE(shape && shape->isVisible()) << "no shape before " << m_case.what;
        const QRect r = shape->rect();
        EXPECT_EQ(rgbtext(sample(shape, r.center())), rgbtext(m_case.rgb)) << m_case.what;
    }

    void checkcell(Tjform *w)
    {
        const bool anycolumn = QLatin1String(m_case.what) == u"*";
        Theadgrid_f *hg = nullptr;
        int col = -1, row = -1;
        for (Theadgrid_f *f : w->findChildren<Theadgrid_f *>()) {
            if (!f->isVisible() || hg)
                continue;
            for (int c = anycolumn ? 1 : 0; c < f->columncount() && row < 0; ++c) {
                if (!anycolumn && f->column(c).text != QLatin1String(m_case.what))
                    continue;
                hg = f;
                for (int r = 0; r < f->rowcount() && row < 0; ++r)
                    if (m_case.rule(f->cellat(c, r))) {
                        row = r;
                        col = c;
                    }
            }
        }
        ASSERT_TRUE(hg) << "no column " << m_case.what;
        ASSERT_GE(row, 0) << "no demo row meets the rule in " << m_case.what;
        if (m_case.kind == Kind::Selected) {
            hg->selectrow(row);
            ASSERT_EQ(hg->sel1, row);
        } else {
            // Another row is the selected one.
            hg->selectrow(row == 0 ? hg->rowcount() - 1 : 0);
            ASSERT_NE(hg->sel1, row) << "the only row is selected";
        }
        auto *view = hg->localgrid;
        const QModelIndex index = view->model()->index(row, col);
        view->scrollTo(index);
        QCoreApplication::processEvents();
        const QRect r = view->visualRect(index);
        const QPoint at = m_case.kind == Kind::Bar ? QPoint(r.left() + 2, r.center().y())
                                                   : QPoint(r.left() + 2, r.top() + 1);
        EXPECT_EQ(rgbtext(sample(view->viewport(), at)), rgbtext(m_case.rgb))
            << m_case.what << " of row " << row << ": " << hg->cellat(col, row).toStdString();
    }

    // The list of the case, holding two items at least.
    QListWidget *caselist(Tjform *w) const
    {
        auto *list = w->findChild<QListWidget *>(QLatin1String(m_case.what));
        if (list && list->count() < 2) {
            list->addItem(QStringLiteral("ONE"));
            list->addItem(QStringLiteral("TWO"));
        }
        return list;
    }

    // The colour in the free left edge of item i.
    static QRgb itemcolour(QListWidget *list, int i)
    {
        const QRect r = list->visualItemRect(list->item(i));
        return sample(list->viewport(), QPoint(r.left() + 1, r.center().y()));
    }

    void checklist(Tjform *w)
    {
        QListWidget *list = caselist(w);
        ASSERT_TRUE(list);
        list->clearSelection();
        list->setCurrentRow(-1, QItemSelectionModel::Clear);
        QCoreApplication::processEvents();
        // Counted from 1: odd items on white, even ones light grey.
        EXPECT_EQ(rgbtext(itemcolour(list, 0)), rgbtext(kWhite)) << "item 1";
        EXPECT_EQ(rgbtext(itemcolour(list, 1)), rgbtext(kLightGrey)) << "item 2";
        list->item(1)->setSelected(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(rgbtext(itemcolour(list, 1)), rgbtext(kLightYellow)) << "the selected item";
    }

    void checkselection(Tjform *w)
    {
        QListWidget *list = caselist(w);
        ASSERT_TRUE(list);
        list->setCurrentRow(1);
        QCoreApplication::processEvents();
        const QRgb other = m_case.other == kButtonFace
                               ? list->palette().color(QPalette::Button).rgb() & 0xFFFFFF
                               : m_case.other;
        EXPECT_EQ(rgbtext(itemcolour(list, 0)), rgbtext(other)) << "an item not selected";
        EXPECT_EQ(rgbtext(itemcolour(list, 1)), rgbtext(m_case.rgb)) << "the selected item";
    }

    void checkpage(Tjform *w)
    {
        auto *page = w->findChild<QWidget *>(QLatin1String(m_case.what));
        ASSERT_TRUE(page);
        auto *tabs = w->findChild<QTabWidget *>();
        ASSERT_TRUE(tabs);
        tabs->setCurrentWidget(page);
        QCoreApplication::processEvents();
        EXPECT_EQ(rgbtext(sample(page, QPoint(2, 2))), rgbtext(m_case.rgb)) << m_case.what;
    }

    void checktab(Tjform *w)
    {
        for (QTabBar *tabs : w->findChildren<QTabBar *>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isVisible() && tabs->tabText(i) == QLatin1String(m_case.what)) {
                    const QRect r = tabs->tabRect(i);
                    EXPECT_EQ(rgbtext(sample(tabs, QPoint(r.left() + 4, r.bottom() - 3))),
                              rgbtext(m_case.rgb))
                        << m_case.what;
                    return;
                }
        ADD_FAILURE() << "no tab " << m_case.what;
    }

    ColourCase m_case;
};

void registercolourtests()
{
    for (const ColourCase &c : kCases)
        ::testing::RegisterTest("Smoke/Colours", c.name, nullptr, nullptr, __FILE__, __LINE__,
                                [c]() -> Smoke * { return new Colours(c); });
}

const bool coloursregistered = testsupport::addtestregistration(registercolourtests);

} // namespace
