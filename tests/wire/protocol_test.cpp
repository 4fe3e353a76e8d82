/*
 * Checks both directions of the wire protocol at byte level. A request is a packed 12-byte head
 * plus a payload: a kind letter, then server, four parameters, administrator and password, each
 * preceded by the separator 0x07. buildRequest either sends that body plain or scrambles it with a
 * seed recorded in the head, and decodeRequest uses the head to reverse this. Replies go the other
 * way: parseTableReply and parseRowReply split the bytes into a StringGrid whose tag tells real
 * rows from the blank row an empty grid still has.
 */
#include "wire/catalogue.h"
#include "wire/protocol.h"
#include "platform/cp1252.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace proto;

namespace {

QByteArray hex(const char *s)
{
    return QByteArray::fromHex(s);
}

RequestFields fields(QChar kind, const QString &server, const QString &p1, const QString &p2 = {},
                     const QString &p3 = {}, const QString &p4 = {})
{
    return RequestFields{kind, server, p1, p2, p3, p4};
}

} // namespace

TEST(SockHead, PacksLittleEndianWithSignedFields)
{
    tsockhead h;
    h.len = 0x01020304;
    h.retcode = 9996;
    h.servnum = -1;
    h.encode = 42;
    h.clientvers = 99;
    const QByteArray b = h.pack();
    // 9996 is 0x270C, so its low byte 0c comes first. The fields take 4 + 4 + 1 + 1 + 2 bytes with
    // no padding.
    EXPECT_EQ(b, hex("04030201" "0c270000" "ff" "2a" "6300"));
    const tsockhead back = tsockhead::unpack(b.constData());
    EXPECT_EQ(back.len, h.len);
    EXPECT_EQ(back.retcode, 9996);
    EXPECT_EQ(back.servnum, -1);
    EXPECT_EQ(back.encode, 42);
    EXPECT_EQ(back.clientvers, 99);
}

TEST(Request, HelloGoesOutPlainWithoutCredentials)
{
    const Frame f = buildRequest(fields(u'O', QStringLiteral("SRV1"), QStringLiteral("L")),
                                 u"admin", u"secret", -1, 95, 37);
    ASSERT_TRUE(f.ok());
    // The seed 37 and version 95 passed in are both overridden: a plain request carries encode 0
    // and version 99 (0x63). The length 13 counts the payload only, not the head.
    EXPECT_EQ(f.head.pack(), hex("0d000000" "00000000" "ff" "00" "6300"));
    // O, then SRV1 and L behind their separators, then five bare separators for the three unused
    // parameters, the administrator and the password. The given admin and secret do not appear.
    EXPECT_EQ(f.payload, hex("4f0753525631074c0707070707"));
}

TEST(Request, PlainSetIsExactlyTheVersionFreeRequests)
{
    const char *kinds = "ABCDEFHJKLMNOPQRSTUVWXY";
    int plainCount = 0;
    for (const char *k = kinds; *k; ++k)
        for (char s = 'A'; s <= 'Z'; ++s) {
            // Seed 17 is never 0, so encode == 0 in the result can only come from buildRequest
            // choosing the plain form.
            const Frame f = buildRequest(fields(QChar(*k), QStringLiteral("S"), QString(QChar(s))),
                                         u"adm", u"pw", 2, 95, 17);
            ASSERT_TRUE(f.ok());
            const bool plain = f.head.encode == 0;
            EXPECT_EQ(plain, isPlainRequest(QChar(*k), QString(QChar(s)))) << *k << s;
            if (plain) {
                ++plainCount;
                EXPECT_EQ(f.head.clientvers, 99);
                EXPECT_TRUE(f.payload.endsWith("\x07\x07")) << "credential fields must be empty";
            } else {
                EXPECT_EQ(f.head.clientvers, 95);
            }
        }
    // Four of the 23 * 26 = 598 combinations are plain. A new plain request must be added to
    // isPlainRequest and to this number.
    EXPECT_EQ(plainCount, 4);
    EXPECT_TRUE(isPlainRequest(u'x', u"I")); // a lower-case kind is upper-cased first
}

