/*
 * Runs administrative commands of a simulated ISP server against its database and answers them as
 * rows with a return code. CommandTable::run parses the text into positional words and keyword
 * parameters, then calls the handler of the first table entry whose verb and object fit, so the
 * order in buildStandard decides which handler wins. Generic handlers read an ObjectType (table,
 * key columns, fields, parameters) and build their SQL from it; administrators, nodes, logs and
 * events have handlers of their own. Changing handlers check authority, then arguments and
 * existence, and write last. Most query handlers end in renderQuery, which lays the cells out for
 * the form held in CommandEnv.
 */
#include "ispcmd.h"
#include "ispparams.h"
#include "ispclients.h"
#include "ispclisched.h"
#include "ispcloptnas.h"
#include "ispdevclass.h"
#include "ispgroups.h"
#include "ispfsdemo.h"
#include "isplibvolpaths.h"

#include "ispcmdedit.h"
#include "ispcmdtable.h"
#include "ispconfig.h"
#include "ispdb.h"
#include "ispdbstat.h"
#include "ispdrm.h"
#include "ispevents.h"
#include "isplibraries.h"
#include "ispmaint.h"
#include "ispmonitor.h"
#include "ispnodeactions.h"
#include "ispops.h"
#include "isppolicy.h"
#include "ispreplvm.h"
#include "ispretention.h"
#include "ispsql.h"
#include "ispstorage.h"
#include "ispvolumes.h"
#include "platform/tdatetime.h"
#include "wire/ispvalues.h"
#include "wire/messageline.h"

#include <QRegularExpression>
#include <optional>

namespace sim {

// ---- Words, abbreviations, parsing ------------------------------------------------------------

bool abbrevMatches(const QString &abbrev, const QString &word)
{
    // Counts the leading characters that are not lower case; they are the shortest form the server
    // takes. "SErver" gives 2, so "se" and "SERV" match while "s" is too short; "PATH" has no
    // lower case letter and has to be written in full.
    qsizetype min = 0;
    while (min < abbrev.size() && !abbrev.at(min).isLower())
        ++min;
    // The upper bound matters as much as the lower one: "noded" is longer than "NOde", so it falls
    // through to "NODEData" further down the command table.
    return word.size() >= min && word.size() <= abbrev.size()
           && abbrev.startsWith(word, Qt::CaseInsensitive);
}

// Takes away one level of escaping in a single pass: a backslash before a double quote or ">"
// goes, and with halvePercent two percent signs become one. A backslash before any other
// character, or at the very end, stays.
QString unescapeCommand(const QString &text, bool halvePercent)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Drops just the backslash; the next turn of the loop appends the quote or ">" itself. In
        // \\" the first backslash is followed by another backslash and stays, the second goes,
        // which leaves \".
        if (c == u'\\' && i + 1 < text.size() && (text.at(i + 1) == u'"' || text.at(i + 1) == u'>'))
            continue;
        // Steps onto the second sign, which is then appended below, so "%%%" becomes "%%": one
        // pair halved and a single sign left as it is.
        if (halvePercent && c == u'%' && i + 1 < text.size() && text.at(i + 1) == u'%')
            ++i;
        out += c;
    }
    return out;
}

