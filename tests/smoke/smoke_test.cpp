// Smoke tests over every window and dialog class the console registers: the list of tests is
// made from the registry when the program starts, one test per class and its smoke recipe
// (core/registry.h), so that a class added with its recipe is tested with nothing else to do.
//
//   Smoke/WindowOpens.ForOneServer/<class>    opened for one server
//   Smoke/WindowOpens.ForAllServers/<class>   opened for all servers that answer (cross-capable)
//   Smoke/DialogOks.WithItsValues/<class>     filled with its values and ended with OK; its help
//                                              panel's query and OK's commands answered 0
//
// Each runs the console logged on to the simulated collector with its demo data, fails on a
// dialog the recipe does not expect and on a soft assert.
#include "tests/smoke/smokefixture.h"

#include <memory>

using korv::SmokeRecipe;
using smoke::recipenumber;
using smoke::setcontrol;
using smoke::Smoke;

namespace {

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
        QPointer<Tjform> w = openrecipe(m_cls, m_all);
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
        ASSERT_TRUE(openowner(recipe, owner));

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
            fillvalues(d, recipe);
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

        // What the dialog sent was accepted: the help panel's fill (X/B, the object's detailed
        // query) found its object, and every ISP command and every upload of OK answered 0.
        const QList<sim::RecordedRequest> requests = demo.rec->requests().mid(sent);
        int commands = 0;
        for (const sim::RecordedRequest &r : requests) {
            const bool command = r.key == u'C' || r.key == u'F' || r.key == u'M';
            if (r.key == u"X/B") {
                EXPECT_EQ(r.rc, 0) << "help panel: " << r.p2.toStdString();
                continue;
            }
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
