// The register-node preset file: slots, keys of one slot only, indexes and names.
#include "clients/nodepresets.h"

#include <gtest/gtest.h>

using namespace korv;

namespace {

// Starts from newpresets() and overwrites just the listed slot lines, so the other slots keep the
// text a new preset list has. Each slot number must be below the list size, since lines[slot]
// writes in place.
QStringList withslots(std::initializer_list<std::pair<int, const char *>> used)
{
    QStringList lines = newpresets();
    for (const auto &[slot, text] : used)
        lines[slot] = QString::fromUtf8(text);
    return lines;
}

} // namespace

TEST(NodePresets, SavingASlotKeepsEveryOtherSlot)
{
    // Slots 1, 10 and 19 are used together because their key prefixes overlap: "abc1" also begins
    // "abc10complist" and "abc19nodetype". A save or delete that matched the bare prefix would
    // take lines of the other two slots.
    QStringList lines = withslots({{1, "Windows"}, {10, "Linux"}, {19, "NAS"}});
    lines = savepreset(lines, 10,
                       {{QStringLiteral("complist"), QStringLiteral("3")},
                        {QStringLiteral("edcontact"), QStringLiteral("Unix team")}});
    lines = savepreset(lines, 19, {{QStringLiteral("nodetype"), QStringLiteral("1")}});
    lines = savepreset(lines, 1,
                       {{QStringLiteral("complist"), QStringLiteral("1")},
                        {QStringLiteral("edcontact"), QStringLiteral("a=b")}});
    // Saving slot 1 again replaces its own lines and leaves "abc10..." and "abc19..." alone.
    lines = savepreset(lines, 1, {{QStringLiteral("complist"), QStringLiteral("2")}});
    EXPECT_EQ(presetindex(lines, 1, QStringLiteral("complist")), 2);
    // The second save of slot 1 passes no edcontact, so the earlier "a=b" must be gone: a save
    // replaces the slot's whole set of keys and does not merge into it.
    EXPECT_TRUE(presetvalue(lines, 1, QStringLiteral("edcontact")).isNull());
    EXPECT_EQ(presetindex(lines, 10, QStringLiteral("complist")), 3);
    EXPECT_EQ(presetvalue(lines, 10, QStringLiteral("edcontact")), QStringLiteral("Unix team"));
    EXPECT_EQ(presetindex(lines, 19, QStringLiteral("nodetype")), 1);
    // filter() matches substrings, and "abc10complist" does not contain "abc1complist". The count
    // is therefore slot 1's own lines, and would be 2 had the second save appended.
    EXPECT_EQ(lines.filter(QStringLiteral("abc1complist")).size(), 1);

    // Deleting empties the slot and drops only its lines.
    lines = deletepreset(lines, 10);
    EXPECT_EQ(lines[10], QStringLiteral("empty"));
    EXPECT_TRUE(presetvalue(lines, 10, QStringLiteral("complist")).isNull());
    EXPECT_EQ(presetindex(lines, 19, QStringLiteral("nodetype")), 1);
    EXPECT_EQ(presetslots(lines), (QList<QPair<int, QString>>{{1, "Windows"}, {19, "NAS"}}));
    // "None" is no slot: nothing changes.
    EXPECT_EQ(savepreset(lines, kNoPreset, {{QStringLiteral("complist"), QStringLiteral("1")}}), lines);
    EXPECT_EQ(deletepreset(lines, kNoPreset), lines);
}

TEST(NodePresets, IndexesValuesAndFreeSlots)
{
    QStringList lines = presetlines(
        QStringLiteral("A\r\nempty\r\n") + QStringLiteral("empty\r\n").repeated(18) +
        QStringLiteral(
            "abc0complist=x\r\nabc0edpassexp=30\r\nabc0domainlist=\r\nabc0edurl=http://a?b=c\r\n"));
    // 1 + 1 + 18 = 20 slot lines and four key lines make 24, so the final line break adds no empty
    // line.
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(presetindex(lines, 0, QStringLiteral("complist")), 0);    // not a number
    EXPECT_EQ(presetindex(lines, 0, QStringLiteral("domainlist")), 0);  // empty
    EXPECT_EQ(presetindex(lines, 0, QStringLiteral("backdellist")), 0); // missing
    EXPECT_EQ(presetindex(lines, 0, QStringLiteral("edpassexp")), 30);
    // The value holds an equals sign itself, so a line has to be split at its first one.
    EXPECT_EQ(presetvalue(lines, 0, QStringLiteral("edurl")), QStringLiteral("http://a?b=c"));
    EXPECT_EQ(freepreset(lines), 1);
    EXPECT_EQ(presetlines(presettext(lines)), lines);

    QStringList full = newpresets();
    for (int i = 0; i < kPresetSlots; ++i)
        full[i] = QStringLiteral("P%1").arg(i);
    // With no slot line left at "empty" there is no index to give, and -1 says so; callers must
    // check it before saving.
    EXPECT_EQ(freepreset(full), -1);
    // A new preset takes its description in the slot's line.
    const QStringList saved = savepreset(newpresets(), 0, {{QStringLiteral("complist"), QStringLiteral("1")}},
                                         QStringLiteral("Clients"));
    EXPECT_EQ(saved[0], QStringLiteral("Clients"));
    EXPECT_EQ(freepreset(saved), 1);
}
