/*
 * Shows a server's status values and options on tabbed grids and changes the ones that can be set.
 * A build reads two replies into one list of name and value pairs, looks each name up in kOptions
 * for its page and edit code, and adds a row to that page's grid. A click on an editable row leads
 * through the value picker to change(), where optioncommand() makes the command; once the server
 * has taken it, the window is built again. The table index stored in a row's first cell ties the
 * grid to kOptions. listpairs() also serves the licence window.
 */
#include "operations/options.h"

#include "core/registry.h"
#include "display/listitem.h"
#include "display/optionsed.h"
#include "platform/cp1252.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/protocol.h"

#include <QEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace korv {

namespace {

// clang-format off
const OptionRow kOptions[] = {
    {"NPAUDITsuccess", 2, "", "", "", ""},
    {"NPAUDITfailure", 2, "", "", "", ""},
    {"NPBUFFERsize", 2, "", "", "", ""},
    {"fail_over_hla", 2, "2", "set failoverhladdress", "", ""},
    {"NamedPipeName", 2, "", "", "", ""},
    {"resthttpsport", 2, "", "", "", ""},
    {"sandiscoverytimeout", 2, "", "", "", ""},
    {"Admincommtimeout", 2, "1", "", "", ""},
    {"Adminidletimeout", 2, "1", "", "", ""},
    {"SSLinittimeout", 2, "", "", "", ""},
    {"SSLHidelegacyTLS", 2, "", "", "", ""},
    {"sslfipsmode", 2, "", "", "", ""},
    {"ssltls12", 2, "", "", "", ""},
    {"ssldisablelegacytls", 2, "", "", "", ""},
    {"CommTimeOut", 2, "1", "", "", ""},
    {"IdleTimeOut", 2, "1", "", "", ""},
    {"TCPPort", 2, "", "", "", ""},
    {"HTTPPort", 2, "", "", "", ""},
    {"HTTPSPort", 2, "", "", "", ""},
    {"TcpAdminport", 2, "", "", "", ""},
    {"Adminonclientport", 2, "", "", "", ""},
    {"DNSLookup", 2, "", "", "", ""},
    {"CommMethod", 2, "", "", "", ""},
    {"ShmPort", 2, "", "", "", ""},
    {"KeepAlive", 2, "", "", "", ""},
    {"KeepAliveInterval", 2, "", "", "", ""},
    {"KeepAliveTime", 2, "", "", "", ""},
    {"FaspTargetRate", 2, "", "", "", ""},
    {"FaspBegPort", 2, "", "", "", ""},
    {"FaspEndPort", 2, "", "", "", ""},
    {"SSLTCPADMINPORT", 2, "", "", "", ""},
    {"SSLTCPPORT", 2, "", "", "", ""},
    {"sessionserverinittimeout", 2, "", "", "", ""},
    {"BufPoolSize", 3, "1", "", "", ""},
    {"LogPoolSize", 3, "", "", "", ""},
    {"frontend_cap_date", 3, "", "", "", ""},
    {"frontend_cap", 3, "", "", "", ""},
    {"frontend_client_count", 3, "", "", "", ""},
    {"TxnGroupMax", 3, "2", "setopt txngroupmax", "", ""},
    {"MoveBatchSize", 3, "", "", "", ""},
    {"MoveSizeThresh", 3, "", "", "", ""},
    {"UseLargeBuffers", 3, "", "", "", ""},
    {"NOBUFPREfetch", 3, "", "", "", ""},
    {"SELFTUNEBUFpoolsize", 3, "", "", "", ""},
    {"SELFTUNETXNsize", 3, "", "", "", ""},
    {"ThroughPutDataThreshold", 3, "1", "", "", ""},
    {"ThroughPutTimeThreshold", 3, "1", "", "", ""},
    {"NOPREEMPT", 3, "", "", "", ""},
    {"TCPWindowsize", 3, "", "", "", ""},
    {"TCPBufsize", 3, "", "", "", ""},
    {"TCPNoDelay", 3, "", "", "", ""},
    {"ADSMGROUPname", 4, "", "", "", ""},
    {"SECUREPipes", 4, "", "", "", ""},
    {"SHREDding", 4, "1", "", "Automatic,Manual", ""},
    {"Clientdeploycatalogurl", 4, "1", "", "", ""},
    {"ClientdeployuseLocalcatalog", 4, "1", "", "Yes,No", ""},
    {"RunOrphanCleanup", 4, "", "", "", ""},
    {"ADRegister", 4, "", "", "", ""},
    {"ADUnregister", 4, "", "", "", ""},
    {"AdsetDC", 4, "", "", "", ""},
    {"ADcomment", 4, "", "", "", ""},
    {"ARCHRETPROT", 4, "2", "set archiveretentionprotection", "On,Off", ""},
    {"DateFormat", 4, "1", "", "1,2,3,4,5", ""},
    {"TimeFormat", 4, "1", "", "1,2,3,4", ""},
    {"NumberFormat", 4, "1", "", "1,2,3,4,5,6", ""},
    {"MessageFormat", 4, "", "", "", ""},
    {"Language", 4, "", "", "", ""},
    {"Alias Halt", 4, "", "", "", ""},
    {"ExpInterval", 4, "1", "", "", ""},
    {"ExpQuiet", 4, "1", "", "No,Yes", ""},
    {"StatusMsgCnt", 4, "", "", "", ""},
    {"RestoreInterval", 4, "1", "", "", ""},
    {"AuditStorage", 4, "", "", "", ""},
    {"REQSYSauthoutfile", 4, "", "", "", ""},
    {"QueryAuth", 4, "", "", "", ""},
    {"msgstacktrace", 4, "", "", "", ""},
    {"IMPORTMERGEUSED", 4, "", "", "", ""},
    {"NORETRIEVEDATE", 4, "", "", "", ""},
    {"RETENTIONEXTENSION", 4, "", "", "", ""},
    {"SANDISCOVERY", 4, "", "", "", ""},
    {"SANREFRESHTIME", 4, "", "", "", ""},
    {"VARYONSERIALLY", 4, "", "", "", ""},
    {"replbatchsize", 4, "", "", "", ""},
    {"replsizethresh", 4, "", "", "", ""},
    {"repl_recover_damaged", 4, "", "", "", ""},
    {"allowdesauth", 4, "", "", "", ""},
    {"backupinitiationroot", 4, "", "", "", ""},
    {"EventServer", 5, "", "", "", ""},
    {"TEC UTF8 Events", 5, "", "", "", ""},
    {"FileExit", 5, "", "", "", ""},
    {"FileTextExit", 5, "", "", "", ""},
    {"UserExit", 5, "", "", "", ""},
    {"SNMPSubagentPort", 5, "", "", "", ""},
    {"SNMPSubagentHost", 5, "", "", "", ""},
    {"SNMPHeartBeatInt", 5, "", "", "", ""},
    {"TECHost", 5, "", "", "", ""},
    {"TECPort", 5, "", "", "", ""},
    {"UNIQUETECevents", 5, "", "", "", ""},
    {"UNIQUETDPTECevents", 5, "", "", "", ""},
    {"DISPLAYLFINFO", 5, "", "", "", ""},
    {"REPORTRETRIEVE", 5, "", "", "", ""},
    {"RUNSTATS INTERVAL", 5, "", "", "", ""},
    {"totalsurocc_tb", 5, "", "", "", ""},
    {"surocc_date", 5, "", "", "", ""},
    {"ARCHLOGUSEDTHRESHOLD", 6, "", "", "", ""},
    {"DBdiagpathfsthreshold", 6, "1", "", "", ""},
    {"MirrorRead DB", 6, "", "", "", ""},
    {"MirrorRead LOG", 6, "", "", "", ""},
    {"MirrorWrite DB", 6, "", "", "", ""},
    {"MirrorWrite LOG", 6, "", "", "", ""},
    {"VolumeHistory", 6, "", "", "", ""},
    {"DBPAGEShadow", 6, "", "", "", ""},
    {"DBPAGESHADOWFile", 6, "", "", "", ""},
    {"LogWarnFullPerCent", 6, "1", "", "", ""},
    {"ACTIVELOGDIR", 6, "", "", "", ""},
    {"ACTIVELOGSIZE", 6, "", "", "", ""},
    {"ARCHFAILOVERLOGDIR", 6, "", "", "", ""},
    {"ARCHIVELOGDIR", 6, "", "", "", ""},
    {"reorgbegintime", 6, "2", "setopt reorgbegintime", "", ""},
    {"reorgduration", 6, "2", "setopt reorgduration", "", ""},
    {"DATABASEMEMPERCENT", 6, "", "", "", ""},
    {"LOGFILESIZE", 6, "", "", "", ""},
    {"MIRRORLOGDIR", 6, "", "", "", ""},
    {"IndexReorgPeriod", 6, "", "", "", ""},
    {"database manager tcpport", 6, "", "", "", ""},
    {"dbdiaglogsize", 6, "", "", "", ""},
    {"TOTALFS_MB", 6, "", "", "", ""},
    {"SPACEUSEDONFS_MB", 6, "", "", "", ""},
    {"SPACEAVAIL_MB", 6, "", "", "", ""},
    {"ALLOWREORGINDEX", 6, "", "", "", ""},
    {"ALLOWREORGTABLE", 6, "", "", "", ""},
    {"FSUSEDTHRESHOLD", 6, "2", "setopt fsusedthreshold", "", ""},
    {"archlogcompress", 6, "", "", "", ""},
    {"disablereorgcleanupindex", 6, "", "", "", ""},
    {"disablereorgindex", 6, "", "", "", ""},
    {"disablereorgtable", 6, "", "", "", ""},
    {"Message Interval", 7, "", "", "", ""},
    {"AssistVCRRecovery", 7, "", "", "", ""},
    {"Devconfig", 7, "", "", "", ""},
    {"Resource Timeout", 7, "", "", "", ""},
    {"MsgInterval", 7, "", "", "", ""},
    {"AcsAccessId", 7, "", "", "", ""},
    {"AcsTimeoutX", 7, "", "", "", ""},
    {"AcsLockDrive", 7, "", "", "", ""},
    {"AcsQuickInit", 7, "", "", "", ""},
    {"SHAREDLIBIDLE", 7, "", "", "", ""},
    {"3494Shared", 7, "", "", "", ""},
    {"CHECKTAPEPOS", 7, "", "", "", ""},
    {"SEARCHMPQUEUE", 7, "", "", "", ""},
    {"acsinitvolumeunlock", 7, "", "", "", ""},
    {"DisableScheds", 8, "", "", "", ""},
    {"SERVER_NAME", 9, "2", "set servername", "", "Server name"},
    {"SERVER_HLA", 9, "2", "set serverhladdress", "", "Server high level address"},
    {"SERVER_LLA", 9, "2", "set serverlladdress", "", "Server low level address"},
    {"SERVER_URL", 9, "2", "set serverurl", "", "Server URL"},
    {"SERVER_PASSSET", 9, "", "", "", "Server password set"},
    {"INSTALL_DATE", 9, "", "", "", "Installation date"},
    {"RESTART_DATE", 9, "", "", "", "Restart date"},
    {"AUTHENTICATION", 9, "2", "set AUTHENTICATION", "On,Off", ""},
    {"PASSEXP", 9, "2", "set PASSEXP", "", ""},
    {"INVALIDPWLIMIT", 9, "2", "set INVALIDPWLIMIT", "", ""},
    {"MINPWLENGTH", 9, "2", "set MINPWLENGTH", "", ""},
    {"WEBAUTHTIMEOUT", 9, "2", "set WEBAUTHTIMEOUT", "", ""},
    {"REGISTRATION", 9, "2", "set REGISTRATION", "Closed,Open", ""},
    {"AVAILABILITY", 9, "", "", "", ""},
    {"ACCOUNTING", 9, "2", "set ACCOUNTING", "On,Off", ""},
    {"ACTLOGRETENTION", 9, "2", "set ACTLOGRETENTION", "", ""},
    {"SUMMARYRETENTION", 9, "2", "set SUMMARYRETENTION", "", ""},
    {"LICENSEAUDITPERIOD", 9, "2", "set LICENSEAUDITPERIOD", "", ""},
    {"LASTLICENSEAUDIT", 9, "", "", "", ""},
    {"LICENSECOMPLIANCE", 9, "", "", "", ""},
    {"SCHEDULER", 9, "", "", "", ""},
    {"MAXSESSIONS", 9, "2", "setopt maxsessions", "", ""},
    {"MAXSCHEDSESSIONS", 9, "2", "set MAXSCHEDSESSIONS", "", ""},
    {"EVENTRETENTION", 9, "2", "set EVENTRETENTION", "", ""},
    {"CLIENTACTDURATION", 9, "2", "set CLIENTACTDURATION", "", ""},
    {"RANDOMIZE", 9, "2", "set RANDOMIZE", "", ""},
    {"QUERYSCHEDPERIOD", 9, "2", "set QUERYSCHEDPERIOD", "", ""},
    {"MAXCMDRETRIES", 9, "2", "set MAXCMDRETRIES", "", ""},
    {"RETRYPERIOD", 9, "2", "set RETRYPERIOD", "", ""},
    {"SCHEDMODE", 9, "2", "set schedmode", "Any,Polling,Prompted", ""},
    {"LOGMODE", 9, "2", "set LOGMODE", "Normal,Rollforward", ""},
    {"DBBACKTRIGGER", 9, "", "", "", ""},
    {"ACTIVERECEIVERS", 9, "", "", "", ""},
    {"CONFIG_MANAGER", 9, "2", "set configmanager", "On,Off", "Configuration manager"},
    {"REFRESH_INTERVAL", 9, "2", "set configrefresh", "", "Refresh interval"},
    {"LAST_REFRESH", 9, "", "", "", "Last Refresh"},
    {"CROSSDEFINE", 9, "2", "set CROSSDEFINE", "On,Off", ""},
    {"SUBFILE", 9, "2", "set SUBFILE", "Client,No", ""},
    {"CONTEXT_MESSAGING", 9, "2", "set contextmessaging", "On,Off", "Context messaging"},
    {"SERVERFREE_STATUS", 9, "", "", "", "Serverfree status"},
    {"SERVERFREE_BATCH", 9, "", "", "", "Serverfree batch"},
    {"ACTRECORDNUMBER", 9, "", "", "", "Activity log number of records"},
    {"ACTLOGSIZE", 9, "", "", "", "Activity log size (MB)"},
    {"ACTLOGretunit", 9, "", "", "", "Activity log retention unit"},
    {"DBRPTMODE", 9, "", "", "", "DB report mode"},
    {"DB_DIRS", 9, "", "", "", "Database directories"},
    {"ENCRYPTION_STRENGTH", 9, "", "", "", "Encryption strength"},
    {"CPUINFO_REFRESH", 9, "2", "set cpuinforefresh", "", "Client CPU info refresh"},
    {"OUTBOUND_REPL", 9, "", "", "", "Outbound replication"},
    {"TARGET_REPL_SERVER_NAME", 9, "2", "set replserver", "", "Target replication server"},
    {"DEFAULT_REPL_RULE_ARCHIVE", 9, "2", "set arreplr", "All_data,All_data_high_priority,none", "Default replication rule for archive"},
    {"DEFAULT_REPL_RULE_BACKUP", 9, "2", "set bkreplr", "All_data,Active_data,All_data_high_priority,Active_data_high_priority,none", "Default replication rule for backup"},
    {"DEFAULT_REPL_RULE_SPACEMAN", 9, "2", "set spreplr", "All_data,All_data_high_priority,none", "Default replication rule for space management"},
    {"REPL_RETENTION", 9, "2", "set replretention", "", "Replication record retention"},
    {"INBOUND_SESSIONS_DISABLED", 9, "", "", "", "Inbound sessions disabled"},
    {"OUTBOUND_SESSIONS_DISABLED", 9, "", "", "", "Outbound sessions disabled"},
    {"TOCLOADRETENTION", 9, "2", "set TOCLOADRETENTION", "", ""},
    {"MACHINE_GUID", 9, "", "", "", "Machine GUID"},
    {"LEVEL", 10, "", "", "", ""},
    {"PLATFORM", 10, "", "", "", ""},
    {"RELEASE", 10, "", "", "", ""},
    {"SUBLEVEL", 10, "", "", "", ""},
    {"VERSION", 10, "", "", "", ""},
    {"containerresourcetimeout", 10, "", "", "", ""},
    {"product_offering", 10, "", "", "", ""},
    {"ffdclogname", 10, "", "", "", ""},
    {"ffdcmaxlogsize", 10, "", "", "", ""},
    {"ffdcnumlogs", 10, "", "", "", ""},
    {"FFDCLogLevel", 10, "", "", "", ""},
    {"DEDUPVERLEVEL", 11, "", "", "", ""},
    {"DEDUPREQUIRESBACKUP", 11, "2", "setopt deduprequiresbackup", "Yes,No", ""},
    {"NUMOPENVOLSALLOWED", 11, "", "", "", ""},
    {"clientdeduptxnlimit", 11, "", "", "", ""},
    {"deduptier2filesize", 11, "1", "", "", ""},
    {"deduptier3filesize", 11, "1", "", "", ""},
    {"deletebatchsize", 11, "", "", "", ""},
    {"enablenasdedup", 11, "", "", "", ""},
    {"serverdeduptxnlimit", 11, "", "", "", ""},
    {"suppressdupmsg", 11, "", "", "", ""},
    {"LDAP URL", 12, "", "", "", ""},
    {"LDAP_USER", 12, "", "", "", ""},
    {"LDAP_PASSSET", 12, "", "", "", "LDAP password set"},
    {"LDAP CACHE DURATION", 12, "2", "setopt ldapcacheduration", "", ""},
    {"LDAPOverride", 12, "", "", "", ""},
    {"DEFAULT_AUTHENTICATION", 12, "2", "set defaultauth", "Local,LDAP", ""},
    {"NDMPCONTROLPORT", 13, "", "", "", ""},
    {"NDMPPORTRANGE", 13, "", "", "", ""},
    {"NDMPprefdatainterface", 13, "1", "", "", ""},
    {"NDMPenablekeepalive", 13, "1", "", "Yes,No", ""},
    {"NDMPtapeservertimeout", 13, "", "", "", ""},
    {"NDMPconnectiontimeout", 13, "", "", "", ""},
    {"NDMPdataconnecttimeout", 13, "", "", "", ""},
    {"NDMPKEEPIDLEMINUTES", 13, "", "", "", ""},
};
// clang-format on

const char *const kPages[] = {"",          "Unknown",       "Communication", "Performance", "Miscellaneous",
                              "Reporting", "DB/log",        "Library/Drive", "Schedules",   "Status",
                              "General",   "DeDuplication", "LDAP",          "NDMP"};
// The slot is the page number, as in kPages, with slot 0 left empty so that numbers start at 1. A
// new page needs an entry in both arrays and in kPageOrder, a higher limit in optionpage(), and
// room in the window's grids array.
const char *const kGrids[] = {"",       "sg99",    "sgcomm", "sgperf",    "sgmisc",  "sgrep",  "sgdblog",
                              "sglibr", "sgsched", "sgstat", "sggeneral", "sgdedup", "sgldap", "sgndmp"};
// The pages in the order the window shows them.
const int kPageOrder[] = {2, 3, 4, 5, 6, 7, 8, 1, 9, 10, 11, 12, 13};

// The page in front after the last successful change, kept across windows and rebuilds.
int g_rememberedpage = 0;

} // namespace

