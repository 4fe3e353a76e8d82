// Every request key of the catalogue, sent to the simulated collector with the parameters the
// console sends, is answered in the form its kind letter gives: a table (rows ended by 0x06),
// one row (cells ended by 0x07, no row end) or raw bytes (the records at their exact sizes). A
// reply in another form reaches the console as no rows, or as a cell with the framing in it.
#include "collectorsim.h"

#include "sim/collector/ispvaulting.h"
#include "wire/catalogue.h"

#include <gtest/gtest.h>

using testsupport::SimCollector;

namespace {

struct Key
{
    const char *key;          // kind, or kind/sub-code, as the catalogue writes it
    const char16_t *p1 = u""; // for the kinds without a sub-code (text kinds, B, D, K)
    const char16_t *p2 = u"";
    const char16_t *p3 = u"";
    const char16_t *p4 = u"";
    int rc = 0;   // the code the collector answers with these parameters
    int raw = -1; // the exact size of a raw reply that is a record; -1: any size
};

// In the order sent: what one key stores, a later one reads; T/F is undone by T/O, and D
// (the server's definition removed) comes last.
const Key kKeys[] = {
    // Text kinds.
    {"C", u"q stat"},
    {"F", u"q stat"},
    {"M", u"q stat\r\nq db"},
    {"R", u"q stat", u"A"},
    {"S", u"select node_name from nodes"},
    // A to N.
    {"A"},
    {"B", u"ANR0406I\r\nANR0403I"},
    {"E"},
    {"H/A", u"", u"*", u"7", u"t_"},
    {"H/B", u"", u"*", u"0"},
    {"K", u"NODE1\r\nNODE2"},
    {"J"},
    {"L"},
    {"N/A"},
    {"N/B"},
    // O, P: collector-side texts.
    {"P/A", u"", u"NODE1"},
    {"O/A"},
    {"P/B", u"", u"web1"},
    {"O/B"},
    {"P/C", u"", u"a note"},
    {"O/C"},
    {"O/E"},
    {"O/F"},
    {"O/G"},
    {"O/H"},
    {"P/G", u"", u"REP1.re1", u"definition"},
    {"O/I", u"", u"*.re1"},
    {"P/E", u"", u"SET1.nos", u"NODE1"},
    {"O/J", u"", u"A"},
    {"O/K", u"", u"A", u"SET1"},
    {"O/L"},
    {"O/P"},
    {"O/Q"},
    {"P/L", u"", u"holidays.txt", u"12/24"},
    {"O/R", u"", u"", u"holidays.txt"},
    {"O/T"},
    {"P/N", u"", u"nc_NODE1.txt", u"a comment"},
    {"O/U", u"", u"nc_NODE1.txt"},
    {"P/X", u"", u"nodesettings.txt", u"NODE1"},
    {"O/X", u"", u"nodesettings.txt"},
    {"P/Y", u"", u"owners.txt", u"GROUP1=NODE1"},
    {"O/Y", u"", u"owners.txt"},
    {"O/Z", u"", u"checkout_report_list.txt"},
    {"P/H", u"", u"ops@example.net"},
    // Refused with a bare code: no such check, a definition the collector cannot read.
    {"P/K", u"", u"ITEM1", u"", u"", 3},
    {"P/F", u"", u"", u"definition", u"", 3},
    {"P/M", u"", u"", u"definition", u"", 3},
    // Q: collector-side tables.
    {"Q/A"},
    {"Q/B", u"", u"auditlist.txt"},
    {"Q/C"},
    {"Q/E"},
    {"Q/F"},
    {"Q/G"},
    {"Q/H"},
    {"Q/I", u"", u"C"},
    {"Q/J"},
    {"Q/K", u"", u"B"},
    {"Q/L"},
    {"Q/M"},
    {"Q/N"},
    // T, U: collector actions.
    {"T/A"},
    {"T/B"},
    {"T/C", u"", u"vault.txt"},
    {"T/F"},
    {"T/O"},
    {"U/A"},
    {"U/B"},
    {"U/C"},
    {"U/D"},
    {"U/E"},
    {"U/F"},
    {"U/G"},
    {"U/H"},
    {"U/I", u"", u"A", u"P_"},
    {"U/K", u"", u"t_backup", u"0", u"1"},
    {"U/L"},
    {"U/M", u"", u"ops@example.net"},
    {"U/N"},
    {"U/O"},
    {"U/P", u"", u"SUPPORT1\u00a4ops@example.net#data", u"text", u"text"},
    {"U/Q"},
    {"U/R"},
    {"U/S"},
    {"U/T"},
    {"U/U"},
    {"U/W"},
    // V, W: vaulting and backup sets.
    {"V/A"},
    {"V/B"},
    {"V/C", u"", u"vjob0001.txt"},
    {"V/D", u"", u"1"},
    {"V/E", u"", u"vault.txt"},
    {"V/G"},
    {"V/J", u"", u"out@example.net", u"in@example.net"},
    {"V/K"},
    {"V/L"},
    {"V/M", u"", u"1"},
    {"V/N", u"", u"VAULT1", u"5", u"A00005L6"},
    {"V/O", u"", u"A00005L6"},
    {"V/P", u"", u"1"},
    {"V/Q"},
    {"V/S", u"", u"A00005L6"},
    {"V/T", u"", u"A00005L6"},
    {"V/U", u"", u"A00005L6"},
    {"V/W"},
    {"V/X", u"", u"A00005L6"},
    {"V/Y", u"", u"vjob0001.txt"},
    {"V/Z", u"", u"holidays.txt", u"12/24"},
    {"W/A"},
    {"W/B", u"", u"NODE1", u"", u"", 3}, // no backup set of that node: a bare code
    {"W/C"},
    {"W/D"},
    {"W/T"},
    // X: raw replies.
    {"X/0"},
    {"X/1"},
    {"X/A", u"", u"", u"", u"", 0, proto::rawsize::kQuarterHours},
    {"X/B", u"", u"-displ=list q stat"},
    {"X/C", u"", u"0", u"", u"", 0, proto::rawsize::kServerRecord},
    {"X/D", u"", u"t_backup", u"", u"", 0, proto::rawsize::kHistoryRing},
    {"X/E"},
    {"X/G", u"", u"t_backup"},
    {"X/H", u"", u"", u"", u"", 0, proto::rawsize::kSettings},
    {"X/I", u"", u"", u"", u"", 0, proto::rawsize::kServerTable},
    {"X/J", u"", u"0", u"", u"2000"},
    {"X/K", u"", u"0", u"", u"2000"},
    {"X/L", u"", u"", u"", u"", 0, proto::rawsize::kVault},
    {"X/M", u"", u"", u"", u"", 0, proto::rawsize::kBackupSetSettings},
    {"X/N", u"", u"", u"", u"", 0, proto::rawsize::kServerSettings},
    {"X/O", u"", u"q stat"},
    {"X/P"},
    {"X/Q", u"", u"0", u"", u"100"},
    {"X/R", u"", u"", u"", u"", 0, proto::rawsize::kVaultStatus},
    {"X/U", u"", u"", u"", u"", 0, proto::rawsize::kVaultControl},
    {"X/V", u"", u"0", u"SRV1", u"100"},
    {"X/W", u"", u"", u"", u"", 0, proto::rawsize::kLocale},
    {"X/Y", u"", u"0", u"S", u"100"},
    {"X/Z", u"", u"C", u"", u"", 0, 12060},
    // Y: collector actions.
    {"Y/A", u"", u"2"},
    {"Y/B", u"", u"", u"REP1.re1"},
    {"Y/C", u"", u"", u"nc_NODE1.txt"},
    // Refused with a bare code: no statistics, report or package of that name.
    {"Y/D", u"", u"A00005L6", u"", u"", 3},
    {"Y/E"},
    {"Y/F", u"", u"NODE1", u"NODE1NEW"},
    {"Y/G", u"", u"Q_STATUS", u"ops@example.net"},
    {"Y/H", u"", u"2", u"text"},
    {"Y/I", u"", u"", u"REPORT1", u"", 3},
    {"Y/J", u"", u"PKG1", u"", u"", 3},
    {"Y/K", u"", u"PKG1", u"", u"", 3},
    {"Y/L"},
    {"Q/D", u"", u"", u"upd adm admin admin"},
    {"D", u"SRV1"},
};

bool tableForm(const QByteArray &payload)
{
    if (payload.isEmpty())
        return true;
    if (!payload.endsWith('\x06'))
        return false;
    for (qsizetype i = 0; i < payload.size(); ++i)
        if (payload[i] == '\x06' && (i == 0 || payload[i - 1] != '\x07'))
            return false;
    return true;
}

bool rowForm(const QByteArray &payload)
{
    return payload.isEmpty() || (!payload.contains('\x06') && payload.endsWith('\x07'));
}

} // namespace

