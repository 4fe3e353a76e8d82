/*
 * Builds the macro text that saves, copies and exports a client option set, and handles such
 * macros as files. Grid rows become sorted CloptRow lists, and the three macro builders turn these
 * into command lines joined by CR LF. Names and values pass a check before they enter a command,
 * and the first refusal is returned in place of the whole macro, so a caller never gets half of
 * one. For files, cloptfiletext decodes the bytes, cloptimportrefusal judges text line by line,
 * and cloptfilebytes encodes text for writing.
 */
#include "clients/cloptmacro.h"

#include "platform/cp1252.h"
#include "platform/stringgrid.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace korv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// An option set line's "def clientopt" with its value and force; refused when a part cannot
// travel.
Quoted optionline(const QString &set, const CloptRow &row, int n)
{
    const Quoted opt = ispname(u"Option", row.option);
    if (!opt)
        return opt;
    const Quoted value = cloptquoted(u"Value", row.value);
    if (!value)
        return value;
    // An empty force cell is sent as No, so the command carries an explicit force value either
    // way.
    const Quoted force = ispword(u"Force", row.force.isEmpty() ? QStringLiteral("No") : row.force);
    if (!force)
        return force;
    return {QStringLiteral("def clientopt ") + set + u' ' + opt.text + u' ' + value.text +
                QStringLiteral(" force=") + force.text + QStringLiteral(" seq=") + QString::number(n),
            {}};
}

// One definition per row with an option name, numbered by the row.
Quoted optionlines(const QString &set, const std::vector<CloptRow> &rows, QStringList &out)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].option.trimmed().isEmpty())
            continue;
        // The sequence number is the row's position, not its seq field, so the order of the vector
        // decides. A skipped row still uses up its number: options in rows 0 and 2 with an empty
        // row 1 get seq=0 and seq=2.
        const Quoted line = optionline(set, rows[i], int(i));
        if (!line)
            return line;
        out.append(line.text);
    }
    return {};
}

// The verb must end in a space, because the set name is appended directly to it.
Quoted descline(const char *verb, const QString &set, const QString &desc)
{
    const Quoted d = cloptquoted(u"Description", desc);
    if (!d)
        return d;
    return {QLatin1String(verb) + set + QStringLiteral(" desc=") + d.text, {}};
}

// True when word abbreviates pattern (upper-case prefix the shortest form).
bool abbreviates(QStringView pattern, QStringView word)
{
    // The leading capitals of the pattern give the minimum length. For "DEFine" that is 3, so
    // "def" and "DEFI" match, while "de" is too short and "defines" too long.
    qsizetype shortest = 0;
    while (shortest < pattern.size() && pattern[shortest].isUpper())
        ++shortest;
    return word.size() >= shortest && word.size() <= pattern.size() &&
           pattern.startsWith(word, Qt::CaseInsensitive);
}

} // namespace

std::vector<CloptRow> cloptrows(const plat::StringGrid &grid)
{
    std::vector<CloptRow> rows;
    for (int r = 0; r < grid.rowCount(); ++r)
        rows.push_back({grid.cell(0, r), grid.cell(1, r), grid.cell(2, r), grid.cell(3, r)});
    // Sorts by number, not as text, so 10 comes after 9. A seq that is empty or not a number
    // counts as 0, and rows with equal numbers keep their grid order.
    std::stable_sort(rows.begin(), rows.end(), [](const CloptRow &a, const CloptRow &b) {
        return a.seq.toLongLong() < b.seq.toLongLong();
    });
    return rows;
}

Quoted cloptquoted(QStringView field, QStringView value)
{
    const Quoted checked = ispvalue(field, value);
    if (!checked)
        return checked;
    // A backslash before the closing double quote would escape it on its way to the server.
    if (!value.contains(u'"') && !value.endsWith(u'\\'))
        return {u'"' + value.toString() + u'"', {}};
    // Inside single quotes a single quote is doubled: it's "x" becomes 'it''s "x"'. A value whose
    // only special character is a single quote stays in double quotes, unchanged.
    return {u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\'', {}};
}

// An edit replaces all options instead of comparing them: it deletes what was loaded, then defines
// the current rows anew. The deletions must precede the definitions, since seq=all would otherwise
// remove the new entries too.
Quoted cloptsavemacro(const QString &name, bool isnew, const QString &desc,
                      const std::vector<CloptRow> &loaded, const std::vector<CloptRow> &rows)
{
    const Quoted set = ispname(u"Option set name", name);
    if (!set)
        return set;
    QStringList out;
    if (isnew)
        out << QStringLiteral("define cloptset ") + set.text;
    const Quoted d = descline("upd clo ", set.text, desc);
    if (!d)
        return d;
    out << d.text;
    if (!isnew) {
        // Each option once: a second "seq=all" for a name would find nothing and stop the macro.
        QSet<QString> removed;
        for (const CloptRow &r : loaded) {
            // Upper case makes "Quiet" and "QUIET" count as one option here.
            const QString option = r.option.trimmed().toUpper();
            if (option.isEmpty() || removed.contains(option))
                continue;
            removed.insert(option);
            const Quoted opt = ispname(u"Option", option);
            if (!opt)
                return opt;
            out << QStringLiteral("del clientopt ") + set.text + u' ' + opt.text + QStringLiteral(" seq=all");
        }
    }
    if (const Quoted failed = optionlines(set.text, rows, out); !failed.ok())
        return failed;
    return {out.join(kCrLf), {}};
}

