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
// A class whose window has neither a list block nor a top bar is skipped.
#include "core/topbar.h"
#include "display/listwin.h"
#include "tests/smoke/smokefixture.h"
#include "wire/clock.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using korv::SmokeRecipe;
using smoke::Smoke;

namespace {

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
        if (recipe.drive)
            recipe.drive(w);

        const QList<korv::ListBlock *> blocks = w->findChildren<korv::ListBlock *>();
        auto *tb = w->findChild<Ttopbar_f *>();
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
        EXPECT_GT(requests(), before) << "Update sent nothing";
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
        EXPECT_GT(requests(), before) << "the countdown did not rebuild";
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
