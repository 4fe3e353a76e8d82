// The registry of window and dialog classes: what it refuses, replacing and unregistering, and
// the console state's reset bringing back the registrations marked at start.
#include "core/editform.h"
#include "wire/globmod.h"
#include "core/jform.h"
#include "core/logon.h"
#include "core/registry.h"
#include "tests/support/cleanstate.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Carries its tag as object name, which lets a test see which registration built a window. The
// helpers below work with it: creator() makes a creator for one tag, and createdBy() runs a
// creator from the registry and reads the tag back.
class NamedWindow : public Tjform
{
public:
    NamedWindow(QWidget *owner, bool cross, int win, const char *tag)
        : Tjform(owner, cross, win)
    {
        setObjectName(QLatin1String(tag));
    }
};

korv::FormCreator creator(const char *tag)
{
    // The lambda keeps the pointer and not the text, so tag has to live as long as the
    // registration does. String literals do.
    return [tag](QWidget *owner, bool cross, int win) { return new NamedWindow(owner, cross, win, tag); };
}

// An empty result means that there was no creator. The window is built without an owner, so the
// unique_ptr alone deletes it.
QString createdBy(const korv::FormCreator &create)
{
    if (!create)
        return QString();
    std::unique_ptr<Tjform> w(create(nullptr, false, 0));
    return w->objectName();
}

QStringList names(const QList<korv::WindowClass> &classes)
{
    QStringList out;
    for (const korv::WindowClass &c : classes)
        out << c.name;
    return out;
}

} // namespace

TEST(ClassRegistry, WindowsAreCheckedAgainstTheWindowList)
{
    // The count of two classes further down relies on the registry holding no other windows at
    // this point.
    testsupport::CleanState clean;
    // numbered has to agree with the window list: Tdrives_f has a number there, so registering it
    // without one is refused.
    const struct
    {
        const char *name;
        bool withcreator;
        bool numbered;
        bool taken;
    } cases[] = {
        {"Tstgpool_f", true, true, true},        // window 29
        {"Tdet_gendetail_f", true, false, true}, // a window without a number
        {"", true, false, false},                // no name
        {"Tmount_f", false, true, false},        // no creator
        {"Tnosuch_f", true, true, false},        // not a class of the window list
        {"Tdrives_f", true, false, false},       // numbered, registered as if it had no number
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(korv::registerwindow({name, c.withcreator ? creator("a") : nullptr, c.numbered, {}}),
                  c.taken)
            << c.name;
        // A refused registration must leave no trace, so the lookup by name has to agree with the
        // return value.
        EXPECT_EQ(bool(korv::windowcreator(name)), c.taken) << c.name;
    }
    // The registration passes only the name. The number 29 comes from the window list.
    EXPECT_EQ(createdBy(korv::formcreator(29)), QStringLiteral("a"));
    EXPECT_FALSE(korv::formcreator(33)); // Tdrives_f
    // Number 0 finds nothing, although Tdet_gendetail_f, a window without a number, is registered
    // by now.
    EXPECT_FALSE(korv::formcreator(0));

    // A second registration replaces the first in its place; unregister takes it out.
    ASSERT_TRUE(korv::registerwindow({QStringLiteral("Tstgpool_f"), creator("b"), true, {}}));
    EXPECT_EQ(createdBy(korv::formcreator(29)), QStringLiteral("b"));
    // Still two, since the second Tstgpool_f took the place of the first.
    EXPECT_EQ(korv::windowclasses().count(), 2);
    korv::unregisterwindow(QStringLiteral("Tstgpool_f"));
    EXPECT_FALSE(korv::formcreator(29));
    EXPECT_EQ(names(korv::windowclasses()), QStringList{QStringLiteral("Tdet_gendetail_f")});
}

TEST(ClassRegistry, DialogsNeedANameAndACreator)
{
    testsupport::CleanState clean;
    // Any dialog class will do here, because the test only looks at whether a creator is found and
    // never calls it.
    const korv::DialogCreator make = [](QWidget *owner) { return new Teditform(owner); };
    EXPECT_FALSE(korv::registerdialog({QString(), make, {}, {}}));
    EXPECT_FALSE(korv::registerdialog({QStringLiteral("Texpinv_f"), nullptr, {}, {}}));
    EXPECT_FALSE(korv::dialogcreator(QStringLiteral("Texpinv_f")));
    ASSERT_TRUE(korv::registerdialog({QStringLiteral("Texpinv_f"), make, {}, {}}));
    EXPECT_TRUE(korv::dialogcreator(QStringLiteral("Texpinv_f")));
    korv::unregisterdialog(QStringLiteral("Texpinv_f"));
    EXPECT_FALSE(korv::dialogcreator(QStringLiteral("Texpinv_f")));
}

TEST(ClassRegistry, ResetBringsBackTheMarkedRegistrations)
{
    // Taken before CleanState exists and compared after it is gone, to show that the test leaves
    // the registry as it found it. The inner block ends its life before that comparison.
    const QStringList atstart = names(korv::windowclasses());
    {
        testsupport::CleanState clean;
        ASSERT_TRUE(korv::registerwindow({QStringLiteral("Tmount_f"), creator("m"), true, {}}));
        // The mark holds Tmount_f. The next lines take that class out and add Tdrives_f, so the
        // reset has to undo a removal as well as an addition.
        korv::markregistrations();
        korv::unregisterwindow(QStringLiteral("Tmount_f"));
        ASSERT_TRUE(korv::registerwindow({QStringLiteral("Tdrives_f"), creator("d"), true, {}}));
        currentcol = 3;
        korv::logonstate().loggedon = true;

        korv::resetstate();
        // 22 is the number of Tmount_f in the window list.
        EXPECT_EQ(createdBy(korv::formcreator(22)), QStringLiteral("m"));
        EXPECT_FALSE(korv::formcreator(33));
        EXPECT_EQ(currentcol, -2);
        EXPECT_FALSE(korv::logonstate().loggedon);

        // The program's own marks again.
        korv::unregisterwindow(QStringLiteral("Tmount_f"));
        // Marks outlast a reset. Without marking again after Tmount_f is taken out, later resets
        // would bring it back into other tests.
        korv::markregistrations();
    }
    EXPECT_EQ(names(korv::windowclasses()), atstart);
}
