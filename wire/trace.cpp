#include "trace.h"

#include "wire/clock.h"
#include "wire/datepattern.h"
#include "wire/exchange.h"
#include "platform/cp1252.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>

#include <atomic>
#include <memory>
#include <mutex>

#ifndef KORV_VERSION_TEXT
#define KORV_VERSION_TEXT "0.0.0.0"
#endif

namespace {

constexpr auto kMask = "*****";

// A standard mutex, which the thread checker sees (Qt's own lock lives in its uninstrumented
// library).
std::recursive_mutex g_traceLock;
std::atomic<bool> g_traceOn{false};
std::unique_ptr<QFile> g_traceFile; // guarded by g_traceLock

std::unique_ptr<QFile> g_errorFile; // GUI thread only
std::unique_ptr<QLockFile> g_errorLock;
QString g_errorPath;

// The date and time of a line: the console locale's short date and long time.
QString stamp()
{
    static const korv::DatePattern pattern(u"ddddd tt");
    return pattern.format(plat::toTDateTime(korv::clock().now()), korv::consolelocale());
}

QByteArray lineBytes(const QString &text)
{
    QByteArray b = plat::cp1252::encode(text);
    b += "\r\n";
    return b;
}

// A write that failed switches tracing off and tells the user once, on the GUI thread. Called
// with the lock held.
void traceWriteFailed()
{
    const QString path = g_traceFile ? g_traceFile->fileName() : QString();
    g_traceOn.store(false);
    g_traceFile.reset();
    const QString text = QStringLiteral("The trace file %1 could not be written, tracing is switched off.").arg(path);
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [text] { plat::showMessage(QStringLiteral("Error"), text); },
                                  Qt::QueuedConnection);
}

void writeTraceLine(const QByteArray &bytes)
{
    if (!g_traceFile)
        return;
    if (g_traceFile->write(bytes) != bytes.size() || !g_traceFile->flush())
        traceWriteFailed();
}

} // namespace

bool startdebuglog(const QString &folder)
{
    std::lock_guard lock(g_traceLock);
    g_traceOn.store(false);
    auto file = std::make_unique<QFile>(folder + QStringLiteral("KORV_viewer.log"));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    g_traceFile = std::move(file);
    g_traceOn.store(true);
    tracelog(QStringLiteral("debuglevel = ") + QStringLiteral(KORV_VERSION_TEXT));
    return g_traceOn.load();
}

void stopdebuglog()
{
    // Under the lock: a worker may be in the middle of a line.
    std::lock_guard lock(g_traceLock);
    g_traceOn.store(false);
    g_traceFile.reset();
}

bool debuglogon()
{
    return g_traceOn.load(std::memory_order_relaxed);
}

void tracelog(const QString &text)
{
    if (!g_traceOn.load(std::memory_order_relaxed))
        return;
    const QByteArray bytes = lineBytes(stamp() + QStringLiteral("  ") + korv::maskpasswords(text));
    std::lock_guard lock(g_traceLock);
    if (g_traceOn.load())
        writeTraceLine(bytes);
}

void tracegrid(const QString &heading, const plat::StringGrid &grid)
{
    if (!g_traceOn.load(std::memory_order_relaxed))
        return;
    std::lock_guard lock(g_traceLock);
    tracelog(heading);
    for (int r = 0; r < grid.rowCount() && g_traceOn.load(); ++r) {
        // Only the cells a row holds: a reply's rows of different lengths are not traced as
        // rows times the widest row.
        QString line;
        for (int c = 0; c < grid.storedWidth(r); ++c)
            line += grid.cell(c, r) + QStringLiteral(" - ");
        writeTraceLine(lineBytes(line));
    }
}

bool openerrorlog(const QString &folder, QString *error)
{
    closeerrorlog();
    const QString path = folder + QStringLiteral("errorlog.txt");
    // Appending does not fail on Linux when another console holds the file: a lock file tells.
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (error)
            *error = QStringLiteral("Another console is using %1.").arg(path);
        return false;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = file->errorString();
        return false;
    }
    g_errorLock = std::move(lock);
    g_errorFile = std::move(file);
    g_errorPath = path;
    return true;
}

