// Smoke tests of what the list block gives every list window, over every registered window
// class, listed from the registry when the program starts:
//
//   Smoke/ListFrame.TopBarAndPopupTail/<class>
//
// The window opens for one server against the simulated collector with its demo data. Each
// popup of its list blocks ends with the shared "Print", "Save to file" and "Update now" (those
// the window does not leave out), which no window adds of its own. With a top bar: "Update"
// rebuilds, a message on the top bar outlives the rebuild, "New win." opens a second window of
// the same number, and "Timer" counts down on the test clock and rebuilds after 60 seconds.
//
// The button bar itself over the registry: the windows the tables below give it have it at the
// top when they open, with its buttons shown; every other class has none. The tables are the
// windows whose descriptions give them the bar: the list and table windows (the bar is the frame
// at the top of the list windows), the chart windows that name it (the two-year history windows,
// the archive log usage, the schedule success rate), the Database Explorer and the generic grid.
// A class whose window has neither a list block nor a top bar is then skipped.
#include "core/topbar.h"
#include "display/listwin.h"
#include "tests/smoke/smokefixture.h"
#include "wire/clock.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <set>

using korv::SmokeRecipe;
using smoke::Smoke;

namespace {

// Window numbers that carry the button bar.
const std::set<int> kBarWindows = {
    6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19, 20, 21, 22, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36,
    39, 41, 42, 50, 52, 53, 54, 56, 57, 58, 60, 62, 64, 65, 66, 69, 70, 71, 72, 73, 74, 76, 77, 78,
    79, 82, 84, 85, 86, 87, 89, 90, 91, 92, 93, 94, 95, 96, 97, 101, 102, 106, 107, 108, 109, 110,
    111, 112, 113, 114, 115, 116, 117, 118, 119, 150, 151, 152, 154, 155, 156, 157, 160, 161, 162,
    164, 165, 168, 173, 174, 175, 176, 177, 178, 183, 184, 186, 187, 188, 189, 191, 192, 193, 194,
    196, 197, 198, 200, 201, 202, 203, 204, 205, 207, 208, 209, 212, 213, 215, 216, 217, 218, 219,
    220, 221, 222, 224,
};

// Classes without a number that carry it.
const std::set<QString> kBarClasses = {QStringLiteral("Tgengrid_f")};

bool givesbar(const korv::WindowClass &cls)
{
    if (!cls.numbered)
        return kBarClasses.count(cls.name) > 0;
    return kBarWindows.count(smoke::recipenumber(cls)) > 0;
}

// Windows whose update sends nothing: the history windows that draw on a choice in their lists
// (their update keeps the charts of the entity shown), and the BA client activity and the volume
// history, which read on "Go" only.
constexpr int kUpdateKeepsChoice[] = {19, 28, 41, 42, 92, 114, 151, 187, 189};

bool updatekeepschoice(int win)
{
    return std::find(std::begin(kUpdateKeepsChoice), std::end(kUpdateKeepsChoice), win) !=
           std::end(kUpdateKeepsChoice);
}

// The popup's top-level entries by objectName, separators left out, without the clipboard
// export that the table window adds after the block's entries and without the window's own
// entries placed after the tail.
QStringList entries(const QMenu *menu)
{
    QStringList names;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator() && !a->property(korv::kAfterTail).toBool())
            names << a->objectName();
    if (!names.isEmpty() && names.last() == u"export1")
        names.removeLast();
    return names;
}

// Every caption of a popup, submenus included.
QStringList captions(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        out << a->text();
        if (a->menu())
            out << captions(a->menu());
    }
    return out;
}

class ListFrame : public Smoke
{
public:
    explicit ListFrame(korv::WindowClass cls)
        : m_cls(std::move(cls))
    {}
    // The windows, and the tickers they started on the test clock, went in the test body or
    // in TearDown.
    ~ListFrame() override { korv::setClock(nullptr); }

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        if (!m_cls.numbered && !recipe.open)
            GTEST_SKIP() << "no smoke recipe";
        QPointer<Tjform> w = openrecipe(m_cls);
        ASSERT_TRUE(w);
        checkdialogs(recipe);
        auto *tb = w->findChild<Ttopbar_f *>();
        checkbar(w, tb);
        if (recipe.drive)
            recipe.drive(w);

        const QList<korv::ListBlock *> blocks = w->findChildren<korv::ListBlock *>();
        if (blocks.isEmpty() && !tb) {
            closeall(w);
            GTEST_SKIP() << "not a list window";
        }
        for (const korv::ListBlock *b : blocks)
            checktail(*b);
        if (tb && m_cls.numbered) {
            for (korv::ListBlock *b : blocks)
                EXPECT_EQ(b->tb, tb) << "the frames of a window share its top bar";
            checktopbar(w, tb);
        }
        closeall(w);
    }