namespace {

// Splits at blanks outside quotes; quotes (single or double) group and are removed, and a quote
// written twice inside a value quoted with its kind stands for itself, as the server reads it.
QStringList splitWords(const QString &text)
{
    QStringList out;
    QString cur;
    // Set as soon as a quote opens or a character is taken, so that "" between blanks yields an
    // empty word instead of vanishing.
    bool any = false;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            // Inside quotes blanks and the other kind of quote are plain text. A closing quote
            // followed at once by the same quote is taken as one character, so "a""b" gives a"b;
            // any other closing quote ends the quoted part but not the word, so "a"b gives ab.
            if (c != quote)
                cur += c;
            else if (i + 1 < text.size() && text.at(i + 1) == quote)
                cur += text.at(++i);
            else
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            any = true;
        } else if (c.isSpace()) {
            if (any || !cur.isEmpty())
                out.append(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    // The last word has no blank after it. A quote that is still open ends with the text, so its
    // content is kept as a word too.
    if (any || !cur.isEmpty())
        out.append(cur);
    return out;
}

} // namespace

// Works in two passes: the first cuts the text at blanks outside quotes and leaves the quotes in,
// the second decides for each piece whether it is a parameter or a word and removes the quotes.
// upd node n1 contact="a = b" gives the words upd, node, n1 and the parameter CONTACT with the
// value a = b. Handlers count on this layout: word 0 is the verb, word 1 the object, word 2 the
// first key.
ParsedCommand ParsedCommand::parse(const QString &text)
{
    ParsedCommand pc;
    pc.text = text.trimmed();
    // keyword=value: the keyword is the part before the first "=" outside quotes.
    QString cur;
    QChar quote;
    QStringList raw;
    for (const QChar c : pc.text) {
        if (!quote.isNull()) {
            // The quotes are kept for now, because the second pass must see whether an equals sign
            // stands before or inside them. A doubled quote closes and reopens here, which keeps
            // the piece together just as well.
            cur += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
        } else if (c.isSpace()) {
            // Runs of blanks leave cur empty and add nothing. An empty quoted value is not lost,
            // since its two quote characters are still in cur.
            if (!cur.isEmpty())
                raw.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty())
        raw.append(cur);
    for (const QString &w : raw) {
        const qsizetype eq = w.indexOf(u'=');
        const qsizetype q1 = w.indexOf(u'"'), q2 = w.indexOf(u'\'');
        // The first quote of either kind, or -1 when the piece has none; qMin alone would pick the
        // -1 of the kind that is missing.
        const qsizetype q = q1 < 0 ? q2 : (q2 < 0 ? q1 : qMin(q1, q2));
        // An equals sign in first place leaves no keyword, so such a piece stays a word. "a=b" in
        // quotes has its quote at 0 and the sign at 2 and is a word as well, while a="b=c" splits
        // at the first sign. The sign must touch keyword and value: with blanks round it the three
        // parts become three words.
        if (eq > 0 && (q < 0 || eq < q)) {
            const QStringList v = splitWords(w.mid(eq + 1));
            // The keyword is kept in upper case but as typed, possibly abbreviated; it is matched
            // against a pattern when it is looked up. A keyword with nothing after the sign gets a
            // null value, which param() turns into an empty one.
            pc.params.append({w.left(eq).toUpper(), v.isEmpty() ? QString() : v.join(u' ')});
        } else {
            const QStringList v = splitWords(w);
            pc.words.append(v.isEmpty() ? QString() : v.join(u' '));
        }
    }
    return pc;
}

// The argument is the pattern with its required letters in capitals, the stored keyword is what
// was typed. A null string means that the parameter was not given and an empty one that it was
// given without a value, so callers have to test isNull and not isEmpty. When a parameter is
// repeated the first one counts.
QString ParsedCommand::param(const QString &abbrev) const
{
    for (const auto &p : params)
        if (abbrevMatches(abbrev, p.first))
            return p.second.isNull() ? QStringLiteral("") : p.second;
    return QString();
}

namespace {

// The columns in the order in which a command names them. Type entries without keys give an empty
// list, which the generic query takes as a sign to show the detailed form.
QStringList keyColumns(const ObjectType &t)
{
    return QString::fromLatin1(t.keys).split(u',', Qt::SkipEmptyParts);
}

// The key columns a command names: a file space given with NAMETYPE=FSID by its number.
QStringList keyColumns(const ObjectType &t, const ParsedCommand &cmd)
{
    // Only the last key changes, so the node in front of it is still matched by name. This version
    // serves the query, where it sets both the condition and the sort order; changes go by the
    // plain key columns.
    QStringList keys = keyColumns(t);
    const QString nt = cmd.param(QStringLiteral("NAMEType"));
    if (QLatin1String(t.abbrev) == u"FIlespace" && !nt.isNull() && abbrevMatches(QStringLiteral("FSID"), nt))
        keys.last() = QStringLiteral("FILESPACE_ID");
    return keys;
}

// Looks in the table definitions and not in the database. A table without a definition has no
// columns here, and the comparison is exact, so the column has to be given in capitals as the
// definitions spell it.
bool tableHasColumn(const QString &table, const char *column)
{
    const TableDef *td = findTable(table);
    if (!td)
        return false;
    for (const ColumnDef &c : td->columns)
        if (c.name == QLatin1String(column))
            return true;
    return false;
}

} // namespace

// ---- Output helpers ---------------------------------------------------------------------------

IspResult message(int code, const QString &line)
{
    // A message is one row with a single cell, the same shape that text output has, so callers can
    // treat both alike.
    IspResult r;
    r.rc = code;
    r.rows.append({line});
    return r;
}

// Gives every line a row of its own; an empty string in the list becomes a blank line in the
// output.
IspResult messages(int code, const QStringList &lines)
{
    IspResult r;
    r.rc = code;
    for (const QString &l : lines)
        r.rows.append({l});
    return r;
}

IspResult noMatch(const QString &title)
{
    return message(rc::notFound,
                   QStringLiteral("ANR2034E %1: No match found using this criteria.").arg(title));
}

// The word blamed may be a keyword or a value, as the caller decides. Both texts go into one arg
// call, which fills the places in one pass, so a "%1" typed by the user is not filled again.
IspResult invalidParameter(const QString &title, const QString &what)
{
    return message(rc::syntax, QStringLiteral("ANR2020E %1: Invalid parameter - %2.").arg(title, what.toUpper()));
}

// Checks keywords only, not their values, and names the first one that fits none of the
// comma-separated patterns. With "Format,STGpool" the keywords F and STGP pass and X is refused;
// an empty optional means that the command may go on.
std::optional<IspResult> unknownParameter(const ParsedCommand &cmd, const QString &title, const char *patterns)
{
    const QStringList allowed = QString::fromLatin1(patterns).split(u',');
    for (const auto &p : cmd.params) {
        bool known = false;
        for (const QString &a : allowed)
            known = known || abbrevMatches(a, p.first);
        if (!known)
            return invalidParameter(title, p.first);
    }
    return std::nullopt;
}

IspResult missingParameter(const QString &title)
{
    return message(rc::syntax, QStringLiteral("ANR2004E Missing argument for %1.").arg(title));
}

IspResult noAuthority(const QString &title)
{
    return message(rc::noAuthority,
                   QStringLiteral("ANR2032E %1: Command failed - insufficient authority.").arg(title));
}

namespace {

// A query's output in the requested form.
IspResult renderQuery(const CommandEnv &env, const QStringList &labels,
                      const QList<QStringList> &rows, bool detailed)
{
    // The table form returns the bare cells and leaves labels and layout to the receiver; the
    // other two forms turn everything into lines of a single cell. A row with fewer cells than
    // labels is filled up with empty text by value(), so it does not read past the end.
    IspResult r;
    if (env.form == OutputForm::Table) {
        r.rows = rows;
        return r;
    }
    QStringList lines;
    if (env.form == OutputForm::List || detailed) {
        // Labels are right-aligned with blanks as the administrative client does; in list form
        // every object ends with an empty line.
        qsizetype width = 0;
        // The longest label sets the width: with "Name" and "Status" it is 6, and the first line
        // starts with two blanks so that the colons stand in one column.
        for (const QString &l : labels)
            width = qMax(width, l.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Text output puts the empty line between two objects, list output puts it after every
            // object, the last one included; a reader of list output can rely on it as the end
            // mark.
            if (i > 0 && env.form == OutputForm::Text)
                lines.append(QString());
            for (qsizetype c = 0; c < labels.size(); ++c)
                lines.append(labels.at(c).rightJustified(width) + QStringLiteral(": ") + rows.at(i).value(c));
            if (env.form == OutputForm::List)
                lines.append(QString());
        }
    } else {
        QList<qsizetype> widths;
        for (const QString &l : labels)
            widths.append(l.size());
        // A column is as wide as its label or its widest cell: "Status" over "Completed" gives 9,
        // for the heading, the dashes and the cells alike. The widths must therefore be known
        // before the first line is built.
        for (const QStringList &row : rows)
            for (qsizetype c = 0; c < widths.size(); ++c)
                widths[c] = qMax(widths[c], row.value(c).size());
        QStringList head, dash;
        for (qsizetype c = 0; c < labels.size(); ++c) {
            head.append(labels.at(c).leftJustified(widths[c]));
            dash.append(QString(widths[c], u'-'));
        }
        lines.append(head.join(QStringLiteral("  ")).trimmed());
        lines.append(dash.join(QStringLiteral("  ")));
        for (const QStringList &row : rows) {
            QStringList cells;
            for (qsizetype c = 0; c < widths.size(); ++c)
                cells.append(row.value(c).leftJustified(widths[c]));
            lines.append(cells.join(QStringLiteral("  ")).trimmed());
        }
    }
    // From here on each finished line is one cell, so the code that prints it needs no knowledge
    // of the columns.
    for (const QString &l : lines)
        r.rows.append({l});
    return r;
}

// Floating point values get two decimals, 12.5 becomes "12.50"; whole numbers and text stay as
// they are and a database null becomes an empty cell.
QList<QStringList> toText(const QList<QVariantList> &rows)
{
    QList<QStringList> out;
    out.reserve(rows.size());
    for (const QVariantList &row : rows) {
        QStringList cells;
        for (const QVariant &v : row) {
            if (v.typeId() == QMetaType::Double)
                cells.append(QString::number(v.toDouble(), 'f', 2));
            else
                cells.append(v.toString());
        }
        out.append(cells);
    }
    return out;
}

// An ISP name pattern as a LIKE pattern with "\" as escape.
QString likePattern(const QString &pattern)
{
    QString out;
    for (const QChar c : pattern) {
        // Characters that mean something to LIKE are escaped first and "*" and "?" translated
        // after, so A_1* becomes A\_1% and the underscore matches itself only. The comma keeps
        // both additions under the one if. A statement that uses the result needs ESCAPE '\',
        // otherwise the backslash is compared as text.
        if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\', out += c;
        else if (c == u'*')
            out += u'%';
        else if (c == u'?')
            out += u'_';
        else
            out += c;
    }
    return out;
}

// A capacity as the device class commands take it, a whole number with K, M, G or T, kept in
// megabytes ("1536M" -> "1536", "2G" -> "2048", "512K" -> "0.5"); false for any other text.
bool sizeInMegabytes(const QString &value, QString *out)
{
    const QString v = value.trimmed().toUpper();
    // The shortest capacity is one digit and its unit; a number without a unit is refused by the
    // unit test below.
    if (v.size() < 2)
        return false;
    bool ok = false;
    const qint64 n = v.chopped(1).toLongLong(&ok);
    // The place of the unit gives the power of 1024 against megabytes: K is -1, M is 0, G is 1 and
    // T is 2. A letter that is not in the list gives -2 and is refused below.
    const int shift = QStringLiteral("KMGT").indexOf(v.back()) - 1;
    // The upper limit of 2 to the 40th keeps the shift in range: the largest unit moves the number
    // by 20 bits, to 2 to the 60th at most, which a signed 64-bit number still holds.
    if (!ok || n < 0 || shift < -1 || n > (qint64(1) << 40))
        return false;
    *out = shift < 0 ? QString::number(double(n) / 1024.0, 'g', 15) : QString::number(n << (10 * shift));
    return true;
}

// A value of a parameter whose table entry gives its form: "#lo-hi" a whole number in the range,
// "@time" a time of day or offset from now, "@date" a date or days from today, "@mb" a capacity
// stored in megabytes, each optionally
// followed by words it also takes ("#0-99999|NOLIMIT"). The value is stored as given, a word as
// the table spells it.
bool formValue(const QString &form, const QString &value, QString *out)
{
    *out = value;
    // The words are tried before the form. For "#0-99999|NOLIMIT" the value "nolimit" matches the
    // second part and is stored as "NOLIMIT", although it is no number.
    const QStringList parts = form.split(u'|');
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts.at(i).compare(value, Qt::CaseInsensitive) == 0) {
            *out = parts.at(i);
            return true;
        }
    const QString &kind = parts.first();
    // The one form that rewrites the value it stores; the time, date and number forms leave it as
    // typed, as out was set to the value at the start.
    if (kind == u"@mb")
        return sizeInMegabytes(value, out);
    if (kind == u"@time")
        return korv::isisptime(value);
    if (kind == u"@date")
        return korv::isispdate(value);
    // "#0-99999" is cut at its first hyphen into 0 and 99999. As the hyphen is the separator, the
    // lower bound in a table entry cannot be negative.
    return korv::iswholenumber(value, kind.mid(1).section(u'-', 0, 0).toLongLong(),
                               kind.mid(1).section(u'-', 1).toLongLong());
}

// A range, time or date rather than a choice: a refusal names the parameter, not the value.
bool hasForm(const Param &p)
{
    // Looks at the first character alone; an empty specification, which stands for free text, has
    // neither mark and counts as no form.
    return *p.values == '#' || *p.values == '@';
}

// The stored value of a choice parameter in out; false when the value is not allowed. A
// choice may store nothing (TYPE=ANY): out is then empty.
bool choiceValue(const Param &p, const QString &value, QString *out)
{
    return checkedValue(p.values, value, out);
}

} // namespace

// Reads three kinds of specification: a form marked by "#" or "@", an empty one that takes any
// text, and a list of pairs of pattern and stored value. With "Yes=YES,No=NO" the value "y" is
// stored as "YES". When the function returns false, out must not be used.
bool checkedValue(const char *values, const QString &value, QString *out)
{
    const QString spec = QLatin1String(values);
    if (*values == '#' || *values == '@')
        return formValue(spec, value, out);
    if (spec.isEmpty()) {
        *out = value;
        return true;
    }
    // The first pattern that fits wins, so where two patterns could take the same short word their
    // order in the table decides.
    for (const QString &pair : spec.split(u',')) {
        // Everything after the first equals sign is stored, so a stored value may hold one itself.
        // A pair with nothing after its sign is a valid choice that stores an empty text; the
        // generic query takes that as no condition.
        if (abbrevMatches(pair.section(u'=', 0, 0), value)) {
            *out = pair.section(u'=', 1);
            return true;
        }
    }
    return false;
}

// Takes pairs of keyword pattern and form, as in "DAYS=#1-30", and checks the parameters that have
// one. Keywords without a pair pass unseen, so a handler that wants to refuse them calls
// unknownParameter as well. The converted value is thrown away; this is a check and nothing is
// stored.
std::optional<IspResult> badForm(const ParsedCommand &cmd, const QString &title, const char *forms)
{
    const QStringList pairs = QString::fromLatin1(forms).split(u',');
    for (const auto &p : cmd.params)
        for (const QString &pair : pairs) {
            QString stored;
            if (abbrevMatches(pair.section(u'=', 0, 0), p.first) &&
                !formValue(pair.section(u'=', 1), p.second, &stored))
                return invalidParameter(title, p.first);
        }
    return std::nullopt;
}

namespace {

// Returns a pointer to the entry in the type's own list, or null when the keyword fits none;
// callers test for null before they read the column. The order of the list decides between
// patterns that fit the same abbreviation.
const Param *findParam(const ObjectType &t, const QString &keyword)
{
    for (const Param &p : t.params)
        if (abbrevMatches(QLatin1String(p.abbrev), keyword))
            return &p;
    return nullptr;
}

// FORMAT=D up to FORMAT=DETAILED; a missing parameter or another value leaves the short form and
// is not reported as an error here.
bool isDetailed(const ParsedCommand &cmd)
{
    const QString f = cmd.param(QStringLiteral("Format"));
    return !f.isNull() && abbrevMatches(QStringLiteral("Detailed"), f);
}

// Client and administrative schedules are two object types with tables of their own, so TYPE has
// to be read before anything else is looked up. Any value other than an abbreviation of
// Administrative means client schedules.
const ObjectType *scheduleType(const ParsedCommand &cmd)
{
    const QString type = cmd.param(QStringLiteral("Type"));
    if (!type.isNull() && abbrevMatches(QStringLiteral("Administrative"), type))
        return findType(QStringLiteral("ADMINSCHedule"));
    return findType(QStringLiteral("SCHedule"));
}

// Keyword parameters that only shape the output or name the object kind.
bool isQueryOption(const QString &keyword)
{
    // The generic query skips these keywords unless the type lists them as parameters itself;
    // without this test it would refuse F=D as unknown.
    return abbrevMatches(QStringLiteral("Format"), keyword) || abbrevMatches(QStringLiteral("Type"), keyword)
           || abbrevMatches(QStringLiteral("NAMEType"), keyword)
           || abbrevMatches(QStringLiteral("CODEType"), keyword);
}

// ---- Generic handlers -------------------------------------------------------------------------

} // namespace

namespace {

// The generic query, its rows also narrowed by the condition extra (with its arguments).
IspResult queryObjectsWhere(CommandEnv &env, const ParsedCommand &cmd, const ObjectType &t, const QString &extra,
                            const QVariantList &extraArgs)
{
    const QString title = QStringLiteral("QUERY ") + QLatin1String(t.name);
    // Objects without key columns have no name to list them by, so they are shown with all their
    // fields whatever FORMAT says.
    const bool detailed = isDetailed(cmd) || keyColumns(t).isEmpty();
    QStringList exprs, labels;
    // Expressions and labels grow together and keep the same index; the display step and the
    // layout at the end pair them with the cells by that index.
    for (const Field &f : t.fields)
        if (detailed || f.standard) {
            exprs.append(QLatin1String(f.expr));
            labels.append(QLatin1String(f.label));
        }
    QString where;
    QVariantList args;
    const QStringList keys = keyColumns(t, cmd);
    // The positional words from the third one on are patterns for the key columns in their order.
    // Whichever list ends first ends the loop: "q fi n1" narrows the first key and leaves the
    // others open, and surplus words are ignored.
    for (int i = 0; i < keys.size() && i + 2 < cmd.words.size(); ++i) {
        QString v = cmd.words.at(i + 2);
        if (t.upperKeys)
            v = v.toUpper();
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "))
                 + QStringLiteral("CAST(%1 AS TEXT) LIKE ? ESCAPE '\\'").arg(keys.at(i));
        // The arguments must be added in the order of the question marks in the text: keys, then
        // parameters, then those of the extra condition. The cast in the condition lets a pattern
        // match a numeric key such as a file space number.
        args.append(likePattern(v));
    }
    for (const auto &p : cmd.params) {
        // A type's own parameter of the same name comes first: where the type lists TYPE, it
        // becomes a condition below instead of being skipped.
        if (isQueryOption(p.first) && !findParam(t, p.first))
            continue;
        const Param *def = findParam(t, p.first);
        if (!def)
            return invalidParameter(title, p.first);
        // A parameter without a column is known and therefore accepted, but it does not narrow the
        // rows.
        if (!*def->column)
            continue;
        QString v;
        if (!choiceValue(*def, p.second, &v))
            return invalidParameter(title, p.second);
        if (v.isEmpty())
            continue; // ANY
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "))
                 + QStringLiteral("upper(%1) LIKE upper(?) ESCAPE '\\'").arg(QLatin1String(def->column));
        // The value goes in as a pattern, so a parameter takes "*" and "?" like a name does, and
        // both sides are put in capitals by the statement so that case does not matter.
        args.append(likePattern(v));
    }
    // The extra condition is pasted into the statement as text, so callers pass fixed SQL with
    // question marks and hand over the values separately.
    if (!extra.isEmpty()) {
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + extra;
        args += extraArgs;
    }
    // The node query covers client nodes unless TYPE says otherwise.
    if (QLatin1String(t.abbrev) == u"NOde") {
        const QString type = cmd.param(QStringLiteral("Type"));
        // Asks whether TYPE was typed, not whether it led to a condition: a TYPE that stores an
        // empty value adds none above, and must still keep this default from hiding the other node
        // types.
        if (type.isNull())
            where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "))
                     + QStringLiteral("NODETYPE='CLIENT'");
    }
    QString order;
    // Sorted by the key columns in use, so with NAMETYPE=FSID the file spaces come in the order of
    // their numbers and not of their names.
    if (!keys.isEmpty())
        order = QStringLiteral(" ORDER BY ") + keys.join(u',');
    // All four parts are filled in by one arg call, so a percent sign with a digit inside an
    // expression or a condition is not taken for another place to fill.
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3%4")
                            .arg(exprs.join(u','), QLatin1String(t.table), where, order);
    QList<QVariantList> rows;
    QString error;
    if (!env.db.query(sql, args, &rows, &error))
        return message(rc::error, QStringLiteral("ANR0104E %1: Error %2 accessing the database.").arg(title, error));
    if (rows.isEmpty())
        return noMatch(title);
    QList<QStringList> cells = toText(rows);
    // Done after the conversion to text: displayValue gets the cell together with the select
    // expression it came from, which is why the index of exprs has to match the column.
    for (QStringList &row : cells)
        for (qsizetype c = 0; c < row.size(); ++c)
            row[c] = displayValue(t, exprs.at(c), row.at(c));
    return renderQuery(env, labels, cells, detailed);
}

} // namespace

IspResult queryObjects(CommandEnv &env, const ParsedCommand &cmd, const ObjectType &t)
{
    return queryObjectsWhere(env, cmd, t, {}, {});
}

namespace {

// The key values of an update, define, delete or rename: positional words after the object.
bool takeKeys(const ObjectType &t, const ParsedCommand &cmd, QStringList *keys)
{
    // Fails when there are fewer words than key columns; words beyond them are left to the caller,
    // and renameObject finds the new name there. The names are taken as they are, without
    // patterns, because changes compare with "=". The keys are added to the list given, which
    // should be empty.
    const QStringList cols = keyColumns(t);
    if (cmd.words.size() < 2 + cols.size())
        return false;
    for (int i = 0; i < cols.size(); ++i)
        keys->append(t.upperKeys ? cmd.words.at(2 + i).toUpper() : cmd.words.at(2 + i));
    return true;
}

// For two key columns A and B this gives "A=? AND B=?", so the key values must be bound in the
// order of the key columns and after the arguments of a SET part in front of it.
QString keyWhere(const ObjectType &t)
{
    QStringList parts;
    for (const QString &k : keyColumns(t))
        parts.append(k + QStringLiteral("=?"));
    return parts.join(QStringLiteral(" AND "));
}

// Tables differ in the change columns they have, so each one is looked up first; naming a missing
// column would make the whole statement fail. A clause and its value are added as a pair, which
// keeps the two lists in step.
void appendChangeStamp(const CommandEnv &env, const ObjectType &t, QStringList *sets,
                       QVariantList *args)
{
    const QString table = QLatin1String(t.table);
    if (tableHasColumn(table, "CHG_TIME")) {
        sets->append(QStringLiteral("CHG_TIME=?"));
        args->append(ispTimestamp(env.now));
    }
    if (tableHasColumn(table, "CHG_ADMIN")) {
        sets->append(QStringLiteral("CHG_ADMIN=?"));
        args->append(env.admin);
    }
    if (tableHasColumn(table, "LAST_UPDATE_BY")) {
        sets->append(QStringLiteral("LAST_UPDATE_BY=?"));
        args->append(env.admin);
    }
}

// Collects the SET clauses from keyword parameters; an error result when one is unknown.
std::optional<IspResult> collectSets(const ObjectType &t, const ParsedCommand &cmd,
                                     const QString &title, QStringList *sets, QVariantList *args)
{
    // Turns each parameter into one clause "COLUMN=?" and one bound value at the same position.
    // Nothing is written here, so a handler can return the error with the database unchanged.
    // Unlike in the query, an empty stored value does set the column.
    for (const auto &p : cmd.params) {
        const Param *def = findParam(t, p.first);
        if (!def)
            return invalidParameter(title, p.first);
        if (!*def->column)
            continue; // TYPE=, NAMETYPE=: they select, they do not change
        QString v;
        // For a number, time or date the message names the keyword, for a choice it names the
        // value that was not in the list.
        if (!choiceValue(*def, p.second, &v))
            return invalidParameter(title, hasForm(*def) ? p.first : p.second);
        sets->append(QLatin1String(def->column) + QStringLiteral("=?"));
        args->append(v);
    }
    return std::nullopt;
}

// Compares the whole key exactly, so the names must already be in the case in which they are
// stored and there must be one for each key column.
bool exists(CommandEnv &env, const ObjectType &t, const QStringList &keys)
{
    QList<QVariantList> rows;
    QVariantList args;
    for (const QString &k : keys)
        args.append(k);
    env.db.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(QLatin1String(t.table), keyWhere(t)),
                 args, &rows);
    return !rows.isEmpty();
}

IspResult notDefined(const QString &title)
{
    return noMatch(title);
}

} // namespace

