#pragma once
// The fixture of the smoke tests: the console logged on to the demo collector, the navigator as
// the window factory, the scripted UI port and the soft-assert watch, with the helpers that open a
// registered window and fill a dialog's controls. Smoke test files other than smoke_test.cpp build
// on it.
#include "core/editform.h"
#include "core/formdesc.h"
#include "core/jform.h"
#include "core/jformtarget.h"
#include "core/registry.h"
#include "core/request.h"
#include "display/jtform.h"
#include "shell/navigator.h"
#include "shell/statuspass.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/drivingui.h"
#include "tests/support/scriptedui.h"
#include "tests/support/softasserts.h"
#include "tests/support/spin.h"
#include "tests/support/testmain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>


namespace smoke {

// Puts text into a control as a recipe describes; false when the control takes no such text.
bool setcontrol(QWidget *ctl, const QString &text);
// The first number of a window class of the window list; 0 when it has none.
int firstnumber(const QString &cls);
// The window number a numbered class's smoke test opens.
int recipenumber(const korv::WindowClass &cls);

// The console logged on to the demo collector, the navigator as the window factory, the
// scripted UI port and the soft-assert watch.
class Smoke : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(demo.start());
        // The servers' states as the first status pass leaves them.
        for (const int col : {0, -1})
            for (int s = 0; s < tservrow::count; ++s) {
                tservrec &r = servarr.row(col)[s];
                r.setGenint(tservrec::intState, r.inuse() ? deriveState(r) : 0);
            }
        nav = std::make_unique<Tnavigator_f>();
    }

    void TearDown() override
    {
        for (Tjform *w : nav->openforms())
            delete w;
        nav.reset();
        flushdeletes();
        EXPECT_EQ(ui.unused(), 0) << "scripted answers left over";
        const QStringList failed = asserts.failures();
        EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
    }

    static void flushdeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The recipe's dialogs are answered in order from now on.
    void expectdialogs(const korv::SmokeRecipe &recipe)
    {
        m_shown = ui.count();
        for (const korv::ExpectedDialog &d : recipe.dialogs)
            ui.answer(d.answer);
    }

    // The dialogs shown since expectdialogs are the recipe's, in order.
    void checkdialogs(const korv::SmokeRecipe &recipe)
    {
        QStringList shown, expected;
        const auto all = ui.shown();
        for (size_t i = size_t(m_shown); i < all.size(); ++i)
            shown << all[i].caption;
        for (const korv::ExpectedDialog &d : recipe.dialogs)
            expected << d.caption;
        EXPECT_EQ(shown.join(QStringLiteral(" | ")).toStdString(),
                  expected.join(QStringLiteral(" | ")).toStdString());
    }

    // Opens window number win through the factory for the server (col -1) or for all servers
    // (col -2); nullptr (with the failure) when it did not open as the class asked for.
    Tjform *openwindow(const QString &cls, int win, const QString &server, int col)
    {
        const korv::tformrow *row = korv::formrow(win);
        if (!row || cls != QLatin1String(row->cls)) {
            ADD_FAILURE() << "window " << win << " is not of class " << cls.toStdString();
            return nullptr;
        }
        const int slot = nav->startwindow(win, server, QString(), col);
        if (slot <= 0) {
            ADD_FAILURE() << "window " << win << " did not open (" << slot << ")";
            return nullptr;
        }
        Tjform *w = nav->openwindows[size_t(slot)].window;
        if (!w) {
            ADD_FAILURE() << "window " << win << " went while it built";
            return nullptr;
        }
        const korv::tformrow *opened = korv::formrow(w->winnum());
        EXPECT_TRUE(opened && cls == QLatin1String(opened->cls))
            << "window " << win << " opened as number " << w->winnum();
        return w;
    }

    // The owner window of a dialog's recipe (none when it names none), opened for the recipe's
    // server with the recipe's row selected.
    void openowner(const korv::SmokeRecipe &recipe, QPointer<Tjform> &owner)
    {
        if (recipe.ownerwin) {
            const korv::tformrow *row = korv::formrow(recipe.ownerwin);
            ASSERT_NE(row, nullptr) << "owner window " << recipe.ownerwin;
            owner = openwindow(QLatin1String(row->cls), recipe.ownerwin, recipe.server, -1);
            ASSERT_TRUE(owner);
        }
        if (!recipe.select.isEmpty()) {
            auto *t = qobject_cast<Tjtform *>(owner.data());
            ASSERT_TRUE(t && !t->hgframes.empty()) << "no rows to select in";
            Theadgrid_f *hg = t->hgframes.front();
            const int r = hg->locaterow(0, recipe.select);
            ASSERT_GE(r, 0) << recipe.select.toStdString() << " is not listed";
            hg->selectrow(r);
        }
    }

    testsupport::CleanState clean;
    testsupport::SoftAssertWatch asserts;
    testsupport::DemoConsole demo;
    testsupport::ScriptedUi ui;
    testsupport::DrivingUi driving{ui};
    std::unique_ptr<Tnavigator_f> nav;

private:
    int m_shown = 0;
};

} // namespace smoke
