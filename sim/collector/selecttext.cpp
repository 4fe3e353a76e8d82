/*
 * Turns the rows of a select into screen lines. The headings are parsed from the select's own text
 * and used only if their number fits the reply; the widths are then measured over headings and
 * cells, and one line builder lays out the heading, dash and data lines alike.
 */
#include "selecttext.h"

#include "ispsql.h"

#include <algorithm>
#include <functional>

namespace sim {

namespace {

// The column list between "select " and " from", split at commas outside parentheses.
QStringList headings(const QString &select)
{
    const QString low = select.toLower();
    const qsizetype s = low.indexOf(QLatin1String("select "));
    const qsizetype f = low.indexOf(QLatin1String(" from "), s + 7);
    if (s < 0 || f < 0)
        return {};
    QStringList out;
    QString cur;
    int depth = 0;
    // Commas inside parentheses belong to a function call: "substr(a,1,3), b" gives the two
    // headings "SUBSTR(A,1,3)" and "B".
    for (const QChar c : select.mid(s + 7, f - s - 7)) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (c == u',' && depth == 0) {
            out.append(cur.trimmed().toUpper());
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.append(cur.trimmed().toUpper());
    if (out.size() == 1 && out.first() == QLatin1String("*"))
        return {};
    // "distinct" belongs to the select, not to its first column.
    if (out.first().startsWith(QLatin1String("DISTINCT ")))
        out.first() = out.first().mid(9).trimmed();
    return out;
}

} // namespace

IspResult selectAsText(const QString &select, const IspResult &r)
{
    // Failed and empty results have no columns to lay out and take the path for replies without a
    // match.
    if (r.rc != rc::ok || r.rows.isEmpty())
        return withNoMatchLine(r);
    qsizetype cols = 0;
    for (const QStringList &row : r.rows)
        cols = std::max(cols, row.size());
    QStringList heads = headings(select);
    // An empty heading list, as "*" gives, ends up here too.
    if (heads.size() != cols) {
        heads.clear();
        for (qsizetype c = 0; c < cols; ++c)
            heads.append(QStringLiteral("COLUMN%1").arg(c + 1));
    }
    QList<qsizetype> width(cols);
    for (qsizetype c = 0; c < cols; ++c)
        width[c] = heads[c].size();
    // Cells are measured trimmed because they are printed trimmed. A heading of 9 characters over
    // values of 1 and 7 makes the column 9 wide.
    for (const QStringList &row : r.rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            width[c] = std::max(width[c], row[c].trimmed().size());
    auto line = [&](const std::function<QString(qsizetype)> &cell) {
        QString out;
        for (qsizetype c = 0; c < cols; ++c) {
            if (c > 0)
                out += QStringLiteral("  ");
            // The last column is not padded, so short values there leave no trailing blanks.
            out += c + 1 < cols ? cell(c).leftJustified(width[c]) : cell(c);
        }
        return out;
    };
    IspResult out;
    out.rows.append({QString()});
    out.rows.append({line([&](qsizetype c) { return heads[c]; })});
    out.rows.append({line([&](qsizetype c) { return QString(width[c], u'-'); })});
    // A row shorter than the widest one gets empty cells for its missing columns.
    for (const QStringList &row : r.rows)
        out.rows.append({line([&](qsizetype c) { return row.value(c).trimmed(); })});
    out.rows.append({QString()});
    return out;
}

} // namespace sim