// An existing target is emptied row by row and then filled from the source; a new one is defined
// first. Deletions name the exact sequence number, so an option listed several times needs one
// line for each entry and no duplicate check.
Quoted cloptcopymacro(const QString &target, bool exists, const std::vector<CloptRow> &targetrows,
                      const QString &desc, const std::vector<CloptRow> &source)
{
    const Quoted set = ispname(u"Option set name", target);
    if (!set)
        return set;
    QStringList out;
    if (exists) {
        for (const CloptRow &r : targetrows) {
            if (r.option.trimmed().isEmpty())
                continue;
            const Quoted opt = ispname(u"Option", r.option);
            const Quoted seq = ispnumber(u"Sequence number", r.seq, 0, 9999);
            // When both parts are refused, the option's message is the one returned.
            if (!opt || !seq)
                return !opt ? opt : seq;
            out << QStringLiteral("del clientopt ") + set.text + u' ' + opt.text + QStringLiteral(" seq=") +
                       seq.text;
        }
    } else {
        out << QStringLiteral("define cloptset ") + set.text;
    }
    const Quoted d = descline("upd clo ", set.text, desc);
    if (!d)
        return d;
    out << d.text;
    if (const Quoted failed = optionlines(set.text, source, out); !failed.ok())
        return failed;
    return {out.join(kCrLf), {}};
}

// Creates the set and its description in a single command, and writes no deletions, so the macro
// describes a set that does not exist yet.
Quoted cloptexportmacro(const QString &name, const QString &desc, const std::vector<CloptRow> &rows)
{
    const Quoted set = ispname(u"Option set name", name);
    if (!set)
        return set;
    const Quoted d = descline("def clo ", set.text, desc);
    if (!d)
        return d;
    QStringList out{d.text};
    if (const Quoted failed = optionlines(set.text, rows, out); !failed.ok())
        return failed;
    return {out.join(kCrLf), {}};
}

// Returns an empty string when the text is acceptable, otherwise the message for the first line
// that fails. Only the first two words are matched against the allowed commands, in any case and
// abbreviation: "upd clo" passes, "delete node" does not.
QString cloptimportrefusal(const QString &text)
{
    static const QRegularExpression kWords(QStringLiteral("^\\s*(\\S+)\\s+(\\S+)"));
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    bool any = false;
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        any = true;
        const QRegularExpressionMatch m = kWords.match(line);
        const QString verb = m.captured(1), object = m.captured(2);
        const bool verbok =
            abbreviates(u"DEFine", verb) || abbreviates(u"UPDate", verb) || abbreviates(u"DELete", verb);
        const bool objectok = abbreviates(u"CLOptset", object) || abbreviates(u"CLIENTOpt", object);
        if (!m.hasMatch() || !verbok || !objectok)
            return QStringLiteral(
                       "This file holds a line that does not define, update or delete an option set "
                       "or a client option:\n\n") +
                   line.trimmed() + QStringLiteral("\n\nNothing was imported.");
        if (const Quoted ok = sendable(u"Line", line); !ok)
            return ok.error;
        if (unquotedredirection(line))
            return QString::fromUtf16(kRedirectionRefused);
    }
    // Text of nothing but blank lines passes the loop without a refusal, so it is caught here.
    return any ? QString() : QStringLiteral("This file holds no option set.");
}

CloptFile cloptfilebytes(const QString &text)
{
    QString lines = text;
    // Existing CR LF pairs are reduced to LF first; splitting at LF alone would leave their CR
    // behind and double it on joining. "a\r\nb\nc" comes out with three lines, each ending in CR
    // LF.
    lines.replace(kCrLf, QStringLiteral("\n"));
    lines = lines.split(u'\n').join(kCrLf);
    if (!lines.endsWith(kCrLf))
        lines += kCrLf;
    // The whole text is tested before anything is encoded. A character outside the basic plane
    // takes two UTF-16 units, so both are quoted in the message.
    if (const qsizetype bad = plat::cp1252::firstUnencodable(lines); bad >= 0)
        return {{},
                QStringLiteral(
                    "The character \"%1\" cannot be written to a macro file (Windows-1252); nothing was "
                    "written.")
                    .arg(lines.mid(bad, lines.at(bad).isHighSurrogate() ? 2 : 1))};
    return {plat::cp1252::encode(lines), {}};
}

QString cloptfiletext(const QByteArray &bytes)
{
    QString text;
    // Only a byte order mark selects Unicode. UTF-8 without one is read as Windows-1252, so its
    // non-ASCII characters come out as other characters.
    if (const std::optional<QStringConverter::Encoding> enc = QStringConverter::encodingForData(bytes);
        enc &&
        (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))) {
        // ConvertInitialBom keeps the mark as a character in the text, which is why it is removed
        // below; left there, it would become part of the first word.
        QStringDecoder decode(*enc, QStringConverter::Flag::ConvertInitialBom);
        text = decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else {
        text = plat::cp1252::decode(bytes);
    }
    // Blank lines disappear and the last line gets no line end, unlike the output of
    // cloptfilebytes.
    return text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts).join(kCrLf);
}

} // namespace korv
