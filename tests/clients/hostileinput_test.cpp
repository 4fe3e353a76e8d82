// Values read from a server or a node agent that look like the console's own markers or that
// would end the quotes around them: every command builder keeps them one value of their own, or
// refuses them before anything is sent.
#include "clients/deploylogic.h"
#include "clients/dsmcve.h"
#include "clients/manclas.h"
#include "clients/noderepl.h"
#include "display/cmdrules.h"
#include "storage/stgpooldirs.h"
#include "wire/catalogue.h"
#include "wire/protocol.h"

#include <gtest/gtest.h>

namespace {

// The names a server may hold (ISP names allow $, # and &) with what looks like the value
// marker, a cell reference and a row command's place.
const char16_t *const kHostile[] = {u"N$$$", u"N#2&", u"N#0&$$$", u"N%s", u"N%%s"};

// A name as an ISP name goes into a command; empty when it is refused.
QString asname(const QString &name)
{
    const korv::Quoted q = korv::ispname(u"Name", name);
    return q ? q.text : QString();
}

const korv::tcmdrec kAbc{0, 0, 3, 0, "", "ABC"};
const QStringList kCells{QStringLiteral("ROW0"), QStringLiteral("ROW1"), QStringLiteral("OTHERNODE")};

} // namespace

TEST(HostileNames, CellEditTemplatesKeepEveryNameAsItIs)
{
    for (const char16_t *raw : kHostile) {
        const QString name = QString::fromUtf16(raw);
        const QString n = asname(name);
        SCOPED_TRACE(name.toStdString());

        // The file space of a node of the replication window: node and number stay, only the
        // template's own "$$$" takes the value.
        const korv::Expansion fs = korv::editcommand(
            kAbc, [&] { return korv::replfscommand(name, QStringLiteral("3"), 3); }, kCells,
            QStringLiteral("DISABLED"));
        ASSERT_TRUE(fs.ok()) << fs.error.toStdString();
        EXPECT_EQ(fs.text, n.isEmpty() ? QString()
                                       : QStringLiteral("upd fi ") + n +
                                             QStringLiteral(" 3 nametype=fsid datatype=back replstate=DISABLED"));

        // A copy group: domain and policy set stay, "#0&" takes the row's class.
        QString error;
        const korv::Expansion co = korv::editcommand(
            kAbc, [&] { return korv::copygroupcommand(name, name + QStringLiteral("S"), 2, &error); }, kCells,
            QStringLiteral("POOL"));
        ASSERT_TRUE(co.ok()) << co.error.toStdString();
        EXPECT_EQ(co.text, n.isEmpty() ? QString()
                                       : QStringLiteral("upd co ") + n + u' ' + n +
                                             QStringLiteral("S ROW0 dest=POOL"));
        EXPECT_EQ(error.isEmpty(), !n.isEmpty());

        // A directory chosen for "Move container", a row command's template.
        QString direrror;
        const QString tmpl = korv::movecontainertemplate(QStringLiteral("/d/") + name, &direrror);
        ASSERT_FALSE(tmpl.isEmpty()) << direrror.toStdString();
        const korv::Expansion mv = korv::formatrowcmd(tmpl, QStringLiteral("C1"), {}, false);
        ASSERT_TRUE(mv.ok()) << mv.error.toStdString();
        EXPECT_EQ(mv.text, QStringLiteral("move container C1  stgpooldirectory=/d/") + name);

        // The shared rule under all of them, in each kind of template: a literal is copied, and
        // the markers around it still work.
        const QString lit = korv::templateliteral(name);
        const korv::Expansion cmd =
            korv::expandcommand(QStringLiteral("upd x ") + lit + QStringLiteral(" #1& v=$$$"), kCells, QStringLiteral("V"));
        EXPECT_EQ(cmd.text, QStringLiteral("upd x ") + name + QStringLiteral(" ROW1 v=V"));
        const korv::Expansion sel = korv::expandselect(
            QStringLiteral("select a from b where n='") + lit + QStringLiteral("' and m='#2&'"), kCells);
        EXPECT_EQ(sel.text, QStringLiteral("select a from b where n='") + name + QStringLiteral("' and m='OTHERNODE'"));
        const korv::Expansion row =
            korv::formatrowcmd(QStringLiteral("q x %s ") + lit + QStringLiteral(" %s"), QStringLiteral("A"),
                               QStringLiteral("B"), true);
        EXPECT_EQ(row.text, QStringLiteral("q x A ") + name + QStringLiteral(" B"));
    }
}

