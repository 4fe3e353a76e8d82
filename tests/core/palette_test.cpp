// The palette's TColor values split into red, green and blue the way the console draws them.
#include "core/palette.h"

#include <gtest/gtest.h>

TEST(Palette, TColorValuesAreBlueGreenRed)
{
    using namespace korv::palette;
    const struct
    {
        uint32_t tcolor;
        Rgb rgb;
    } cases[] = {
        {kGreen, {0x80, 0xFF, 0x80}},  {kPaleGreen, {0xCC, 0xFF, 0xCC}},
        {kYellow, {0xFF, 0xFF, 0x80}}, {kPaleYellow, {0xFF, 0xFF, 0xCC}},
        {kRed, {0xFF, 0x80, 0x80}},    {kPaleRed, {0xFF, 0xBB, 0xBB}},
        {kBlue, {0x80, 0x80, 0xFF}},   {kPaleBlue, {0xCC, 0xCC, 0xFF}},
        {kTeal, {0x00, 0xCC, 0xCC}},   {kLightGrey, {0xE0, 0xE0, 0xE0}},
        {kGrey, {0xCC, 0xCC, 0xCC}},   {kPieRemainder, {0x80, 0x80, 0x80}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tcolorRgb(c.tcolor), c.rgb) << std::hex << c.tcolor;
}