void closeerrorlog()
{
    g_errorFile.reset();
    g_errorLock.reset();
}

void errorlog(const QString &text)
{
    if (g_errorFile) {
        const QByteArray bytes = lineBytes(stamp() + QStringLiteral("  ") + korv::maskpasswords(text));
        // A full disk must not turn an error report into a crash: the message below still
        // tells the user.
        if (g_errorFile->write(bytes) == bytes.size())
            g_errorFile->flush();
    }
    plat::showMessage(QStringLiteral("Error"), QStringLiteral("An error was logged in ") + g_errorPath);
}

namespace korv {
namespace {

// A value: a quoted text (a quote written twice inside stays inside) or everything up to the
// next blank.
#define KORV_VALUE R"((\\"(?:[^"\\]|\\(?!"))*\\"|"(?:[^"]|"")*"|'(?:[^']|'')*'|[^\s"']\S*))"

struct MaskRule
{
    QRegularExpression re;
    int group; // the capture that is the password
};

const std::vector<MaskRule> &maskRules()
{
    static const std::vector<MaskRule> rules = [] {
        const auto ci = QRegularExpression::CaseInsensitiveOption;
        std::vector<MaskRule> r;
        // REGister Admin / UPDate Admin / REGister Node / UPDate Node name password: the
        // second positional value, unless it is a keyword parameter (a bare name and "="; the
        // command builder quotes every password that holds "=" or a blank).
        r.push_back({QRegularExpression(
                         QStringLiteral(R"(\b(?:reg(?:i(?:s(?:t(?:e(?:r)?)?)?)?)?|upd(?:a(?:t(?:e)?)?)?)\s+)"
                                        R"((?:a(?:d(?:m(?:i(?:n)?)?)?)?|n(?:o(?:d(?:e)?)?)?)\s+)"
                                        R"(\S+\s+(?![A-Za-z]\w*\s*=))" KORV_VALUE),
                         ci),
                     1});
        // SET SERVERPAssword value.
        r.push_back({QRegularExpression(QStringLiteral(R"(\bset\s+serverpa[a-z]*\s+)" KORV_VALUE), ci), 1});
        // SET LDAPPassword value.
        r.push_back({QRegularExpression(QStringLiteral(R"(\bset\s+ldapp[a-z]*\s+)" KORV_VALUE), ci), 1});
        // Keyword parameters: PASSword=, SERVERPAssword=, NEWPASSword=, -password=, -pa=, and
        // the shortest abbreviations "pa=" and "serverpa=", which hold no "pass".
        r.push_back({QRegularExpression(
                         QStringLiteral(R"((?:\w*pass\w*|-pa|\b(?:server)?pa(?:s(?:s(?:w(?:o(?:r(?:d)?)?)?)?)?)?)\s*=\s*)"
                                        KORV_VALUE),
                         ci),
                     1});
        return r;
    }();
    return rules;
}

#undef KORV_VALUE

} // namespace

QString maskpasswords(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString out = text;
    for (const MaskRule &rule : maskRules()) {
        // Replace from the end so that earlier positions stay valid.
        std::vector<std::pair<qsizetype, qsizetype>> spans;
        auto it = rule.re.globalMatch(out);
        while (it.hasNext()) {
            const auto m = it.next();
            spans.emplace_back(m.capturedStart(rule.group), m.capturedLength(rule.group));
        }
        for (auto s = spans.rbegin(); s != spans.rend(); ++s)
            out.replace(s->first, s->second, QString::fromLatin1(kMask));
    }
    return out;
}

QString tracerequest(const proto::Request &request)
{
    if (request.uploadSub != 0)
        return QStringLiteral("Z | %1 | %2 bytes | servnum %3")
            .arg(QChar::fromLatin1(request.uploadSub))
            .arg(request.uploadData.size())
            .arg(int(request.servnum));
    const auto &f = request.fields;
    QStringList parts{QString(f.kind), f.server};
    for (const QString *p : {&f.p1, &f.p2, &f.p3, &f.p4})
        parts << maskpasswords(*p);
    parts << QString::fromLatin1(kMask) << QString::fromLatin1(kMask);
    return parts.join(QStringLiteral(" | "));
}

} // namespace korv
