#pragma once
// The console's colour palette. Values are TColor numbers as the console stores and exchanges
// them ($BBGGRR: blue in the high byte, red in the low one); tcolorRgb() splits one into its
// red, green and blue parts, so that widget code can build its own colour from them.

#include <cstdint>

namespace korv::palette {

inline constexpr uint32_t kGreen = 0x80FF80;
inline constexpr uint32_t kPaleGreen = 0xCCFFCC;
inline constexpr uint32_t kYellow = 0x80FFFF; // also the selected cell
inline constexpr uint32_t kPaleYellow = 0xCCFFFF;
inline constexpr uint32_t kRed = 0x8080FF;
inline constexpr uint32_t kPaleRed = 0xBBBBFF;
inline constexpr uint32_t kBlue = 0xFF8080;
inline constexpr uint32_t kPaleBlue = 0xFFCCCC;
inline constexpr uint32_t kTeal = 0xCCCC00;
inline constexpr uint32_t kLightGrey = 0xE0E0E0; // fixed cells, alternate rows
inline constexpr uint32_t kGrey = 0xCCCCCC;
inline constexpr uint32_t kPieRemainder = 0x808080; // what is left of a pie

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
    constexpr bool operator==(const Rgb &) const = default;
};

constexpr Rgb tcolorRgb(uint32_t tcolor)
{
    return Rgb{int(tcolor & 0xFF), int((tcolor >> 8) & 0xFF), int((tcolor >> 16) & 0xFF)};
}

} // namespace korv::palette
