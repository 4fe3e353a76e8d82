/*
 * Turns a package, a node and a start time into the text of a one-time "define schedule" command,
 * and works out which nodes and imported packages qualify. Level texts are parsed into four
 * numbers, which the eligibility test then compares. For a schedule, the caller fills a
 * DeployValues. Those values are checked, put into a template chosen by generation and platform,
 * and joined with the names and the timing. A refusal travels back as the error of a Quoted
 * instead of a command. The functions keep no state between calls, so each result depends on the
 * arguments and on what the callbacks answer.
 */
#include "clients/deploylogic.h"

#include "platform/stringgrid.h"

namespace korv {

namespace {

// Accepts plain ASCII digits with blanks around them: " 10 " gives 10, while "1 0", "-1" and an
// empty text give nothing.
std::optional<int> levelpart(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // toInt alone would also take a sign, so "+8" or "-1" would pass as a level part without this
    // loop.
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // A run of digits too large for an int passes the loop above; ok then turns false and the part
    // counts as unreadable.
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A value that goes inside the quotes of a template: it must not end them or redirect.
bool insidequotes(const QString &field, const QString &value, QString &error)
{
    // An empty value passes here; deployobjectsoptions tests separately for the values that must
    // not be empty.
    for (const QChar c : value) {
        if (c == u'\'' || c == u'"' || c == u'>' || c < u' ') {
            error = field + QStringLiteral(" cannot contain quotes, \">\" or control characters: ") + value;
            return false;
        }
    }
    return true;
}

// Every key of text replaced by its value in one pass: a value holding a key ("{D}" in a
// path) stays as it is.
QString fill(const QString &text, const QList<std::pair<const char16_t *, QString>> &values)
{
    QString out;
    out.reserve(text.size() + 256);
    // The index moves over text alone, never over what was appended to out, so inserted values are
    // not searched again. At a "{S}" it moves on by three characters; where no key starts, one
    // character is copied, so a brace that opens no key stays as it is.
    for (qsizetype i = 0; i < text.size();) {
        bool found = false;
        for (const auto &[key, value] : values) {
            const QStringView k(key);
            if (QStringView(text).mid(i).startsWith(k)) {
                out += value;
                i += k.size();
                found = true;
                break;
            }
        }
        if (!found)
            out += text[i++];
    }
    return out;
}

} // namespace

// One unreadable part discards the whole level. The order of the parts matters, because std::array
// compares from the first element on and version must outweigh release.
std::optional<ClientLevel> clientlevel(const QString &v, const QString &r, const QString &m, const QString &f)
{
    ClientLevel out{};
    const QString *parts[] = {&v, &r, &m, &f};
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> p = levelpart(*parts[i]);
        if (!p)
            return std::nullopt;
        out[i] = *p;
    }
    return out;
}

std::optional<ClientLevel> clientlevel(const QString &dotted)
{
    // split keeps empty parts, so "8.1..0" does yield four parts and is refused by the part check
    // instead, while "8.1.10" already fails on the count.
    const QStringList parts = dotted.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    return clientlevel(parts[0], parts[1], parts[2], parts[3]);
}

bool deployeligible(const std::optional<ClientLevel> &node, const std::optional<ClientLevel> &minimum,
                    const std::optional<ClientLevel> &package)
{
    return node && minimum && package && *node >= *minimum && *node < *package;
}

// Expects a valid date: an invalid QDate reports zero for its parts and would give "00/00/0000".
QString deploydate(const QDate &d)
{
    return QStringLiteral("%1/%2/%3")
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

// Seconds are dropped, not rounded: 14:07:59 gives "14:07".
QString deploytime(const QTime &t)
{
    return QStringLiteral("%1:%2")
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

// The leading space lets deployschedulecommand append the result directly behind the options.
QString deploytiming(int hours, const QDate &d, const QTime &t)
{
    return QStringLiteral(" duration=%1 durunits=hours perunits=onetime startdate=%2 starttime=%3")
        .arg(hours)
        .arg(deploydate(d), deploytime(t));
}

QString deployplatformshown(const QString &platform)
{
    return platform.left(3).toUpper() == u"SOL" ? QStringLiteral("SUN Solaris") : platform;
}

QString deployplatformprefix(const QString &platform)
{
    return platform.left(2).toUpper();
}

QString deploybasedir(const QString &platform)
{
    // front() must not be called on an empty string, hence the null character, which matches
    // neither test. "S" covers both a raw "SOL..." name and the "SUN Solaris" shown for it.
    const QChar c = platform.isEmpty() ? QChar() : platform.front().toUpper();
    if (c == u'A')
        return QStringLiteral("/usr");
    if (c == u'L' || c == u'S')
        return QStringLiteral("/opt");
    return {};
}

// Without a taken callback the cut name is returned unchecked. The loop has no upper bound, so
// taken must answer false for some name.
QString deployschedname(const QString &node, const std::function<bool(const QString &)> &taken)
{
    constexpr int kMax = 30;
    const QString base = (QStringLiteral("DPL_") + node).left(kMax);
    if (!taken || !taken(base))
        return base;
    for (int n = 2;; ++n) {
        const QString suffix = u'_' + QString::number(n);
        // The base is shortened by the suffix's current length: a full 30-character base keeps 28
        // characters before "_2" and 27 before "_10". A short one stays whole, as in "DPL_A_2".
        const QString name = base.left(kMax - suffix.size()) + suffix;
        if (!taken(name))
            return name;
    }
}

// Takes the base directory without a trailing slash. The result must end in one, because the UNIX
// templates put "deploy/" or "v" directly behind it.
QString deployunixfolder(const QString &basedir)
{
    return basedir + QStringLiteral("/deduzu/tsm/client/IBM_ANR_UNX/");
}

QString deployrestart(bool autorestart)
{
    return autorestart ? QString() : QStringLiteral(" autodeploy=noreboot");
}

// Checks come before any text is built, and the first refusal returns with text still unset. Only
// the generation's own values are tested, since the other generation's keys do not occur in the
// templates used.
Quoted deployobjectsoptions(DeployGen gen, const QString &platform, const DeployValues &v)
{
    const QString p = platform.toUpper();
    const bool windows = p == u"WINDOWS";
    const bool mac = p == u"MAC";
    Quoted out;
    const QList<std::pair<QString, QString>> checks =
        gen == DeployGen::Manager
            ? QList<std::pair<QString, QString>>{{QStringLiteral("Package path"), v.path},
                                                 {QStringLiteral("Post-schedule script"), v.script},
                                                 {QStringLiteral("Archive description"), v.archive}}
            : QList<std::pair<QString, QString>>{{QStringLiteral("File space"), v.filespace},
                                                 {QStringLiteral("High-level name"), v.highlevel},
                                                 {QStringLiteral("Package version"), v.version}};
    for (const auto &[field, value] : checks)
        if (!insidequotes(field, value, out.error))
            return out;
    // These values are shared by both generations; the client folder is tested for Windows and Mac
    // packages too, although their templates do not use it.
    for (const auto &[field, value] :
         {std::pair{QStringLiteral("Schedule"), v.schedule}, std::pair{QStringLiteral("Domain"), v.domain},
          std::pair{QStringLiteral("Client folder"), v.unixfolder}})
        if (!insidequotes(field, value, out.error))
            return out;
    // An imported package needs its file space on Windows only, because that is the one template
    // with {F}; the others start at the high-level name.
    if (gen == DeployGen::Manager ? v.path.isEmpty()
                                  : (v.highlevel.isEmpty() || (windows && v.filespace.isEmpty()))) {
        out.error = QStringLiteral("The package has no location on the server to deploy it from");
        return out;
    }

    QString objects, options;
    if (gen == DeployGen::Manager) {
        if (windows) {
            objects = QStringLiteral(" objects='{M}* ..\\ibm_anr_win\\'");
            options = QStringLiteral(
                " options='-FROMNODE=IBM_DEPLOY_CLIENT_WIN -postnschedulecmd=\"..\\IBM_ANR_WIN\\deploy\\{N} "
                "DE={A} SC={S} DO={D}{R} srvinfo=TBD\" -sub=yes -replace=all'");
        } else if (mac) {
            // The quoting is turned round here: double quotes enclose the whole value so that
            // single quotes can enclose each of the two names.
            objects = QStringLiteral(" objects=\"'{M}*' './IBM_ANR_MAC/'\"");
            // The template brings its own ">" to redirect the command's output, so a second one
            // coming from a value would change where that output goes.
            options = QStringLiteral(
                " options='-FROMNODE=IBM_DEPLOY_CLIENT_MAC -postnschedulecmd=\"./IBM_ANR_MAC/deploy/{N}>"
                "./IBM_ANR_MAC/deploy/ui#schedule={S}#de={A}#do={D}#srvinfo2=TBD\" "
                "-preschedulecmd='' -sub=yes -replace=all'");
        } else {
            objects = QStringLiteral(" objects='{M}* {U}'");
            options = QStringLiteral(
                " option='-FROMNODE=IBM_DEPLOY_CLIENT_UNX -postnschedulecmd=\"{U}deploy/deployclient.sh>"
                "{U}deploy/ui#sc={S}#de={A}#do={D}#srvinfo2=TBD\" -sub=yes -replace=all'");
        }
    } else {
        if (windows) {
            objects = QStringLiteral(" objects='{F}{H}* ..\\ibm_anr_win\\'");
            options = QStringLiteral(
                " options='-FROMNODE=IBM_CLIENT_DEPLOY_WIN -postnschedulecmd=\"..\\IBM_ANR_WIN\\v{V}\\"
                "deployclient.bat schedule={S} domain={D}{R} nodeinfo=TBD\" -sub=yes -replace=all'");
        } else if (mac) {
            objects = QStringLiteral(" objects=\"'{H}*' './IBM_ANR_MAC/'\"");
            options = QStringLiteral(
                " options='-FROMNODE=IBM_CLIENT_DEPLOY_MAC -postnschedulecmd=\"./IBM_ANR_MAC/v{V}/"
                "deployclient.sh>./IBM_ANR_MAC/v{V}/upmin#schedule={S}#domain={D}#nodeinfo2=TBD\" "
                "-sub=yes -replace=all'");
        } else {
            objects = QStringLiteral(" objects='{H}* {U}'");
            options = QStringLiteral(
                " option='-FROMNODE=IBM_CLIENT_DEPLOY_UNX -postnschedulecmd=\"{U}v{V}/deployclient.sh>"
                "{U}v{V}/upmin#schedule={S}#domain={D}#nodeinfo2=TBD\" -sub=yes -replace=all'");
        }
    }
    QString version = v.version;
    version.remove(u'.');
    // The restart part belongs to the Windows command only.
    const QString restart = windows ? v.restart : QString();
    out.text = fill(objects + options, {{u"{M}", v.path},
                                        {u"{N}", v.script},
                                        {u"{A}", v.archive},
                                        {u"{F}", v.filespace},
                                        {u"{H}", v.highlevel},
                                        {u"{V}", version},
                                        {u"{S}", v.schedule},
                                        {u"{D}", v.domain},
                                        {u"{R}", restart},
                                        {u"{U}", v.unixfolder}});
    return out;
}

// The names are checked before the options are built, and the first refused part is returned with
// its error. The definition uses the names as ispname returns them, while the options hold the
// plain values from v. timing is appended unchecked and must start with a space.
Quoted deployschedulecommand(DeployGen gen, const QString &platform, const DeployValues &v,
                             const QString &timing)
{
    const Quoted domain = ispname(u"Domain", v.domain);
    if (!domain)
        return domain;
    const Quoted schedule = ispname(u"Schedule", v.schedule);
    if (!schedule)
        return schedule;
    const Quoted parts = deployobjectsoptions(gen, platform, v);
    if (!parts)
        return parts;
    return commandtext(u"Schedule command", QStringLiteral("define schedule ") + domain.text + u' ' +
                                                schedule.text + QStringLiteral(" action=deploy") +
                                                parts.text + timing);
}

// out is emptied first, so no match leaves it with no rows. Rows follow the archive order, and one
// archive gives several rows when several packages fit its description. The comparison is
// case-sensitive.
void matchimportedpackages(const plat::StringGrid &archives, int archiverows,
                           const plat::StringGrid &packages, int packagerows, plat::StringGrid &out)
{
    constexpr int kCols = 11;
    out.setColCount(kCols);
    out.setRowCount(0);
    int n = 0;
    for (int a = 0; a < archiverows; ++a) {
        const QString desc = archives.cell(0, a);
        for (int p = 0; p < packagerows; ++p) {
            const QString version = packages.cell(0, p);
            const QString platform = packages.cell(1, p);
            const QString arch = packages.cell(2, p);
            // An empty version has to be skipped explicitly, because contains() is true for an
            // empty text and the row would pass the version test for each archive.
            if (version.isEmpty() || !desc.contains(version) || !desc.contains(platform) ||
                !desc.contains(arch))
                continue;
            out.setRowCount(n + 1);
            // Version, platform and architecture are stored twice: the first columns carry the
            // shown platform, the last three the raw values, since the original platform text
            // cannot be recovered from "SUN Solaris".
            const QString cells[kCols] = {version,
                                          deployplatformshown(platform),
                                          arch,
                                          packages.cell(3, p),
                                          archives.cell(1, a),
                                          archives.cell(2, a),
                                          archives.cell(3, a),
                                          archives.cell(4, a),
                                          version,
                                          platform,
                                          arch};
            for (int c = 0; c < kCols; ++c)
                out.setCell(c, n, cells[c]);
            ++n;
        }
    }
}

} // namespace korv