// Checks authority, keys, parameters and existence in this order and returns at the first failure;
// the UPDATE runs when they all pass. Which message a wrong command gets depends on this order.
IspResult updateObject(CommandEnv &env, const ParsedCommand &cmd, const ObjectType &t)
{
    const QString title = QStringLiteral("UPDATE ") + QLatin1String(t.name);
    if (!env.system)
        return noAuthority(title);
    QStringList keys;
    if (!takeKeys(t, cmd, &keys))
        return missingParameter(title);
    QStringList sets;
    QVariantList args;
    if (auto err = collectSets(t, cmd, title, &sets, &args))
        return *err;
    // Has to come before the change stamp, which would fill the list and let a command without any
    // change through. Parameters that only select, such as TYPE, do not count as a change.
    if (sets.isEmpty())
        return missingParameter(title);
    if (!exists(env, t, keys))
        return notDefined(title);
    appendChangeStamp(env, t, &sets, &args);
    // The key values come last because the WHERE part follows the SET part: for one parameter, two
    // stamps and one key the order is value, time, administrator, key.
    for (const QString &k : keys)
        args.append(k);
    QString error;
    if (!env.db.query(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(QLatin1String(t.table), sets.join(u','), keyWhere(t)),
                      args, nullptr, &error))
        return message(rc::error, QStringLiteral("ANR0104E %1: Error %2 accessing the database.").arg(title, error));
    QString msg = QLatin1String(t.updated);
    // Each arg call fills the lowest numbered place left in the text, so the first key goes to %1
    // and the second to %2.
    for (const QString &k : keys)
        msg = msg.arg(k);
    return message(rc::ok, msg);
}

// The counterpart of updateObject with the test for existence turned round. Parameters are
// optional here: a command with nothing but the name creates a row of the keys and the change
// stamp, and the other columns get what the table gives them.
IspResult defineObject(CommandEnv &env, const ParsedCommand &cmd, const ObjectType &t)
{
    const QString title = QStringLiteral("DEFINE ") + QLatin1String(t.name);
    if (!env.system)
        return noAuthority(title);
    QStringList keys;
    if (!takeKeys(t, cmd, &keys))
        return missingParameter(title);
    if (exists(env, t, keys))
        return message(rc::exists, QStringLiteral("ANR2147E %1: %2 %3 is already defined.")
                                       .arg(title, QLatin1String(t.noun), keys.join(u' ')));
    QStringList sets;
    QVariantList args;
    if (auto err = collectSets(t, cmd, title, &sets, &args))
        return *err;
    appendChangeStamp(env, t, &sets, &args);
    QStringList cols = keyColumns(t), marks;
    QVariantList values;
    for (const QString &k : keys)
        values.append(k);
    // The clauses collected for an UPDATE are cut back to their column names, "CHG_TIME=?" to
    // CHG_TIME, since an INSERT lists names and marks apart. Keys come first in both the columns
    // and the values.
    for (const QString &s : sets)
        cols.append(s.section(u'=', 0, 0));
    values.append(args);
    // One mark for each column: two keys, one parameter and two stamps make five, and values must
    // hold the same number.
    for (int i = 0; i < cols.size(); ++i)
        marks.append(QStringLiteral("?"));
    QString error;
    if (!env.db.query(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(t.table), cols.join(u','), marks.join(u',')),
                      values, nullptr, &error))
        return message(rc::error, QStringLiteral("ANR0104E %1: Error %2 accessing the database.").arg(title, error));
    return message(rc::ok, QStringLiteral("ANR2099I %1 %2 defined.").arg(QLatin1String(t.noun), keys.join(u' ')));
}

// Removes the row of the object itself and nothing that refers to it. An object that has to take
// dependent rows along needs a handler of its own, registered before the generic one.
IspResult deleteObject(CommandEnv &env, const ParsedCommand &cmd, const ObjectType &t)
{
    const QString title = QStringLiteral("DELETE ") + QLatin1String(t.name);
    if (!env.system)
        return noAuthority(title);
    QStringList keys;
    if (!takeKeys(t, cmd, &keys))
        return missingParameter(title);
    // Asked beforehand because a DELETE that matches no row is not an error for the database, and
    // the command would report success.
    if (!exists(env, t, keys))
        return notDefined(title);
    QVariantList args;
    for (const QString &k : keys)
        args.append(k);
    env.db.query(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(t.table), keyWhere(t)), args, nullptr);
    return message(rc::ok, QStringLiteral("ANR2098I %1 %2 deleted.").arg(QLatin1String(t.noun), keys.join(u' ')));
}

// Changes the last key column only, so an object stays with its parents: for a type with two keys
// the first one is kept.
IspResult renameObject(CommandEnv &env, const ParsedCommand &cmd, const ObjectType &t)
{
    const QString title = QStringLiteral("RENAME ") + QLatin1String(t.name);
    if (!env.system)
        return noAuthority(title);
    QStringList keys;
    const QStringList cols = keyColumns(t);
    // The new name is the word after the keys, word 3 for a type with one key: "rename node a b"
    // needs four words.
    if (!takeKeys(t, cmd, &keys) || cmd.words.size() < 3 + cols.size())
        return missingParameter(title);
    QString newName = cmd.words.at(2 + cols.size());
    if (t.upperKeys)
        newName = newName.toUpper();
    if (!exists(env, t, keys))
        return notDefined(title);
    // The new name has to be free under the same parents, so the old keys with the last one
    // replaced are looked up. Renaming an object to its own name ends here as already defined.
    QStringList other = keys;
    other.last() = newName;
    if (exists(env, t, other))
        return message(rc::exists, QStringLiteral("ANR2147E %1: %2 %3 is already defined.")
                                       .arg(title, QLatin1String(t.noun), newName));
    // The new name is bound first because its mark stands in the SET part, ahead of the marks of
    // the old key.
    QVariantList args{newName};
    for (const QString &k : keys)
        args.append(k);
    env.db.query(QStringLiteral("UPDATE %1 SET %2=? WHERE %3").arg(QLatin1String(t.table), cols.last(), keyWhere(t)),
                 args, nullptr);
    // A node or a pool is renamed wherever other tables refer to it by its key column (a node's
    // filespaces, occupancy and associations; a pool's volumes and occupancy), so that nothing
    // is left behind under the old name.
    const QLatin1String abbrev(t.abbrev);
    if (abbrev == u"NOde" || abbrev == u"STGpool") {
        QList<QVariantList> tables;
        // SQLite's own catalogue gives the tables that have a column of the same name as the key.
        // Tables added later are thus covered without a change here, provided they use that column
        // name; the object's own table is left out because it has been updated already.
        env.db.query(QStringLiteral("SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                    "WHERE m.type='table' AND p.name=? AND m.name<>?"),
                     {cols.first(), QLatin1String(t.table)}, &tables);
        // Table and column names cannot be bound as arguments, so they are put into the text; they
        // come from the catalogue and the type entry, while the names typed by the user stay
        // bound.
        for (const QVariantList &other : tables)
            env.db.query(
                QStringLiteral("UPDATE %1 SET %2=? WHERE %2=?").arg(other.first().toString(), cols.first()),
                {newName, keys.first()}, nullptr);
    }
    return message(rc::ok, QStringLiteral("ANR2097I %1 %2 renamed to %3.")
                               .arg(QLatin1String(t.noun), keys.last(), newName));
}

namespace {

// Handlers bound to one object type by name: the table keeps plain function pointers.
template <const char *Abbrev> IspResult genericQuery(CommandEnv &env, const ParsedCommand &cmd)
{
    // The result of findType is used without a test for null, so the abbreviation has to name a
    // type that exists. The same holds for the other handlers made this way.
    return queryObjects(env, cmd, *findType(QLatin1String(Abbrev)));
}
template <const char *Abbrev> IspResult genericUpdate(CommandEnv &env, const ParsedCommand &cmd)
{
    return updateObject(env, cmd, *findType(QLatin1String(Abbrev)));
}
template <const char *Abbrev> IspResult genericDefine(CommandEnv &env, const ParsedCommand &cmd)
{
    return defineObject(env, cmd, *findType(QLatin1String(Abbrev)));
}
template <const char *Abbrev> IspResult genericDelete(CommandEnv &env, const ParsedCommand &cmd)
{
    return deleteObject(env, cmd, *findType(QLatin1String(Abbrev)));
}
template <const char *Abbrev> IspResult genericRename(CommandEnv &env, const ParsedCommand &cmd)
{
    return renameObject(env, cmd, *findType(QLatin1String(Abbrev)));
}

// The type depends on the command here, so it is looked up on each call and cannot be fixed as a
// template argument like the others.
IspResult querySchedule(CommandEnv &env, const ParsedCommand &cmd)
{
    return queryObjects(env, cmd, *scheduleType(cmd));
}
IspResult updateSchedule(CommandEnv &env, const ParsedCommand &cmd)
{
    return updateObject(env, cmd, *scheduleType(cmd));
}
IspResult defineSchedule(CommandEnv &env, const ParsedCommand &cmd)
{
    return defineObject(env, cmd, *scheduleType(cmd));
}
IspResult deleteSchedule(CommandEnv &env, const ParsedCommand &cmd)
{
    return deleteObject(env, cmd, *scheduleType(cmd));
}

// ---- Administrators and nodes: passwords, locks -----------------------------------------------

// The changes of administrators' passwords, in order, so that a collector that held the old
// password follows (passwordAfterChanges). The table is made with the first change: the
// generated databases do not have it.
void keepPasswordChange(IspDb &db, const QString &admin, const QString &oldPassword,
                        const QString &newPassword)
{
    // Run on each change; when the table is there already the statement does nothing.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS SIM_ADMIN_PW_CHANGES "
                           "(ADMIN_NAME VARCHAR(64), OLD_PASSWORD VARCHAR(64), NEW_PASSWORD VARCHAR(64))"));
    // The values are given without column names, so they must stay in the order of the CREATE
    // above.
    db.query(QStringLiteral("INSERT INTO SIM_ADMIN_PW_CHANGES VALUES (?,?,?)"),
             {admin, oldPassword, newPassword}, nullptr);
}