// A row holds the server's name for the option, the page number, the edit code, the set command,
// the allowed values split by commas, and the text to show in place of the name. Code "1" is
// changed by "setopt" with the option's name, "2" by the row's own command, and an empty code is
// read only. The place of a row in this table is what the grids store as its index.
std::span<const OptionRow> optiontable()
{
    return kOptions;
}

// Ignores letter case and outer blanks, so "COMMTIMEOUT" finds CommTimeOut. The first match
// counts, which means a second row with the same name would not be reached. The result -1 sends
// the value to the Unknown page.
int findoption(const QString &name)
{
    const QString n = name.trimmed();
    for (size_t i = 0; i < std::size(kOptions); ++i)
        if (n.compare(QLatin1String(kOptions[i].name), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Valid pages are 1 to 13: 9 gives "Status", while 0 and 14 give an empty text instead of reading
// outside the array.
QString optionpage(int page)
{
    return page >= 1 && page <= 13 ? QLatin1String(kPages[page]) : QString();
}

// Keeps the order of the reply and any repeated names, so callers must allow for duplicates. A CR
// LF pair counts as one line end, and a lone CR or LF also ends a line.
QList<QPair<QString, QString>> listpairs(const QString &text)
{
    QList<QPair<QString, QString>> out;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r?\n|\r")))) {
        // Lines with this mark are not values. One that got through would turn up as a row on the
        // Unknown page, since no name in the table matches it.
        if (line.contains(QLatin1String("ANS800")) || line.trimmed().isEmpty())
            continue;
        // Only the first colon divides the line, so a value may hold colons itself: "RESTART_DATE:
        // 10:15:00" gives the value "10:15:00". A line without a colon becomes a name with an
        // empty value.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            out.append({line.trimmed(), QString()});
        else
            out.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return out;
}

QString shownvalue(const QString &name, const QString &value)
{
    // Only SUBFILE's empty value means "Client", one of its two settings. Any other empty status
    // value is one the server has not set (no URL, no replication target, never refreshed):
    // shown as "Client" it would be a setting the server does not have, and the value picker
    // would offer "Client" as its current value to send with the row's set command.
    if (value.isEmpty() && name.compare(QLatin1String("SUBFILE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Client");
    return value;
}

// Makes the command text, or an error for a row whose code is neither "1" nor "2". MAXSESSIONS has
// code "2" and the command "setopt maxsessions", so 50 is added after that. For code "1" the name
// shown in the grid goes into the command itself, which is why those rows have no display text in
// the table: a friendly label there would be sent as the option's name.
Quoted optioncommand(const OptionRow &row, const QString &shownname, const QString &value)
{
    QString head;
    if (QLatin1String(row.code) == u"1")
        head = QStringLiteral("setopt ") + shownname;
    else if (QLatin1String(row.code) == u"2")
        head = QLatin1String(row.setcmd);
    else
        return {{}, QStringLiteral("%1 cannot be changed").arg(shownname)};
    const QString v = value.trimmed();
    // The value is tried as a name first and, if that is refused, as a general value. When both
    // refuse it, the caller gets the error of the second check.
    Quoted q = ispname(shownname, v);
    if (!q)
        q = ispvalue(shownname, v);
    if (!q)
        return q;
    // The text comes from the check's result, not from the typed value, so the command carries the
    // form that the check gave back.
    return {head + u' ' + q.text, {}};
}

} // namespace korv

Toptions_f::Toptions_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("options_f"));
    setWindowTitle(QStringLiteral("Server options / status"));
    capsave = windowTitle();
    auto *layout = new QVBoxLayout(this);
    pagec = new QTabWidget(this);
    pagec->setObjectName(QStringLiteral("pagec"));
    layout->addWidget(pagec);
    // Makes one grid per page, in tab order but stored under its page number, so grids[9] is the
    // status page wherever its tab stands. Slot 0 gets no grid, which is why the loops over grids
    // test each pointer.
    for (const int page : korv::kPageOrder) {
        // The columns are the edit mark, the shown name, the value, and the server's own name. The
        // last is hidden, because the shown name may be a label from the table.
        auto *grid = new QTableWidget(0, 4, pagec);
        grid->setObjectName(QLatin1String(korv::kGrids[page]));
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setDefaultSectionSize(20);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Called before the widths are set, so the widths given below are the ones that stay.
        korv::stylefacegrid(grid);
        grid->setColumnWidth(0, 100);
        grid->setColumnWidth(1, 200);
        grid->setColumnHidden(3, true);
        if (page != 1)
            connect(grid, &QTableWidget::cellClicked, this,
                    [this, grid](int row, int col) { sgcommClick(grid, row, col); });
        grids[page] = grid;
        pagec->addTab(grid, korv::optionpage(page));
    }
    // The status page is in front unless buildcontent() finds a remembered page from an earlier
    // change.
    pagec->setCurrentWidget(grids[9]);
    // The window builds before it is first shown and sized: the value column follows the page
    // control's size as it comes.
    pagec->installEventFilter(this);
    Loaded();
}

// Gives the value column of every grid the width that is left after 400 pixels, of which the first
// two columns take 300. A page control 1000 wide gives 600; at 350 the result would be negative
// and is held at 0. The event is only watched here: the base class decides whether it goes on to
// the page control.
bool Toptions_f::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pagec && event->type() == QEvent::Resize)
        for (QTableWidget *g : grids)
            if (g)
                g->setColumnWidth(2, std::max(0, pagec->width() - 400));
    return Tjtform::eventFilter(watched, event);
}