TEST(Request, ScrambledBodyStartsWithTheSeparatorAndDecodesBack)
{
    auto *rng = QRandomGenerator::global();
    const QString samples[] = {
        QStringLiteral("select node_name from nodes where domain_name='STANDARD'"),
        QString::fromUtf16(u"upd node caf\u00E9 contact=\"J\u00FCrgen \u20AC\u2122\""),
        QString(),
    };
    for (int round = 0; round < 200; ++round) {
        // Covers the seeds 1 to 99, each at least twice. Seed 0 is left out because encode 0 marks
        // a plain body.
        const auto seed = int8_t(1 + round % 99);
        const QString text = samples[round % 3] + QString::number(rng->generate());
        // Administrators and passwords whose transformed bytes land in 0x80..0x9F.
        const QString admin = QString::fromUtf16(u"ADMIN\u00E9") + QChar(u'a' + round % 20);
        // The first byte runs from 0x7F to 0x92 and position 1 adds 1 to it. In round 1, 0x80
        // becomes 0x81, which Windows-1252 leaves unassigned, so transformed bytes must be carried
        // as bytes and not passed through text.
        const QString password = plat::cp1252::decode(QByteArray(1, char(0x7F + round % 20)) + "pw");
        const Frame f = buildRequest(fields(u'C', QStringLiteral("SERVER_1"), text, QStringLiteral("p2")),
                                     admin, password, 3, 95, seed);
        ASSERT_TRUE(f.ok()) << qPrintable(f.error);
        EXPECT_EQ(f.head.encode, seed);
        EXPECT_EQ(f.payload[0], 'C');
        // The kind letter stays readable and the scrambled bytes follow as hex text, so the
        // separator 0x07 appears as the two characters 0 and 7.
        EXPECT_TRUE(f.payload.mid(1).startsWith("07")) << "first scrambled byte is the separator";
        EXPECT_EQ(f.head.len, f.payload.size());

        QString why;
        const auto req = decodeRequest(f.head, f.payload, &why);
        ASSERT_TRUE(req) << qPrintable(why);
        EXPECT_EQ(req->kind, u'C');
        EXPECT_EQ(req->server, QStringLiteral("SERVER_1"));
        EXPECT_EQ(req->p1, text);
        EXPECT_EQ(req->p2, QStringLiteral("p2"));
        EXPECT_EQ(req->admin, admin);
        EXPECT_EQ(req->password, password);
    }
}

TEST(Request, ScramblerRoundTripsForEverySeed)
{
    QByteArray body(300, Qt::Uninitialized);
    for (int i = 0; i < body.size(); ++i)
        body[i] = char(i * 7 + 3);
    for (int seed = 1; seed < 100; ++seed) {
        // encodecmd returns raw bytes of the scrambled body; the hex form seen in a frame is added
        // outside it.
        const QByteArray s = encodecmd(body, uint16_t(seed));
        EXPECT_EQ(s[0], body[0]); // the key's high byte starts at zero
        EXPECT_EQ(decodecmd(s, uint16_t(seed)), body);
    }
    EXPECT_NE(encodecmd(body, 1), encodecmd(body, 2));
}

TEST(Request, CredentialTransform)
{
    // Each byte grows by its position, counted from 1: 0x61 + 1, 0x62 + 2, 0x63 + 3.
    EXPECT_EQ(*transformCredential(u"abc"), hex("626466"));
    EXPECT_EQ(*transformCredential(u"ADMIN"), hex("4246504d53"));
    EXPECT_EQ(untransformCredential(hex("4246504d53")), QByteArray("ADMIN"));

    struct Refused { const char16_t *text; const char *why; };
    // The sum wraps at 256, and it is the transformed byte that counts: 0xFF + 8 = 0x107 leaves
    // 0x07, the separator. A result of 0x00, 0x06 or 0x07 would break up the request, so the
    // credential is refused.
    const Refused refused[] = {
        {u"pass\u4E2D", "outside Windows-1252"},
        {u"abcdefg\u00FF", "0xFF at position 8 becomes 0x07"},
        {u"abcd\u00FB", "0xFB at position 5 becomes 0x00"},
        {u"\u0005", "0x05 at position 1 becomes 0x06"},
    };
    for (const auto &r : refused) {
        QString error;
        EXPECT_FALSE(transformCredential(QString::fromUtf16(r.text), &error)) << r.why;
        EXPECT_FALSE(error.isEmpty());
    }
    // 250 characters chosen so that every transformed byte is 'x' are accepted; one more is not.
    QByteArray longest(250, Qt::Uninitialized);
    // The subtraction wraps as well. At position 120 the source byte is 0 and still passes,
    // because only the transformed byte, 0x78, is judged.
    for (int i = 0; i < 250; ++i)
        longest[i] = char(uint8_t('x' - (i + 1)));
    EXPECT_EQ(*transformCredential(plat::cp1252::decode(longest)), QByteArray(250, 'x'));
    // The extra character would become 0x73, a harmless byte, so it is the length alone that
    // causes the refusal.
    EXPECT_FALSE(transformCredential(plat::cp1252::decode(longest) + QLatin1Char('x')));

    const Frame f = buildRequest(fields(u'S', QStringLiteral("S"), QStringLiteral("select 1")),
                                 u"admin", u"abcdefg\u00FF", 0, 95, 5);
    EXPECT_FALSE(f.ok());
    EXPECT_TRUE(f.payload.isEmpty()) << "nothing is sent altered";
}

