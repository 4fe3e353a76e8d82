/*
 * Drives the chart window Thistdisp_f through its combo boxes, radio buttons and save button, and
 * checks the chart model, the point list dat365 and the files written. Tests that need points hand
 * the frame a ring of dated values through fillmaxichart; option changes made afterwards work on
 * what the frame kept of it. The stored trend choice and the file picker both outlive a frame, so
 * the fixture clears the first before a test and the second after it.
 */
#include "display/chart.h"
#include "display/histdisp.h"
#include "tests/display/rings.h"
#include "tests/support/scriptedui.h"
#include "wire/datepattern.h"
#include "wire/utils.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRadioButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korv;
using namespace testsupport;

namespace {

class HistDisp : public ::testing::Test
{
protected:
    HistDisp()
    {
        // A trend stored by an earlier test or run would be what the first frame opens with, and
        // the check against kDefaultTrendItem would depend on test order.
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                  QStringLiteral("Korvane_client"))
            .remove(QStringLiteral("historytrend"));
    }
    // The picker is static, and the one set by the save test refers to locals of that test's body,
    // which are gone when the body returns. Putting an empty one in its place keeps it from being
    // called later.
    ~HistDisp() override { Thistdisp_f::setfilepicker({}); }
    testsupport::ScriptedUi ui;
};

TEST_F(HistDisp, TrendChoiceIsWrittenAtOnceAndReadByTheNextFrame)
{
    Thistdisp_f a;
    EXPECT_EQ(a.trendcombo->currentIndex(), kDefaultTrendItem);
    a.trendcombo->setCurrentIndex(5);
    EXPECT_EQ(readregint(QStringLiteral("historytrend"), -1), 5);
    // Frame a is still open here, so b can get the 5 only from the stored setting, not from
    // something written when a frame closes.
    Thistdisp_f b;
    EXPECT_EQ(b.trendcombo->currentIndex(), 5);
}

TEST_F(HistDisp, OpensAsADetailedLineChartWithItsAverage)
{
    Thistdisp_f f;
    EXPECT_TRUE(f.radio_line->isChecked());
    EXPECT_FALSE(f.radio_bar->isChecked());
    EXPECT_TRUE(f.radio_detailed->isChecked());
    EXPECT_FALSE(f.radio_average->isChecked());
    f.fillmaxichart(dailyring(day(2026, 3, 31), std::vector<int32_t>(20, 1000)), false, QStringLiteral("t"));
    const auto &series = f.mychart->model().series;
    ASSERT_EQ(series.size(), 3u);
    EXPECT_TRUE(series[0].visible);  // the data line
    EXPECT_TRUE(series[1].visible);  // the ten-day average
    EXPECT_FALSE(series[2].visible); // the bars
    // One average point for each of the 20 days: no day is left out for want of ten values around
    // it.
    EXPECT_EQ(series[1].points.size(), 20u);

    // Each pair chooses on its own: the display choice leaves the chart type alone.
    f.radio_average->setChecked(true);
    EXPECT_TRUE(f.radio_line->isChecked());
    f.radio_bar->setChecked(true);
    EXPECT_TRUE(f.radio_average->isChecked());
    EXPECT_FALSE(f.radio_line->isChecked());
}

TEST_F(HistDisp, OptionsRedrawFromTheKeptRing)
{
    Thistdisp_f f;
    f.trendcombo->setCurrentIndex(0);
    f.fillmaxichart(dailyring(day(2026, 3, 31), std::vector<int32_t>(100, 3000)), true,
                    QStringLiteral("NODE1: backup"));
    EXPECT_EQ(f.mychart->model().title, QStringLiteral("NODE1: backup"));
    EXPECT_EQ(f.dat365.count(), 100);
    // With true as the second argument of fillmaxichart the values are divided by 1024, so 3000
    // becomes 2.9296875. The save test passes false, and there a 3 stays 3.
    EXPECT_DOUBLE_EQ(f.dat365.dat(0), 3000 / 1024.0);
    EXPECT_DOUBLE_EQ(f.dat365.dt(0), day(2026, 3, 31)); // point 0 is the newest
    // The ring is not handed over again: item 6 cuts the 100 points to 7, and the radio buttons
    // below must also work from what the frame kept.
    f.timecombo->setCurrentIndex(6);
    EXPECT_EQ(f.dat365.count(), 7);
    f.radio_bar->setChecked(true);
    EXPECT_FALSE(f.mychart->model().series[0].visible);
    EXPECT_TRUE(f.mychart->model().series[2].visible);
    f.radio_average->setChecked(true);
    EXPECT_EQ(f.dat365.count(), 0); // seven days of March: no month left behind
}

TEST_F(HistDisp, SavesThePointsInEachFormat)
{
    Thistdisp_f f;
    f.fillmaxichart(ringof(3, {{2, day(2026, 3, 3), 3}, {1, day(2026, 3, 2), 2}, {0, day(2026, 3, 1), 1}}),
                    false, QStringLiteral("x"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.csv"));
    QString asked;
    Thistdisp_f::setfilepicker(
        [&](QWidget *, const QString &title, const QString &filter, const QString &suffix) {
            asked = title + u'|' + filter + u'|' + suffix;
            return path;
        });
    f.saveformat->setCurrentIndex(Thistdisp_f::Text);
    EXPECT_EQ(f.saveformat->itemText(3), QStringLiteral("Excel (XLSX)"));
    f.savebutClick();
    EXPECT_EQ(asked, QStringLiteral("Save graphic to file...|Semicolon separated file (*.csv)|csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const FormatLocale &loc = consolelocale();
    const QString d3 = formatdatetime(u"ddddd", day(2026, 3, 3), loc);
    const QString d1 = formatdatetime(u"ddddd", day(2026, 3, 1), loc);
    // The expected text takes its date format and decimal separator from the same locale as the
    // console, so the test holds whether a value is written 3.00 or 3,00.
    const QString sep = QString(loc.decimalseparator);
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    // Two lines are needed, dates and values, both newest first. More are allowed because a line
    // end after the last line makes split return an empty piece.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], d3 + u';' + formatdatetime(u"ddddd", day(2026, 3, 2), loc) + u';' + d1);
    EXPECT_EQ(lines[1], QStringList({QStringLiteral("3") + sep + QStringLiteral("00"),
                                     QStringLiteral("2") + sep + QStringLiteral("00"),
                                     QStringLiteral("1") + sep + QStringLiteral("00")})
                            .join(u';'));

    auto *items = qobject_cast<QStandardItemModel *>(f.saveformat->model());
    ASSERT_NE(items, nullptr);
    // Every other format writes its file through the shared export.
    const struct
    {
        int format;
        const char *name;
    } others[] = {{Thistdisp_f::Bitmap, "h.bmp"},
                  {Thistdisp_f::Metafile, "h.wmf"},
                  {Thistdisp_f::Excel, "h.xlsx"},
                  {Thistdisp_f::Jpeg, "h.jpg"}};
    for (const auto &o : others) {
        EXPECT_TRUE(items->item(o.format)->isEnabled()) << o.name;
        const QString out = dir.filePath(QString::fromLatin1(o.name));
        QString error;
        // Called directly, so no file picker is involved and the format comes from the argument,
        // not from the combo box.
        EXPECT_TRUE(f.savechart(o.format, out, &error)) << o.name << " " << error.toStdString();
        EXPECT_GT(QFileInfo(out).size(), 0) << o.name;
    }
    // A size above zero does not prove a usable picture, so the two formats read back here must
    // also decode; QImage is null when they do not.
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("h.bmp"))).isNull());
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("h.jpg"))).isNull());
}

} // namespace