void Toptions_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // Rows are added one by one further down, so without this a rebuild would put a second set
    // below the first.
    for (QTableWidget *g : grids)
        if (g)
            g->setRowCount(0);
    QByteArray raw;
    const korv::RequestResult status =
        mydocmd(u'X', QStringLiteral("B"), QStringLiteral("-displ=list select * from status"), {}, {},
                korv::Receiver::of(raw, proto::kMaxReplyLen));
    scope.take(status);
    // Both replies go into one list, status first, so on a page fed by both the status rows stand
    // above the options. Only status values pass through shownvalue(); option values are shown as
    // they came. The second request is made whatever became of the first, so each can fill its
    // part.
    QList<QPair<QString, QString>> pairs;
    for (const auto &[name, value] : korv::listpairs(plat::cp1252::decode(raw)))
        pairs.append({name, korv::shownvalue(name, value)});
    plat::StringGrid opts;
    scope.take(mydocmd(u'S',
                       QStringLiteral("select option_name,option_value from options order by option_name"),
                       {}, {}, {}, korv::Receiver::of(opts)));
    for (int r = 0; r < opts.rowCount(); ++r)
        if (!opts.cell(0, r).isEmpty())
            pairs.append({opts.cell(0, r), opts.cell(1, r)});
    // SERVER_NAME, for example, is found with page 9, code "2" and the label "Server name", and
    // becomes an editable row on the Status page. A name that is not in the table gets index -1,
    // no edit mark, and a place on page 1, so new options of a server are still shown.
    for (const auto &[name, value] : pairs) {
        const int index = korv::findoption(name);
        const korv::OptionRow *row = index >= 0 ? &korv::optiontable()[size_t(index)] : nullptr;
        QTableWidget *grid = getgrid(row ? row->page : 1);
        const int r = grid->rowCount();
        grid->setRowCount(r + 1);
        const QString code = row && row->page != 1 ? QLatin1String(row->code) : QString();
        auto *codeitem = new QTableWidgetItem(code.isEmpty() ? QString() : QStringLiteral("Click to edit"));
        // The click handler reads the code and the index from this cell, not the text "Click to
        // edit". Both are set on each row, and a code that is not empty always comes with a valid
        // index.
        codeitem->setData(Qt::UserRole, code);
        codeitem->setData(Qt::UserRole + 1, index);
        codeitem->setForeground(Qt::red);
        codeitem->setTextAlignment(Qt::AlignCenter);
        grid->setItem(r, 0, codeitem);
        grid->setItem(
            r, 1, new QTableWidgetItem(row && *row->display ? QLatin1String(row->display) : name.trimmed()));
        grid->setItem(r, 2, new QTableWidgetItem(value));
        grid->setItem(r, 3, new QTableWidgetItem(name.trimmed()));
    }
    // The value is 0 until a change has succeeded in this run of the program, and then the page in
    // front is left alone.
    if (korv::g_rememberedpage > 0)
        pagec->setCurrentWidget(grids[korv::g_rememberedpage]);
}