// A password is the fourth word and is optional, other parameters go to the ADMINS row. The
// password itself lives in SIM_ADMIN_PW, so a change of it touches three tables: the password, the
// record of changes and the stamp in ADMINS.
IspResult updateAdmin(CommandEnv &env, const ParsedCommand &given)
{
    // These two are accepted without effect and have to go before the parameters are counted: an
    // administrator without system authority may change its own password with FORCEPWRESET, which
    // the test for an empty parameter list below would otherwise refuse.
    const ParsedCommand cmd = withoutParams(given, {QStringLiteral("FORCEPwreset"), QStringLiteral("SYNCldapdelete")});
    const QString title = QStringLiteral("UPDATE ADMIN");
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    // The typed name is in capitals by now and the comparison is exact, so the administrator in
    // the environment must be held in capitals too.
    const bool self = name == env.admin;
    const bool hasPassword = cmd.words.size() >= 4;
    // An administrator may change its own password; everything else needs system authority.
    if (!env.system && !(self && hasPassword && cmd.params.isEmpty()))
        return noAuthority(title);
    const ObjectType &t = *findType(QStringLiteral("ADmin"));
    if (!exists(env, t, {name}))
        return message(rc::notFound, QStringLiteral("ANR2060E %1: Administrator %2 is not registered.").arg(title, name));
    // Asked after authority and existence: a managed administrator cannot be changed here even
    // with system authority.
    if (managedAdmin(env.db, name))
        return message(kRcManagedObject,
                       QStringLiteral("ANR3230E %1: Command failed - %2 is a managed object.").arg(title, name));
    QStringList sets;
    QVariantList args;
    if (auto err = collectSets(t, cmd, title, &sets, &args))
        return *err;
    // Without a password there has to be at least one parameter that sets a column; otherwise the
    // UPDATE at the end would have an empty SET part.
    if (!hasPassword && sets.isEmpty())
        return missingParameter(title);
    if (hasPassword) {
        const QString pw = cmd.words.at(3);
        if (pw.size() < 1)
            return invalidParameter(title, QStringLiteral("password"));
        QList<QVariantList> before;
        // Read before the next statement overwrites it, because the record of changes needs the
        // old and the new password. An administrator without a password row gets no record.
        env.db.query(QStringLiteral("SELECT PASSWORD FROM SIM_ADMIN_PW WHERE ADMIN_NAME=?"), {name}, &before);
        // A new password is also no longer expired.
        env.db.query(QStringLiteral("UPDATE SIM_ADMIN_PW SET PASSWORD=?, EXPIRED=0 WHERE ADMIN_NAME=?"),
                     {pw, name}, nullptr);
        if (!before.isEmpty())
            keepPasswordChange(env.db, name, before.first().value(0).toString(), pw);
        // Added to the same clauses as the parameters, so that one UPDATE writes everything.
        sets.append(QStringLiteral("PWSET_TIME=?"));
        args.append(ispTimestamp(env.now));
        // The zero stands in the text itself, so there is no value to bind for this clause.
        sets.append(QStringLiteral("INVALID_PW_COUNT=0"));
    }
    args.append(name);
    env.db.query(QStringLiteral("UPDATE ADMINS SET %1 WHERE ADMIN_NAME=?").arg(sets.join(u',')), args, nullptr);
    return message(rc::ok, QStringLiteral("ANR2071I Administrator %1 updated.").arg(name));
}

} // namespace

// Replays the recorded changes from the password the caller knows to the one in force. With the
// changes A to B and B to C, both A and B lead to C; a password that appears nowhere, or a record
// without changes, comes back as it was given.
QString passwordAfterChanges(IspDb &db, const QString &admin, const QString &known)
{
    QList<QVariantList> rows;
    db.query(QStringLiteral("SELECT OLD_PASSWORD, NEW_PASSWORD FROM SIM_ADMIN_PW_CHANGES WHERE ADMIN_NAME=? "
                            "ORDER BY rowid"),
             {admin.toUpper()}, &rows);
    // Passwords compare without regard to case, as the server's logon does.
    QString current = known;
    // The result of one step is compared with the next row, so the rows have to come in the order
    // in which they were written; that is what the sort by rowid is for. A change back to an
    // earlier password is followed as well.
    for (const QVariantList &r : rows)
        if (r.value(0).toString().compare(current, Qt::CaseInsensitive) == 0)
            current = r.value(1).toString();
    return current;
}

namespace {

// Name and password are both required, which makes four words. The row is created with default
// settings first and the parameters are laid over it afterwards.
IspResult registerAdmin(CommandEnv &env, const ParsedCommand &given)
{
    const ParsedCommand cmd = withoutParams(given, {QStringLiteral("FORCEPwreset")});
    const QString title = QStringLiteral("REGISTER ADMIN");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 4)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    const ObjectType &t = *findType(QStringLiteral("ADmin"));
    if (exists(env, t, {name}))
        return message(rc::exists, QStringLiteral("ANR2147E %1: Administrator %2 is already registered.").arg(title, name));
    QStringList sets;
    QVariantList args;
    // Checked before the first INSERT, so a command refused for a wrong parameter leaves no half
    // registered administrator behind.
    if (auto err = collectSets(t, cmd, title, &sets, &args))
        return *err;
    const QString now = ispTimestamp(env.now);
    // Values for PWSET_TIME and REG_TIME are the same moment, hence now is bound twice. Columns
    // that parameters can change get their defaults here.
    env.db.query(QStringLiteral("INSERT INTO ADMINS (ADMIN_NAME,PWSET_TIME,LOCKED,INVALID_PW_COUNT,"
                                "SYSTEM_PRIV,ANALYST_PRIV,OPERATOR_PRIV,REG_TIME,REG_ADMIN,PASSEXP,"
                                "SSL_REQUIRED,SESSION_SECURITY,AUTHENTICATION) VALUES "
                                "(?,?,'No',0,'No','No','No',?,?,90,'No','Transitional','Local')"),
                 {name, now, now, env.admin}, nullptr);
    // The password is kept apart from ADMINS, so a query of administrators does not show it.
    env.db.query(QStringLiteral("INSERT INTO SIM_ADMIN_PW (ADMIN_NAME,PASSWORD,EXPIRED) VALUES (?,?,0)"),
                 {name, cmd.words.at(3)}, nullptr);
    // Runs after the INSERT so that a parameter replaces the default of its column; the name is
    // bound last, for the WHERE part.
    if (!sets.isEmpty()) {
        args.append(name);
        env.db.query(QStringLiteral("UPDATE ADMINS SET %1 WHERE ADMIN_NAME=?").arg(sets.join(u',')), args, nullptr);
    }
    return message(rc::ok, QStringLiteral("ANR2068I Administrator %1 registered.").arg(name));
}

// Both tables are cleared. If the password row stayed behind, registering the same name again
// would meet an old password.
IspResult removeAdmin(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("REMOVE ADMIN");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    if (!exists(env, *findType(QStringLiteral("ADmin")), {name}))
        return message(rc::notFound, QStringLiteral("ANR2060E %1: Administrator %2 is not registered.").arg(title, name));
    env.db.query(QStringLiteral("DELETE FROM ADMINS WHERE ADMIN_NAME=?"), {name}, nullptr);
    env.db.query(QStringLiteral("DELETE FROM SIM_ADMIN_PW WHERE ADMIN_NAME=?"), {name}, nullptr);
    return message(rc::ok, QStringLiteral("ANR2069I Administrator %1 removed.").arg(name));
}

// Serves LOCK and UNLOCK for administrators and nodes; the four small functions below give it the
// plain handler shape that the table needs. Locking something that is locked already succeeds and
// writes the same value again.
IspResult setLock(CommandEnv &env, const ParsedCommand &cmd, const char *objectAbbrev, bool lock)
{
    const ObjectType &t = *findType(QLatin1String(objectAbbrev));
    const QString title = QStringLiteral("%1 %2").arg(lock ? QStringLiteral("LOCK") : QStringLiteral("UNLOCK"), QLatin1String(t.name));
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    if (!exists(env, t, {name}))
        return noMatch(title);
    // A node's lock reads YES or NO, as the node status filter compares it.
    const bool node = QLatin1String(objectAbbrev) == u"NOde";
    const QString value = lock ? (node ? QStringLiteral("YES") : QStringLiteral("Yes"))
                               : (node ? QStringLiteral("NO") : QStringLiteral("No"));
    // Both types go by one name, so the first key column is the whole condition.
    env.db.query(QStringLiteral("UPDATE %1 SET LOCKED=? WHERE %2=?").arg(QLatin1String(t.table), keyColumns(t).first()),
                 {value, name}, nullptr);
    if (QLatin1String(objectAbbrev) == u"ADmin")
        return message(rc::ok, QStringLiteral("%1 Administrator %2 is %3.")
                                   .arg(lock ? QStringLiteral("ANR2074I") : QStringLiteral("ANR2075I"), name,
                                        lock ? QStringLiteral("locked") : QStringLiteral("unlocked")));
    return message(rc::ok, QStringLiteral("%1 Node %2 %3.")
                               .arg(lock ? QStringLiteral("ANR2066I") : QStringLiteral("ANR2067I"), name,
                                    lock ? QStringLiteral("locked") : QStringLiteral("unlocked")));
}

IspResult lockAdmin(CommandEnv &env, const ParsedCommand &cmd) { return setLock(env, cmd, "ADmin", true); }
IspResult unlockAdmin(CommandEnv &env, const ParsedCommand &cmd) { return setLock(env, cmd, "ADmin", false); }
IspResult lockNode(CommandEnv &env, const ParsedCommand &cmd) { return setLock(env, cmd, "NOde", true); }
IspResult unlockNode(CommandEnv &env, const ParsedCommand &cmd) { return setLock(env, cmd, "NOde", false); }

IspResult updateNode(CommandEnv &env, const ParsedCommand &given)
{
    // A positional word after the node name is its new password, with or without other
    // parameters (FORCEPwreset goes with it). The simulator keeps no node passwords, so a
    // password only stamps the change.
    const ObjectType &t = *findType(QStringLiteral("NOde"));
    const QString title = QStringLiteral("UPDATE NODE");
    // Three words or fewer mean that no password was given. The generic update then does the whole
    // work, including the checks for authority and for a missing name.
    if (given.words.size() < 4)
        return updateObject(env, given, t);
    if (!env.system)
        return noAuthority(title);
    const QString force = given.param(QStringLiteral("FORCEPwreset"));
    // Checked here because the parameter is taken out before the generic update could look at its
    // value. Both answers are accepted and make no further difference.
    if (!force.isNull() && !abbrevMatches(QStringLiteral("Yes"), force) &&
        !abbrevMatches(QStringLiteral("No"), force))
        return invalidParameter(title, force);
    const QString name = given.words.at(2).toUpper();
    // The generic update makes this test too, but it is not called when the password stands alone.
    if (!exists(env, t, {name}))
        return noMatch(title);
    ParsedCommand rest = withoutParams(given, {QStringLiteral("FORCEPwreset")});
    // Cuts the command back to verb, object and name, so that the generic update sees no password.
    rest.words = given.words.mid(0, 3);
    // A password alone would make the generic update complain about a missing argument. Other
    // parameters go first: when one of them is refused the function returns before the password
    // time is stamped.
    if (!rest.params.isEmpty()) {
        const IspResult r = updateObject(env, rest, t);
        if (r.rc != rc::ok)
            return r;
    }
    env.db.query(QStringLiteral("UPDATE NODES SET PWSET_TIME=?, INVALID_PW_COUNT=0 WHERE NODE_NAME=?"),
                 {ispTimestamp(env.now), name}, nullptr);
    return message(rc::ok, QStringLiteral("ANR2063I Node %1 updated.").arg(name));
}

// Follows registerAdmin: check everything, insert a row of defaults, lay the parameters over it.
// The fourth word, the password, is required but not stored.
IspResult registerNode(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("REGISTER NODE");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 4)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    const ObjectType &t = *findType(QStringLiteral("NOde"));
    if (exists(env, t, {name}))
        return message(rc::exists, QStringLiteral("ANR2147E %1: Node %2 is already registered.").arg(title, name));
    QStringList sets;
    QVariantList args;
    if (auto err = collectSets(t, cmd, title, &sets, &args))
        return *err;
    const QString now = ispTimestamp(env.now);
    // A new node takes part in no replication until it is configured for it.
    env.db.query(QStringLiteral("INSERT INTO NODES (NODE_NAME,DOMAIN_NAME,PWSET_TIME,INVALID_PW_COUNT,"
                                "COMPRESSION,ARCHDELETE,BACKDELETE,LOCKED,REG_TIME,REG_ADMIN,NODETYPE,"
                                "PASSEXP,MAX_MP_ALLOWED,SESSION_INITIATION,DEDUPLICATION,SESSION_SECURITY,"
                                "REPL_MODE,REPL_STATE,DECOMM_STATE) "
                                "VALUES (?,'STANDARD',?,0,'Client','Yes','No','NO',?,?,'CLIENT',0,1,"
                                "'ClientOrServer','ServerOnly','Transitional','NONE','DISABLED','NO')"),
                 {name, now, now, env.admin}, nullptr);
    // Overrides the defaults of the INSERT, for example the domain STANDARD when DOMAIN= is given.
    if (!sets.isEmpty()) {
        args.append(name);
        env.db.query(QStringLiteral("UPDATE NODES SET %1 WHERE NODE_NAME=?").arg(sets.join(u',')), args, nullptr);
    }
    // The domain in the message is read from the command again, with the same default as the
    // INSERT, instead of from the new row.
    return message(rc::ok, QStringLiteral("ANR2060I Node %1 registered in policy domain %2.")
                               .arg(name, cmd.param(QStringLiteral("DOmain")).isNull()
                                              ? QStringLiteral("STANDARD")
                                              : cmd.param(QStringLiteral("DOmain")).toUpper()));
}

