// What a window shows once the user aims it at another server, as the server selection does
// (settarget with the server chosen), over every registered window: each is opened as its smoke
// recipe opens it, what its lists and gauges show is marked, and it is aimed at another server.
// No mark may stay: the window shows what it read for the new server, or nothing.
//
//   Smoke/Retarget.ToAnotherServer/<class>          a server that answers
//   Smoke/Retarget.ToAServerThatDoesNotAnswer/<class>
//
// Also the volume contents opened from the node volumes window: one query, for the row's node;
// and the collector's windows, which name no server.
#include "tests/smoke/smokefixture.h"

#include "core/formdesc.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "shell/sslcert.h"
#include "shell/tsmserv.h"
#include "storage/nodevols.h"
#include "storage/volcontent.h"

#include <QAction>
#include <QListWidget>
#include <QProgressBar>


using korv::SmokeRecipe;
using smoke::Smoke;

namespace {

// Written into every row the window shows before the change; a build replaces it.
const QString kMark = QStringLiteral("OLD TARGET \u2020");
// A gauge's range and position before the change, which no build sets.
constexpr int kMarkMax = 999983, kMarkPos = 424243;

void mark(Tjform *w)
{
    for (Theadgrid_f *f : w->findChildren<Theadgrid_f *>())
        if (f->columncount() > 0)
            for (int r = 0; r < f->rowcount(); ++r)
                f->setcellat(f->columncount() - 1, r, kMark);
    for (QProgressBar *b : w->findChildren<QProgressBar *>()) {
        b->setRange(0, kMarkMax);
        b->setValue(kMarkPos);
    }
}

// What still shows a mark: frame and row, or gauge.
QStringList marked(Tjform *w)
{
    QStringList left;
    for (Theadgrid_f *f : w->findChildren<Theadgrid_f *>())
        for (int r = 0; r < f->rowcount(); ++r)
            for (int c = 0; c < f->columncount(); ++c)
                if (f->cellat(c, r) == kMark) {
                    left << QStringLiteral("frame %1 row %2").arg(f->objectName()).arg(r);
                    break;
                }
    for (QProgressBar *b : w->findChildren<QProgressBar *>())
        if (b->maximum() == kMarkMax && b->value() == kMarkPos)
            left << QStringLiteral("gauge ") + b->objectName();
    if (left.size() > 6)
        left = left.mid(0, 6) << QStringLiteral("... (%1 in all)").arg(left.size());
    return left;
}

class Retarget : public Smoke
{
public:
    Retarget(korv::WindowClass cls, bool answers)
        : m_cls(std::move(cls))
        , m_answers(answers)
    {}

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        // The server selection aims the windows of the window list; a window without a number
        // shows what its opener gave it.
        if (!m_cls.numbered)
            GTEST_SKIP() << "no window number";
        QPointer<Tjform> w = openrecipe(m_cls);
        ASSERT_TRUE(w);
        if (korv::consolewide(w->winnum()))
            GTEST_SKIP() << "serves the whole console";
        if (recipe.drive)
            recipe.drive(w);
        ASSERT_TRUE(testsupport::spinUntil([&] { return !w || !w->busy(); }));
        ASSERT_TRUE(w);

        // LEGACY01 stopped answering; PROD02 (PROD01 for a window on PROD02) answers.
        const QString next = !m_answers ? QStringLiteral("LEGACY01")
                             : w->mytserv().compare(u"PROD02", Qt::CaseInsensitive) != 0
                                 ? QStringLiteral("PROD02")
                                 : QStringLiteral("PROD01");
        // A window made for an older level meets a server of that level.
        if (recipe.level > 0)
            for (const int col : {0, -1})
                for (int s = 0; s < tservrow::count; ++s)
                    if (tservrec &r = servarr.row(col)[s]; r.inuse() && r.con(tservrec::conName) == next)
                        r.setTsmvers(recipe.level);
        mark(w);
        ASSERT_TRUE(w->settarget(next, 0));
        ASSERT_TRUE(testsupport::spinUntil([&] { return !w || !w->busy(); }));
        ASSERT_TRUE(w) << "the window went";
        EXPECT_EQ(w->pmytserv, next);
        const QStringList left = marked(w);
        EXPECT_TRUE(left.isEmpty()) << "aimed at " << next.toStdString()
                                    << ", it still shows what it showed before: "
                                    << left.join(QStringLiteral(", ")).toStdString();
    }

private:
    korv::WindowClass m_cls;
    bool m_answers;
};

