// The alert sounds written at build time next to the console executable: each a 16-bit PCM
// WAV file whose header tells its own size, with an audible tone, and the three different.
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

struct Wav
{
    quint16 format = 0, channels = 0, bits = 0;
    quint32 rate = 0, byterate = 0;
    QByteArray samples;
};

// The fields of a RIFF/WAVE file with one "fmt " and one "data" chunk; empty samples when the
// header does not hold together.
Wav readwav(const QByteArray &b)
{
    Wav w;
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 8) != "WAVEfmt " ||
        u32(4) != quint32(b.size() - 8) || u32(16) != 16 || b.mid(36, 4) != "data" ||
        u32(40) != quint32(b.size() - 44))
        return w;
    w.format = u16(20);
    w.channels = u16(22);
    w.rate = u32(24);
    w.byterate = u32(28);
    w.bits = u16(34);
    w.samples = b.mid(44);
    return w;
}

TEST(AlertSounds, ShipAsDistinctSixteenBitPcmTones)
{
    QList<QByteArray> seen;
    for (const char *name : {"soundrequests.wav", "soundyellowalert.wav", "soundredalert.wav"}) {
        SCOPED_TRACE(name);
        QFile f(QStringLiteral(KORV_SOUND_DIR "/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const Wav w = readwav(f.readAll());
        ASSERT_FALSE(w.samples.isEmpty()) << "not a sound file";
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_EQ(w.rate, 22050u);
        EXPECT_EQ(w.byterate, w.rate * 2);
        // Short but audible: a tenth of a second to two seconds, peaks above a quarter scale.
        const qsizetype frames = w.samples.size() / 2;
        EXPECT_GE(frames, qsizetype(w.rate / 10));
        EXPECT_LE(frames, qsizetype(w.rate * 2));
        int peak = 0;
        for (qsizetype i = 0; i + 1 < w.samples.size(); i += 2)
            peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(w.samples.constData() + i))));
        EXPECT_GT(peak, 8192);
        EXPECT_FALSE(seen.contains(w.samples));
        seen << w.samples;
    }
}

} // namespace