IspResult removeNode(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("REMOVE NODE");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    if (!exists(env, *findType(QStringLiteral("NOde")), {name}))
        return noMatch(title);
    // A node with file spaces is refused and stays as it was; they have to be deleted first, as
    // otherwise their rows would point to a node that is gone.
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT 1 FROM FILESPACES WHERE NODE_NAME=? LIMIT 1"), {name}, &rows);
    if (!rows.isEmpty())
        return message(rc::error, QStringLiteral("ANR2152E REMOVE NODE: Inventory references still exist for node %1.").arg(name));
    env.db.query(QStringLiteral("DELETE FROM NODES WHERE NODE_NAME=?"), {name}, nullptr);
    // The schedule associations go with the node. Left behind, they would still show up as future
    // events of one-time schedules, which are read from that table.
    env.db.query(QStringLiteral("DELETE FROM ASSOCIATIONS WHERE NODE_NAME=?"), {name}, nullptr);
    return message(rc::ok, QStringLiteral("ANR2061I Node %1 removed from policy domain.").arg(name));
}

IspResult setPassexp(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("SET PASSEXP");
    if (!env.system)
        return noAuthority(title);
    bool ok = false;
    // A missing word reads as empty text, which is not a number, so it is refused together with
    // values outside 0 to 9999.
    const int days = cmd.words.value(2).toInt(&ok);
    if (!ok || days < 0 || days > 9999)
        return invalidParameter(title, cmd.words.value(2));
    const QString node = cmd.param(QStringLiteral("Node")), admin = cmd.param(QStringLiteral("Admin"));
    // Every name of a list (or pattern) must match a node or administrator; a list with one
    // that matches nothing changes nothing.
    struct Target
    {
        QString names;
        const char *table, *key;
    };
    // Both lists take the same path through this table. Names that are null were not given and are
    // skipped in both loops.
    const Target targets[] = {{node, "NODES", "NODE_NAME"}, {admin, "ADMINS", "ADMIN_NAME"}};
    // The first loop only looks and the second one writes. With a single loop a wrong
    // administrator name would be found after the nodes had been changed.
    for (const Target &t : targets) {
        if (t.names.isNull())
            continue;
        const QStringList names = t.names.toUpper().split(u',');
        for (const QString &n : names) {
            QList<QVariantList> rows;
            env.db.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIKE ? ESCAPE '\\'")
                             .arg(QLatin1String(t.table), QLatin1String(t.key)),
                         {likePattern(n)}, &rows);
            // The empty name is tested on its own: a list such as "N1,,N2" or an empty NODE= has
            // one and is refused.
            if (n.isEmpty() || rows.isEmpty())
                return noMatch(title);
        }
    }
    for (const Target &t : targets) {
        if (t.names.isNull())
            continue;
        for (const QString &n : t.names.toUpper().split(u','))
            env.db.query(QStringLiteral("UPDATE %1 SET PASSEXP=? WHERE %2 LIKE ? ESCAPE '\\'")
                             .arg(QLatin1String(t.table), QLatin1String(t.key)),
                         {days, likePattern(n)}, nullptr);
    }
    // With neither list the command sets the expiration period of the server as a whole and leaves
    // the nodes and administrators alone.
    if (node.isNull() && admin.isNull())
        env.db.query(QStringLiteral("UPDATE STATUS SET PASSEXP=?"), {days}, nullptr);
    return message(rc::ok, QStringLiteral("ANR2092I Password expiration period set to %1 days.").arg(days));
}

// Takes domain, policy set and class as words 2, 3 and 4, all by exact name. The class must exist
// in that very set, not just in the domain.
IspResult assignDefmgmtclass(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("ASSIGN DEFMGMTCLASS");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 5)
        return missingParameter(title);
    const QString d = cmd.words.at(2).toUpper(), s = cmd.words.at(3).toUpper(), c = cmd.words.at(4).toUpper();
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT 1 FROM MGMTCLASSES WHERE DOMAIN_NAME=? AND SET_NAME=? AND CLASS_NAME=?"),
                 {d, s, c}, &rows);
    if (rows.isEmpty())
        return message(rc::notFound, QStringLiteral("ANR1520E %1: Management class %2 not found in policy set %3 in domain %4.").arg(title, c, s, d));
    // The default is kept in two places, as a name in the policy set and as a flag on each class,
    // and both have to agree.
    env.db.query(QStringLiteral("UPDATE POLICYSETS SET DEFMGMTCLASS=? WHERE DOMAIN_NAME=? AND SET_NAME=?"), {c, d, s}, nullptr);
    // Sets the new flag and clears the old one in a single statement: with classes A and B and the
    // new default B, A becomes 'No' and B becomes 'Yes'. The class is bound first because the CASE
    // stands before the WHERE.
    env.db.query(QStringLiteral("UPDATE MGMTCLASSES SET DEFAULTMC=CASE WHEN CLASS_NAME=? THEN 'Yes' ELSE 'No' END "
                                "WHERE DOMAIN_NAME=? AND SET_NAME=?"), {c, d, s}, nullptr);
    return message(rc::ok, QStringLiteral("ANR1538I Default management class set to %1 for policy domain %2, set %3.").arg(c, d, s));
}

IspResult cancelSession(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("CANCEL SESSION");
    if (!env.system)
        return noAuthority(title);
    const QString id = cmd.words.value(2);
    QList<QVariantList> rows;
    // Read first for the node's name, which the answer needs and which is gone with the row. Text
    // that is no number converts to 0, so it is looked up as session 0.
    env.db.query(QStringLiteral("SELECT CLIENT_NAME FROM SESSIONS WHERE SESSION_ID=?"), {id.toLongLong()}, &rows);
    if (rows.isEmpty())
        return message(rc::notFound, QStringLiteral("ANR0427W %1: Session %2 not found.").arg(title, id));
    env.db.query(QStringLiteral("DELETE FROM SESSIONS WHERE SESSION_ID=?"), {id.toLongLong()}, nullptr);
    return message(rc::ok, QStringLiteral("ANR0490I Canceling session %1 for node %2 .").arg(id, rows.first().first().toString()));
}

// The process is gone as soon as its row is deleted; the next query of processes no longer shows
// it.
IspResult cancelProcess(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("CANCEL PROCESS");
    if (!env.system)
        return noAuthority(title);
    const QString id = cmd.words.value(2);
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT PROCESS FROM PROCESSES WHERE PROCESS_NUM=?"), {id.toLongLong()}, &rows);
    if (rows.isEmpty())
        return message(rc::notFound, QStringLiteral("ANR0941I %1: No active process found for process %2.").arg(title, id));
    env.db.query(QStringLiteral("DELETE FROM PROCESSES WHERE PROCESS_NUM=?"), {id.toLongLong()}, nullptr);
    return message(rc::ok, QStringLiteral("ANR0940I Cancel request accepted for process %1.").arg(id));
}

// ---- Activity log, events, mounts, requests ---------------------------------------------------

// A date parameter: MM/DD/YYYY, TODAY, TODAY-n, -n, +n.
QDate parseDate(const QString &text, const QDate &today, bool *ok)
{
    *ok = true;
    QString t = text.trimmed().toUpper();
    if (t.isEmpty() || t == u"TODAY")
        return today;
    // "TODAY-3" becomes "-3" and takes the same path as the short form.
    if (t.startsWith(u"TODAY"))
        t = t.mid(5);
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        // toInt reports through ok whether digits followed the sign. On failure the function still
        // returns a date, so a caller has to look at ok before using it. With today 03/10 the text
        // "-7" gives 03/03.
        const int n = t.mid(1).toInt(ok);
        return today.addDays(t.startsWith(u'-') ? -n : n);
    }
    const QDate d = QDate::fromString(t, QStringLiteral("MM/dd/yyyy"));
    *ok = d.isValid();
    return d;
}

// A time parameter: HH:MM[:SS], NOW, -HH:MM and +HH:MM relative to now. relative gets the
// offset in seconds for the relative forms.
bool parseTime(const QString &text, QTime *time, std::optional<qint64> *relative)
{
    // On success either time or relative is set, not both. The caller passes an empty optional and
    // sees from it which form was given.
    QString t = text.trimmed().toUpper();
    if (t == u"NOW") {
        *relative = 0;
        return true;
    }
    // Stays 0 for a time of day; 1 and -1 mark the forms relative to now.
    int sign = 0;
    if (t.startsWith(u"NOW"))
        t = t.mid(3);
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        sign = t.startsWith(u'-') ? -1 : 1;
        t = t.mid(1);
    }
    const QStringList parts = t.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    // The flag for the seconds starts as true because they may be left out.
    bool a = false, b = false, c = true;
    const int h = parts.at(0).toInt(&a), m = parts.at(1).toInt(&b);
    const int s = parts.size() > 2 ? parts.at(2).toInt(&c) : 0;
    if (!a || !b || !c)
        return false;
    // An offset is not held to the clock: "-48:00" is -172800 seconds, two days back, and
    // "NOW-01:30" is -5400. A time of day goes through QTime below, which refuses 24:00.
    if (sign) {
        *relative = sign * (qint64(h) * 3600 + m * 60 + s);
        return true;
    }
    *time = QTime(h, m, s);
    return time->isValid();
}

// The time window of a query from BEGINDATE/BEGINTIME/ENDDATE/ENDTIME, with the defaults given.
bool timeWindow(const CommandEnv &env, const ParsedCommand &cmd, QDateTime *begin, QDateTime *end,
                QString *bad)
{
    // Begin and end carry the caller's defaults in and the result out. What the command leaves out
    // stays as it was, and an invalid time passed in stays invalid, which callers use for an open
    // end. On false, bad holds the text to blame.
    const QDate today = env.now.date();
    const QString bd = cmd.param(QStringLiteral("BEGINDate")), bt = cmd.param(QStringLiteral("BEGINTime"));
    const QString ed = cmd.param(QStringLiteral("ENDDate")), et = cmd.param(QStringLiteral("ENDTime"));
    bool ok = true;
    // Dates are handled before times because a time of day is put on the date already found. A
    // date alone means the whole day: the window starts at 00:00:00 and, for the end date, stops
    // at 23:59:59.
    if (!bd.isNull()) {
        const QDate d = parseDate(bd, today, &ok);
        if (!ok)
            return *bad = bd, false;
        *begin = plat::localdatetime(d, QTime(0, 0));
    }
    // At 14:30 BEGINTIME=NOW-02:00 gives 12:30 today; with BEGINDATE=TODAY-1 it gives 12:30
    // yesterday. A time of day without a date goes on the default's date, or on today when the
    // default is open.
    if (!bt.isNull()) {
        QTime t;
        std::optional<qint64> rel;
        // The comma stores the offending text and then returns false in one statement.
        if (!parseTime(bt, &t, &rel))
            return *bad = bt, false;
        // NOW and NOW+-hh:mm are the current time on the begin date when one is given.
        if (rel && !bd.isNull())
            *begin = plat::localdatetime(begin->date(), env.now.time()).addSecs(*rel);
        else if (rel)
            *begin = env.now.addSecs(*rel);
        else
            *begin = plat::localdatetime(begin->isValid() ? begin->date() : today, t);
    }
    if (!ed.isNull()) {
        const QDate d = parseDate(ed, today, &ok);
        if (!ok)
            return *bad = ed, false;
        *end = plat::localdatetime(d, QTime(23, 59, 59));
    }
    if (!et.isNull()) {
        QTime t;
        std::optional<qint64> rel;
        if (!parseTime(et, &t, &rel))
            return *bad = et, false;
        if (rel)
            *end = env.now.addSecs(*rel);
        else
            *end = plat::localdatetime(end->isValid() ? end->date() : today, t);
    }
    return true;
}

QString displayTime(const QVariant &ispTs)
{
    // An empty or unreadable time stamp gives an empty cell and no error, as for events that have
    // not started.
    const QDateTime dt = parseIspTimestamp(ispTs.toString());
    return dt.isValid() ? dt.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) : QString();
}

// The same in the server's own date format.
QString displayTime(const QVariant &ispTs, const ServerFacts &facts)
{
    const QDateTime dt = parseIspTimestamp(ispTs.toString());
    return dt.isValid() ? dt.toString(facts.dateFormat + QStringLiteral(" HH:mm:ss")) : QString();
}

} // namespace