TEST(Request, TextsThatCannotBeSentUnalteredAreRefused)
{
    // The body counts from the separator after the kind letter: 7 separators + p1.
    const int room = kMaxBodyChars - 7;
    // Seven separators, the X and room - 1 characters make exactly kMaxBodyChars. The next frame
    // has one character more and is refused, not cut.
    EXPECT_TRUE(buildRequest(fields(u'P', {}, QStringLiteral("X"), QString(room - 1, u'x')), {}, {}, 0, 95, 0).ok());
    const Frame tooLong = buildRequest(fields(u'P', {}, QStringLiteral("X"), QString(room, u'x')), {}, {}, 0, 95, 0);
    EXPECT_FALSE(tooLong.ok());
    EXPECT_TRUE(tooLong.error.contains(QStringLiteral("too long")));

    const QString bad[] = {QString::fromUtf16(u"caf\u0107"), QStringLiteral("a\x07" "b"),
                           QStringLiteral("row\x06"), QString(QChar(0))};
    // The first text has a letter Windows-1252 lacks. The others contain the field separator, the
    // row end and a NUL, which a receiver could not tell from structure.
    for (const QString &text : bad)
        EXPECT_FALSE(buildRequest(fields(u'P', QStringLiteral("S"), QStringLiteral("N"), {}, text), {}, {}, 0, 95, 9).ok());
}

TEST(Upload, BlockCarriesItsTargetSlot)
{
    QByteArray record(848, '\x11');
    const Frame f = buildUpload('B', record, 3, 95);
    // 0x0356 is 854: the 848 bytes of the record plus 6 bytes in front of it. The target slot 3
    // travels in the head's servnum, and encode 0 shows that uploads are not scrambled.
    EXPECT_EQ(f.head.pack(), hex("56030000" "00000000" "03" "00" "5f00"));
    // Z, the block letter B, then the record size as a little-endian 32-bit number: 0x0350 = 848.
    EXPECT_EQ(f.payload.left(6), hex("5a4250030000"));
    EXPECT_EQ(f.payload.mid(6), record);

    const auto req = decodeRequest(f.head, f.payload);
    ASSERT_TRUE(req);
    EXPECT_TRUE(req->upload);
    EXPECT_EQ(req->uploadSub, 'B');
    EXPECT_EQ(req->uploadData, record);

    QByteArray lying = f.payload;
    lying.chop(1);
    // With one byte gone, the payload no longer matches the size it states or the length in the
    // head, and the decoder rejects it instead of returning a short record.
    EXPECT_FALSE(decodeRequest(f.head, lying));
}

TEST(Decode, AtMostEightFieldsSoTheLastKeepsItsSeparators)
{
    tsockhead h;
    // Seven separators give the eight fields: kind, server, p1 to p4, administrator and password.
    // The two empty ones are p3 and p4.
    const QByteArray body = QByteArray("O\x07SRV\x07X\x07" "a\x07\x07\x07") + transformCredential(u"adm").value()
                            + '\x07' + QByteArray("\x02\x09\x09", 3); // password bytes 1,7,6 transformed
    const auto req = decodeRequest(h, body);
    ASSERT_TRUE(req);
    EXPECT_EQ(req->p1, QStringLiteral("X"));
    EXPECT_EQ(req->p2, QStringLiteral("a"));
    EXPECT_EQ(req->admin, QStringLiteral("adm"));
    // The fields are split before the credentials are transformed back. 0x09 - 2 = 0x07 and 0x09 -
    // 3 = 0x06 therefore end up as password characters, not as a separator and a row end.
    EXPECT_EQ(req->password, QStringLiteral("\x01\x07\x06"));
}