TEST_F(SimCollector, EveryKeyOfTheCatalogueIsAnsweredInTheFormOfItsKind)
{
    sim::writeDemoVaulting(svc->collector());
    QStringList sent;
    for (const Key &k : kKeys) {
        const QString key = QLatin1String(k.key);
        SCOPED_TRACE(k.key);
        sent.append(key);
        const QChar kind = key.front();
        const QString p1 = key.size() > 2 ? key.mid(2) : QString::fromUtf16(k.p1);
        const proto::Request r = request(QString(kind), server(), p1, QString::fromUtf16(k.p2),
                                         QString::fromUtf16(k.p3), QString::fromUtf16(k.p4));
        // Read raw whatever the kind, to see the bytes as they came.
        const proto::Reply reply = exchangeFrame(proto::frameFor(r, 7), proto::ReplyForm::Raw);
        EXPECT_EQ(reply.retcode, k.rc);
        const QByteArray &payload = reply.raw;
        bool inform = false;
        switch (proto::replyForm(kind)) {
        case proto::ReplyForm::Table:
            inform = tableForm(payload);
            break;
        case proto::ReplyForm::Row:
            inform = rowForm(payload);
            break;
        case proto::ReplyForm::Raw:
            inform = k.raw < 0 || payload.size() == k.raw;
            break;
        case proto::ReplyForm::None:
            break;
        }
        EXPECT_TRUE(inform) << payload.left(120).toStdString();
    }
    // The catalogue's 156 keys less the 11 uploads (Z/A to Z/K, whose replies are read and
    // dropped whatever they hold), and its five text kinds, each once.
    sent.removeDuplicates();
    EXPECT_EQ(sent.size(), 150);
}