// QUERY BACKUPSET [node [set]] [BEGINDate= BEGINTime= ENDDate= ENDTime=] [F=D]: the sets whose
// point in time lies in the window (open where no date or time is given).
IspResult queryBackupset(CommandEnv &env, const ParsedCommand &cmd)
{
    const ObjectType &t = *findType(QStringLiteral("BACKUPSET"));
    // Both start out invalid, and timeWindow leaves them so when the command does not mention
    // them; each side is then open.
    QDateTime begin, end;
    QString bad;
    if (!timeWindow(env, cmd, &begin, &end, &bad))
        return invalidParameter(QStringLiteral("QUERY BACKUPSET"), bad);
    ParsedCommand rest = cmd;
    // The window's parameters are taken out here because they are answered by the extra condition;
    // the generic query works on the remaining ones, F=D among them.
    rest.params.clear();
    for (const auto &p : cmd.params)
        if (!abbrevMatches(QStringLiteral("BEGINDate"), p.first) && !abbrevMatches(QStringLiteral("BEGINTime"), p.first) &&
            !abbrevMatches(QStringLiteral("ENDDate"), p.first) && !abbrevMatches(QStringLiteral("ENDTime"), p.first))
            rest.params.append(p);
    QStringList where;
    QVariantList args;
    // Each valid end adds one condition and one value. When both are open the joined text is empty
    // and the generic query adds nothing.
    if (begin.isValid()) {
        where << QStringLiteral("PIT_DATE>=?");
        args << ispTimestamp(begin);
    }
    if (end.isValid()) {
        where << QStringLiteral("PIT_DATE<=?");
        args << ispTimestamp(end);
    }
    return queryObjectsWhere(env, rest, t, where.join(QStringLiteral(" AND ")), args);
}

namespace {

IspResult queryActlog(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("QUERY ACTLOG");
    // Without dates the query covers the last hour.
    QDateTime begin = env.now.addSecs(-3600), end = env.now.addYears(1);
    QString bad;
    if (!timeWindow(env, cmd, &begin, &end, &bad))
        return invalidParameter(title, bad);
    QString where = QStringLiteral("DATE_TIME>=? AND DATE_TIME<=?");
    // From here on each filter adds its text and its value together, so that the order of the
    // marks and of the arguments stays the same.
    QVariantList args{ispTimestamp(begin), ispTimestamp(end)};
    const QString msgno = cmd.param(QStringLiteral("MSGno"));
    if (!msgno.isNull()) {
        where += QStringLiteral(" AND MSGNO=?");
        args.append(msgno.toInt());
    }
    const QString search = cmd.param(QStringLiteral("SEARCH"));
    if (!search.isNull()) {
        where += QStringLiteral(" AND upper(MESSAGE) LIKE ? ESCAPE '\\'");
        // Finds the text anywhere in the message without regard to case: "tape" becomes %TAPE%. A
        // "*" inside the search text works as a wildcard too.
        args.append(QStringLiteral("%") + likePattern(search.toUpper()) + QStringLiteral("%"));
    }
    const QString origin = cmd.param(QStringLiteral("ORiginator"));
    // ALL means no condition. The two other words select a fixed value, so nothing is bound for
    // them.
    if (!origin.isNull() && !abbrevMatches(QStringLiteral("ALL"), origin)) {
        if (abbrevMatches(QStringLiteral("SErver"), origin))
            where += QStringLiteral(" AND ORIGINATOR='SERVER'");
        else if (abbrevMatches(QStringLiteral("CLient"), origin))
            where += QStringLiteral(" AND ORIGINATOR='CLIENT'");
        else
            return invalidParameter(title, origin);
    }
    // These parameters are compared exactly, in capitals and without wildcards; one loop serves
    // them all.
    const struct { const char *abbrev, *column; } extra[] = {
        {"NODEname", "NODENAME"}, {"OWNERname", "OWNERNAME"}, {"SCHedname", "SCHEDNAME"},
        {"DOmainname", "DOMAINNAME"}, {"SESsnum", "SESSID"}};
    for (const auto &e : extra) {
        const QString v = cmd.param(QLatin1String(e.abbrev));
        if (!v.isNull()) {
            where += QStringLiteral(" AND %1=?").arg(QLatin1String(e.column));
            args.append(v.toUpper());
        }
    }
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT DATE_TIME, MESSAGE FROM ACTLOG WHERE %1 ORDER BY DATE_TIME").arg(where),
                 args, &rows);
    if (rows.isEmpty())
        return noMatch(title);
    QList<QStringList> cells;
    for (const QVariantList &r : rows)
        cells.append({displayTime(r.at(0)), r.at(1).toString()});
    // Text output has its own fixed layout: the date is padded to 26 characters, the column at
    // which "Message" starts in the heading. A change to one of the three needs the same change in
    // the others.
    if (env.form == OutputForm::Text) {
        IspResult res;
        res.rows.append({QStringLiteral("Date/Time                 Message")});
        res.rows.append({QStringLiteral("--------------------      ----------------------------------------------------------")});
        for (const QStringList &c : cells)
            res.rows.append({c.at(0).leftJustified(26) + c.at(1)});
        return res;
    }
    return renderQuery(env, {QStringLiteral("Date/Time"), QStringLiteral("Message")}, cells, false);
}

// The associations of one-time client schedules that have no event yet, as the future events of
// their nodes when their start lies between begin and end, in the columns of the events' select.
QList<QVariantList> futureOneTimeEvents(CommandEnv &env, const QString &filter, const QVariantList &args,
                                        const QDateTime &begin, const QDateTime &end)
{
    // The inner select gives the columns plain names, so that the filter written for the EVENTS
    // table also fits here; with two tables joined, a bare DOMAIN_NAME would be ambiguous. The
    // filter starts with AND, hence the 1=1 in front of it. An association that already has an
    // event is left out, otherwise it would be listed twice.
    QList<QVariantList> pending;
    env.db.query(QStringLiteral("SELECT * FROM (SELECT a.DOMAIN_NAME AS DOMAIN_NAME, a.SCHEDULE_NAME AS SCHEDULE_NAME, "
                                "a.NODE_NAME AS NODE_NAME, s.STARTDATE AS STARTDATE, s.STARTTIME AS STARTTIME "
                                "FROM ASSOCIATIONS a JOIN CLIENT_SCHEDULES s ON s.DOMAIN_NAME=a.DOMAIN_NAME AND "
                                "s.SCHEDULE_NAME=a.SCHEDULE_NAME WHERE upper(s.PERUNITS)='ONETIME' AND NOT EXISTS "
                                "(SELECT 1 FROM EVENTS e WHERE e.DOMAIN_NAME=a.DOMAIN_NAME AND "
                                "e.SCHEDULE_NAME=a.SCHEDULE_NAME AND e.NODE_NAME=a.NODE_NAME)) WHERE 1=1%1")
                     .arg(filter),
                 args, &pending);
    QList<QVariantList> out;
    for (const QVariantList &p : pending) {
        const QString d = p.at(3).toString(), t = p.at(4).toString();
        // The start date is accepted in two notations and the time with or without seconds; the
        // second one is tried when the first does not fit.
        QDate date = QDate::fromString(d, QStringLiteral("MM/dd/yyyy"));
        if (!date.isValid())
            date = QDate::fromString(d, QStringLiteral("yyyy-MM-dd"));
        QTime time = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(t, QStringLiteral("hh:mm"));
        // A schedule without a readable time starts at midnight; without a readable date it is
        // skipped below, as it cannot be placed in the window.
        const QDateTime start = plat::localdatetime(date, time.isValid() ? time : QTime(0, 0));
        if (!date.isValid() || start < begin || start > end)
            continue;
        // Nine values in the order of the select in queryEvent: start, actual start, schedule,
        // node, status, domain, result, reason, completed. The empty ones have no value before the
        // event has run. Changing that select means changing this line.
        out.append({ispTimestamp(start), QVariant(), p.at(1), p.at(2), QStringLiteral("Future"), p.at(0), QVariant(),
                    QVariant(), QVariant()});
    }
    return out;
}

IspResult queryEvent(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("QUERY EVENT");
    const QString type = cmd.param(QStringLiteral("Type"));
    // Without dates the query covers the whole of today, later hours included, so events still to
    // come are shown.
    QDateTime begin = plat::localdatetime(env.now.date(), QTime(0, 0)),
              end = plat::localdatetime(env.now.date(), QTime(23, 59, 59));
    QString bad;
    if (!timeWindow(env, cmd, &begin, &end, &bad))
        return invalidParameter(title, bad);
    // Administrative schedules have no domain or node; they are answered elsewhere with the window
    // worked out above.
    if (!type.isNull() && abbrevMatches(QStringLiteral("Administrative"), type))
        return queryAdminEvents(env, cmd, begin, end);
    // Domain, schedule and node patterns; the time window comes first in the events' select.
    QString filter;
    // Kept apart from the time window because futureOneTimeEvents uses the same text and values on
    // a select that has no SCHEDULED_START.
    QVariantList filterArgs;
    if (cmd.words.size() > 2) {
        filter += QStringLiteral(" AND DOMAIN_NAME LIKE ? ESCAPE '\\'");
        filterArgs.append(likePattern(cmd.words.at(2).toUpper()));
    }
    if (cmd.words.size() > 3) {
        filter += QStringLiteral(" AND SCHEDULE_NAME LIKE ? ESCAPE '\\'");
        filterArgs.append(likePattern(cmd.words.at(3).toUpper()));
    }
    const QString nodes = cmd.param(QStringLiteral("Nodes"));
    if (!nodes.isNull()) {
        filter += QStringLiteral(" AND NODE_NAME LIKE ? ESCAPE '\\'");
        filterArgs.append(likePattern(nodes.toUpper()));
    }
    QString where = QStringLiteral("SCHEDULED_START>=? AND SCHEDULED_START<=?") + filter;
    // The two times first, then the filter's values, as the marks stand in the text.
    QVariantList args{ispTimestamp(begin), ispTimestamp(end)};
    args.append(filterArgs);
    // Exceptions only: the events that failed or did not run as scheduled.
    const QString exc = cmd.param(QStringLiteral("EXceptionsonly"));
    const bool exceptions = !exc.isNull() && abbrevMatches(QStringLiteral("Yes"), exc);
    if (exceptions)
        where +=
            QStringLiteral(" AND STATUS NOT IN ('Completed','Future','Pending','Started','In Progress')");
    QList<QVariantList> rows;
    // The rows are read by position further down: 0 start, 1 actual start, 2 schedule, 3 node, 4
    // status, 5 domain, 6 result, 7 reason, 8 completed.
    env.db.query(QStringLiteral("SELECT SCHEDULED_START, ACTUAL_START, SCHEDULE_NAME, NODE_NAME, STATUS, "
                                "DOMAIN_NAME, RESULT, REASON, COMPLETED FROM EVENTS WHERE %1 "
                                "ORDER BY SCHEDULED_START, NODE_NAME").arg(where),
                 args, &rows);
    // Future events are no exceptions, so they are added to the full list only.
    if (!exceptions) {
        rows.append(futureOneTimeEvents(env, filter, filterArgs, begin, end));
        // The added rows stand at the end and have to be sorted in by start and node, the order
        // the select has already. The starts are compared as text, which needs time stamps whose
        // text order is their time order; the stable sort keeps the order of rows that are equal
        // in both.
        std::stable_sort(rows.begin(), rows.end(), [](const QVariantList &a, const QVariantList &b) {
            return std::pair(a.at(0).toString(), a.at(3).toString()) < std::pair(b.at(0).toString(), b.at(3).toString());
        });
    }
    if (rows.isEmpty())
        return noMatch(title);
    const bool detailed = isDetailed(cmd);
    QList<QStringList> cells;
    // Domain, completion, result and reason are shown in this form only; the short one below
    // leaves them out.
    if (detailed) {
        // The detailed form in ISP's field order.
        for (const QVariantList &r : rows)
            cells.append({r.at(5).toString(), r.at(2).toString(), r.at(3).toString(), displayTime(r.at(0), env.facts),
                          displayTime(r.at(1), env.facts), displayTime(r.at(8), env.facts), r.at(4).toString(),
                          r.at(6).toString(), r.at(7).toString()});
        return renderQuery(env,
                           {QStringLiteral("Policy Domain Name"), QStringLiteral("Schedule Name"),
                            QStringLiteral("Node Name"), QStringLiteral("Scheduled Start"),
                            QStringLiteral("Actual Start"), QStringLiteral("Completed"), QStringLiteral("Status"),
                            QStringLiteral("Result"), QStringLiteral("Reason")},
                           cells, true);
    }
    for (const QVariantList &r : rows)
        cells.append({displayTime(r.at(0), env.facts), displayTime(r.at(1), env.facts), r.at(2).toString(),
                      r.at(3).toString(), r.at(4).toString()});
    return renderQuery(env,
                       {QStringLiteral("Scheduled Start"), QStringLiteral("Actual Start"),
                        QStringLiteral("Schedule Name"), QStringLiteral("Node Name"), QStringLiteral("Status")},
                       cells, false);
}

