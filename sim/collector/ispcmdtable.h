#pragma once
// The object types of the simulated ISP command interpreter: for each object its word in
// commands and messages, its table and key columns, the fields a query shows and the
// parameters an update or definition takes. The generic query, update, define, delete and
// rename handlers of ispcmd.cpp work from this table alone.
//
// Abbreviation patterns are written the ISP way: the upper-case prefix is the shortest form a
// command may use ("NOde" takes no, nod, node).

#include <QList>
#include <QString>

namespace sim {

struct Field
{
    const char *label;
    const char *expr; // column or SQL expression
    bool standard;    // part of the standard (non-detailed) output
};

struct Param
{
    const char *abbrev; // the keyword as an abbreviation pattern ("ACCess")
    const char *column;
    // "ABBREV=stored,..." for a choice; a form the value must have: "#lo-hi" a whole number,
    // "@time" a time, "@date" a date, followed by the words it also takes ("#0-99|NOLIMIT");
    // empty for a free value
    const char *values;
};

struct ObjectType
{
    const char *abbrev; // the object word as an abbreviation pattern ("NOde")
    const char *name;   // the object word in messages: QUERY NODE
    const char *noun;   // Node
    const char *table;
    const char *keys;    // key columns, positional order
    bool upperKeys;      // names are upper-cased as ISP does
    const char *updated; // message for update, %1 = key
    QList<Field> fields;
    QList<Param> params;
};

// Every object type, in the order the interpreter tries them.
const QList<ObjectType> &objectTypes();
// What a query shows of a value stored in a column of the type's table: the SQL tables keep
// keywords ("UNAVAILABLE", "YES"), the query output shows them in display case ("Unavailable",
// "Yes"). Other values come back unchanged.
QString displayValue(const ObjectType &type, const QString &column, const QString &stored);
// The type whose pattern is exactly abbrev ("NOde"), or nullptr.
const ObjectType *findType(const QString &abbrev);

} // namespace sim
