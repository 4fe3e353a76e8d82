/*
 * Keeps the owner groups as one flat list of lines in which a group is five entries in a row, read
 * and written through offsets from its first line. Text comes in through parseowners and goes out
 * through ownerstext. An edit is checked and turned into five lines by grouplines, then placed and
 * sorted by storegroup, while nodegroup looks a node up in the same list. The functions share no
 * state; each works on what it is given.
 */
#include "operations/ownersfile.h"

#include "wire/commatext.h"

#include <algorithm>

namespace korv {

QStringList parseowners(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(u'\n');
    // The terminator of the last line gives no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Twelve lines give 12 - 12 % 5 = 10, so the last two go and the loops below meet whole
    // groups.
    lines.resize(lines.size() - lines.size() % kGroupLines);
    return lines;
}

QString ownerstext(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

QStringList sortgroups(const QStringList &lines)
{
    QStringList out;
    // One pass per kind makes the order stable without a comparison: kinds 1, 0, 1 come out as 0,
    // 1, 1, the two 1s in their old order.
    for (const QChar kind : {u'0', u'1', u'2', u'3', u'4'})
        for (qsizetype g = 0; g + kGroupLines <= lines.size(); g += kGroupLines)
            if (lines[g] == QString(kind))
                out += lines.mid(g, kGroupLines);
    return out;
}

QString nodegroup(const QStringList &lines, const OwnedNode &node)
{
    for (qsizetype g = 0; g + kGroupLines <= lines.size(); g += kGroupLines) {
        const QString crit = lines[g + 3];
        bool match = false;
        switch (lines[g].toInt()) {
        case 0:
            // toInt() also gives 0 for text that is no number, so the line itself is compared
            // before it counts as kind 0.
            match = lines[g] == u"0" && fromcommatext(crit).contains(node.node, Qt::CaseInsensitive);
            break;
        case 1:
            // Every name starts with an empty string, so an empty criterion would claim all nodes.
            match = !crit.isEmpty() && node.node.startsWith(crit, Qt::CaseInsensitive);
            break;
        case 2:
            match = !crit.isEmpty() && (node.node.size() < crit.size()
                                            ? node.node.compare(crit, Qt::CaseInsensitive) == 0
                                            : node.node.endsWith(crit, Qt::CaseInsensitive));
            break;
        case 3:
            match = node.domain.compare(crit, Qt::CaseInsensitive) == 0;
            break;
        case 4:
            match = node.platform.compare(crit, Qt::CaseInsensitive) == 0;
            break;
        default:
            break;
        }
        // The first match ends the search, so in a sorted list a node named outright wins over a
        // prefix, and a prefix over a domain.
        if (match)
            return lines[g + 1];
    }
    return {};
}

GroupLines grouplines(const GroupEdit &e)
{
    const QString title = e.title.trimmed();
    if (title.isEmpty())
        return {{}, QStringLiteral("You must have a title for the group")};
    if (e.owners.isEmpty())
        return {{}, QStringLiteral("You must define at least one receiver for the group")};
    QString crit;
    switch (e.kind) {
    case 0:
        if (e.members.isEmpty())
            return {{}, QStringLiteral("You must define at least one node for the group")};
        crit = commatext(e.members);
        break;
    case 1:
        if (e.prefix.isEmpty())
            return {{}, QStringLiteral("You must enter a prefix")};
        crit = e.prefix;
        break;
    case 2:
        if (e.postfix.isEmpty())
            return {{}, QStringLiteral("You must enter a postfix")};
        crit = e.postfix;
        break;
    case 3:
        if (e.domain.isEmpty())
            return {{}, QStringLiteral("You must select a domain")};
        crit = e.domain;
        break;
    default:
        if (e.platform.isEmpty())
            return {{}, QStringLiteral("You must select a platform")};
        crit = e.platform;
        break;
    }
    // The defaults of GroupEdit give "1011".
    QString opts;
    for (const bool o : e.opt)
        opts += o ? u'1' : u'0';
    return {{QString::number(std::clamp(e.kind, 0, 4)), title, commatext(e.owners), crit, opts}, QString()};
}

QStringList storegroup(const QStringList &lines, int cur, const QStringList &group, int *at)
{
    QStringList all = lines;
    qsizetype mark = 0;
    // A cur without five lines from it on is handled like -1: the group is appended.
    if (cur >= 0 && cur + kGroupLines <= all.size()) {
        for (int i = 0; i < kGroupLines; ++i)
            all[cur + i] = group[i];
        mark = cur;
    } else {
        mark = all.size();
        all += group;
    }
    // Follow the stored group through the sort by its position among the groups of its kind.
    int samekind = 0;
    for (qsizetype g = 0; g < mark; g += kGroupLines)
        samekind += all[g] == group[0] ? 1 : 0;
    const QStringList sorted = sortgroups(all);
    if (at) {
        *at = -1;
        // samekind counts down only on groups of the same kind, because && stops at the first
        // false test.
        for (qsizetype g = 0; g + kGroupLines <= sorted.size(); g += kGroupLines)
            if (sorted[g] == group[0] && samekind-- == 0) {
                *at = int(g);
                break;
            }
    }
    return sorted;
}

} // namespace korv