TEST(HostileNames, ATemplateNeverExpandedCannotBeSent)
{
    // The marks of a literal are no Windows-1252 characters: such a text is refused on the way
    // out, never sent with the marks dropped.
    const proto::Frame f = proto::buildRequest(
        {u'C', QStringLiteral("SRV1"), QStringLiteral("upd fi ") + korv::templateliteral(u"N$$$"), {}, {}, {}},
        u"admin", u"pw", 0, 95, 7);
    EXPECT_FALSE(f.ok());
    // A mark inside the text cannot end the literal early.
    const korv::Expansion e = korv::expandcommand(
        korv::templateliteral(QString(QChar(0xE001)) + QStringLiteral("$$$")), {}, QStringLiteral("V"));
    EXPECT_FALSE(e.text.contains(u'V'));
}

TEST(HostileNames, DeploymentKeysAreFilledInOnePass)
{
    // A package path or archive description holding another key keeps it as text.
    korv::DeployValues v;
    v.path = QStringLiteral("/pkg/{D}/{S}/");
    v.script = QStringLiteral("run{A}.bat");
    v.archive = QStringLiteral("DEPLOY_{N}");
    v.schedule = QStringLiteral("DPL_1");
    v.domain = QStringLiteral("STANDARD");
    const korv::Quoted q = korv::deployobjectsoptions(korv::DeployGen::Manager, QStringLiteral("WINDOWS"), v);
    ASSERT_TRUE(q.ok()) << q.error.toStdString();
    EXPECT_TRUE(q.text.startsWith(QStringLiteral(" objects='/pkg/{D}/{S}/* ")));
    EXPECT_TRUE(q.text.contains(QStringLiteral("\\deploy\\run{A}.bat DE=DEPLOY_{N} SC=DPL_1 DO=STANDARD ")));
}

TEST(HostileNames, DsmcveListFileStaysInsideItsQuotes)
{
    const struct
    {
        const char16_t *file;
        bool sent;
    } cases[] = {
        {u"C:\\lists\\l1.txt", true}, {u"/tmp/l1", true},        {u"C:\\lists\\", false},
        {u"l1\\", false},             {u"a\" -x \"b", false},     {u"a\nb", false},
        {u"a\rb", false},             {u"", false},
    };
    for (const auto &c : cases) {
        const QString file = QString::fromUtf16(c.file);
        SCOPED_TRACE(file.toStdString());
        QString error;
        const auto backup = korv::dsmcvebackupcmd(QStringLiteral("TSM_FULL"), file, QStringLiteral("DC1"),
                                                  QStringLiteral("DM1"), &error);
        EXPECT_EQ(backup.has_value(), c.sent);
        EXPECT_EQ(error.isEmpty(), c.sent);
        if (backup) {
            EXPECT_EQ(*backup, QStringLiteral("-f backup -t TSM_FULL -I \"") + file + QStringLiteral("\" -d DC1 -o DM1"));
        }
        error.clear();
        const auto restore =
            korv::dsmcverestorecmd(file, QStringLiteral("DC1"), QStringLiteral("DM1"), &error);
        EXPECT_EQ(restore.has_value(), c.sent);
        EXPECT_EQ(error.isEmpty(), c.sent);
        error.clear();
        const auto detail = korv::dsmcvedetailcmd(file, QStringLiteral("DC1"), &error);
        EXPECT_EQ(detail.has_value(), c.sent);
        EXPECT_EQ(error.isEmpty(), c.sent);
        if (detail) {
            EXPECT_EQ(*detail, QStringLiteral("-f inquire_detail -q vmsingle -I \"") + file + QStringLiteral("\" -d DC1"));
        }
    }
}

TEST(HostileNames, OnlyTheUpperCaseSubCodesGoOutWithoutTheLogon)
{
    const struct
    {
        char16_t kind;
        const char16_t *p1;
        bool plain;
    } cases[] = {
        {u'O', u"L", true},  {u'o', u"L", true},  {u'O', u"l", false}, {u'o', u"l", false},
        {u'X', u"I", true},  {u'x', u"E", true},  {u'X', u"i", false}, {u'X', u"w", false},
        {u'O', u"LL", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(QChar(c.kind)).toStdString() + "/" + QString::fromUtf16(c.p1).toStdString());
        const QString p1 = QString::fromUtf16(c.p1);
        EXPECT_EQ(proto::isPlainRequest(QChar(c.kind), p1), c.plain);
        const proto::Frame f =
            proto::buildRequest({QChar(c.kind), QStringLiteral("SRV1"), p1, {}, {}, {}}, u"admin", u"pw", 0, 95, 7);
        ASSERT_TRUE(f.ok());
        EXPECT_EQ(f.head.clientvers, c.plain ? 99 : 95);
        EXPECT_EQ(f.head.encode, c.plain ? 0 : 7);
        // The hello's credential fields are empty; every other request carries the logon.
        EXPECT_EQ(f.payload.endsWith("\x07\x07"), c.plain);
    }
}
