/*
 * Keeps the audit lists, text files with one administrator command a line. recordAuditEntries
 * filters and masks the commands and appends them to the current list; auditIndex names the lists
 * and auditEntries splits one into rows. Writer and reader share the line format of entryLine:
 * time, administrator, server and command, parted by tabs.
 */
#include "auditlists.h"

#include "collector.h"
#include "filestore.h"
#include "ispcmd.h"
#include "platform/cp1252.h"
#include "platform/tdatetime.h"
#include "wire/trace.h"

namespace sim {

namespace {

// Commands that only read: they leave nothing to audit.
bool onlyReads(const QString &command)
{
    // Only the first word decides, whatever follows it.
    const QString verb = ParsedCommand::parse(command).words.value(0);
    for (const char *pattern : {"Query", "SELECT", "Help", "SHow"})
        if (abbrevMatches(QLatin1String(pattern), verb))
            return true;
    return false;
}

QString entryLine(const QDateTime &time, const QString &admin, const QString &server, const QString &command)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\t' + admin + u'\t' + server + u'\t' +
           command + u'\n';
}

} // namespace

QByteArray auditIndex(const Collector &col)
{
    QByteArray out;
    // Cuts the four characters of ".txt", so the index holds bare names, one a line.
    for (const QString &name : col.files(Area::Files).list(QStringLiteral("audit*.txt")))
        out += plat::cp1252::encode(name.chopped(4)) + "\r\n";
    return out;
}

QList<QStringList> auditEntries(const Collector &col, const QString &file)
{
    QList<QStringList> rows;
    // The same area holds other files, such as report definitions, so a name must also begin with
    // "audit" to be read here.
    if (!FileStore::validName(file) || !file.startsWith(u"audit", Qt::CaseInsensitive))
        return rows;
    const QString text = plat::cp1252::decode(col.files(Area::Files).read(file).value_or(QByteArray()));
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        // Trimming removes a carriage return but also trailing tabs, so a line with an empty last
        // cell comes out short. The padding restores four cells, and mid() drops any beyond them.
        QStringList cells = line.trimmed().split(u'\t');
        while (cells.size() < 4)
            cells.append(QString());
        rows.append(cells.mid(0, 4));
    }
    return rows;
}

void recordAuditEntries(Collector &col, int slot, const QString &admin, const QString &text)
{
    // Taken once, so all commands of one request carry the same time.
    const QDateTime now = Collector::now();
    const QString server = col.serverName(slot);
    QString lines;
    for (const QString &line : text.split(u'\n')) {
        // One entry a line: a tab inside a command would split its cells.
        const QString command = QString(line).replace(u'\t', u' ').trimmed();
        if (command.isEmpty() || onlyReads(command))
            continue;
        // Passwords are masked before the line is built, so the file receives only the masked
        // text.
        lines += entryLine(now, admin.toUpper(), server, korv::maskpasswords(command));
    }
    // A request of nothing but reading commands leaves the list untouched.
    if (!lines.isEmpty())
        col.appendFile(Area::Files, QLatin1String(kCurrentAuditList), plat::cp1252::encode(lines));
}

void writeDemoAuditLists(const Collector &col, const QDateTime &now)
{
    const FileStore store = col.files(Area::Files);
    const QDate first(now.date().year(), now.date().month(), 1);
    auto entry = [](const QDateTime &t, const char *admin, const char *server, const char *cmd) {
        return entryLine(t, QLatin1String(admin), QLatin1String(server), QLatin1String(cmd));
    };
    for (int back = 2; back >= 1; --back) {
        const QDate from = first.addMonths(-back);
        // The day before the next month's first, which gives the right month end for 28 to 31
        // days.
        const QDate to = from.addMonths(1).addDays(-1);
        const QString name =
            QStringLiteral("audit%1_%2.txt").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        // Offsets 3, 9 and 17 are the 4th, 10th and 18th, days that every month has, in rising
        // order as in a list that grew by appending.
        QString text =
            entry(plat::localdatetime(from.addDays(3), QTime(9, 12)), "ADMIN", "PROD01",
                  "upd stg BACKUPPOOL maxscratch=40") +
            entry(plat::localdatetime(from.addDays(9), QTime(14, 40)), "ADMIN", "PROD02",
                  "lock admin HELPDESK") +
            entry(plat::localdatetime(from.addDays(17), QTime(8, 5)), "OPERATOR", "DR01", "cancel proc 101");
        store.write(name, plat::cp1252::encode(text));
    }
    // These entries do not pass through maskpasswords, so the password is written as asterisks
    // here.
    const QString current = entry(now.addSecs(-7200), "ADMIN", "PROD01", "reg admin AUDITOR ******") +
                            entry(now.addSecs(-3600), "ADMIN", "PROD01", "grant auth AUDITOR cl=operator") +
                            entry(now.addSecs(-600), "ADMIN", "ARCHIVE01", "upd node FILESRV01 maxnummp=2");
    store.write(QLatin1String(kCurrentAuditList), plat::cp1252::encode(current));
}

} // namespace sim
