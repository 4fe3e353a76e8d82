/*
 * Runs SELECTs and administrative commands against the simulated server's database, logs them with
 * passwords masked, and checks logons. The public entry points take one mutex and then call
 * helpers such as selectLocked, runOneCommand and nowLocked, which expect it to be held. Command
 * text is unescaped and split into lines, and each line goes either to the SELECT path or to the
 * command table. Before a statement runs, the current time is put into the shared SQL context, so
 * a fixed time set by setNow reaches it too. open has to succeed before anything else is used.
 */
#include "ispserver.h"

#include "ispconfig.h"
#include "ispdbstat.h"
#include "ispops.h"
#include "ispsql.h"
#include "selectlimit.h"
#include "selecttext.h"
#include "wire/clock.h"

#include <QMutexLocker>
#include <QRegularExpression>

#include <optional>

namespace sim {

namespace {

// The word must end the text or be followed by white space: "SELECT 1" matches, "selected" and
// "select*" do not.
bool startsWithWord(const QString &text, const char *word)
{
    const QString t = text.trimmed();
    const QLatin1String w(word);
    return t.startsWith(w, Qt::CaseInsensitive) && (t.size() == w.size() || t.at(w.size()).isSpace());
}

} // namespace

// Works in two ways: a password given by keyword is replaced in place, while one given by position
// can only be found by parsing, so that command is rebuilt from its words.
QString maskPasswords(const QString &command)
{
    const ParsedCommand pc = ParsedCommand::parse(command);
    const QString verb = pc.words.value(0), object = pc.words.value(1);
    const bool adminOrNode = abbrevMatches(QStringLiteral("ADmin"), object)
                             || abbrevMatches(QStringLiteral("NOde"), object);
    const bool passwordVerb = abbrevMatches(QStringLiteral("UPDate"), verb)
                              || abbrevMatches(QStringLiteral("REGister"), verb);
    QString out = command.trimmed();
    // PASSword= of BACKUP DB and SET DBRECOVERY (the key protection).
    static const QRegularExpression keyword(
        QStringLiteral(R"((\bpass(?:w(?:o(?:r(?:d)?)?)?)?\s*=\s*)('(?:[^']|'')*'|"(?:[^"]|"")*"|\S+))"),
        QRegularExpression::CaseInsensitiveOption);
    // Group 1 keeps the keyword as typed, and a quoted value goes as a whole: PASSW='a b' becomes
    // PASSW=?***?.
    out.replace(keyword, QStringLiteral("\\1?***?"));
    if (abbrevMatches(QStringLiteral("SET"), verb)
        && (abbrevMatches(QStringLiteral("SERVERPAssword"), object)
            || abbrevMatches(QStringLiteral("LDAPPassword"), object))
        && pc.words.size() > 2)
        return pc.words.mid(0, 2).join(u' ') + QStringLiteral(" ?***?");
    // With fewer than four words there is no password by position.
    if (!(adminOrNode && passwordVerb) || pc.words.size() < 4)
        return out;
    // Rebuild from the words: verb, object, name, masked password, then the parameters.
    QStringList parts = pc.words.mid(0, 3);
    // The fourth word is the password: "register node n1 secret" becomes "register node n1 ?***?".
    // Parameters move behind the words, wherever they were typed.
    parts.append(QStringLiteral("?***?"));
    parts.append(pc.words.mid(4));
    for (const auto &p : pc.params)
        parts.append(p.first + u'=' + p.second);
    return parts.join(u' ');
}

IspServer::IspServer(const ServerFacts &facts) : m_facts(facts), m_sql(std::make_unique<SqlContext>()) {}

IspServer::~IspServer() = default;

// SQLite functions belong to a connection, so they are registered at each open. Data is generated
// only for an empty database; an existing one keeps its contents.
bool IspServer::open(const QString &path, const GenParams &params, QString *error)
{
    QMutexLocker lock(&m_mutex);
    if (!m_db.open(path, error))
        return false;
    if (!registerIspFunctions(m_db.handle(), m_sql.get())) {
        if (error)
            *error = QStringLiteral("cannot register the SQL functions");
        return false;
    }
    if (m_db.isEmpty()) {
        // An anchor given by the caller wins over the fixed time.
        GenParams p = params;
        if (!p.anchor.isValid() && m_fixedNow.isValid())
            p.anchor = m_fixedNow;
        return m_db.generate(m_facts, p, error);
    }
    return true;
}

// Unlike open, this generates whatever the database already holds.
bool IspServer::regenerate(const GenParams &params, QString *error)
{
    QMutexLocker lock(&m_mutex);
    GenParams p = params;
    if (!p.anchor.isValid() && m_fixedNow.isValid())
        p.anchor = m_fixedNow;
    return m_db.generate(m_facts, p, error);
}

// An invalid time brings the real clock back.
void IspServer::setNow(const QDateTime &now)
{
    QMutexLocker lock(&m_mutex);
    m_fixedNow = now;
}

QDateTime IspServer::now() const
{
    QMutexLocker lock(&m_mutex);
    return nowLocked();
}

// Kept apart from now() so that methods already holding the mutex can read the time without
// locking again.
QDateTime IspServer::nowLocked() const
{
    return m_fixedNow.isValid() ? m_fixedNow : korv::clock().now();
}

// Needs the mutex held. The two-argument arg() fills both places in one pass, so a "%1" inside the
// command stays as it is. A failed insert is ignored.
void IspServer::logCommand(const QString &admin, const QString &text)
{
    const QString line = QStringLiteral("ANR2017I Administrator %1 issued command: %2 ")
                             .arg(admin.toUpper(), maskPasswords(text).toUpper());
    m_db.query(QStringLiteral("INSERT INTO ACTLOG (DATE_TIME,MSGNO,SEVERITY,MESSAGE,ORIGINATOR,SERVERNAME) "
                              "VALUES (?,2017,'I',?,'SERVER',?)"),
               {ispTimestamp(nowLocked()), line, m_facts.name}, nullptr);
}

void IspServer::logMessage(const QDateTime &time, const QString &text)
{
    // The message number: three letters, four digits and the severity ("ANR0406I").
    static const QRegularExpression number(QStringLiteral("^[A-Z]{3}(\\d{4})([IWESD])\\b"));
    const QRegularExpressionMatch m = number.match(text);
    // "ANR0406I ..." gives number 406 and severity I; text without such a start is logged with 0
    // and I.
    const int msgno = m.hasMatch() ? m.captured(1).toInt() : 0;
    const QString severity = m.hasMatch() ? m.captured(2) : QStringLiteral("I");
    QMutexLocker lock(&m_mutex);
    m_db.query(QStringLiteral("INSERT INTO ACTLOG (DATE_TIME,MSGNO,SEVERITY,MESSAGE,ORIGINATOR,SERVERNAME) "
                              "VALUES (?,?,?,?,'SERVER',?)"),
               {ispTimestamp(time), msgno, severity, text, m_facts.name}, nullptr);
}

// The order matters: the time is set and backups are settled before the query reads the tables,
// and logging comes first, so a SELECT on ACTLOG finds its own entry.
IspResult IspServer::selectLocked(const QString &text, const QString &admin)
{
    m_sql->now = nowLocked();
    settleDbBackups(m_db, m_sql->now);
    logCommand(admin, text);
    return runIspSelect(m_db.handle(), text);
}

IspResult IspServer::runSelect(const QString &text, const QString &admin)
{
    const QString plain = unescapeCommand(text);
    // Hands on the original text before locking, because runCommand does its own unescaping and
    // takes the mutex itself.
    if (!startsWithWord(plain, "select"))
        return runCommand(text, admin);
    QMutexLocker lock(&m_mutex);
    // Declared after the lock, so the guard is released while the mutex is still held.
    std::optional<SelectLimit::Guard> limit;
    if (m_limit)
        limit.emplace(*m_limit, m_db.handle());
    IspResult r = selectLocked(plain, admin);
    splitProcessStatus(plain, r);
    return r;
}

// Lines run in order until one fails. If the second of three fails, the result has the rows of the
// first two and the second's return code, and the third never runs.
IspResult IspServer::runCommand(const QString &text, const QString &admin, OutputForm form)
{
    QString plain = unescapeCommand(text);
    // This prefix overrides the form the caller passed and is cut off before the command runs.
    static const QLatin1String listPrefix("-displ=list ");
    if (plain.trimmed().startsWith(listPrefix, Qt::CaseInsensitive)) {
        plain = plain.trimmed().mid(listPrefix.size());
        form = OutputForm::List;
    }
    QMutexLocker lock(&m_mutex);
    std::optional<SelectLimit::Guard> limit;
    if (m_limit)
        limit.emplace(*m_limit, m_db.handle());
    IspResult all;
    const QStringList lines = plain.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    // Empty text still runs as one empty command, whereas lines of blanks alone are skipped and
    // give an empty result.
    if (lines.isEmpty())
        return runOneCommand(QString(), admin, form);
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        IspResult one = runOneCommand(line, admin, form);
        all.rows.append(one.rows);
        all.rc = one.rc;
        if (one.rc != rc::ok)
            break;
    }
    return all;
}

IspResult IspServer::runOneCommand(const QString &text, const QString &admin, OutputForm form)
{
    // Has to come before the general SELECT branch, which would otherwise take list-mode queries
    // as well.
    if (startsWithWord(text, "select") && form == OutputForm::List) {
        m_sql->now = nowLocked();
        logCommand(admin, text);
        IspResult r = listSelect(m_db.handle(), text.trimmed());
        // The empty line is prepended first so that the echo ends up above it.
        r.rows.prepend({QString()});
        r.rows.prepend({QStringLiteral("800 ANS8000I Server command: '%1'").arg(text.trimmed())});
        return r;
    }
    if (startsWithWord(text, "select")) {
        const IspResult r = selectLocked(text.trimmed(), admin);
        return form == OutputForm::Text ? selectAsText(text, r) : r;
    }
    m_sql->now = nowLocked();
    settleDbBackups(m_db, m_sql->now);
    const QString name = admin.toUpper();
    QList<QVariantList> priv;
    // Read again for each command, so a privilege changed by one line counts for the next. An
    // unknown administrator has none.
    m_db.query(QStringLiteral("SELECT SYSTEM_PRIV FROM ADMINS WHERE ADMIN_NAME=?"), {name}, &priv);
    CommandEnv env{m_db, m_facts, name, false, nowLocked(), form};
    env.system = !priv.isEmpty() && priv.first().first().toString().startsWith(u'Y', Qt::CaseInsensitive);
    logCommand(name, text);
    IspResult r = CommandTable::standard().run(env, text);
    if (form == OutputForm::List) {
        // The administrative client in list mode echoes the command first (a line the console
        // skips, by its "800" start as well as by its ANS800 number), then an empty line.
        r.rows.prepend({QString()});
        r.rows.prepend({QStringLiteral("800 ANS8000I Server command: '%1'").arg(text.trimmed())});
    }
    return r;
}

// The order of checks decides the answer: a locked administrator is refused before the password is
// compared, and an expired password is reported only after the right one was given.
int IspServer::checkLogon(const QString &admin, const QString &password)
{
    QMutexLocker lock(&m_mutex);
    const QString name = admin.toUpper();
    QList<QVariantList> rows;
    // An administrator without a row in SIM_ADMIN_PW counts as unknown.
    m_db.query(QStringLiteral("SELECT a.LOCKED, p.PASSWORD, p.EXPIRED, a.INVALID_PW_COUNT, "
                              "(SELECT INVALIDPWLIMIT FROM STATUS) FROM ADMINS a "
                              "JOIN SIM_ADMIN_PW p ON p.ADMIN_NAME=a.ADMIN_NAME WHERE a.ADMIN_NAME=?"),
               {name}, &rows);
    if (rows.isEmpty())
        return rc::unknownAdmin;
    const QVariantList &r = rows.first();
    if (r.at(0).toString().startsWith(u'Y', Qt::CaseInsensitive))
        return rc::adminLocked;
    // Passwords compare without regard to case, as ISP's do.
    if (r.at(1).toString().compare(password, Qt::CaseInsensitive) != 0) {
        // With a limit of 3 and two earlier failures, this attempt sets the lock but still answers
        // badPassword; the next one gets adminLocked. A limit of 0 never locks.
        const int count = r.at(3).toInt() + 1;
        const int limit = r.at(4).toInt();
        m_db.query(QStringLiteral("UPDATE ADMINS SET INVALID_PW_COUNT=?, LOCKED=? WHERE ADMIN_NAME=?"),
                   {count, (limit > 0 && count >= limit) ? QStringLiteral("Yes") : QStringLiteral("No"), name},
                   nullptr);
        return rc::badPassword;
    }
    const int state = r.at(2).toInt();
    if (state == int(PasswordState::Expired))
        return rc::passwordExpired;
    if (state == int(PasswordState::MustChange))
        return rc::mustChangePassword;
    // Only a full success gets here, so an expired or must-change logon leaves the failure count
    // as it was.
    m_db.query(QStringLiteral("UPDATE ADMINS SET INVALID_PW_COUNT=0, LASTACC_TIME=? WHERE ADMIN_NAME=?"),
               {ispTimestamp(nowLocked()), name}, nullptr);
    return rc::ok;
}

QString IspServer::passwordAfterChanges(const QString &admin, const QString &known)
{
    QMutexLocker lock(&m_mutex);
    // The qualifier is needed because the member of the same name hides the free function.
    return sim::passwordAfterChanges(m_db, admin, known);
}

void IspServer::setPasswordState(const QString &admin, PasswordState state)
{
    QMutexLocker lock(&m_mutex);
    // Stored as the integer that checkLogon compares; an unknown administrator changes no row and
    // raises no error.
    m_db.query(QStringLiteral("UPDATE SIM_ADMIN_PW SET EXPIRED=? WHERE ADMIN_NAME=?"),
               {int(state), admin.toUpper()}, nullptr);
}

} // namespace sim
