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
// The recipe's server, on every collector, reports the ISP level the recipe names (none: as it is).
void uselevel(const korv::SmokeRecipe &recipe);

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

    // Opens the class's window as its recipe says, for one server or for all servers, with the
    // recipe's dialogs answered; nullptr (with the failure) when it did not open.
    QPointer<Tjform> openrecipe(const korv::WindowClass &cls, bool allservers = false)
    {
        const korv::SmokeRecipe &recipe = cls.smoke;
        expectdialogs(recipe);
        QPointer<Tjform> w;
        if (cls.numbered) {
            if (!allservers)
                uselevel(recipe);
            w = openwindow(cls.name, recipenumber(cls),
                           allservers ? QString::fromUtf16(kAllServers) : recipe.server,
                           allservers ? -2 : -1);
        } else {
            w = recipe.open(nav.get());
            if (w)
                w->show();
        }
        return w;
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

    // The owner window of a dialog's recipe, opened for the recipe's server with the recipe's row
    // selected, in owner (nullptr when the recipe names none); false (with the failure) when it
    // did not open or lacks the row.
    bool openowner(const korv::SmokeRecipe &recipe, QPointer<Tjform> &owner)
    {
        owner = nullptr;
        if (recipe.ownerwin) {
            const korv::tformrow *row = korv::formrow(recipe.ownerwin);
            if (!row) {
                ADD_FAILURE() << "owner window " << recipe.ownerwin << " is not in the window list";
                return false;
            }
            owner = openwindow(QLatin1String(row->cls), recipe.ownerwin, recipe.server, -1);
            if (!owner)
                return false;
        }
        if (recipe.select.isEmpty())
            return true;
        auto *t = qobject_cast<Tjtform *>(owner.data());
        if (!t || t->hgframes.empty()) {
            ADD_FAILURE() << "no rows to select in";
            return false;
        }
        Theadgrid_f *hg = t->hgframes.front();
        const int r = hg->locaterow(0, recipe.select);
        if (r < 0) {
            ADD_FAILURE() << recipe.select.toStdString() << " is not listed";
            return false;
        }
        hg->selectrow(r);
        return true;
    }

    // The recipe's values typed into the dialog's controls.
    static void fillvalues(QDialog *d, const korv::SmokeRecipe &recipe)
    {
        for (const auto &[name, value] : recipe.values) {
            QWidget *ctl = d->findChild<QWidget *>(name);
            EXPECT_TRUE(ctl && setcontrol(ctl, value))
                << "cannot put " << value.toStdString() << " into " << name.toStdString();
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
