// The support run record: every field at its offset, strings refused rather than cut, and the
// bytes the console does not set kept as they came.
#include "wire/supportrec.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(SupportRec, EveryFieldLiesAtItsOffset)
{
    tsupportrec r;
    ASSERT_EQ(r.size(), 160);
    r.setRunning(true);
    r.setMinutes(60);
    r.setV_starttime(45000.5);
    // Times count in days, so 60 minutes are 60 / 1440 = 1/24. The check on offset 16 repeats this
    // expression, which lets the doubles compare exactly.
    r.setV_endtime(45000.5 + 60 / 1440.0);
    r.setC_endtime(1.25);
    ASSERT_TRUE(r.setAdmin(u"ADMIN"));
    ASSERT_TRUE(r.setPass(u"s\u00e9cret"));
    ASSERT_TRUE(r.setServer(u"PROD01"));
    const QByteArray b = r.bytes();
    auto f64 = [&](int off) {
        double v;
        std::memcpy(&v, b.constData() + off, 8);
        return v;
    };
    EXPECT_EQ(b[0], 1);
    // Bytes 1 to 3 fill the gap between the one-byte flag and the four-byte minutes at offset 4.
    EXPECT_EQ(QByteArray(b.constData() + 1, 3), QByteArray(3, '\0'));
    EXPECT_EQ(QByteArray(b.constData() + 4, 4), QByteArray("\x3c\0\0\0", 4));
    EXPECT_EQ(f64(8), 45000.5);
    EXPECT_EQ(f64(16), 45000.5 + 60 / 1440.0);
    EXPECT_EQ(f64(24), 1.25);
    // The literal is split because A and D are hex digits and would join the \x05 escape.
    EXPECT_EQ(b.mid(32, 6), QByteArray("\x05"
                                       "ADMIN"));
    // Each string takes a length byte and 40 characters, so they start at 32, 32 + 41 = 73 and 73
    // + 41 = 114, and the last ends at 155.
    EXPECT_EQ(b.mid(73, 7), QByteArray("\x06s\xe9"
                                       "cret"));
    EXPECT_EQ(b.mid(114, 7), QByteArray("\x06PROD01"));
    EXPECT_EQ(b.mid(155), QByteArray(5, '\0'));

    tsupportrec back;
    ASSERT_TRUE(back.takedownload(b));
    EXPECT_TRUE(back.running());
    EXPECT_EQ(back.minutes(), 60);
    EXPECT_EQ(back.admin(), QStringLiteral("ADMIN"));
    EXPECT_EQ(back.pass(), QStringLiteral("s\u00e9cret"));
    EXPECT_EQ(back.server(), QStringLiteral("PROD01"));
    EXPECT_FALSE(back.takedownload(b.left(159)));
}

TEST(SupportRec, LongTextIsRefusedAndThePasswordCanBeWiped)
{
    tsupportrec r;
    ASSERT_TRUE(r.setServer(QString(40, u'S')));
    EXPECT_FALSE(r.setServer(QString(41, u'T')));
    EXPECT_EQ(r.server(), QString(40, u'S'));
    EXPECT_FALSE(r.setAdmin(u"\u4e2d")); // not in the code page
    ASSERT_TRUE(r.setPass(u"topsecret"));
    r.clearPass();
    // All 41 bytes are checked, since zeroing just the length byte would leave the characters in
    // the record.
    EXPECT_EQ(r.bytes().mid(73, 41), QByteArray(41, '\0'));
    EXPECT_EQ(r.server(), QString(40, u'S'));
}