private:
    void checkbar(Tjform *w, Ttopbar_f *tb)
    {
        if (!givesbar(m_cls)) {
            EXPECT_EQ(tb, nullptr) << "a button bar the window is not given";
            return;
        }
        ASSERT_TRUE(tb) << "no button bar";
        EXPECT_TRUE(tb->isVisible());
        // The bar is the frame at the top of its window.
        EXPECT_LE(tb->mapTo(w, QPoint(0, 0)).y(), 12);
        for (QWidget *b : {static_cast<QWidget *>(tb->printbut), static_cast<QWidget *>(tb->savebut),
                           static_cast<QWidget *>(tb->updatebut), static_cast<QWidget *>(tb->serverbut),
                           static_cast<QWidget *>(tb->timerbut), static_cast<QWidget *>(tb->newwinbut)})
            EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_EQ(tb->serverbut->text(),
                  w->crosscapable ? QStringLiteral("Server(s)...") : QStringLiteral("Server..."));
    }

    void checktail(const korv::ListBlock &b)
    {
        ASSERT_TRUE(b.pop1) << "a list block without a popup";
        const QStringList names = entries(b.pop1);
        QStringList tail;
        for (const korv::TailEntry &t : korv::kPopupTail)
            if (b.pop1->findChild<QAction *>(QString::fromUtf16(t.name)))
                tail << QString::fromUtf16(t.name);
        EXPECT_FALSE(tail.isEmpty()) << "no shared entries";
        EXPECT_EQ(names.mid(names.size() - tail.size()), tail) << names.join(u',').toStdString();
        const QStringList all = captions(b.pop1);
        for (const korv::TailEntry &t : korv::kPopupTail)
            EXPECT_LE(all.count(QString::fromUtf16(t.caption)), 1) << "a window's own copy of a shared entry";
    }

    void checktopbar(Tjform *w, Ttopbar_f *tb)
    {
        const int win = w->winnum();
        auto requests = [this] { return demo.rec->requests().size(); };

        // "Update" rebuilds, and the message line keeps what was shown before it.
        tb->display(QStringLiteral("Smoke message"), 0);
        qsizetype before = requests();
        tb->updatebut->click();
        EXPECT_FALSE(w->busy());
        const bool keeps = updatekeepschoice(win);
        if (keeps) {
            EXPECT_EQ(requests(), before) << "Update fetched again";
        } else {
            EXPECT_GT(requests(), before) << "Update sent nothing";
        }
        EXPECT_EQ(tb->msglabel->text(), QStringLiteral("Smoke message"));

        // "New win." opens a second window of the same number.
        tb->newwinbut->click();
        const QList<Tjform *> open = nav->openforms();
        EXPECT_EQ(open.size(), 2);
        for (Tjform *f : open)
            EXPECT_EQ(f->winnum(), win);
        for (Tjform *f : open)
            if (f != w)
                f->close();
        EXPECT_TRUE(testsupport::spinUntil([&] {
            flushdeletes();
            return nav->openforms().size() == 1;
        })) << "the second window did not close";

        // "Timer" counts down every five seconds and rebuilds after 60. A window that starts its
        // own countdown when shown has it stopped first.
        if (tb->timerrunning())
            tb->timerbut->click();
        EXPECT_FALSE(tb->timerrunning());
        korv::setClock(&m_clock);
        auto advance = [&](int ms) {
            m_clock.advance(ms);
            QCoreApplication::processEvents();
        };
        tb->timerbut->click();
        EXPECT_EQ(tb->msglabel->text(), QStringLiteral("Update in 60 seconds."));
        advance(5000);
        EXPECT_EQ(tb->msglabel->text(), QStringLiteral("Update in 55 seconds."));
        before = requests();
        advance(55000);
        if (!keeps) {
            EXPECT_GT(requests(), before) << "the countdown did not rebuild";
        }
        EXPECT_EQ(tb->msglabel->text(), QStringLiteral("Update in 60 seconds."));
        tb->timerbut->click();
        EXPECT_EQ(tb->msglabel->text(), QStringLiteral("Updating stopped."));
    }

    void closeall(const QPointer<Tjform> &w)
    {
        if (w)
            w->close();
        for (Tjform *f : nav->openforms())
            f->close();
        EXPECT_TRUE(testsupport::spinUntil([&] {
            flushdeletes();
            return w.isNull() && nav->openforms().isEmpty();
        })) << "the windows did not close";
    }

    korv::WindowClass m_cls;
    korv::ManualClock m_clock;
};

void registertopbartests()
{
    for (const korv::WindowClass &cls : korv::windowclasses())
        ::testing::RegisterTest("Smoke/ListFrame", ("TopBarAndPopupTail/" + cls.name.toStdString()).c_str(),
                                nullptr, nullptr, __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new ListFrame(cls); });
}

const bool registered = testsupport::addtestregistration(registertopbartests);

} // namespace
