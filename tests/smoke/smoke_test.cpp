// Smoke tests over every window and dialog class the console registers: the list of tests is
// made from the registry when the program starts, one test per class and its smoke recipe
// (core/registry.h), so that a class added with its recipe is tested with nothing else to do.
//
//   Smoke/WindowOpens.ForOneServer/<class>    opened for one server
//   Smoke/WindowOpens.ForAllServers/<class>   opened for all servers that answer (cross-capable)
//   Smoke/DialogOks.WithItsValues/<class>     filled with its values and ended with OK
//
// Each runs the console logged on to the simulated collector with its demo data, fails on a
// dialog the recipe does not expect and on a soft assert.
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

using korv::SmokeRecipe;

namespace {

// Puts text into a control as the recipe describes; false when the control takes no such text.
bool setcontrol(QWidget *ctl, const QString &text)
{
    if (auto *ed = qobject_cast<QLineEdit *>(ctl)) {
        ed->setText(text);
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(ctl)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
            return true;
        }
        int index = combo->findText(text);
        if (index < 0)
            index = combo->findText(text, Qt::MatchStartsWith);
        combo->setCurrentIndex(index);
        return index >= 0;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(ctl)) {
        button->setChecked(text == u'1');
        return button->isCheckable() && (text == u'1' || text == u'0');
    }
    if (auto *spin = qobject_cast<QSpinBox *>(ctl)) {
        bool ok = false;
        spin->setValue(text.toInt(&ok));
        return ok;
    }
    if (auto *date = qobject_cast<QDateTimeEdit *>(ctl)) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        const QTime t = QTime::fromString(text, Qt::ISODate);
        if (d.isValid())
            date->setDate(d);
        else if (t.isValid())
            date->setTime(t);
        return d.isValid() || t.isValid();
    }
    if (auto *list = qobject_cast<QListWidget *>(ctl)) {
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        for (QListWidgetItem *item : found)
            item->setCheckState(Qt::Checked);
        return !found.isEmpty() && (found.first()->flags() & Qt::ItemIsUserCheckable);
    }
    if (auto *memo = qobject_cast<QPlainTextEdit *>(ctl)) {
        memo->setPlainText(text);
        return true;
    }
    if (auto *memo = qobject_cast<QTextEdit *>(ctl)) {
        memo->setPlainText(text);
        return true;
    }
    return false;
}

// The first number of a window class of the window list; 0 when it has none.
int firstnumber(const QString &cls)
{
    for (const korv::tformrow &row : korv::windowrows())
        if (cls == QLatin1String(row.cls))
            return row.first;
    return 0;
}

// The window number a numbered class's smoke test opens.
int recipenumber(const korv::WindowClass &cls)
{
    return cls.smoke.win ? cls.smoke.win : firstnumber(cls.name);
}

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
    void expectdialogs(const SmokeRecipe &recipe)
    {
        m_shown = ui.count();
        for (const korv::ExpectedDialog &d : recipe.dialogs)
            ui.answer(d.answer);
    }

    // The dialogs shown since expectdialogs are the recipe's, in order.
    void checkdialogs(const SmokeRecipe &recipe)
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

    testsupport::CleanState clean;
    testsupport::SoftAssertWatch asserts;
    testsupport::DemoConsole demo;
    testsupport::ScriptedUi ui;
    testsupport::DrivingUi driving{ui};
    std::unique_ptr<Tnavigator_f> nav;

private:
    int m_shown = 0;
};

class WindowOpens : public Smoke
{
public:
    WindowOpens(korv::WindowClass cls, bool allservers)
        : m_cls(std::move(cls))
        , m_all(allservers)
    {}

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        if (!m_cls.numbered && !recipe.open)
            GTEST_SKIP() << "no smoke recipe";
        expectdialogs(recipe);
        QPointer<Tjform> w;
        if (m_cls.numbered) {
            w = openwindow(m_cls.name, recipenumber(m_cls),
                           m_all ? QString::fromUtf16(kAllServers) : recipe.server, m_all ? -2 : -1);
        } else {
            w = recipe.open(nav.get());
            if (w)
                w->show();
        }
        ASSERT_TRUE(w);
        EXPECT_EQ(w->crossmode, m_all);
        checkdialogs(recipe);
        EXPECT_FALSE(w->busy()) << "the build did not end";
        if (recipe.drive)
            recipe.drive(w);

