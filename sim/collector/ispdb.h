#pragma once
// One simulated ISP server's database: an SQLite file (or ":memory:") with ISP's table and column
// names, filled by a deterministic generator. The same facts, seed, scale and anchor give the
// same rows, byte for byte.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

namespace sim {

// Facts of one simulated ISP server.
struct ServerFacts
{
    QString name = QStringLiteral("SERVER1");
    int version = 8;
    int release = 1;
    int level = 12;
    QString platform = QStringLiteral("Linux x86-64");
    // The server's date format (a Qt pattern) in the dates its query commands show.
    QString dateFormat = QStringLiteral("MM/dd/yyyy");
    // The demo's client deployment state: "ready", "bare" or empty (see genDeployDemo).
    QString deployDemo;

    int vrm() const { return version * 100 + release * 10 + level; } // the console's V*100+R*10+M
};

// Generator parameters. scale 1 gives a handful of objects per table (unit tests); every table
// grows linearly with it (scale 1000 gives hundreds of thousands of rows). Timestamps lie
// before the anchor; an invalid anchor means the current time, to the minute.
struct GenParams
{
    uint64_t seed = 1;
    int scale = 1;
    QDateTime anchor;
};

// One column of the ISP schema as the catalog tables COLUMNS and TABLES describe it.
struct ColumnDef
{
    QString name;
    QString typeName; // VARCHAR, INTEGER, BIGINT, SMALLINT, DECIMAL, TIMESTAMP
    int length = 0;
    int scale = 0;
    QString sameas; // a second name of this column of the table: never written itself
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
};

// The schema: every ISP table the simulator keeps, in creation order. Tables whose names start
// with "SIM_" are the simulator's own (passwords) and never reach an administrator's select.
const QList<TableDef> &ispSchema();
const TableDef *findTable(const QString &name);
// The tables servers before 6.1 lay out otherwise (DB and LOG: assigned capacity, pages and
// cache figures instead of file systems and directories), with the same names.
const QList<TableDef> &ispSchemaBefore61();

// Timestamps in ISP's own form: "YYYY-MM-DD HH:MM:SS.000000".
QString ispTimestamp(const QDateTime &dt);
QDateTime parseIspTimestamp(const QString &text);

class IspDb
{
public:
    IspDb();
    ~IspDb();
    IspDb(const IspDb &) = delete;
    IspDb &operator=(const IspDb &) = delete;

    // Opens or creates the file (":memory:" for a private in-memory database) and creates the
    // tables that are missing. False with the reason in error on failure.
    bool open(const QString &path, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }

    // True when the ADMINS table holds no row (a new file).
    bool isEmpty() const;

    // Empties every table and fills them for the facts and parameters in one transaction.
    bool generate(const ServerFacts &facts, const GenParams &params, QString *error = nullptr);

    // Runs statements without results (schema changes, simple updates); false with the
    // SQLite message in error.
    bool exec(const QString &sql, QString *error = nullptr);
    // Adds a column ("NAME TYPE") to a table that does not have it yet; true when the table has it
    // afterwards.
    bool addColumn(const QString &table, const QString &column);
    // The columns of a table that hold values, joined by ",": the generated columns (the second
    // names some columns carry) left out, as an INSERT must leave them.
    QString storedColumns(const QString &table);
    // Inserts rows given as values of the columns named at "," ("A,B,C"); the first error goes to
    // error (when it is still empty).
    bool insertRows(const QString &table, const QString &columns, const QList<QVariantList> &rows,
                    QString *error = nullptr);

    // Runs one statement with positional parameters (QVariant null, integer, double or text)
    // and returns all rows as variants; used by the command interpreter.
    bool query(const QString &sql, const QVariantList &args, QList<QVariantList> *rows,
               QString *error = nullptr);
    // The number of rows the last exec() or query() changed.
    int changes() const;
    // Drops the table of that name and creates it empty with the columns of t.
    bool recreateTable(const TableDef &t, QString *error = nullptr);

private:
    bool createSchema(QString *error);
    sqlite3 *m_db = nullptr;
};

} // namespace sim
