/*
 * Turns a script's text into the macro that defines it, and the rows of the scripts table back
 * into text. macrovalue and scriptmacro return a Quoted that holds either the text or the first
 * refusal, so callers test it before sending.
 */
#include "operations/scriptmacro.h"

#include "platform/stringgrid.h"

#include <QRandomGenerator>

#include <algorithm>

namespace korv {

Quoted macrovalue(QStringView field, QStringView value)
{
    // The refusals are those of a command value; only the escaping differs.
    const Quoted checked = ispvalue(field, value);
    if (!checked)
        return checked;
    // The macro reaches the server as it is: only the server's own escaping.
    return {u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\'', {}};
}

Quoted scriptmacro(const QString &name, const QString &desc, const QStringList &lines)
{
    const Quoted n = ispname(u"Script name", name);
    if (!n)
        return n;
    QString def = QStringLiteral("def scr ") + n.text;
    if (!desc.isEmpty()) {
        const Quoted d = macrovalue(u"Description", desc);
        if (!d)
            return d;
        def += QStringLiteral(" desc=") + d.text;
    }
    QStringList out{def};
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        const Quoted ok = sendable(u"Script line", line);
        if (!ok)
            return ok;
        // A line say 'x' goes out as 'say ''x'''.
        out.append(QStringLiteral("upd scr ") + n.text + QStringLiteral(" '") +
                   QString(line).replace(u'\'', QStringLiteral("''")) + u'\'');
    }
    return {out.join(QStringLiteral("\r\n")), {}};
}

ScriptText scripttext(const plat::StringGrid &rows)
{
    struct Row
    {
        QString command;
        QString line;
        double number;
    };
    std::vector<Row> all;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString line = rows.cell(1, r).trimmed();
        if (rows.cell(0, r).isEmpty() && line.isEmpty())
            continue;
        // A line text that is no number counts as 0 and sorts to the front.
        all.push_back({rows.cell(0, r), line, line.toDouble()});
    }
    // Rows with equal numbers keep the reply's order, which decides the description that wins
    // below.
    std::stable_sort(all.begin(), all.end(), [](const Row &a, const Row &b) { return a.number < b.number; });
    ScriptText out;
    for (const Row &r : all) {
        if (r.line == u"0" || r.line.size() >= 8)
            out.description = r.command;
        else
            out.lines.append(r.command);
    }
    return out;
}

QString tempscriptname()
{
    // The suffix is a random 32-bit number, written in up to eight hex digits. The name is drawn
    // without asking a server whether it is taken.
    return QStringLiteral("KORVTMP_") + QString::number(QRandomGenerator::global()->generate(), 16).toUpper();
}

QString startscriptline(const QString &script, const QString &receivers)
{
    return QStringLiteral("issue message I \"Korvane start ") + script + u'/' + receivers + u'"';
}

} // namespace korv