// Sends one new value and tells whether the server took it. A row without a table entry, a value
// refused by the checks, and a failed command each return before the rebuild, so the grid keeps
// its old value. Only the checks show a message here.
bool Toptions_f::change(QTableWidget *grid, int row, const QString &value)
{
    const int index = grid->item(row, 0)->data(Qt::UserRole + 1).toInt();
    if (index < 0)
        return false;
    // This refers to the constant table and not to the grid, so it does not depend on the cells
    // that the rebuild replaces.
    const korv::OptionRow &opt = korv::optiontable()[size_t(index)];
    const korv::Quoted cmd = korv::optioncommand(opt, grid->item(row, 1)->text(), value);
    if (!cmd) {
        plat::showMessage(QStringLiteral("Error"), cmd.error);
        return false;
    }
    if (!myperformcmd(cmd.text, QString()))
        return false;
    // Must be set before updatecontent(), because the rebuild reads it to bring the changed row's
    // page to the front again.
    korv::g_rememberedpage = opt.page;
    updatecontent();
    return true;
}

// A click on any column of the row counts, so the column number is not used. The picker is placed
// over the value cell and starts from the value shown there; closing it without accepting sends
// nothing.
void Toptions_f::sgcommClick(QTableWidget *grid, int row, int)
{
    const QTableWidgetItem *code = grid->item(row, 0);
    // Read-only rows stop here. The test also guards the next lines: rows outside the table have
    // an empty code and the index -1, which must not reach the table access.
    if (!code || (code->data(Qt::UserRole).toString() != u"1" && code->data(Qt::UserRole).toString() != u"2"))
        return;
    const korv::OptionRow &opt = korv::optiontable()[size_t(code->data(Qt::UserRole + 1).toInt())];
    // "On,Off" gives two choices. Skipping empty parts matters for the many rows without a fixed
    // set: their empty text then gives an empty list and not a single blank choice.
    const QStringList allowed = QString::fromLatin1(opt.allowed).split(u',', Qt::SkipEmptyParts);
    const QRect cell = grid->visualItemRect(grid->item(row, 2));
    if (pickvalue(grid->viewport(), cell, grid->item(row, 2)->text(), this, allowed) != QDialog::Accepted)
        return;
    change(grid, row, pickedvalue());
}

namespace korv {

// Registers the window under its class name with a function that creates it, so it can be opened
// by code that does not know the class. The window number in the recipe is the same constant that
// the class defines.
void registeroptions()
{
    SmokeRecipe window;
    window.win = Toptions_f::kWinnum;
    registerwindow(
        {QStringLiteral("Toptions_f"),
         [](QWidget *owner, bool crosscap, int win) { return new Toptions_f(owner, crosscap, win); }, true,
         window});
}

} // namespace korv
