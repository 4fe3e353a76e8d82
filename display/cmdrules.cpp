#include "display/cmdrules.h"

#include "wire/quoting.h"

#include <algorithm>
#include <array>

namespace korv {
namespace {

// clang-format off
const tcmdrec kRules[] = {
    {7, 0, 7, 3, R"(Readwrite,Readonly,Unavailable,Offsite)", R"(upd vol \"#1&\" acc=$$$)"}, // Tvolpriv2_f
    {7, 0, 9, 0, R"()", R"(upd vol \"#1&\" loc=\"$$$\")"}, // Tvolpriv2_f
    {12, 0, 4, 3, R"(Readwrite,Readonly,Unavailable,Offsite)", R"(upd vol \"#1&\" acc=$$$)"}, // Tnodevols_f
    {12, 0, 6, 0, R"()", R"(upd vol \"#1&\" loc=\"$$$\")"}, // Tnodevols_f
    {20, 1, 6, 2, R"(select optionset_name from cloptsets order by optionset_name)", R"(upd no #1& clo=\"$$$\")"}, // Tallnodes2_f
    {20, 1, 2, 1, R"(select domain_name from domains)", R"(upd no #1& dom=\"$$$\")"}, // Tallnodes2_f
    {20, 1, 4, 3, R"(Client,Yes,No)", R"(upd no #1& comp=$$$)"}, // Tallnodes2_f
    {20, 1, 1, 0, R"()", R"(rename node #1& $$$)"}, // Tallnodes2_f
    {20, 1, 7, 0, R"()", R"(upd no #1& maxnummp=$$$)"}, // Tallnodes2_f
    {20, 1, 13, 0, R"()", R"(upd no #1& con=\"$$$\")"}, // Tallnodes2_f
    {20, 1, 14, 0, R"()", R"(upd no #1& emailaddress=\"$$$\")"}, // Tallnodes2_f
    {20, 1, 19, 3, R"(Serveronly,Clientorserver)", R"(upd no #1& dedup=$$$)"}, // Tallnodes2_f
    {20, 1, 20, 3, R"(Strict,Transitional)", R"(upd no #1& sessionsec=$$$)"}, // Tallnodes2_f
    {29, 1, 1, 0, R"()", R"(ren stg #1& $$$)"}, // Tstgpool_f
    {29, 1, 21, 3, R"(No,Yes,Group,Node,Filespace)", R"(upd stg #1& col=\"$$$\")"}, // Tstgpool_f
    {29, 1, 15, 0, R"()", R"(upd stg #1& desc=\"$$$\")"}, // Tstgpool_f
    {29, 1, 18, 3, R"(No,Yes)", R"(upd stg #1& dedup=\"$$$\")"}, // Tstgpool_f
    {29, 1, 19, 3, R"(No,Yes)", R"(upd stg #1& compress=\"$$$\")"}, // Tstgpool_f
    {29, 1, 20, 3, R"(No,Yes)", R"(upd stg #1& encrypt=\"$$$\")"}, // Tstgpool_f
    {29, 1, 16, 2, R"(select stgpool_name from stgpools where pooltype='PRIMARY' order by stgpool_name)", R"(upd stg #1& next=\"$$$\")"}, // Tstgpool_f
    {29, 1, 17, 0, R"()", R"(upd stg #1& maxscr=\"$$$\")"}, // Tstgpool_f
    {31, 0, 3, 3, R"(Private,Scratch)", R"(upd libv #1& #2& stat=$$$)"}, // Tlibvol_f
    {31, 0, 6, 1, R"(select server_name from servers)", R"(upd libv #1& #2& stat=#10& own=$$$)"}, // Tlibvol_f: the raw status, never the cleaner text shown
    {50, 0, 2, 0, R"()", R"(upd scr #1& desc=\"$$$\")"}, // Tscripts_f
    {52, 0, 2, 1, R"(select stgpool_name from stgpools where pooltype='PRIMARY' order by stgpool_name)", R"(ABC)"}, // Tmanclas_f
    {52, 0, 3, 0, R"()", R"(ABC)"}, // Tmanclas_f
    {52, 0, 4, 0, R"()", R"(ABC)"}, // Tmanclas_f
    {52, 0, 5, 0, R"()", R"(ABC)"}, // Tmanclas_f
    {52, 0, 6, 0, R"()", R"(ABC)"}, // Tmanclas_f
    {52, 0, 8, 1, R"(select stgpool_name from stgpools where pooltype='PRIMARY' order by stgpool_name)", R"(ABC)"}, // Tmanclas_f
    {52, 0, 9, 0, R"()", R"(ABC)"}, // Tmanclas_f
    {54, 0, 3, 0, R"()", R"(upd stg #1& hi=$$$)"}, // Tmigrrecl_f
    {54, 0, 4, 0, R"()", R"(upd stg #1& lo=$$$)"}, // Tmigrrecl_f
    {54, 0, 7, 0, R"()", R"(upd stg #1& rec=$$$)"}, // Tmigrrecl_f
    {54, 0, 9, 0, R"()", R"(upd stg #1& reclaimpr=$$$)"}, // Tmigrrecl_f
    {54, 0, 10, 0, R"()", R"(upd stg #1& offsitereclaimlimit=$$$)"}, // Tmigrrecl_f
    {54, 0, 11, 0, R"()", R"(upd stg #1& reu=$$$)"}, // Tmigrrecl_f
    {71, 0, 2, 0, R"()", R"(upd ser #1& desc=\"$$$\")"}, // Tstagent_f
    {71, 0, 3, 0, R"()", R"(upd ser #1& hla=\"$$$\")"}, // Tstagent_f
    {71, 0, 6, 3, R"(Strict,Transitional)", R"(upd ser #1& sessionsec=$$$)"}, // Tstagent_f
    {74, 0, 1, 0, R"()", R"(ABC)"}, // Tstatmonset_f
    {87, 0, 7, 0, R"()", R"(upd devc #1& maxcap=$$$)"}, // Tdevclass_f
    {87, 0, 8, 0, R"()", R"(upd devc #1& mountl=$$$)"}, // Tdevclass_f
    {87, 0, 9, 0, R"()", R"(upd devc #1& mountw=$$$)"}, // Tdevclass_f
    {87, 0, 10, 0, R"()", R"(upd devc #1& mountr=$$$)"}, // Tdevclass_f
    {76, 0, 4, 0, R"()", R"(upd sch #0& #1& per=$$$)"}, // Tclisched_f
    {76, 0, 5, 3, R"(Hours,Days,Weeks,Months,Years,Onetime)", R"(upd sch #0& #1& peru=$$$)"}, // Tclisched_f
    {76, 0, 6, 3, R"(Any,Weekday,Weekend,Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday)", R"(upd sch #0& #1& day=$$$)"}, // Tclisched_f
    {76, 0, 3, 0, R"()", R"(upd sch #0& #1& startt=$$$)"}, // Tclisched_f
    {89, 0, 1, 0, R"()", R"(ren admin #1& $$$)"}, // Tadmins_f
    {89, 0, 2, 0, R"()", R"(upd admin #1& con=\"$$$\")"}, // Tadmins_f
    {89, 0, 11, 0, R"()", R"(upd admin #1& passexp=$$$)"}, // Tadmins_f
    {89, 0, 14, 3, R"(Yes,No,Default)", R"(upd adm #1& ssl=$$$)"}, // Tadmins_f
    {89, 0, 15, 3, R"(Strict,Transitional)", R"(upd adm #1& sessionsec=$$$)"}, // Tadmins_f
    {90, 0, 3, 1, R"(select class_name from mgmtclasses where domain_name='#1&' and set_name='#2&' order by class_name)", R"(as defmg #1& #2& $$$)"}, // Tdomain_f
    {90, 0, 5, 0, R"()", R"(upd dom #1& backret=$$$)"}, // Tdomain_f
    {90, 0, 6, 0, R"()", R"(upd dom #1& archret=$$$)"}, // Tdomain_f
    {90, 0, 7, 0, R"()", R"(upd dom #1& desc=\"$$$\")"}, // Tdomain_f
    {91, 0, 5, 0, R"()", R"(upd pol #2& #1& desc=\"$$$\")"}, // Tpolset_f
    {93, 0, 3, 3, R"(Yes,No)", R"(upd dr #1& #2& onl=$$$)"}, // Thwdrive_f
    {93, 0, 5, 0, R"()", R"(upd dr #1& #2& elem=$$$)"}, // Thwdrive_f
    {95, 0, 4, 0, R"()", R"(upd backupset #2& #1& ret=$$$)"}, // Tbackupset_f
    {102, 0, 2, 3, R"(Yes,No)", R"(upd dr #0& #1& onl=$$$)"}, // Thwdrive42_f
    {102, 0, 4, 0, R"()", R"(upd dr #0& #1& elem=$$$)"}, // Thwdrive42_f
    {109, 0, 2, 0, R"()", R"(upd sch #1& t=a desc=\"$$$\")"}, // Tadmsched53_f
    {109, 0, 3, 0, R"()", R"(upd sch #1& t=a cmd=\"$$$\")"}, // Tadmsched53_f
    {109, 0, 4, 0, R"()", R"(upd sch #1& t=a startt=$$$)"}, // Tadmsched53_f
    {109, 0, 5, 3, R"(Yes,No)", R"(upd sch #1& t=a active=$$$)"}, // Tadmsched53_f
    {109, 0, 6, 3, R"(Classic,Enhanced)", R"(upd sch #1& t=a scheds=$$$)"}, // Tadmsched53_f
    {109, 0, 7, 0, R"()", R"(upd sch #1& t=a scheds=#6& per=$$$)"}, // Tadmsched53_f
    {109, 0, 8, 3, R"(Hours,Days,Weeks,Months,Years,Onetime)", R"(upd sch #1& t=a scheds=#6& peru=$$$)"}, // Tadmsched53_f
    {109, 0, 9, 3, R"(Any,Weekday,Weekend,Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday)", R"(upd sch #1& t=a scheds=#6& day=$$$)"}, // Tadmsched53_f
    {109, 0, 10, 3, R"(Any,January,February,March,April,May,June,July,August,September,October,November,December)", R"(upd sch #1& t=a scheds=#6& month=$$$)"}, // Tadmsched53_f
    {109, 0, 11, 0, R"()", R"(upd sch #1& t=a scheds=#6& dayofm=$$$)"}, // Tadmsched53_f
    {109, 0, 12, 3, R"(Any,First,Second,Third,Fourth,Last)", R"(upd sch #1& t=a scheds=#6& week=$$$)"}, // Tadmsched53_f
    {110, 0, 4, 3, R"(Classic,Enhanced)", R"(upd sch #1& #2& scheds=$$$)"}, // Tclisched53_f
    {110, 0, 5, 0, R"()", R"(upd sch #1& #2& startt=$$$)"}, // Tclisched53_f
    {110, 0, 6, 0, R"()", R"(upd sch #1& #2& per=$$$)"}, // Tclisched53_f
    {110, 0, 7, 3, R"(Hours,Days,Weeks,Months,Years,Onetime)", R"(upd sch #1& #2& peru=$$$)"}, // Tclisched53_f
    {110, 0, 8, 0, R"()", R"(upd sch #1& #2& dur=$$$)"}, // Tclisched53_f
    {110, 0, 9, 3, R"(Minutes,Hours,Days,Indefinite)", R"(upd sch #1& #2& duru=$$$)"}, // Tclisched53_f
    {110, 0, 10, 3, R"(Any,Weekday,Weekend,Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday)", R"(upd sch #1& #2& day=$$$)"}, // Tclisched53_f
    {110, 0, 11, 3, R"(Any,January,February,March,April,May,June,July,August,September,October,November,December)", R"(upd sch #1& #2& month=$$$)"}, // Tclisched53_f
    {110, 0, 12, 0, R"()", R"(upd sch #1& #2& dayofm=$$$)"}, // Tclisched53_f
    {110, 0, 13, 3, R"(Any,First,Second,Third,Fourth,Last)", R"(upd sch #1& #2& week=$$$)"}, // Tclisched53_f
    {117, 0, 2, 3, R"(Exists,GT,GE,LT,LE,Equal)", R"(upd statusthreshold #0& condition=$$$)"}, // Tstatthresh_f
    {117, 0, 3, 0, R"()", R"(upd statusthreshold #0& value=$$$)"}, // Tstatthresh_f
    {117, 0, 4, 3, R"(Normal,Warning,Error)", R"(upd statusthreshold #0& status=$$$)"}, // Tstatthresh_f
    {119, 0, 7, 3, R"(Inactive,Closed)", R"(upd alertstatus #0& status=$$$)"}, // Talertstatus_f
    {119, 0, 11, 0, R"()", R"(upd alertstatus #0& ass=\"$$$\")"}, // Talertstatus_f
    {119, 0, 12, 0, R"()", R"(upd alertstatus #0& res=\"$$$\")"}, // Talertstatus_f
    {119, 0, 13, 0, R"()", R"(upd alertstatus #0& rem=\"$$$\")"}, // Talertstatus_f
    {150, 0, 2, 0, R"()", R"(ren fi #1& #3& \"$$$\" namet=fsid)"}, // Tfispace_f
    {152, 0, 2, 0, R"()", R"(ABC)"}, // Tdrmsettings_f
    {177, 0, 2, 0, R"()", R"(upd clo #1& desc=\"$$$\")"}, // Tcloptset_f
    {191, 1, 2, 3, R"(ALL_DATA,ACTIVE_DATA,ALL_DATA_HIGH_PRIORITY,ACTIVE_DATA_HIGH_PRIORITY,DEFAULT,NONE)", R"(upd no #1& bkreplruledefault=$$$)"}, // Tnoderepl_f
    {191, 1, 3, 3, R"(ALL_DATA,ALL_DATA_HIGH_PRIORITY,DEFAULT,NONE)", R"(upd no #1& arreplruledefault=$$$)"}, // Tnoderepl_f
    {191, 1, 4, 3, R"(ALL_DATA,ALL_DATA_HIGH_PRIORITY,DEFAULT,NONE)", R"(upd no #1& spreplruledefault=$$$)"}, // Tnoderepl_f
    {191, 1, 5, 3, R"(syncsend,syncrec)", R"(upd no #1& replmode=$$$ replst=#6&)"}, // Tnoderepl_f
    {191, 1, 6, 3, R"(enabled,disabled)", R"(upd no #1& replst=$$$)"}, // Tnoderepl_f
    {191, 2, 2, 3, R"(ALL_DATA,ACTIVE_DATA,ALL_DATA_HIGH_PRIORITY,ACTIVE_DATA_HIGH_PRIORITY,DEFAULT,NONE)", R"(ABC)"}, // Tnoderepl_f
    {191, 2, 3, 3, R"(Enabled,Disabled,Purgedata)", R"(ABC)"}, // Tnoderepl_f
    {191, 2, 4, 3, R"(ALL_DATA,ALL_DATA_HIGH_PRIORITY,DEFAULT,NONE)", R"(ABC)"}, // Tnoderepl_f
    {191, 2, 5, 3, R"(Enabled,Disabled,Purgedata)", R"(ABC)"}, // Tnoderepl_f
    {191, 2, 6, 3, R"(ALL_DATA,ALL_DATA_HIGH_PRIORITY,DEFAULT,NONE)", R"(ABC)"}, // Tnoderepl_f
    {191, 2, 7, 3, R"(Enabled,Disabled,Purgedata)", R"(ABC)"}, // Tnoderepl_f
    {197, 0, 1, 3, R"(Application,Inventory,Client,Device,Server,Storage,System,VMclient)", R"(upd alerttrigger #0& cat=$$$)"}, // Talerttrig_f
    {207, 0, 4, 3, R"(Readwrite,Readonly,Destroyed,Unavailable)", R"(upd stgpooldir #1& \"#2&\" acc=$$$)"}, // Tstgpooldirs_f
    {213, 0, 6, 0, R"()", R"(ABC)"}, // Tnodestatus_f
    {217, 0, 2, 0, R"()", R"(upd stgrule #1& desc=\"$$$\")"}, // Tstgrules_f
    {217, 0, 3, 3, R"(Yes,No)", R"(upd stgrule #1& active=$$$)"}, // Tstgrules_f
    {217, 0, 4, 0, R"()", R"(upd stgrule #1& srcp=\"$$$\")"}, // Tstgrules_f
    {217, 0, 7, 0, R"()", R"(upd stgrule #1& startt=\"$$$\")"}, // Tstgrules_f
    {217, 0, 8, 0, R"()", R"(upd stgrule #1& dur=\"$$$\")"}, // Tstgrules_f
    {217, 0, 10, 0, R"()", R"(upd stgrule #1& maxpr=\"$$$\")"}, // Tstgrules_f
    {220, 0, 3, 3, R"(TierByAge,TierByState,KeepLocal)", R"(upd subrule #1& #2& act=\"$$$\")"}, // Tstgsubrules_f
    {220, 0, 7, 0, R"()", R"(upd subrule #1& #2& tierdelay=\"$$$\")"}, // Tstgsubrules_f
    {220, 0, 8, 0, R"()", R"(upd subrule #1& #2& maxpr=\"$$$\")"}, // Tstgsubrules_f
    {221, 0, 1, 0, R"()", R"(ren retrule #1& \"$$$\")"}, // Tretrules_f
    {221, 0, 2, 0, R"()", R"(upd retrule #1& desc=\"$$$\")"}, // Tretrules_f
    {221, 0, 3, 3, R"(Yes,No)", R"(upd retrule #1& act=\"$$$\")"}, // Tretrules_f
    {221, 0, 4, 0, R"()", R"(upd retrule #1& ret=\"$$$\")"}, // Tretrules_f
    {222, 0, 7, 0, R"()", R"(upd retset #1& desc=\"$$$\")"}, // Tretsets_f
};
// clang-format on

// The quote that encloses a placeholder at pos (of len characters) in the template: the length
// of \" or of one quote when the same quote stands right after it; 0 when it stands bare.
qsizetype quotearound(QStringView t, qsizetype pos, qsizetype len)
{
    const QStringView rest = t.mid(pos + len);
    if (pos >= 2 && t.mid(pos - 2, 2) == QStringView(u"\\\"") && rest.startsWith(QStringView(u"\\\"")))
        return 2;
    if (pos >= 1 && (t[pos - 1] == u'"' || t[pos - 1] == u'\'') && rest.startsWith(t[pos - 1]))
        return 1;
    return 0;
}

// The marks around a literal of templateliteral (private-use characters).
constexpr char16_t kLiteralOpen = u'\uE000';
constexpr char16_t kLiteralClose = u'\uE001';

// A literal at pos: its length with the marks (0: none; -1: never closed).
qsizetype literalat(QStringView t, qsizetype pos)
{
    if (t[pos] != kLiteralOpen)
        return 0;
    const qsizetype end = t.indexOf(QChar(kLiteralClose), pos + 1);
    return end < 0 ? -1 : end + 1 - pos;
}

const QString kLiteralBroken = QStringLiteral("The command template holds a name that is not closed");

// A value where the template puts it: in the template's quotes as a quoted ISP value, bare as
// one word; either way the server reads exactly one value (wire/quoting.h).
Expansion placed(QStringView field, const QString &value, bool quoted)
{
    const Quoted q = quoted ? ispvalue(field, value) : ispword(field, value);
    return {q.text, q.error};
}

// Expands every placeholder of t in one pass; what is inserted is never looked at again. find
// gives the length of a placeholder at a position (0: none; negative: a literal escape) and
// insert its text, told whether the template quotes it; the template's own quotes around it give
// way to the value's.
template <typename Find, typename Insert>
Expansion expand(QStringView t, const Find &find, const Insert &insert)
{
    QString out;
    out.reserve(t.size() + 64);
    for (qsizetype i = 0; i < t.size();) {
        const qsizetype lit = literalat(t, i);
        if (lit < 0)
            return {QString(), kLiteralBroken};
        if (lit > 0) {
            out.append(t.mid(i + 1, lit - 2));
            i += lit;
            continue;
        }
        qsizetype len = find(i);
        if (len == 0) {
            out.append(t[i++]);
            continue;
        }
        // A negative length: a literal escape such as "%%", which no quote encloses.
        const qsizetype quote = len > 0 ? quotearound(t, i, len) : 0;
        len = len < 0 ? -len : len;
        Expansion v = insert(i, len, quote > 0);
        if (!v.ok())
            return v;
        out.chop(quote);
        out.append(v.text);
        i += len + quote;
    }
    return {out, QString()};
}

// "#n&" at pos: n, and the length of the reference; -1 when there is none.
int reference(QStringView t, qsizetype pos, qsizetype &len)
{
    if (t[pos] != u'#')
        return -1;
    qsizetype i = pos + 1;
    int n = 0;
    while (i < t.size() && t[i].isDigit() && i - pos <= 4)
        n = n * 10 + t[i++].digitValue();
    if (i == pos + 1 || i >= t.size() || t[i] != u'&')
        return -1;
    len = i + 1 - pos;
    return n;
}

} // namespace

QString templateliteral(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out.append(QChar(kLiteralOpen));
    // A mark inside would end the literal early: it becomes a character that cannot be sent.
    for (const QChar c : text)
        out.append(c == kLiteralOpen || c == kLiteralClose ? QChar(QChar::ReplacementCharacter) : c);
    out.append(QChar(kLiteralClose));
    return out;
}

std::span<const tcmdrec> cmdrules()
{
    return kRules;
}

const tcmdrec *findcmdrule(int ptag, int gtag, int gcol)
{
    for (const tcmdrec &r : kRules)
        if (r.ptag == ptag && r.gtag == gtag && r.gcol == gcol)
            return &r;
    return nullptr;
}

Expansion expandcommand(QStringView tmpl, const QStringList &cells, const QString &value)
{
    const auto find = [tmpl](qsizetype i) -> qsizetype {
        qsizetype len = 0;
        if (reference(tmpl, i, len) >= 0)
            return len;
        return tmpl.mid(i, 3) == QStringView(u"$$$") ? 3 : 0;
    };
    const auto insert = [&](qsizetype i, qsizetype, bool quoted) {
        qsizetype len = 0;
        const int n = reference(tmpl, i, len);
        if (n >= 0)
            return placed(QStringLiteral("Cell %1").arg(n), cells.value(n), quoted);
        return placed(u"Value", value, quoted);
    };
    return expand(tmpl, find, insert);
}

Expansion expandselect(QStringView tmpl, const QStringList &cells)
{
    // Only cells, each as the inside of an SQL string literal: the template's quotes stay (a
    // reference counts as an escape, which no quote encloses).
    const auto find = [tmpl](qsizetype i) -> qsizetype {
        qsizetype len = 0;
        return reference(tmpl, i, len) >= 0 ? -len : 0;
    };
    const auto insert = [&](qsizetype i, qsizetype, bool) -> Expansion {
        qsizetype len = 0;
        const Quoted q = sqlstring(u"Cell", cells.value(reference(tmpl, i, len)));
        if (!q)
            return {QString(), q.error};
        return {q.text.mid(1, q.text.size() - 2), QString()};
    };
    return expand(tmpl, find, insert);
}

Expansion editcommand(const tcmdrec &rule, const std::function<QString()> &getcmd, const QStringList &cells,
                      const QString &value)
{
    const QString tmpl = qstrcmp(rule.cmd, "ABC") == 0 ? getcmd() : QString::fromLatin1(rule.cmd);
    if (tmpl.isEmpty())
        return {};
    // A retention period typed into a cell is a number of days or NOLIMIT, nothing else.
    if ((tmpl.contains(QStringLiteral("ret=$$$")) || tmpl.contains(QStringLiteral("ret=\\\"$$$"))) &&
        !isretentionperiod(value))
        return {QString(), QString::fromUtf16(kRetentionRefused)};
    return expandcommand(tmpl, cells, value);
}

bool isretentionperiod(QStringView value)
{
    const QStringView v = value.trimmed();
    if (v.compare(u"NOLIMIT", Qt::CaseInsensitive) == 0)
        return true;
    if (v.isEmpty() || v.size() > 5)
        return false;
    return std::all_of(v.begin(), v.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

Expansion formatrowcmd(QStringView tmpl, const QString &v1, const QString &v2, bool two)
{
    // A template that is "%s" alone runs the row's own command text.
    if (tmpl == QStringView(u"%s")) {
        if (two)
            return {QString(), QStringLiteral("fewer \"%s\" in the command than values")};
        const Quoted q = commandtext(u"Command", v1);
        return {q.text, q.error};
    }
    const std::array<const QString *, 2> values{&v1, &v2};
    const int want = two ? 2 : 1;
    int used = 0;
    const auto find = [tmpl](qsizetype i) -> qsizetype {
        if (tmpl[i] != u'%' || i + 1 >= tmpl.size())
            return 0;
        return tmpl[i + 1] == u's' ? 2 : tmpl[i + 1] == u'%' ? -2 : 0;
    };
    const auto insert = [&](qsizetype i, qsizetype, bool quoted) -> Expansion {
        if (tmpl[i + 1] == u'%')
            return {QStringLiteral("%"), QString()};
        if (used == want)
            return {QString(), QStringLiteral("more \"%s\" in the command than values")};
        return placed(u"Row value", *values[size_t(used++)], quoted);
    };
    Expansion e = expand(tmpl, find, insert);
    if (e.ok() && used != want)
        return {QString(), QStringLiteral("fewer \"%s\" in the command than values")};
    return e;
}

} // namespace korv