IspResult queryMount(CommandEnv &env, const ParsedCommand &)
{
    QList<QVariantList> rows;
    // A drive with a volume name counts as a mount. The LEFT JOIN keeps a drive without a path,
    // with an empty device, and a drive with two paths gives two lines.
    env.db.query(QStringLiteral("SELECT d.DEVICE_TYPE, d.VOLUME_NAME, d.DRIVE_NAME, p.DEVICE FROM DRIVES d "
                                "LEFT JOIN PATHS p ON p.DESTINATION_NAME=d.DRIVE_NAME AND p.LIBRARY_NAME=d.LIBRARY_NAME "
                                "WHERE d.VOLUME_NAME IS NOT NULL AND d.VOLUME_NAME<>'' ORDER BY d.DRIVE_NAME"),
                 {}, &rows);
    if (rows.isEmpty())
        return noMatch(QStringLiteral("QUERY MOUNT"));
    // Each message line split into cells as the collector sends it.
    IspResult out;
    // The z/OS message has no device type, so its places are filled from column 1 on; the other
    // text starts with column 0.
    const bool os390 = isOs390(env.facts);
    for (const QVariantList &r : rows)
        out.rows.append(korv::splitmessageline(
            os390 ? QStringLiteral("ANR8330I Volume %1 (%2) mounted R/W on %3, status: IN USE.")
                        .arg(r.at(1).toString(), r.at(2).toString(), r.at(3).toString())
                  : QStringLiteral("ANR8330I %1 volume %2 is mounted R/W in drive %3 (%4), status: IN USE.")
                        .arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString())));
    // The closing line counts the lines above it and is added as one cell, without being split.
    out.rows.append({QStringLiteral("ANR8334I         %1 matches found.").arg(rows.size())});
    return out;
}

// The directories of a FILE device class with their space. The simulator keeps no file system:
// capacity and free space are derived from the directory name so that they stay the same.
IspResult queryDirspace(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("QUERY DIRSPACE");
    QList<QVariantList> rows;
    // Without a device class the pattern is "*", which takes all the FILE classes.
    env.db.query(QStringLiteral("SELECT DEVCLASS_NAME, DIRECTORY FROM DEVCLASSES WHERE DEVTYPE='FILE' AND "
                                "DEVCLASS_NAME LIKE ? ESCAPE '\\' ORDER BY DEVCLASS_NAME"),
                 {likePattern(cmd.words.value(2, QStringLiteral("*")).toUpper())}, &rows);
    QList<QStringList> out;
    for (const QVariantList &r : rows) {
        // One device class may hold several directories, separated by commas; each becomes a row
        // of its own.
        for (const QString &dir : r.at(1).toString().split(u',', Qt::SkipEmptyParts)) {
            // Unsigned on purpose of the arithmetic: the value wraps round for long names, which
            // is defined for unsigned numbers, and gives the same result on every call.
            uint h = 0;
            for (const QChar c : dir)
                h = h * 31 + c.unicode();
            // The remainder gives a capacity from 100 to 999 and the quotient a free share from 10
            // to 89 percent, so free space stays below capacity. For h = 12345 the remainder is
            // 645 and the capacity 745; the quotient 13 gives 23 percent, which is 171 after
            // rounding down.
            const qint64 capacity = 100 + qint64(h % 900);
            const qint64 available = capacity * qint64(10 + (h / 900) % 80) / 100;
            // The file system is the first part of the path: "/data/file1" gives "/data".
            out.append({r.at(0).toString(), dir, QStringLiteral("%1.0 G").arg(capacity),
                        QStringLiteral("%1.0 G").arg(available), dir.section(u'/', 0, 1)});
        }
    }
    if (out.isEmpty())
        return noMatch(title);
    return renderQuery(env,
                       {QStringLiteral("Device Class Name"), QStringLiteral("Directory"),
                        QStringLiteral("Estimated Capacity"), QStringLiteral("Estimated Available"),
                        QStringLiteral("File System")},
                       out, isDetailed(cmd));
}

// Shredding: the simulated servers keep no data awaiting shredding.
IspResult queryShredstatus(CommandEnv &env, const ParsedCommand &cmd)
{
    // One fixed row, which does not depend on the database; FORMAT still chooses between the
    // layouts.
    return renderQuery(
        env,
        {QStringLiteral("Shredding Active"), QStringLiteral("Objects Awaiting Shred"),
         QStringLiteral("Occupied Space (MB)"), QStringLiteral("Data Left To Shred (MB)")},
        {{QStringLiteral("No"), QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("0.00")}},
        isDetailed(cmd));
}

// The volumes holding a node's data, in one storage pool with STGpool: node, volume, pool and
// the space the node's file spaces occupy in the pool.
IspResult queryNodedata(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("QUERY NODEDATA");
    if (cmd.words.size() < 3)
        return missingParameter(title);
    QString where = QStringLiteral("v.NODE_NAME LIKE ? ESCAPE '\\'");
    QVariantList args{likePattern(cmd.words.at(2).toUpper())};
    const QString pool = cmd.param(QStringLiteral("STGpool"));
    // Text and value are added together, the pool after the node, so that the marks and the
    // arguments keep the same order.
    if (!pool.isNull()) {
        where += QStringLiteral(" AND v.STGPOOL_NAME LIKE ? ESCAPE '\\'");
        args.append(likePattern(pool.toUpper()));
    }
    QList<QVariantList> rows;
    env.db.query(
        QStringLiteral("SELECT v.NODE_NAME, v.VOLUME_NAME, v.STGPOOL_NAME, (SELECT SUM(o.PHYSICAL_MB) FROM "
                       "OCCUPANCY o WHERE o.NODE_NAME=v.NODE_NAME AND o.STGPOOL_NAME=v.STGPOOL_NAME AND "
                       "o.FILESPACE_ID=v.FILESPACE_ID) FROM VOLUMEUSAGE v WHERE %1 GROUP BY v.NODE_NAME, "
                       "v.VOLUME_NAME, v.STGPOOL_NAME ORDER BY v.NODE_NAME, v.VOLUME_NAME")
            .arg(where),
        args, &rows);
    if (rows.isEmpty())
        return noMatch(title);
    QList<QStringList> out;
    // A volume whose pool has no occupancy for the node gives a null sum, shown as 0.00.
    for (const QVariantList &r : rows)
        out.append({r.at(0).toString(), r.at(1).toString(), r.at(2).toString(),
                    QString::number(r.at(3).toDouble(), 'f', 2)});
    return renderQuery(env,
                       {QStringLiteral("Node Name"), QStringLiteral("Volume Name"),
                        QStringLiteral("Storage Pool Name"), QStringLiteral("Physical Space Occupied (MB)")},
                       out, false);
}