// Window 12's "Show contents of volume" opens window 43 through the factory for the row's volume
// and node: its first and only query names both.
TEST_F(Smoke, VolumeContentsFromNodeVolumesAskOnceForTheNode)
{
    const int slot = nav->startwindow(Tnodevols_f::kWinnum, QStringLiteral("PROD01"), QString(), -1);
    ASSERT_GT(slot, 0);
    auto *nodes = qobject_cast<Tnodevols_f *>(nav->openwindows[size_t(slot)].window.data());
    ASSERT_TRUE(nodes);
    nodes->colloccombo->setCurrentIndex(nodes->colloccombo->findText(QStringLiteral("GROUP1")));
    nodes->gobut->click();
    ASSERT_GT(nodes->hg->rowcount(), 0);
    nodes->hg->selectrow(0);
    const QString node = nodes->hg->cell(0), vol = nodes->hg->cell(1);
    const qsizetype before = demo.rec->requests().size();
    nodes->list->adjustactions();
    nodes->list->action(QStringLiteral("showcontents"))->trigger();

    QStringList queries;
    for (const sim::RecordedRequest &r : demo.rec->requests().mid(before))
        if (r.p1.startsWith(u"q cont "))
            queries << r.p1;
    EXPECT_EQ(
        queries,
        QStringList{QStringLiteral("q cont %1 node=%2 t=Any da=Any count=25 followlinks=No").arg(vol, node)});
    Tvolcontent_f *contents = nullptr;
    for (Tjform *f : nav->openforms())
        if (auto *c = qobject_cast<Tvolcontent_f *>(f))
            contents = c;
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->nodecombo->currentText(), node);
    // The next contents window opened elsewhere chooses no node.
    EXPECT_TRUE(Tvolcontent_f::nextnode.isEmpty());
}

// The collector's server definitions and the SSL key database it opens belong to the collector:
// their captions, their entries in the window list and their print titles name no server, so
// they name no old one once the main window shows another.
TEST_F(Smoke, CollectorWindowsNameNoServer)
{
    const int slot = nav->startwindow(5, QStringLiteral("PROD01"), QString(), -1);
    ASSERT_GT(slot, 0);
    auto *servers = qobject_cast<Ttsmserv_f *>(nav->openwindows[size_t(slot)].window.data());
    ASSERT_TRUE(servers);
    servers->sslbut->click();
    Tjform *ssl = nullptr;
    for (Tjform *f : nav->openforms())
        if (qobject_cast<Tsslcert_f *>(f))
            ssl = f;
    ASSERT_TRUE(ssl);

    QStringList listed;
    for (int i = 0; i < nav->winlist->count(); ++i)
        listed << nav->winlist->item(i)->text();
    const std::pair<Tjform *, QString> windows[] = {{servers, QStringLiteral("ISP servers")},
                                                    {ssl, QStringLiteral("SSL certificate handling")}};
    for (const auto &[w, caption] : windows) {
        EXPECT_EQ(w->windowTitle().section(QStringLiteral("  ("), 0, 0), caption);
        EXPECT_EQ(w->getprinthead(), caption);
        EXPECT_TRUE(listed.contains(caption)) << listed.join(QStringLiteral(" | ")).toStdString();
    }
}

void registerretargettests()
{
    for (const korv::WindowClass &cls : korv::windowclasses()) {
        const std::string name = cls.name.toStdString();
        ::testing::RegisterTest("Smoke/Retarget", ("ToAnotherServer/" + name).c_str(), nullptr, nullptr,
                                __FILE__, __LINE__, [cls]() -> Smoke * { return new Retarget(cls, true); });
        ::testing::RegisterTest("Smoke/Retarget", ("ToAServerThatDoesNotAnswer/" + name).c_str(), nullptr,
                                nullptr, __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new Retarget(cls, false); });
    }
}

const bool registered = testsupport::addtestregistration(registerretargettests);

} // namespace
