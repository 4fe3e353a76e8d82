/*
 * Turns the settings texts kept by the collector into structures and back, and does the small
 * calculations behind the settings windows. The functions keep no state, so a result depends on
 * the arguments alone. Those that take several lines drop CR and split at LF, which lets them read
 * both styles of line ending. The web user functions share webusersep, whose result is two
 * characters long, hence the offsets of 2. The packed version number and the version comparison
 * both start from versiontuple.
 */
#include "shell/setlogic.h"

#include "wire/servrec.h"

#include <algorithm>
#include <cmath>

namespace korv {

namespace {
constexpr char16_t kCurrency = u'\u00A4';
}

FilterMemos parsefilterlist(const QString &text)
{
    FilterMemos memos;
    const QStringList lines = QString(text).remove(u'\r').split(u'\n');
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        // Both bounds are tested because the difference is negative for characters before "A" and
        // 32 for a lower-case "a". "B123" gives i = 1 and puts "123" into the second memo.
        const int i = line.at(0).unicode() - u'A';
        // The whole line after its letter: the list is stored back whole, and a line cut to
        // nine characters here would be cut on the collector at the next save.
        if (i >= 0 && i < 5)
            memos[size_t(i)].append(line.mid(1));
    }
    return memos;
}

QString buildfilterlist(const FilterMemos &memos)
{
    QStringList out;
    // "ANR1" in the second memo becomes "BANR1", while "ANR" is too short and is left out. No line
    // break follows the last line.
    for (size_t i = 0; i < memos.size(); ++i)
        for (const QString &line : memos[i])
            if (line.size() > 3)
                out.append(QChar(char16_t(u'A' + i)) + line);
    return out.join(QStringLiteral("\r\n"));
}

QString webusersep(int n)
{
    return QString(QChar(kCurrency)) + QChar(char16_t(u'0' + n));
}

WebUser parsewebuser(const QString &line)
{
    WebUser u;
    // A missing separator is -1 and so fails the "further right" tests below, which lets the field
    // before it run to the end of the line. In "bob¤1pw¤2PROD" s1 = 3, s2 = 7 and s3 = -1: the
    // password is the 7 - 3 - 2 = 2 characters from 5, the server the 13 - 7 - 2 = 4 from 9.
    const qsizetype s1 = line.indexOf(webusersep(1));
    const qsizetype s2 = line.indexOf(webusersep(2));
    const qsizetype s3 = line.indexOf(webusersep(3));
    u.user = s1 >= 0 ? line.left(s1) : line;
    if (s1 >= 0)
        u.password = line.mid(s1 + 2, (s2 > s1 ? s2 : line.size()) - s1 - 2);
    if (s2 >= 0)
        u.server = line.mid(s2 + 2, (s3 > s2 ? s3 : line.size()) - s2 - 2);
    if (s3 >= 0)
        u.domains = line.mid(s3 + 2);
    return u;
}

QString buildwebuser(const WebUser &u)
{
    return u.user + webusersep(1) + u.password + webusersep(2) + u.server + webusersep(3) + u.domains;
}

QString webuserproblem(const WebUser &u)
{
    const std::pair<const QString *, const char *> fields[] = {
        {&u.user, "Userid"}, {&u.password, "Password"}, {&u.server, "TSM Server"}, {&u.domains, "Domain(s)"}};
    for (const auto &[text, name] : fields) {
        for (QChar c : *text) {
            // Line and paragraph separators have Unicode categories of their own, so the control
            // character test alone would let them through.
            if (c == QChar(kCurrency) || c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator)
                return QStringLiteral(
                           "\"%1\" must not hold the character \"%2\", line breaks or control characters")
                    .arg(QLatin1String(name), QString(QChar(kCurrency)));
        }
    }
    return {};
}

QString webusername(const QString &line)
{
    const qsizetype s1 = line.indexOf(webusersep(1));
    return s1 >= 0 ? line.left(s1) : line;
}

bool webuserexists(const QStringList &list, const QString &line)
{
    // A line without a separator counts as all name, so a bare user name can be passed as well.
    const QString name = webusername(line);
    return std::any_of(list.begin(), list.end(), [&](const QString &l) { return webusername(l) == name; });
}