TEST(TableReply, CellsRowsAndTag)
{
    plat::StringGrid g;
    // 0x07 closes a cell and 0x06 closes a row, so the last cell of a row is followed by both.
    // Grid cells are addressed as column, row.
    parseTableReply(QByteArray("a\x07" "b\x07\x06" "c\x07\x06"), g);
    EXPECT_EQ(g.tag(), 2);
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.colCount(), 2);
    EXPECT_EQ(g.cell(0, 0), QStringLiteral("a"));
    EXPECT_EQ(g.cell(1, 0), QStringLiteral("b"));
    EXPECT_EQ(g.cell(0, 1), QStringLiteral("c"));
    // The second row brought one cell; asking for its missing second cell gives an empty one.
    EXPECT_TRUE(g.cellIsEmpty(1, 1));
}

TEST(TableReply, EdgeCases)
{
    struct Case { QByteArray payload; int rows; int cols; const char *what; };
    const Case cases[] = {
        {QByteArray(), 0, 1, "empty reply"},
        {QByteArray("a\x07" "b\x07"), 0, 1, "no row end at all"},
        {QByteArray("a\x07\x06" "b\x07" "c"), 1, 1, "a cell without its end closes the reply"},
        // A final row that is not closed by a row end does not count.
        {QByteArray("a\x07\x06" "b\x07" "c\x07"), 1, 1, "unclosed last row"},
        {QByteArray("\x07\x06"), 1, 1, "one empty cell"},
    };
    for (const auto &c : cases) {
        plat::StringGrid g;
        parseTableReply(c.payload, g);
        EXPECT_EQ(g.tag(), c.rows) << c.what;
        // The grid keeps one row even when nothing arrived, so callers must use tag(), not
        // rowCount(), to learn how many rows the reply had.
        EXPECT_EQ(g.rowCount(), 1) << c.what;
        EXPECT_EQ(g.colCount(), c.cols) << c.what;
    }
}

TEST(TableReply, LongCellsAreCutAtTenThousand)
{
    plat::StringGrid g;
    const QByteArray exact(10000, 'x'), over(10001, 'y');
    parseTableReply(exact + '\x07' + over + "\x07\x06", g);
    EXPECT_EQ(g.cell(0, 0).size(), 10000);
    // A cell of exactly 10,000 bytes stays whole, but a longer one is cut to 9,999, one below the
    // limit.
    EXPECT_EQ(g.cell(1, 0).size(), 9999);
}

TEST(TableReply, RaggedRowsTakeTheWidest)
{
    plat::StringGrid g;
    parseTableReply(QByteArray("a\x07\x06" "b\x07" "c\x07" "d\x07\x06" "e\x07" "f\x07\x06"), g);
    EXPECT_EQ(g.colCount(), 3);
    EXPECT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.rowCells(0), QStringList({QStringLiteral("a"), QString(), QString()}));
    EXPECT_EQ(g.cell(2, 1), QStringLiteral("d"));
    EXPECT_EQ(g.cell(1, 2), QStringLiteral("f"));
    EXPECT_EQ(g.cell(0, 2), QStringLiteral("e"));
}

// One row of many cells, then many rows of one cell: read as a rectangle, such a reply would
// take rows times the widest row (about 20 GB for the 150 KB reply at 50,000). The grid keeps
// what came, so its storage grows with the reply, never with the rectangle. The small sizes go
// first, so that a grid that takes the rectangle fails before the large one is tried.
TEST(TableReply, RaggedReplyTakesMemoryInProportionToItsBytes)
{
    for (const int n : {1000, 10000, 50000}) {
        // The first row has n cells: w, n - 2 empty ones and z. With the n - 1 short rows and the
        // closing one, that makes n + 1 rows in about 3n bytes.
        QByteArray payload = "w\x07" + QByteArray(n - 2, '\x07') + "z\x07\x06";
        for (int r = 1; r < n; ++r)
            payload += "\x07\x06";
        payload += "last\x07\x06";
        plat::StringGrid g;
        parseTableReply(payload, g);
        // An ASSERT, so the test stops at the first size that breaks the bound and does not go on
        // to a larger one.
        ASSERT_LE(g.storageBytes(), 32 * payload.size()) << n << " rows";
        EXPECT_EQ(g.tag(), n + 1);
        EXPECT_EQ(g.rowCount(), n + 1);
        EXPECT_EQ(g.colCount(), n);
        EXPECT_EQ(g.cell(0, 0), QStringLiteral("w"));
        EXPECT_EQ(g.cell(n - 1, 0), QStringLiteral("z"));
        EXPECT_TRUE(g.cellIsEmpty(n - 1, 1));
        EXPECT_EQ(g.cell(0, n), QStringLiteral("last"));
        EXPECT_EQ(g.cell(n - 1, n), QString());
        // A short row is filled up to the full width only when it is read out, one row at a time.
        EXPECT_EQ(g.rowCells(n).size(), n);
    }
}

