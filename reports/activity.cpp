/*
 * Turns rows of server replies into the rows, groups and totals that the activity windows show,
 * with no widget involved. Most functions work on plain string lists and keep nothing between
 * calls. bawalk, messagetabs and placementrows each make one pass and compare neighbouring rows,
 * so they depend on the order their input was read in. The smaller functions extract a value from
 * a message text or format one, and bawalk builds its cells from them.
 */
#include "reports/activity.h"

#include "wire/datepattern.h"
#include "wire/fanout.h"
#include "wire/formatters.h"

namespace korv {

// Drops a leading session group first, because its own colon would otherwise be taken for the one
// before the value. The sample below then gives "1.20 GB". Without a colon the result is empty.
QString statvalue(const QString &message)
{
    QString text = message;
    // "ANE4961I (Session: 12, Node: X)  Total ...: 1.20 GB (SESSION: 12)"
    const qsizetype open = text.indexOf(u'(');
    const qsizetype colon = text.indexOf(u':');
    // A "(SESSION: 12)" at the end stays: the first colon then comes before the parenthesis, so
    // colon > open fails.
    if (open >= 0 && colon > open && text.mid(open, 9).compare(u"(Session:", Qt::CaseInsensitive) == 0) {
        const qsizetype close = text.indexOf(u')', open);
        if (close > 0)
            text = text.mid(close + 1);
    }
    const qsizetype from = text.indexOf(u':');
    if (from < 0)
        return {};
    // Only the first colon ends the label, so a value such as "00:01:02" keeps its own colons.
    // Without a "(" the value runs to the end.
    const qsizetype to = text.indexOf(u'(', from + 1);
    return text.mid(from + 1, to < 0 ? -1 : to - from - 1).trimmed();
}

int64_t statnumber(const QString &value)
{
    return getint64(formatsize(value));
}

namespace {

int placetab(int msgno)
{
    switch (msgno) {
    case 4953:
        return kBaArchive;
    case 4954:
        return kBaBackup;
    case 4955:
        return kBaRestore;
    case 4956:
        return kBaRetrieve;
    default:
        return -1;
    }
}

QString number(const QString &value)
{
    return QString::number(statnumber(value));
}

} // namespace

// Walks the rows as a small state machine. Until a placing message names the tab, only an
// inspected count is remembered; the placing message then creates the row, and later messages of
// the session fill its cells by message number.
BaActivity bawalk(const std::vector<QStringList> &rows)
{
    BaActivity out;
    QString node, sessid, kept;
    bool haskept = false;
    int tab = -1; // the tab of the current session, -1 not placed
    QStringList *row = nullptr;
    bool first = true;
    for (const QStringList &r : rows) {
        const int msgno = r.value(0).toInt();
        const QString &message = r.value(3);
        const int place = placetab(msgno);
        // Tested before this row changes the state, so the repeated message itself already belongs
        // to the new session.
        const bool again = (place >= 0 && tab >= 0) || (msgno == 4952 && haskept);
        if (first || r.value(1) != node || r.value(2) != sessid || again) {
            first = false;
            node = r.value(1);
            sessid = r.value(2);
            kept.clear();
            haskept = false;
            tab = -1;
            row = nullptr;
        }
        // Set for a count that comes after the placing message as well, so that a second one is
        // recognised in either case.
        if (msgno == 4952)
            haskept = true;
        if (tab < 0) {
            if (msgno == 4952) {
                kept = message;
            } else if (place >= 0) {
                tab = place;
                out.rows[size_t(tab)].push_back(QStringList());
                // The pointer into the vector stays valid: another row is pushed only after a new
                // session has reset tab and row.
                row = &out.rows[size_t(tab)].back();
                for (int c = 0; c < kBaColumns; ++c)
                    row->append(QString());
                (*row)[0] = node;
                (*row)[1] = sessid;
                (*row)[8] = r.value(4);
                (*row)[2] = number(statvalue(message));
                // The count that came before the placing message is used for backup and archive
                // only.
                if ((tab == kBaBackup || tab == kBaArchive) && !kept.isEmpty())
                    (*row)[9] = number(statvalue(kept));
            }
            // From here on the session is placed, so tab is a valid index and row is not null.
            continue;
        }
        const QString value = statvalue(message);
        switch (msgno) {
        case 4952:
            (*row)[9] = number(value);
            break;
        case 4957:
            (*row)[10] = number(value);
            break;
        case 4958:
            (*row)[11] = number(value);
            break;
        case 4959:
            (*row)[3] = number(value);
            break;
        case 4960:
            (*row)[12] = number(value);
            break;
        case 4961:
            (*row)[4] = number(value);
            out.bytes[size_t(tab)] += statnumber(value);
            break;
        case 4970:
            (*row)[13] = number(value);
            break;
        case 4966:
            (*row)[7] = number(textbetween(message.mid(message.indexOf(u')') + 1), QStringLiteral(":"),
                                           QStringLiteral(" KB/se"))
                                   .trimmed());
            break;
        case 4967:
            (*row)[6] = number(textbetween(message.mid(message.indexOf(u')') + 1), QStringLiteral(":"),
                                           QStringLiteral(" KB/se"))
                                   .trimmed());
            break;
        // Kept as text, unlike most cells here, which number() turns into whole numbers.
        case 4964:
            (*row)[5] = value;
            break;
        case 4968:
            (*row)[14] = value;
            break;
        default:
            break;
        }
    }
    return out;
}

// Indexed by the result of processfamily; reordering the names means renumbering its returns.
const std::array<const char16_t *, kFamilies> kFamilyNames = {u"Reclamation", u"Offsite recl.", u"Migration",
                                                              u"Pool backup", u"Protect pool",  u"DB backup",
                                                              u"Move data"};

int processfamily(const QString &action)
{
    if (action.startsWith(u"MOVE DATA"))
        return 6;
    if (action.indexOf(u"_DBBACKUP", 1) >= 1)
        return 5;
    if (action.startsWith(u"STGPOOL PROTECTION"))
        return 4;
    if (action.startsWith(u"STGPOOL BACKUP"))
        return 3;
    if (action.startsWith(u"MIGRATION"))
        return 2;
    // Searching from position 1 asks for text before the word: "OFFSITE RECLAMATION" is family 1,
    // while a plain "RECLAMATION" falls through to the next test and is family 0.
    if (action.indexOf(u"RECLAMATION", 1) >= 1)
        return 1;
    if (action.startsWith(u"RECLAMATION"))
        return 0;
    return -1;
}

QString readtotal(const RequestResult &read, int rows, const QString &total)
{
    // A failed read that still gave rows keeps its total, which then covers just those rows.
    return rows == 0 && !read.complete() ? QStringLiteral("(not read)") : total;
}

QString elapsedhhmm(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    const int64_t days = seconds / 86400;
    const int64_t rest = seconds % 86400;
    // Seconds are cut off, not rounded: 90061 seconds are one day and 3661 seconds, shown as "1
    // 01:01".
    const QString hhmm = QStringLiteral("%1:%2")
                             .arg(rest / 3600, 2, 10, QLatin1Char('0'))
                             .arg(rest % 3600 / 60, 2, 10, QLatin1Char('0'));
    return days > 0 ? QString::number(days) + u' ' + hhmm : hhmm;
}

QString rateperhour(int64_t bytes, int64_t seconds)
{
    if (seconds <= 0)
        return QStringLiteral("0");
    // Multiplied as double, since bytes * 3600 could overflow 64 bits for very large runs. 1000000
    // bytes in 60 seconds give 60000000.
    return QString::number(int64_t(double(bytes) * 3600.0 / double(seconds)));
}

int messageseverity(const QString &severity, const QString &message)
{
    if (message.contains(u"ANE4994"))
        return 0;
    if (severity.startsWith(u'E') || severity.startsWith(u'S'))
        return 2;
    return severity.startsWith(u'W') ? 1 : 0;
}

std::vector<MessageTab> messagetabs(const std::vector<QStringList> &rows)
{
    std::vector<MessageTab> tabs;
    int n = int(rows.size());
    for (int start = 0; start < n;) {
        int end = start;
        bool longmsg = false;
        int sev = 0;
        // The first row always matches itself, so end moves on and the outer loop finishes.
        // Severity counts all rows of the node, short messages included.
        while (end < n && rows[size_t(end)].value(0) == rows[size_t(start)].value(0)) {
            const QStringList &r = rows[size_t(end)];
            longmsg = longmsg || r.value(3).size() > 5;
            sev = std::max(sev, messageseverity(r.value(1), r.value(3)));
            ++end;
        }
        if (longmsg)
            tabs.push_back({rows[size_t(start)].value(0), start, end, sev});
        start = end;
    }
    return tabs;
}

QString failednode(const QString &message)
{
    const qsizetype at = message.indexOf(u"ode: ");
    if (at < 0)
        return {};
    const qsizetype end = message.indexOf(u')', at);
    // Skips the five characters of "ode: ", a pattern that fits both "Node: " and "node: ".
    return message.mid(at + 5, end < 0 ? -1 : end - at - 5).trimmed();
}

QString failedfile(const QString &message)
{
    const qsizetype a = message.indexOf(u'\'');
    const qsizetype b = message.lastIndexOf(u'\'');
    // Taking the last quote keeps an apostrophe inside the file name; a single quote alone gives
    // an empty result.
    return a >= 0 && b > a ? message.mid(a + 1, b - a - 1) : QString();
}

std::vector<QStringList> placementrows(const std::vector<QStringList> &reply)
{
    std::vector<QStringList> out;
    // Per row: 2 kinds x (logical, physical, reporting, files), and which kinds came.
    std::vector<std::array<double, 8>> values;
    // out, values and seen grow together, one entry per entity, so index i means the same entity
    // in all three.
    std::vector<std::array<bool, 2>> seen;
    // Server numbers read with "." as the decimal separator.
    static const FormatLocale c;
    for (const QStringList &r : reply) {
        if (out.empty() || out.back().value(0) != r.value(0)) {
            out.push_back(QStringList(kPlacementColumns, QString()));
            out.back()[0] = r.value(0);
            values.push_back({});
            seen.push_back({});
        }
        const int kind = r.value(1).trimmed().startsWith(u'B', Qt::CaseInsensitive) ? 0 : 1;
        // Archive and space-managed data of one entity share the archive columns: their values
        // add up, so that neither is lost from the row and its totals.
        std::array<double, 8> &v = values.back();
        v[size_t(kind * 4 + 0)] += getfloat(r.value(2), c);
        v[size_t(kind * 4 + 1)] += getfloat(r.value(3), c);
        // Reply cells 4 and 5 change places here: reporting MB goes to slot 2 and the file count
        // to slot 3, the order of the output columns.
        v[size_t(kind * 4 + 2)] += getfloat(r.value(5), c);
        v[size_t(kind * 4 + 3)] += getfloat(r.value(4), c);
        seen.back()[size_t(kind)] = true;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const std::array<double, 8> &v = values[i];
        for (int kind = 0; kind < 2; ++kind) {
            // A kind that did not come leaves its cells empty, which tells it apart from one that
            // came with zeros.
            if (!seen[i][size_t(kind)])
                continue;
            for (int k = 0; k < 3; ++k)
                out[i][1 + kind * 4 + k] = QString::asprintf("%.2f", v[size_t(kind * 4 + k)]);
            out[i][4 + kind * 4] = QString::asprintf("%.0f", v[size_t(kind * 4 + 3)]);
        }
        // Added from the unrounded sums, so a total can differ slightly from the sum of the
        // rounded cells beside it.
        for (int k = 0; k < 3; ++k)
            out[i][9 + k] = QString::asprintf("%.1f", v[size_t(k)] + v[size_t(4 + k)]);
        out[i][12] = QString::asprintf("%.0f", v[3] + v[7]);
    }
    return out;
}

NasRun nasrun(const QStringList &row, double now)
{
    NasRun r;
    r.node = row.value(2);
    r.start = row.value(0).isEmpty() ? now - 1 : decodedate(row.value(0));
    r.end = row.value(1).isEmpty() ? now : decodedate(row.value(1));
    // Seconds become a fraction of a day: a wait of 21600 is 0.25, so a run ending at 45000.5 has
    // its media wait start at 45000.25, or at the run's start if that is later.
    r.mediastart = row.value(3).isEmpty() ? r.end : r.end - double(getint64(row.value(3))) / 86400.0;
    r.mediastart = std::max(r.start, r.mediastart);
    return r;
}

} // namespace korv