        // The demo data has rows for every list.
        if (auto *t = qobject_cast<Tjtform *>(w.data())) {
            for (size_t i = 0; i < t->hgframes.size(); ++i) {
                EXPECT_GT(t->hgframes[i]->rowcount(), 0) << "header-grid frame " << i;
            }
        }

        // Closed, it is gone with its slot and leaves nothing running.
        w->close();
        EXPECT_TRUE(testsupport::spinUntil([&] {
            flushdeletes();
            return w.isNull();
        })) << "the window did not close";
        EXPECT_TRUE(nav->openforms().isEmpty());
        EXPECT_EQ(korv::pendinghandlerc(), 0);
    }

private:
    korv::WindowClass m_cls;
    bool m_all;
};

class DialogOks : public Smoke
{
public:
    explicit DialogOks(korv::DialogClass cls)
        : m_cls(std::move(cls))
    {}

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        QPointer<Tjform> owner;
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

        Teditform *dlg = m_cls.create(owner);
        ASSERT_NE(dlg, nullptr);
        const qsizetype sent = demo.rec->requests().size();
        expectdialogs(recipe);
        bool pressed = false;
        driving.drive(QString(), [&](QDialog *d) {
            if (pressed)
                return true;
            // Update dialogs read their values and fill their lists once shown.
            if (d != dlg || !dlg->formshown())
                return false;
            pressed = true;
            for (const auto &[name, value] : recipe.values) {
                QWidget *ctl = d->findChild<QWidget *>(name);
                EXPECT_TRUE(ctl && setcontrol(ctl, value))
                    << "cannot put " << value.toStdString() << " into " << name.toStdString();
            }
            auto *ok = d->findChild<QAbstractButton *>(QStringLiteral("okbut"));
            EXPECT_TRUE(ok && ok->isEnabled()) << "no enabled okbut";
            if (ok)
                ok->click();
            return true;
        });
        const int result = rundialog(dlg, recipe.t1, recipe.t2, recipe.t3);
        EXPECT_EQ(driving.pending(), 0) << "the dialog did not run";
        EXPECT_EQ(result, recipe.staysopen ? kDialogCancel : kDialogOk);
        checkdialogs(recipe);

        // What OK sent was accepted: every ISP command and every upload answered 0.
        const QList<sim::RecordedRequest> requests = demo.rec->requests().mid(sent);
        int commands = 0;
        for (const sim::RecordedRequest &r : requests) {
            const bool command = r.key == u'C' || r.key == u'F' || r.key == u'M';
            if (!command && !r.key.startsWith(u'Z'))
                continue;
            commands += command;
            EXPECT_EQ(r.rc, 0) << r.key.toStdString() << " " << r.p1.toStdString();
        }
        if (!recipe.savesonly) {
            EXPECT_GT(commands, 0) << "OK sent no command";
        }
    }

private:
    korv::DialogClass m_cls;
};

void registersmoketests()
{
    for (const korv::WindowClass &cls : korv::windowclasses()) {
        const std::string name = cls.name.toStdString();
        ::testing::RegisterTest("Smoke/WindowOpens", ("ForOneServer/" + name).c_str(), nullptr, nullptr,
                                __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new WindowOpens(cls, false); });
        if (cls.numbered && korv::formdescriptor(recipenumber(cls)).cross)
            ::testing::RegisterTest("Smoke/WindowOpens", ("ForAllServers/" + name).c_str(), nullptr, nullptr,
                                    __FILE__, __LINE__,
                                    [cls]() -> Smoke * { return new WindowOpens(cls, true); });
    }
    for (const korv::DialogClass &cls : korv::dialogclasses()) {
        const std::string name = cls.name.toStdString();
        ::testing::RegisterTest("Smoke/DialogOks", ("WithItsValues/" + name).c_str(), nullptr, nullptr,
                                __FILE__, __LINE__, [cls]() -> Smoke * { return new DialogOks(cls); });
    }
}

const bool registered = testsupport::addtestregistration(registersmoketests);

} // namespace
