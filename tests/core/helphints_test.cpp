// The help hints file, the help panel's markup, the detail text filter and where a balloon
// hint opens.
#include "core/helphints.h"

#include <gtest/gtest.h>

using korv::HelpColour;
using korv::HelpRun;

namespace {

// QString::fromUtf16 is given no length, so it reads up to the terminating zero; pass only whole
// literals.
QString q(const char16_t *s)
{
    return QString::fromUtf16(s);
}

} // namespace

TEST(HelpHints, KeysAndTexts)
{
    // The literal below is split after \xA4 because a hex escape takes in every hex digit that
    // follows, and the A would become part of it.
    korv::HelpHints h;
    // Windows-1252 with CR LF; 0xA4 is the markup character.
    h.load(QByteArray("#002001\r\nHint one\r\n#203004\r\nFirst line\r\n\r\nSee \xA4" "Aalso this\r\n"
                      "#203005\r\nOther\r\n#203004\r\nSecond copy\r\n"));
    // Of the two #203004 entries the first wins. Its text ends at the next key line, and the blank
    // line inside it stays as an empty string.
    const auto text = h.find(u"#203004");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, (QStringList{QStringLiteral("First line"), QString(), q(u"See \u00A4Aalso this")}));
    EXPECT_EQ(h.text(u"#002001", u""), QStringLiteral("Hint one"));
    // An unknown key gives this fixed sentence, whereas a known key without lines gives an empty
    // string, as checked at the end.
    EXPECT_EQ(h.text(u"#999999", u"\n"), QStringLiteral("No help for this item"));

    // This input has bare LF line ends, and its key is stored as #2XX but looked up as #2xx, so
    // case must not matter.
    h.load(QByteArray("#2XX\nDetail help\n#203006\n"));
    EXPECT_EQ(h.text(u"#2xx", u"\n"), QStringLiteral("Detail help"));
    EXPECT_EQ(h.text(u"#203006", u"\n"), QString()); // a key at the end has an empty text
}

TEST(HelpMarkup, Runs)
{
    struct Case
    {
        const char16_t *text;
        // The letter after the markup character is consumed with it, and the blanks or line ends
        // between runs are dropped. In the first case A makes "word" red with the flag set, and
        // "more" stays red without it. An unknown letter such as Q changes nothing, and a markup
        // character at the end adds no run.
        std::vector<HelpRun> runs;
    } cases[] = {
        {u"sentence \u00A4Aword more",
         {{q(u"sentence"), HelpColour::Black, false, 5, false, true},
          {q(u"word"), HelpColour::Red, true, 5, false, true},
          {q(u"more"), HelpColour::Red, false, 20, false, true}}},
        {u"\u00A4Ooption rest\n\u00A4Rback",
         {{q(u"option"), HelpColour::Navy, true, 5, false, true},
          {q(u"rest"), HelpColour::Black, false, 20, false, true},
          {q(u"back"), HelpColour::Black, false, 5, false, true}}},
        {u"\u00A4Nnote\r\nafter",
         {{q(u"note"), HelpColour::Green, true, 5, false, true}, {q(u"after"), HelpColour::Green, false, 20, false, true}}},
        {u"list\n\u00A4Sitem text",
         {{q(u"list"), HelpColour::Black, false, 5, false, true},
          {q(u"item"), HelpColour::Green, false, 20, false, true},
          {q(u"text"), HelpColour::Black, false, 35, false, false}}},
        {u"a \u00A4Ffixed to the end",
         {{q(u"a"), HelpColour::Black, false, 5, false, true}, {q(u"fixed to the end"), HelpColour::Black, false, 5, true, true}}},
        {u"x \u00A4Qy", {{q(u"x"), HelpColour::Black, false, 5, false, true}, {q(u"y"), HelpColour::Black, false, 5, false, true}}},
        {u"plain\r\n", {{q(u"plain"), HelpColour::Black, false, 5, false, true}}},
        {u"end \u00A4", {{q(u"end"), HelpColour::Black, false, 5, false, true}}},
        {u"\u00A4", {}},
        {u"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(korv::parseHelpMarkup(c.text), c.runs) << q(c.text).toStdString();

    // Detail texts start in the fixed font.
    const auto fixed = korv::parseHelpMarkup(u"Name: X\n", true);
    // The line end adds no second run; the assertion also guards the index below.
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_TRUE(fixed[0].fixed);
}

TEST(HelpMarkup, DetailTextLeavesOutEmptyAndAns800Lines)
{
    // The last line has no line end and must still be kept.
    EXPECT_EQ(korv::detaillines(u"Storage Pool Name: A\r\n\r\n   \r\nANS8002I Highest return code was 0.\r\nAccess: Read/Write"),
              (QStringList{QStringLiteral("Storage Pool Name: A"), QStringLiteral("Access: Read/Write")}));
}

TEST(HintPlacement, Quadrants)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize size(200, 100);
    struct Case
    {
        QPoint mouse;
        // At (900, 700) the balloon's left edge is 900 - 200 + 20 = 720 and its top 700 - 100 =
        // 600; at (100, 100) they are 100 - 20 = 80 and 100. For a mouse at x = -5 the left edge
        // is -19, not -25.
        korv::HintPlacement expected;
    } cases[] = {
        {{900, 700}, {{720, 600}, korv::kHintBottomRight}},
        {{100, 700}, {{80, 600}, korv::kHintBottomLeft}},
        {{900, 100}, {{720, 100}, korv::kHintTopRight}},
        {{100, 100}, {{80, 100}, korv::kHintTopLeft}},
        {{-5, 100}, {{-19, 100}, korv::kHintTopLeft}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(korv::placehint(c.mouse, screen, size), c.expected) << c.mouse.x() << "," << c.mouse.y();
    // Here the text's size grows by 40 in width and 45 in height.
    EXPECT_EQ(korv::hintsize(QSize(250, 30)), QSize(290, 75));
}
