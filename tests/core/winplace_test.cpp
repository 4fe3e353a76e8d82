// Where a window goes when it is first shown: a table over the work area, the window's size and
// the windows already open.
#include "core/winplace.h"

#include <gtest/gtest.h>

namespace {

using korv::WindowPlacing;

// A 1600 x 1000 screen whose work area leaves 40 pixels at the bottom for a panel; the console's
// main window takes the top 100 and its navigator the left 180. Frames of 4 pixels with a
// title of 26.
WindowPlacing screen()
{
    WindowPlacing in;
    in.workarea = QRect(0, 0, 1600, 960);
    // The free area reaches the work area's right and bottom edges (180 + 1420 = 1600, 100 + 860 =
    // 960), so a window too big for it can gain room only by moving left or up, over the console's
    // own windows.
    in.freearea = QRect(180, 100, 1420, 860);
    in.screens = {in.workarea};
    // The frame comes on top of the client size, 8 pixels across and 30 down: the 600 x 400 window
    // below takes 608 x 430 on the screen, and the free area holds a client of at most 1412 x 830.
    in.frame = QMargins(4, 26, 4, 4);
    in.size = QSize(600, 400);
    return in;
}

// The expected rectangles mix two measures: the position is the frame's outer corner, the size is
// the client's. A client 1500 wide that touches the right edge therefore stands at 1600 - 1508 =
// 92.
TEST(WindowPlacement, Table)
{
    const int step = korv::kCascadeStep;
    const QPoint origin(180, 100);
    const struct
    {
        const char *what;
        // The lambdas may capture step and origin by reference because they run inside this test,
        // while both locals are alive.
        std::function<void(WindowPlacing &)> set;
        QRect expected;
    } cases[] = {
        {"the first window at the free area's top left", [](WindowPlacing &) {},
         QRect(origin, QSize(600, 400))},
        {"each window open takes a place of the cascade",
         [&](WindowPlacing &in) {
             // The second window sits 3 pixels right of and 2 above its cascade place and still
             // counts as occupying it. An exact comparison would find that place free and answer
             // one step instead of two.
             in.taken = {origin, origin + QPoint(step, step) + QPoint(3, -2)};
         },
         QRect(origin + QPoint(2 * step, 2 * step), QSize(600, 400))},
        {"a place freed is taken again", [&](WindowPlacing &in) { in.taken = {origin + QPoint(step, step)}; },
         QRect(origin, QSize(600, 400))},
        {"the cascade starts over where the next place leaves the screen",
         [&](WindowPlacing &in) {
             // Places down to the last one that still fits: 960 - 430 - 100 = 430 = 17 steps and a bit.
             for (int k = 0; k <= 17; ++k)
                 in.taken.append(origin + QPoint(k * step, k * step));
         },
         QRect(origin, QSize(600, 400))},
        {"a window larger than the free area is shrunk to it and covers none of the console",
         [](WindowPlacing &in) { in.size = QSize(2400, 1500); }, QRect(origin, QSize(1412, 830))},
        {"without the console's windows, one larger than the screen is shrunk to the screen",
         [](WindowPlacing &in) {
             // A null free area makes the work area the limit: 1600 - 8 = 1592 and 960 - 30 = 930.
             in.freearea = QRect();
             in.size = QSize(2400, 1500);
         },
         QRect(0, 0, 1592, 930)},
        {"never below the window's minimum size: a minimum taller than the free area is kept as far as "
         "the screen holds it, on the screen",
         [](WindowPlacing &in) {
             in.size = QSize(100, 50);
             // The minimum raises 100 x 50 to 300 x 2000, then the screen cuts the height to 930.
             // With its frame the window is 960 tall, so the top must go from 100 to 0 while the
             // left stays at 180.
             in.minimum = QSize(300, 2000);
         },
         QRect(180, 0, 300, 930)},
        {"a minimum wider than the free area: the window pulled left onto the screen, over the navigator",
         [](WindowPlacing &in) { in.minimum = QSize(1500, 400); }, QRect(1600 - 1508, 100, 1500, 400)},
        {"so is a window whose columns need more than the free area",
         [](WindowPlacing &in) {
             in.size = QSize(1500, 400);
             // Without this lower bound the width would be cut to the free area's 1412, as for the
             // larger window above.
             in.least = QSize(1500, 400);
         },
         QRect(1600 - 1508, 100, 1500, 400)},
        {"what its content needs is kept only as far as the screen holds it",
         [](WindowPlacing &in) {
             in.size = QSize(2400, 400);
             in.least = QSize(2400, 400);
         },
         QRect(0, 100, 1592, 400)},
        {"a window without a number goes to the centre of the free area",
         [](WindowPlacing &in) { in.centred = true; },
         QRect(180 + (1420 - 608) / 2, 100 + (860 - 430) / 2, 600, 400)},
        {"without the console's windows the cascade starts at the work area's top left",
         [](WindowPlacing &in) { in.freearea = QRect(); }, QRect(0, 0, 600, 400)},
        {"a remembered place comes back with its size",
         [](WindowPlacing &in) { in.remembered = QRect(700, 300, 800, 500); }, QRect(700, 300, 800, 500)},
        {"a remembered place off the screen after a screen change comes back onto it",
         [](WindowPlacing &in) { in.remembered = QRect(2100, 1200, 800, 500); }, QRect(792, 430, 800, 500)},
        {"a remembered size larger than the screen now is shrunk",
         [](WindowPlacing &in) { in.remembered = QRect(-50, 40, 1900, 1000); }, QRect(0, 0, 1592, 930)},
        {"a remembered place on a second screen stays there",
         [](WindowPlacing &in) {
             // A remembered place is held against this list, not against the work area alone,
             // which still ends at 1600.
             in.screens.append(QRect(1600, 0, 1280, 1024));
             in.remembered = QRect(2000, 200, 800, 500);
         },
         QRect(2000, 200, 800, 500)},
        {"one running past the second screen's edge is pulled back onto it",
         [](WindowPlacing &in) {
             in.screens.append(QRect(1600, 0, 1280, 1024));
             // The outer edges would lie at 2600 + 808 = 3408 and 900 + 530 = 1430, past 2880 and
             // 1024, so both coordinates move, to 2072 and 494.
             in.remembered = QRect(2600, 900, 800, 500);
         },
         QRect(2872 - 800, 1024 - 530, 800, 500)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes a fresh copy, so nothing set for one carries over to the next.
        WindowPlacing in = screen();
        c.set(in);
        EXPECT_EQ(korv::placewindow(in), c.expected);
    }
}

// The owner's rectangle is an outer one, while the window's size is a client size that first gets
// its frame. In the first case 392 x 270 becomes 400 x 300, and centring that on the owner's
// middle (600, 400) gives (400, 250).
TEST(WindowPlacement, OverItsOwner)
{
    // A screen of 1280 x 1000 available, frames of 4 pixels with a title of 26.
    const QRect area(0, 0, 1280, 1000);
    const QMargins frame(4, 26, 4, 4);
    const struct
    {
        const char *what;
        QRect owner; // outer edges
        QSize size;
        QRect expected;
    } cases[] = {
        {"centred on its owner", QRect(200, 100, 800, 600), QSize(392, 270), QRect(400, 250, 392, 270)},
        {"an owner in the bottom right corner: pulled back onto the screen", QRect(1000, 800, 600, 400),
         QSize(392, 270), QRect(1280 - 400, 1000 - 300, 392, 270)},
        {"an owner half off the top left", QRect(-300, -200, 400, 300), QSize(392, 270), QRect(0, 0, 392, 270)},
        {"a window asking 1,092 pixels is made as tall as the screen", QRect(200, 100, 800, 600),
         QSize(600, 1092), QRect(296, 0, 600, 970)},
        {"wider and taller than the screen", QRect(0, 0, 100, 100), QSize(3000, 2000), QRect(0, 0, 1272, 970)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(korv::placeover(c.owner, c.size, frame, area), c.expected);
    }
}

} // namespace
