// The help texts the console ships: every help key a control carries ("#" and six digits) has its
// text in "helphints.txt" as the build puts it beside the console, so that no control shows "No
// help for this item". Two sides: the keys the sources write, read from the source tree (cheap,
// and it reaches controls of windows no recipe opens), and the keys the registry's windows and
// dialogs carry once they are open as a user opens them (keys put together at run time too).
#include "core/fileopen.h"
#include "core/helphints.h"
#include "tests/smoke/smokefixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <set>

using smoke::Smoke;

namespace {

QString shippedpath()
{
    return korv::programfile(QStringLiteral(KORV_PROGRAM_DIR), QStringLiteral("helphints.txt"));
}

// The shipped file as the console reads it.
const korv::HelpHints &shipped()
{
    static const korv::HelpHints hints = [] {
        korv::HelpHints h;
        EXPECT_TRUE(h.loadfile(shippedpath())) << shippedpath().toStdString() << " cannot be read";
        return h;
    }();
    return hints;
}

// True when key has a text that says something.
bool hastext(const QString &key)
{
    const std::optional<QStringList> lines = shipped().find(key);
    return lines && !lines->join(QString()).trimmed().isEmpty();
}

// The help keys of the controls under root: every tool tip that is a key, other than the
// dialog's own key for its detail text.
std::set<QString> keysunder(QWidget *root)
{
    std::set<QString> keys;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const QString tip = w->toolTip();
        if (tip.startsWith(u'#') && tip != QStringView(korv::kDetailKey))
            keys.insert(tip);
    }
    return keys;
}

QString missingof(const std::set<QString> &keys)
{
    QStringList missing;
    for (const QString &k : keys)
        if (!hastext(k))
            missing << k;
    return missing.join(u' ');
}

// The keys written as string literals in the console's sources, with the files that write them;
// a key in a line comment is an example, not a control's.
std::map<QString, QStringList> sourcekeys()
{
    static const QRegularExpression literal(QStringLiteral("\"(#[0-9]{6})\""));
    std::map<QString, QStringList> keys;
    const QDir root(QStringLiteral(KORV_SOURCE_DIR));
    for (const char *folder : {"clients", "core", "display", "operations", "reports", "shell", "storage"}) {
        QDirIterator it(root.filePath(QLatin1String(folder)),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
            for (const QString &line : lines) {
                const qsizetype comment = line.indexOf(QLatin1String("//"));
                for (const QRegularExpressionMatch &m : literal.globalMatch(line)) {
                    const bool incomment = comment >= 0 && comment < m.capturedStart() &&
                                           line.left(comment).count(u'"') % 2 == 0;
                    if (!incomment)
                        keys[m.captured(1)] << root.relativeFilePath(path);
                }
            }
        }
    }
    return keys;
}

TEST(HelpTexts, EveryKeyTheSourcesSetHasItsText)
{
    const std::map<QString, QStringList> keys = sourcekeys();
    // The scan reads the sources at all: the schedule status window's first control is there.
    ASSERT_TRUE(keys.contains(QStringLiteral("#006001"))) << "no keys found under " KORV_SOURCE_DIR;
    QStringList missing;
    for (const auto &[key, files] : keys)
        if (!hastext(key))
            missing << key + QStringLiteral(" (") + files.first() + u')';
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " keys without text:\n"
                                   << missing.join(u'\n').toStdString();
}

// A key listed twice keeps only its first text, and the balloon joins a text's lines without
// a separator: every key is listed once and a balloon's text ("#" keys other than "#2") is one
// line.
TEST(HelpTexts, EveryKeyIsListedOnceWithItsTextOnOneLine)
{
    QFile f(shippedpath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split(u'\n');
    QStringList twice, wrong;
    std::set<QString> seen;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString key = lines[i].trimmed().toUpper();
        if (!key.startsWith(u'#'))
            continue;
        if (!seen.insert(key).second)
            twice << key;
        qsizetype n = 0;
        for (qsizetype j = i + 1; j < lines.size() && !lines[j].startsWith(u'#'); ++j)
            n += !lines[j].trimmed().isEmpty();
        if (n == 0 || (n > 1 && !key.startsWith(QLatin1String("#2"))))
            wrong << key + QStringLiteral(": %1 lines").arg(n);
    }
    EXPECT_GT(seen.size(), 0u);
    EXPECT_TRUE(twice.isEmpty()) << twice.join(u' ').toStdString();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

class HelpTextSweep : public Smoke
{
protected:
    // A recipe may give its server an older level for its window; the next window sees the
    // levels the demo gives.
    void keeplevels()
    {
        for (const int col : {0, -1})
            for (int s = 0; s < tservrow::count; ++s)
                m_levels.push_back(servarr.row(col)[s].tsmvers());
    }
    void restorelevels()
    {
        size_t i = 0;
        for (const int col : {0, -1})
            for (int s = 0; s < tservrow::count; ++s)
                servarr.row(col)[s].setTsmvers(m_levels[i++]);
    }

private:
    std::vector<int32_t> m_levels;
};

// Every registered window, opened for one server as its recipe opens it: each key on its controls
// has its text.
TEST_F(HelpTextSweep, WindowControlsHaveTheirTexts)
{
    QStringList wrong;
    size_t carried = 0;
    keeplevels();
    for (const korv::WindowClass &cls : korv::windowclasses()) {
        if (!cls.numbered && !cls.smoke.open)
            continue;
        SCOPED_TRACE(cls.name.toStdString());
        const QPointer<Tjform> w = openrecipe(cls);
        restorelevels();
        if (!w)
            continue;
        checkdialogs(cls.smoke);
        const std::set<QString> keys = keysunder(w);
        carried += keys.size();
        if (const QString missing = missingof(keys); !missing.isEmpty())
            wrong << cls.name + QStringLiteral(": ") + missing;
        delete w.data();
        flushdeletes();
    }
    EXPECT_GT(carried, 0u);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

// Every registered dialog, created by its owner and shown as the user opens it: each key on its
// labels and controls has its text.
TEST_F(HelpTextSweep, DialogControlsHaveTheirTexts)
{
    QStringList wrong;
    size_t carried = 0;
    for (const korv::DialogClass &cls : korv::dialogclasses()) {
        SCOPED_TRACE(cls.name.toStdString());
        QPointer<Tjform> owner;
        if (!openowner(cls.smoke, owner))
            continue;
        Teditform *dlg = cls.create(owner);
        if (!dlg) {
            ADD_FAILURE() << "not created";
            continue;
        }
        driving.drive(QString(), [&](QDialog *d) {
            if (d != dlg || !dlg->formshown())
                return false;
            const std::set<QString> keys = keysunder(dlg);
            carried += keys.size();
            if (const QString missing = missingof(keys); !missing.isEmpty())
                wrong << cls.name + QStringLiteral(": ") + missing;
            dlg->reject();
            return true;
        });
        rundialog(dlg, cls.smoke.t1, cls.smoke.t2, cls.smoke.t3);
        // A driver left waiting would act in the next class's dialog.
        ASSERT_EQ(driving.pending(), 0) << "the dialog did not run";
        delete owner.data();
        flushdeletes();
    }
    EXPECT_GT(carried, 0u);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

} // namespace
