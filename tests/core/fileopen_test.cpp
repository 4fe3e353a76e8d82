// Opening files in other programs: a file that comes with the program is found beside it or in
// the shared data of its installation, and the user is told which file it was when it is
// missing or nothing opened it.
#include "core/fileopen.h"
#include "tests/support/cleanstate.h"
#include "tests/support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

void putopenable(const QString &path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 }");
}

struct FileOpen : testsupport::StateTest
{
    QTemporaryDir tmp;
    testsupport::ScriptedUi ui;
    QStringList handed; // what the program was given, in order
    bool takes = true;  // whether a program took it

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        korv::setfileopener([this](const QString &path) {
            handed << path;
            return takes;
        });
    }
};

} // namespace

TEST_F(FileOpen, AFileOfTheProgramIsFoundBesideItElseInTheSharedData)
{
    const QString bin = tmp.path() + QStringLiteral("/prefix/bin/");
    const QString shared = tmp.path() + QStringLiteral("/prefix/share/korvane/");
    ASSERT_TRUE(QDir().mkpath(bin));
    putopenable(bin + QStringLiteral("both.rtf"));
    putopenable(shared + QStringLiteral("both.rtf"));
    putopenable(shared + QStringLiteral("installed.rtf"));
    const struct
    {
        const char *name;
        QString expected;
    } cases[] = {
        {"both.rtf", bin + QStringLiteral("both.rtf")},
        {"installed.rtf", shared + QStringLiteral("installed.rtf")},
        {"nowhere.rtf", bin + QStringLiteral("nowhere.rtf")}, // named where it was looked for first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(korv::programfile(bin, QLatin1String(c.name)), c.expected);
        // The folder as the executable's folder is given, without the slash.
        EXPECT_EQ(korv::programfile(bin.chopped(1), QLatin1String(c.name)), c.expected);
    }
}

TEST_F(FileOpen, TheUserIsToldWhichFileIsMissingOrOpenedByNothing)
{
    const QString there = tmp.path() + QStringLiteral("/my report.htm");
    putopenable(there);
    const QString gone = tmp.path() + QStringLiteral("/gone.htm");
    const struct
    {
        const char *way;
        std::function<bool(const QString &)> open;
    } ways[] = {{"default application", korv::openfile}, {"editor", korv::openfileineditor}};
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        // Opened: nothing to say.
        handed.clear();
        takes = true;
        const int before = ui.count();
        EXPECT_TRUE(w.open(there));
        EXPECT_EQ(handed, QStringList{there});
        EXPECT_EQ(ui.count(), before);

        // Nothing took it.
        takes = false;
        ui.answer(plat::Answer::Ok);
        EXPECT_FALSE(w.open(there));
        ASSERT_EQ(ui.count(), before + 1);
        EXPECT_EQ(ui.shown().back().caption, QStringLiteral("Error"));
        EXPECT_EQ(ui.shown().back().text, QStringLiteral("No application on this workstation could open ") + there);

        // Missing: no program is asked to open it.
        handed.clear();
        ui.answer(plat::Answer::Ok);
        EXPECT_FALSE(w.open(gone));
        EXPECT_TRUE(handed.isEmpty());
        ASSERT_EQ(ui.count(), before + 2);
        EXPECT_EQ(ui.shown().back().text, QStringLiteral("The file ") + gone + QStringLiteral(" could not be found"));
    }
}