TEST(RowReply, Cases)
{
    struct Case { QByteArray payload; int tag; int cols; QStringList cells; const char *what; };
    const Case cases[] = {
        {QByteArray("v\x07"), 1, 1, {QStringLiteral("v")}, "one cell"},
        {QByteArray(), 0, 1, {QString()}, "empty"},
        {QByteArray("\x00" "abc", 4), 0, 1, {QString()}, "text ends at its first NUL"},
        {QByteArray("a\x07" "b\x07"), 1, 2, {QStringLiteral("a"), QStringLiteral("b")}, "two cells"},
        // A leading separator is skipped but still counts towards the columns.
        {QByteArray("\x07" "a\x07"), 1, 2, {QStringLiteral("a"), QString()}, "leading separator"},
        {QByteArray("text without end"), 1, 1, {QStringLiteral("text without end")}, "no separator"},
    };
    for (const auto &c : cases) {
        plat::StringGrid g;
        parseRowReply(c.payload, g);
        // Here the tag is only 0 or 1: whether the reply held any text. In these cases the column
        // count equals the number of separators, but is at least 1.
        EXPECT_EQ(g.tag(), c.tag) << c.what;
        EXPECT_EQ(g.rowCount(), 1) << c.what;
        EXPECT_EQ(g.colCount(), c.cols) << c.what;
        EXPECT_EQ(g.rowCells(0), c.cells) << c.what;
    }

    plat::StringGrid g;
    parseRowReply(QByteArray(70000, 'x'), g); // no closing separator: the last piece is cut
    EXPECT_EQ(g.cell(0, 0).size(), 64000);
    parseRowReply(QByteArray(70000, 'x') + '\x07', g); // closed pieces keep their length
    EXPECT_EQ(g.cell(0, 0).size(), 70000);
}

TEST(ReplyEncoding, CollectorFormsParseBack)
{
    const QList<QStringList> rows = {{QStringLiteral("NODE1"), QString::fromUtf16(u"caf\u00E9")},
                                     {QStringLiteral("NODE2"), QString()}};
    plat::StringGrid g;
    // The encoders must close cells and rows just as the parsers expect. An empty last cell and a
    // letter above 0x7F are included because both are easily lost on the way.
    parseTableReply(encodeTableReply(rows), g);
    EXPECT_EQ(g.tag(), 2);
    EXPECT_EQ(g.rowCells(0), rows[0]);
    EXPECT_EQ(g.rowCells(1), rows[1]);

    parseRowReply(encodeRowReply({QStringLiteral("9.5.1"), QStringLiteral("x")}), g);
    EXPECT_EQ(g.tag(), 1);
    EXPECT_EQ(g.rowCells(0), QStringList({QStringLiteral("9.5.1"), QStringLiteral("x")}));
}

TEST(Catalogue, ReplyFormFollowsTheKindLetter)
{
    const struct { const char *kinds; ReplyForm form; } table[] = {
        {"CFHMNQSVW", ReplyForm::Table},
        {"ABDEJKLOPRTUY", ReplyForm::Row},
        {"X", ReplyForm::Raw},
        {"Z", ReplyForm::None},
    };
    for (const auto &row : table)
        for (const char *k = row.kinds; *k; ++k) {
            EXPECT_EQ(replyForm(QChar(*k)), row.form) << *k;
            EXPECT_EQ(replyForm(QChar(*k).toLower()), row.form) << *k;
        }
    EXPECT_FALSE(isKnownKind(u'G'));
    EXPECT_FALSE(isKnownKind(u'I'));
    // 848 is the record size used in the upload test above. A letter without an upload block, such
    // as L, gives 0.
    EXPECT_EQ(uploadSize('B'), 848);
    EXPECT_EQ(uploadSize('K'), 12060);
    EXPECT_EQ(uploadSize('L'), 0);
}
