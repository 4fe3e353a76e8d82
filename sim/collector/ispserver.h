#pragma once
// One simulated ISP server as the collector service sees it: its database, its SQL, its
// command interpreter and its administrators' logon rules behind one thread-safe entry point.
//
// Replies are ISP return codes with rows of text cells (IspResult):
// - runSelect(): one row per result row, one cell per column; nothing found gives return code 11
//   and no rows (the ANR2034E line is screen text, not a row of the table); a statement that
//   cannot run gives return code 3 and one ANR29xx message row. OutputForm::Text and List show
//   the "ANR2034E SELECT: No match found using this criteria." line instead.
// - runCommand(): see OutputForm (ispcmd.h). In short, for request kinds C, F and M
//   (OutputForm::Table) a query answers one row per object with one cell per field, and every
//   other command answers its output lines, one per row, in column 0 (ANR messages, help text).
//   A command whose text is a select runs as runSelect(). A text starting with "-displ=list "
//   answers in OutputForm::List. Texts of several lines (request kind M) run line by line and
//   stop at the first line that fails; the rows of all lines that ran come back.
// - checkLogon(): the return code the collector passes to the console for these credentials.
//
// The caller checks the credentials with checkLogon() before it runs anything for an
// administrator; runSelect() and runCommand() take the administrator as already verified.
// Every command and select is recorded in the activity log (ANR2017I), passwords masked.

#include "ispcmd.h"
#include "ispdb.h"
#include "ispresult.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <memory>

namespace sim {

struct SqlContext;
class SelectLimit;

// What the collector finds when it logs an administrator on.
enum class PasswordState
{
    Valid = 0,
    Expired = 1,       // ISP return code 52
    MustChange = 2,    // the collector demands a change: 9997
};

class IspServer
{
public:
    explicit IspServer(const ServerFacts &facts = ServerFacts());
    ~IspServer();
    IspServer(const IspServer &) = delete;
    IspServer &operator=(const IspServer &) = delete;

    // Opens (or creates) the database file, ":memory:" for a private one. A new or empty
    // database is filled by the generator with params.
    bool open(const QString &path, const GenParams &params = GenParams(), QString *error = nullptr);
    // Refills every table with the generator.
    bool regenerate(const GenParams &params, QString *error = nullptr);

    const ServerFacts &facts() const { return m_facts; }

    // The server's clock: an invalid time (the default) means the real current time.
    void setNow(const QDateTime &now);
    QDateTime now() const;

    // The bound on the statements of each runSelect() and runCommand() (not owned; nullptr:
    // none). Set before the server is shared between threads.
    void setLimit(SelectLimit *limit) { m_limit = limit; }

    IspResult runSelect(const QString &text, const QString &admin);
    IspResult runCommand(const QString &text, const QString &admin,
                         OutputForm form = OutputForm::Table);

    // ISP return codes: 0 logged on, 53 unknown administrator, 61 locked, 137 wrong password
    // (each one counts towards the server's invalid sign-on limit, which locks the
    // administrator), 52 password expired, 9997 password change demanded.
    int checkLogon(const QString &admin, const QString &password);
    // Writes a message of the server's own ("ANR0406I Session 12 started ...") to its
    // activity log at time, as the collector's message feed reads it from there.
    void logMessage(const QDateTime &time, const QString &text);
    void setPasswordState(const QString &admin, PasswordState state);
    // The password that known became through the changes of the administrator's password made
    // since (UPDATE ADMIN with a password), in their order; known when none followed it.
    QString passwordAfterChanges(const QString &admin, const QString &known);

    // Direct access for tests and fault injection; not locked.
    IspDb &db() { return m_db; }

private:
    IspResult runOneCommand(const QString &text, const QString &admin, OutputForm form);
    IspResult selectLocked(const QString &text, const QString &admin);
    void logCommand(const QString &admin, const QString &text);
    QDateTime nowLocked() const;

    ServerFacts m_facts;
    IspDb m_db;
    std::unique_ptr<SqlContext> m_sql;
    QDateTime m_fixedNow;
    SelectLimit *m_limit = nullptr;
    mutable QMutex m_mutex;
};

// The text with the passwords of administrator and node commands, SET SERVERPASSWORD and SET
// LDAPPASSWORD replaced by "?***?", as the activity log shows them.
QString maskPasswords(const QString &command);

} // namespace sim