QString copywebuser(const QString &line, const QString &newname)
{
    const qsizetype s1 = line.indexOf(webusersep(1));
    return newname + webusersep(1) + (s1 >= 0 ? line.mid(s1 + 2) : QString());
}

QStringList webuserlines(const QString &text)
{
    QStringList out;
    for (const QString &l : QString(text).remove(u'\r').split(u'\n'))
        if (!l.isEmpty())
            out.append(l);
    return out;
}

int consolidatedcount(const std::array<bool, 31> &flags, const tservrow &servers)
{
    int n = 0;
    for (int s = 0; s < 31; ++s)
        n += flags[size_t(s)] && servers[s].inuse();
    return n;
}

QString servselbuttext(int count)
{
    return QStringLiteral("Select server(s)...") + QString(10, u' ') + QString::number(count) +
           QStringLiteral(" selected");
}

int histtimeindex(double dt)
{
    const double frac = dt - std::floor(dt);
    // The added 1e-6 keeps an hour stored as i / 24 from dropping to i - 1 when the product comes
    // out slightly too small. Just before midnight it can give 24, which the clamp turns into 23.
    // For 45000.75 the fraction 0.75 gives item 18.
    return std::clamp(int(std::floor(frac * 24.0 + 1e-6)), 0, 23);
}

double histtimevalue(int index)
{
    return std::clamp(index, 0, 23) / 24.0;
}

QStringList histtimeitems()
{
    QStringList items;
    for (int h = 0; h < 24; ++h)
        items.append(QStringLiteral("%1:30").arg(h, 2, 10, QLatin1Char('0')));
    return items;
}

QString sortlines(const QString &text)
{
    QStringList lines = QString(text).remove(u'\r').split(u'\n');
    // Empty lines sort first, so those left by a final line break would otherwise move to the top.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    std::stable_sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return lines.join(u'\n');
}

VersionTuple versiontuple(const QString &text)
{
    VersionTuple t{};
    QString rest = text.trimmed();
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            break;
        t[size_t(i)] = rest.left(dot).trimmed().toInt();
        rest = rest.mid(dot + 1);
    }
    t[3] = rest.trimmed().toInt();
    return t;
}

int versionvalue(const QString &text)
{
    const VersionTuple t = versiontuple(text);
    return t[0] * 100000 + t[1] * 10000 + t[2] * 1000 + t[3];
}

int compareversions(const QString &a, const QString &b)
{
    const VersionTuple ta = versiontuple(a), tb = versiontuple(b);
    return ta < tb ? -1 : (tb < ta ? 1 : 0);
}

std::optional<VersionInfo> parseversioninfo(const QString &text)
{
    QString dd, mm, yy;
    VersionInfo info;
    for (const QString &line : QString(text).remove(u'\r').split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).trimmed().toUpper();
        const QString value = line.mid(eq + 1).trimmed();
        if (name == QLatin1String("DD"))
            dd = value;
        else if (name == QLatin1String("MM"))
            mm = value;
        else if (name == QLatin1String("YY"))
            yy = value;
        else if (name == QLatin1String("COL"))
            info.col = value;
        else if (name == QLatin1String("VIEW"))
            info.view = value;
    }
    bool okd = false, okm = false, oky = false;
    const int d = dd.toInt(&okd), m = mm.toInt(&okm), y = yy.toInt(&oky);
    // A date part that never occurred is still an empty string here, and toInt reports that as a
    // failure too. COL and VIEW may be missing and then stay empty.
    if (!okd || !okm || !oky)
        return std::nullopt;
    info.released = QDate(y, m, d);
    if (!info.released.isValid())
        return std::nullopt;
    return info;
}

QString conntestline(int rc, const QString &server, const QString &admin)
{
    switch (rc) {
    case 0:
        return QStringLiteral("Connection to server %1 is OK").arg(server);
    case 53:
        return QStringLiteral("The administrator %1 is not known to server %2").arg(admin, server);
    case 137:
        return QStringLiteral("The password for server %1 is invalid").arg(server);
    default:
        return QStringLiteral("There is no connection to server %1, return code=%2").arg(server).arg(rc);
    }
}

} // namespace korv