// The replication state of a node's filespaces: the files on this server from the occupancy, the
// same count on the first server defined as target.
IspResult queryReplnode(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("QUERY REPLNODE");
    if (cmd.words.size() < 3)
        return missingParameter(title);
    QList<QVariantList> rows;
    // The type codes are written out, and a code other than the two named reads as Backup. The
    // target is the first server name in alphabetical order; without any server the cell is empty.
    // One row stands for a node, type and file space, with the files of its pools added up.
    env.db.query(
        QStringLiteral("SELECT o.NODE_NAME, CASE o.TYPE WHEN 'Arch' THEN 'Archive' WHEN 'SpMg' THEN "
                       "'SpaceMg' ELSE 'Backup' END, o.FILESPACE_NAME, o.FILESPACE_ID, SUM(o.NUM_FILES), "
                       "(SELECT MIN(SERVER_NAME) FROM SERVERS) FROM OCCUPANCY o WHERE o.NODE_NAME LIKE ? "
                       "ESCAPE '\\' GROUP BY o.NODE_NAME, o.TYPE, o.FILESPACE_NAME, o.FILESPACE_ID "
                       "ORDER BY o.NODE_NAME, o.FILESPACE_ID, o.TYPE"),
        {likePattern(cmd.words.at(2).toUpper())}, &rows);
    if (rows.isEmpty())
        return noMatch(title);
    QList<QStringList> out;
    // Column 4 is used twice, for the files here and for those on the target.
    for (const QVariantList &r : rows)
        out.append({r.at(0).toString(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString(),
                    r.at(4).toString(), r.at(5).toString(), r.at(4).toString()});
    return renderQuery(env,
                       {QStringLiteral("Node Name"), QStringLiteral("Type"), QStringLiteral("Filespace Name"),
                        QStringLiteral("FSID"), QStringLiteral("Files on Server"),
                        QStringLiteral("Replication Server"), QStringLiteral("Files on Replication Server")},
                       out, isDetailed(cmd));
}

IspResult queryRequest(CommandEnv &env, const ParsedCommand &)
{
    return queryRequests(env);
}

// ---- Help -------------------------------------------------------------------------------------

IspResult help(CommandEnv &, const ParsedCommand &cmd)
{
    // The topic is everything after HELP. There are three answers: the menu for no topic, a
    // message text for something that looks like a message number, and a general page for the
    // rest.
    const QStringList topic = cmd.words.mid(1);
    if (topic.isEmpty())
        return messages(rc::ok, {QStringLiteral("Help Menu"), QString(),
                                 QStringLiteral("Enter HELP followed by a command name, or HELP followed by a message number.")});
    const QString first = topic.first().toUpper();
    // Static, so the expression is compiled once. The letter at the end is optional: ANR2034 and
    // ANR2034E both match, while a number with three digits is taken for a command name.
    static const QRegularExpression msgRe(QStringLiteral("^(AN[RSE])(\\d{4})([IEWSD]?)$"));
    const QRegularExpressionMatch m = msgRe.match(first);
    if (m.hasMatch()) {
        static const struct { const char *id, *text, *explanation; } known[] = {
            {"ANR2034", "ANR2034E command: No match found using this criteria.",
             "The server could not find any objects that match the criteria of the command."},
            {"ANR2000", "ANR2000E Unknown command - command.",
             "The command entered is not a recognized server command."},
            {"ANR2020", "ANR2020E command: Invalid parameter - parameter.",
             "The parameter given with the command is not valid."},
            {"ANR8341", "ANR8341E End-of-volume reached for device type volume volume name.",
             "The server detected an end-of-volume condition for the volume."},
            {"ANR2578", "ANR2578W Schedule schedule in domain domain for node node has missed its scheduled start up window.",
             "The schedule did not start within its start-up window."}};
        // Put together without the final letter, so that the number is found whichever letter was
        // typed.
        const QString id = m.captured(1) + m.captured(2);
        for (const auto &k : known)
            if (id == QLatin1String(k.id))
                return messages(rc::ok, {QLatin1String(k.text), QString(),
                                         QStringLiteral("Explanation: ") + QLatin1String(k.explanation),
                                         QString(), QStringLiteral("System action: None."), QString(),
                                         QStringLiteral("User response: None.")});
        // A number that is not in the list still gets a page of the same shape, with a text made
        // from the number.
        return messages(rc::ok, {id + QStringLiteral(" message text."), QString(),
                                 QStringLiteral("Explanation: The server issued message %1.").arg(id),
                                 QString(), QStringLiteral("System action: None."), QString(),
                                 QStringLiteral("User response: None.")});
    }
    // The name is not checked against the command table, so any text gets a page.
    const QString name = topic.join(u' ').toUpper();
    return messages(rc::ok, {name, QString(),
                             QStringLiteral("Use this command to work with %1.").arg(topic.join(u' ').toLower()),
                             QString(), QStringLiteral("Privilege class"), QString(),
                             QStringLiteral("Any administrator can issue this command."),
                             QString(), QStringLiteral("Syntax"), QString(),
                             QStringLiteral(">>-%1--+------------+-------><").arg(name),
                             QStringLiteral("        '-parameters-'")});
}

// ---- Registration -----------------------------------------------------------------------------

#define KORV_OBJ(var, abbrev) constexpr char var[] = abbrev
// The handler templates take a pointer to characters, and a string literal is not allowed as such
// an argument. A named array is, which is why every abbreviation has its own constant here.
KORV_OBJ(kNode, "NOde");
KORV_OBJ(kAdmin, "ADmin");
KORV_OBJ(kStgpool, "STGpool");
KORV_OBJ(kVolume, "VOLume");
KORV_OBJ(kDevclass, "DEVclass");
KORV_OBJ(kLibrary, "LIBRary");
KORV_OBJ(kDrive, "DRive");
KORV_OBJ(kLibvolume, "LIBVolume");
KORV_OBJ(kDomain, "DOmain");
KORV_OBJ(kPolicyset, "POlicyset");
KORV_OBJ(kMgmtclass, "MGmtclass");
KORV_OBJ(kFilespace, "FIlespace");
KORV_OBJ(kServer, "SERver");
KORV_OBJ(kScript, "SCRipt");
KORV_OBJ(kCloptset, "CLOptset");
KORV_OBJ(kDatamover, "DATAMover");
KORV_OBJ(kPath, "PATH");
KORV_OBJ(kDbbtrigger, "DBBackuptrigger");
KORV_OBJ(kStgrule, "STGRULE");
KORV_OBJ(kOccupancy, "OCCupancy");
KORV_OBJ(kSession, "SEssion");
KORV_OBJ(kProcess, "PRocess");
KORV_OBJ(kStatus, "STatus");
KORV_OBJ(kDb, "DB");
KORV_OBJ(kLog, "LOG");
// Names for looking up the two older layouts. They are not registered as commands; queryDbLog
// picks them by the server's level.
KORV_OBJ(kDbBefore61, "DB.before61");
KORV_OBJ(kLogBefore61, "LOG.before61");
#undef KORV_OBJ

// QUERY DB and QUERY LOG in the layout of the server's level.
template <const char *Current, const char *Before61>
IspResult queryDbLog(CommandEnv &env, const ParsedCommand &cmd)
{
    // Decided on each call from the facts of the server that is asked, as the one command table
    // serves servers of different levels.
    return queryObjects(env, cmd, *findType(QLatin1String(env.facts.vrm() < 610 ? Before61 : Current)));
}

// The order of the calls is the order of search, and the first entry that fits a command gets it.
// A special handler therefore has to be added before a generic one for the same verb and object,
// while an entry added later only gets what nothing before it takes.
CommandTable buildStandard()
{
    CommandTable t;
    addConfigCommands(t); // first: its handlers take precedence over the generic ones
    addDrmAndVolumeCommands(t);
    addReplVmCommands(t); // before REPLY, which takes "repl" as well
    addRetentionCommands(t); // before the generic retention rule and backup set handlers
    addPolicyGuards(t);
    addClientScheduleCommands(t); // before the generic schedule handlers
    addStorageCommands(t);
    addLibraryCommands(t);
    addLibvolPathCommands(t);
    addDeviceClassCommands(t); // before the generic device class and storage rule handlers
    addOptionSetNasCommands(t); // before the generic option set delete
    const QString Q = QStringLiteral("Query"), UPD = QStringLiteral("UPDate"),
                  DEF = QStringLiteral("DEFine"), DEL = QStringLiteral("DELete"),
                  REN = QStringLiteral("REName");
    // The capitals are the shortest form taken. "q node" ends here, and "q noded" goes on to
    // NODEData because it is longer than this word.
    t.add(Q, QStringLiteral("NOde"), genericQuery<kNode>);
    t.add(Q, QStringLiteral("ADmin"), genericQuery<kAdmin>);
    t.add(Q, QStringLiteral("STGpool"), genericQuery<kStgpool>);
    t.add(Q, QStringLiteral("VOLume"), genericQuery<kVolume>);
    t.add(Q, QStringLiteral("DEVclass"), genericQuery<kDevclass>);
    t.add(Q, QStringLiteral("LIBRary"), genericQuery<kLibrary>);
    t.add(Q, QStringLiteral("DRive"), genericQuery<kDrive>);
    t.add(Q, QStringLiteral("LIBVolume"), genericQuery<kLibvolume>);
    t.add(Q, QStringLiteral("DOmain"), genericQuery<kDomain>);
    t.add(Q, QStringLiteral("POlicyset"), genericQuery<kPolicyset>);
    t.add(Q, QStringLiteral("MGmtclass"), genericQuery<kMgmtclass>);
    t.add(Q, QStringLiteral("FIlespace"), genericQuery<kFilespace>);
    t.add(Q, QStringLiteral("SERver"), genericQuery<kServer>);
    t.add(Q, QStringLiteral("SCRipt"), genericQuery<kScript>);
    t.add(Q, QStringLiteral("CLOptset"), genericQuery<kCloptset>);
    t.add(Q, QStringLiteral("DATAMover"), genericQuery<kDatamover>);
    t.add(Q, QStringLiteral("PATH"), genericQuery<kPath>);
    t.add(Q, QStringLiteral("DBBackuptrigger"), genericQuery<kDbbtrigger>);
    t.add(Q, QStringLiteral("STGRULE"), genericQuery<kStgrule>);
    t.add(Q, QStringLiteral("OCCupancy"), genericQuery<kOccupancy>);
    t.add(Q, QStringLiteral("SEssion"), genericQuery<kSession>);
    t.add(Q, QStringLiteral("PRocess"), genericQuery<kProcess>);
    t.add(Q, QStringLiteral("STatus"), genericQuery<kStatus>);
    // The object DB has no lower case letters and so takes exactly two characters; "q dbb" goes to
    // the backup trigger.
    t.add(Q, QStringLiteral("DB"), queryDbLog<kDb, kDbBefore61>);
    t.add(Q, QStringLiteral("LOG"), queryDbLog<kLog, kLogBefore61>);
    t.add(Q, QStringLiteral("SCHedule"), querySchedule);
    t.add(Q, QStringLiteral("ACtlog"), queryActlog);
    t.add(Q, QStringLiteral("EVent"), queryEvent);
    t.add(Q, QStringLiteral("MOunt"), queryMount);
    t.add(Q, QStringLiteral("REQuest"), queryRequest);
    t.add(Q, QStringLiteral("DIRSPace"), queryDirspace);
    t.add(Q, QStringLiteral("SHREDstatus"), queryShredstatus);
    t.add(Q, QStringLiteral("REPLNode"), queryReplnode);
    t.add(Q, QStringLiteral("NODEData"), queryNodedata);

    // Administrators and nodes have handlers of their own because their commands can carry a
    // password as an extra word, which the generic update would pass over.
    t.add(UPD, QStringLiteral("ADmin"), updateAdmin);
    t.add(UPD, QStringLiteral("NOde"), updateNode);
    t.add(UPD, QStringLiteral("STGpool"), genericUpdate<kStgpool>);
    t.add(UPD, QStringLiteral("VOLume"), genericUpdate<kVolume>);
    t.add(UPD, QStringLiteral("DEVclass"), genericUpdate<kDevclass>);
    t.add(UPD, QStringLiteral("LIBRary"), genericUpdate<kLibrary>);
    t.add(UPD, QStringLiteral("DRive"), genericUpdate<kDrive>);
    t.add(UPD, QStringLiteral("LIBVolume"), genericUpdate<kLibvolume>);
    t.add(UPD, QStringLiteral("DOmain"), genericUpdate<kDomain>);
    t.add(UPD, QStringLiteral("POlicyset"), genericUpdate<kPolicyset>);
    t.add(UPD, QStringLiteral("MGmtclass"), genericUpdate<kMgmtclass>);
    t.add(UPD, QStringLiteral("SERver"), genericUpdate<kServer>);
    t.add(UPD, QStringLiteral("SCRipt"), genericUpdate<kScript>);
    t.add(UPD, QStringLiteral("CLOptset"), genericUpdate<kCloptset>);
    t.add(UPD, QStringLiteral("DATAMover"), genericUpdate<kDatamover>);
    t.add(UPD, QStringLiteral("STGRULE"), genericUpdate<kStgrule>);
    t.add(UPD, QStringLiteral("SCHedule"), updateSchedule);

    t.add(DEF, QStringLiteral("DOmain"), genericDefine<kDomain>);
    t.add(DEF, QStringLiteral("STGpool"), genericDefine<kStgpool>);
    t.add(DEF, QStringLiteral("DEVclass"), genericDefine<kDevclass>);
    t.add(DEF, QStringLiteral("LIBRary"), genericDefine<kLibrary>);
    t.add(DEF, QStringLiteral("DRive"), genericDefine<kDrive>);
    t.add(DEF, QStringLiteral("SERver"), genericDefine<kServer>);
    t.add(DEF, QStringLiteral("SCRipt"), genericDefine<kScript>);
    t.add(DEF, QStringLiteral("CLOptset"), genericDefine<kCloptset>);
    t.add(DEF, QStringLiteral("SCHedule"), defineSchedule);
    // These remove one row each. An object handled by one of the groups added above does not get
    // here for the commands they have taken.
    t.add(DEL, QStringLiteral("DOmain"), genericDelete<kDomain>);
    t.add(DEL, QStringLiteral("STGpool"), genericDelete<kStgpool>);
    t.add(DEL, QStringLiteral("VOLume"), genericDelete<kVolume>);
    t.add(DEL, QStringLiteral("DEVclass"), genericDelete<kDevclass>);
    t.add(DEL, QStringLiteral("LIBRary"), genericDelete<kLibrary>);
    t.add(DEL, QStringLiteral("DRive"), genericDelete<kDrive>);
    t.add(DEL, QStringLiteral("SERver"), genericDelete<kServer>);
    t.add(DEL, QStringLiteral("SCRipt"), genericDelete<kScript>);
    t.add(DEL, QStringLiteral("CLOptset"), genericDelete<kCloptset>);
    t.add(DEL, QStringLiteral("SCHedule"), deleteSchedule);
    t.add(REN, QStringLiteral("NOde"), genericRename<kNode>);
    t.add(REN, QStringLiteral("ADmin"), genericRename<kAdmin>);
    t.add(REN, QStringLiteral("STGpool"), genericRename<kStgpool>);
    t.add(REN, QStringLiteral("SCRipt"), genericRename<kScript>);

    // The object words differ from those of the queries: one letter is enough here, so "reg a" and
    // "reg n" work while "q n" does not.
    t.add(QStringLiteral("REGister"), QStringLiteral("Admin"), registerAdmin);
    t.add(QStringLiteral("REGister"), QStringLiteral("Node"), registerNode);
    t.add(QStringLiteral("REMove"), QStringLiteral("Admin"), removeAdmin);
    t.add(QStringLiteral("REMove"), QStringLiteral("Node"), removeNode);
    t.add(QStringLiteral("GRant"), QStringLiteral("AUTHority"), grantAuth);
    t.add(QStringLiteral("LOCK"), QStringLiteral("Admin"), lockAdmin);
    t.add(QStringLiteral("LOCK"), QStringLiteral("Node"), lockNode);
    t.add(QStringLiteral("UNLOCK"), QStringLiteral("Admin"), unlockAdmin);
    t.add(QStringLiteral("UNLOCK"), QStringLiteral("Node"), unlockNode);
    t.add(QStringLiteral("SET"), QStringLiteral("PASSExp"), setPassexp);
    t.add(QStringLiteral("ASsign"), QStringLiteral("DEFMGmtclass"), assignDefmgmtclass);
    t.add(QStringLiteral("CANcel"), QStringLiteral("SEssion"), cancelSession);
    t.add(QStringLiteral("CANcel"), QStringLiteral("PRocess"), cancelProcess);
    // The empty object means that whatever follows belongs to the command; run() then does not
    // compare the second word.
    t.add(QStringLiteral("Help"), QString(), help);
    // Added last, so these groups supply further commands and do not replace any of the entries
    // above.
    addCellEditCommands(t);
    addMonitorCommands(t);
    addOperationCommands(t);
    addMaintenanceCommands(t);
    addClientCommands(t);
    addEventCommands(t);
    addDbStatusCommands(t);
    addNodeActionCommands(t);
    addVolumeListCommands(t);
    addPolicyCommands(t);
    addGroupCommands(t);
    addFilespaceSessionCommands(t);
    return t;
}

} // namespace

// Adds at the end without looking for an entry with the same words; a second one is kept but not
// reached by a command that the first one takes.
void CommandTable::add(const QString &verb, const QString &object, CommandHandler handler)
{
    m_entries.append({verb, object, handler});
}

// Built on the first call and shared from then on. It is constant and the initialization of a
// local static is guarded by the language, so callers on several threads get the same finished
// table.
const CommandTable &CommandTable::standard()
{
    static const CommandTable table = buildStandard();
    return table;
}

// Returns the handler's result unchanged. The words are compared as abbreviations and in any case,
// and the whole parsed command goes to the handler, verb and object included.
IspResult CommandTable::run(CommandEnv &env, const QString &text) const
{
    const ParsedCommand cmd = ParsedCommand::parse(text);
    // Empty text, or text made of parameters alone, has no verb to look for.
    if (cmd.words.isEmpty())
        return message(rc::unknownCommand, QStringLiteral("ANR2000E Unknown command - ."));
    const QString verb = cmd.words.at(0);
    // Empty when there is just one word; that fits an entry without an object, and no object
    // pattern that requires a letter.
    const QString object = cmd.words.value(1);
    bool verbKnown = false;
    for (const Entry &e : m_entries) {
        // The search goes on after a verb that fits with another object, since a verb has one
        // entry for each object and a short word may fit several verbs.
        if (!abbrevMatches(e.verb, verb))
            continue;
        verbKnown = true;
        if (e.object.isEmpty() || abbrevMatches(e.object, object))
            return e.handler(env, cmd);
    }
    // With a known verb the second word is the wrong one, so the message shows both, as in "Q
    // FOO". For an unknown verb it shows the verb alone.
    if (verbKnown && !object.isEmpty())
        return message(rc::unknownCommand,
                       QStringLiteral("ANR2000E Unknown command - %1 %2.").arg(verb.toUpper(), object.toUpper()));
    return message(rc::unknownCommand, QStringLiteral("ANR2000E Unknown command - %1.").arg(verb.toUpper()));
}

} // namespace sim
