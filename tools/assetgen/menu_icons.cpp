// Pictogram outlines. Units: the 24 x 24 icon box, origin at its centre.
// Holes (a folder's plus sign, a disk's label) are cut with the even-odd
// rule so every icon stays a single colour.
#include "menu_icons.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <numbers>

namespace assetgen {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBold = 4.2;  // main strokes
constexpr double kThin = 2.4;  // outlines

// Strokes and clears the current path, so any shapes added before the call are drawn together in
// one width.
void strokeWith(cairo_t* cr, double width)
{
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Takes flat x, y pairs. The first pair starts the path and each later pair adds a line. The i + 1
// < size test drops a trailing unpaired value. The path is only built and closed; the caller
// strokes or fills it.
void polygon(cairo_t* cr, std::initializer_list<double> xy)
{
    const double* v = xy.begin();
    cairo_move_to(cr, v[0], v[1]);
    for (std::size_t i = 2; i + 1 < xy.size(); i += 2) {
        cairo_line_to(cr, v[i], v[i + 1]);
    }
    cairo_close_path(cr);
}

// Filled triangle with softened corners.
void triangle(cairo_t* cr, std::initializer_list<double> xy)
{
    // Stroking first, with stroke_preserve, keeps the path so it can then be filled. The 1.6
    // stroke spreads 0.8 units past each edge.
    polygon(cr, xy);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

// The icon's origin is its centre, so scaling x by -1 flips it in place. Save and restore keep the
// flip from reaching later drawing on cr.
void mirrored(cairo_t* cr, void (*icon)(cairo_t*))
{
    cairo_save(cr);
    cairo_scale(cr, -1.0, 1.0);
    icon(cr);
    cairo_restore(cr);
}

void folderOutline(cairo_t* cr)
{
    // The tab runs from x -11 to -4 along y -9, then slopes down to the body's top edge at y -6.
    polygon(cr, {-11, -9, -4, -9, -1.5, -6, 11, -6, 11, 9, -11, 9});
}

// Front view of a car banked to the left on its rail, under an arrow that
// rolls the same way (over the top, from right to left).
void bankedCarLeft(cairo_t* cr)
{
    cairo_save(cr);
    cairo_translate(cr, 0.0, 5.0);
    // With cairo's y axis pointing down, a negative angle turns the car anticlockwise on screen,
    // so its left end drops.
    cairo_rotate(cr, -0.42);
    cairo_rectangle(cr, -9.0, -4.0, 18.0, 7.0);
    cairo_fill(cr);
    cairo_arc(cr, -5.5, 5.0, 2.4, 0.0, 2.0 * kPi);
    cairo_arc(cr, 5.5, 5.0, 2.4, 0.0, 2.0 * kPi);
    cairo_fill(cr);
    cairo_move_to(cr, -11.0, 8.5);
    cairo_line_to(cr, 11.0, 8.5);
    strokeWith(cr, 1.8);
    cairo_restore(cr);

    constexpr double kFrom = -0.12 * kPi;
    constexpr double kTo = -0.78 * kPi;
    constexpr double kRadius = 10.5;
    constexpr double kCentreY = 1.5;
    // The arc runs in the negative direction from the right side over the top to the left. Ending
    // 0.2 rad before kTo leaves room for the arrowhead, which is placed at the exact kTo point.
    cairo_arc_negative(cr, 0.0, kCentreY, kRadius, kFrom, kTo + 0.2);
    strokeWith(cr, 2.8);
    cairo_save(cr);
    cairo_translate(cr, kRadius * std::cos(kTo), kCentreY + kRadius * std::sin(kTo));
    // Rotating by kTo - pi turns the triangle's tip at (0, 5) onto the arc's direction of travel
    // at kTo, which is (sin kTo, -cos kTo).
    cairo_rotate(cr, kTo - kPi);
    triangle(cr, {0, 5.0, -4.6, -2.6, 4.6, -2.6});
    cairo_restore(cr);
}

// One link of a chain seen flat: a stadium of the given length.
void chainLink(cairo_t* cr, double cx, double cy, double length, double width)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -kPi / 4.0);
    const double r = width / 2.0;
    // The straight sides are length - width long. For 13 by 7.5: r is 3.75 and half is 2.75, so
    // each end cap's centre sits 2.75 from the middle.
    const double half = length / 2.0 - r;
    // Starts a new sub-path so no line joins the link to whatever point the path ended on before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, half, 0.0, r, -kPi / 2.0, kPi / 2.0);
    cairo_arc(cr, -half, 0.0, r, kPi / 2.0, 3.0 * kPi / 2.0);
    cairo_close_path(cr);
    cairo_restore(cr);
    // The stroke comes after restore, so the line width is measured in the caller's frame, not the
    // rotated one.
    strokeWith(cr, 2.6);
}

} // namespace

void iconCurveLeft(cairo_t* cr)
{
    cairo_move_to(cr, 6.0, 11.0);
    cairo_line_to(cr, 6.0, 1.5);
    // Turns anticlockwise on screen from (6, 1.5) to (0, -4.5), bending the stem toward the
    // left-pointing head.
    cairo_arc_negative(cr, 0.0, 1.5, 6.0, 0.0, -kPi / 2.0);
    cairo_line_to(cr, -2.5, -4.5);
    strokeWith(cr, kBold);
    triangle(cr, {-10.5, -4.5, -2.5, -11.0, -2.5, 2.0});
}

void iconStraight(cairo_t* cr)
{
    cairo_move_to(cr, 0.0, 11.0);
    cairo_line_to(cr, 0.0, -2.0);
    strokeWith(cr, kBold);
    triangle(cr, {0.0, -11.5, -7.5, -2.5, 7.5, -2.5});
}

void iconCurveRight(cairo_t* cr)
{
    mirrored(cr, iconCurveLeft);
}

void iconSteeper(cairo_t* cr)
{
    // A filled wedge whose top edge rises to the right, with an upward arrow over its low end.
    polygon(cr, {-11, 10, 11, 10, 11, -3});
    cairo_set_line_width(cr, 1.6);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_move_to(cr, -5.0, 3.0);
    cairo_line_to(cr, -5.0, -5.0);
    strokeWith(cr, 3.4);
    triangle(cr, {-5.0, -11.5, -10.0, -5.0, 0.0, -5.0});
}

void iconShallower(cairo_t* cr)
{
    // The wedge of iconSteeper turned the other way: it falls to the right, and the arrow points
    // down over its low end.
    polygon(cr, {-11, -3, -11, 10, 11, 10});
    cairo_set_line_width(cr, 1.6);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 5.0, -11.0);
    cairo_line_to(cr, 5.0, -3.5);
    strokeWith(cr, 3.4);
    triangle(cr, {5.0, 3.0, 0.0, -3.5, 10.0, -3.5});
}

void iconBankLeft(cairo_t* cr)
{
    bankedCarLeft(cr);
}

void iconBankRight(cairo_t* cr)
{
    mirrored(cr, bankedCarLeft);
}

void iconChain(cairo_t* cr)
{
    // Both centres lie on the same diagonal that the -45 degree rotation in chainLink follows, so
    // the two links line up end to end.
    chainLink(cr, -5.5, 5.5, 13.0, 7.5);
    chainLink(cr, 5.5, -5.5, 13.0, 7.5);
    // The middle link, seen edge on, joins the two.
    cairo_move_to(cr, -3.2, 3.2);
    cairo_line_to(cr, 3.2, -3.2);
    strokeWith(cr, 3.2);
}

void iconTrash(cairo_t* cr)
{
    cairo_move_to(cr, -9.5, -6.5);
    cairo_line_to(cr, 9.5, -6.5);
    strokeWith(cr, 2.8);
    cairo_rectangle(cr, -3.0, -10.5, 6.0, 4.0);
    strokeWith(cr, 2.0);
    polygon(cr, {-7.0, -3.5, 7.0, -3.5, 5.8, 11.0, -5.8, 11.0});
    strokeWith(cr, kThin);
    // Both ribs go into one path, which the single stroke below draws.
    for (const double x : {-2.6, 2.6}) {
        cairo_move_to(cr, x, 0.0);
        cairo_line_to(cr, x, 7.5);
    }
    strokeWith(cr, 1.8);
}

// A hooked arrow turning back to the left.
void iconUndo(cairo_t* cr)
{
    cairo_move_to(cr, -3.0, -5.0);
    cairo_line_to(cr, 3.0, -5.0);
    // A positive arc in y-down coordinates swings through angle 0, so the hook bulges to the right
    // before the line returns left at y 9.
    cairo_arc(cr, 3.0, 2.0, 7.0, -kPi / 2.0, kPi / 2.0);
    cairo_line_to(cr, -6.0, 9.0);
    strokeWith(cr, kBold);
    triangle(cr, {-11.5, -5.0, -3.0, -11.5, -3.0, 1.5});
}

void iconRedo(cairo_t* cr)
{
    mirrored(cr, iconUndo);
}

void iconCompleteCircuit(cairo_t* cr)
{
    // A loop of track nearly round, the arrow at its end closing the gap.
    cairo_arc(cr, 0.0, 0.0, 8.0, -kPi / 2.0 + 0.55, 1.5 * kPi - 0.75);
    strokeWith(cr, kBold);
    // The arc leaves a gap of 1.3 rad (0.55 + 0.75) just right of the top, and this arrowhead at
    // the arc's end points into that gap.
    triangle(cr, {-7.5, -12.5, 1.5, -8.0, -7.0, -2.5});
}

void iconPlay(cairo_t* cr)
{
    triangle(cr, {-6.5, -9.5, 10.0, 0.0, -6.5, 9.5});
}

void iconHammer(cairo_t* cr)
{
    cairo_rotate(cr, kPi / 4.0);
    cairo_move_to(cr, 0.0, 12.0);
    cairo_line_to(cr, 0.0, -4.0);
    strokeWith(cr, 3.8);
    // Head: a flat face on one side, a tapered claw on the other.
    polygon(cr, {-9.5, -10.0, 7.5, -10.0, 7.5, -4.0, -9.5, -5.5});
    cairo_set_line_width(cr, 1.4);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

void iconExit(cairo_t* cr)
{
    cairo_move_to(cr, 2.0, -5.0);
    cairo_line_to(cr, 2.0, -10.5);
    cairo_line_to(cr, -10.0, -10.5);
    cairo_line_to(cr, -10.0, 10.5);
    cairo_line_to(cr, 2.0, 10.5);
    cairo_line_to(cr, 2.0, 5.0);
    strokeWith(cr, 2.6);
    cairo_move_to(cr, -4.0, 0.0);
    cairo_line_to(cr, 6.0, 0.0);
    strokeWith(cr, 3.4);
    triangle(cr, {12.0, 0.0, 5.5, -6.0, 5.5, 6.0});
}

void iconWreckingBall(cairo_t* cr)
{
    cairo_move_to(cr, -11.0, -10.5);
    cairo_line_to(cr, 8.0, -10.5);
    strokeWith(cr, 2.8);
    cairo_move_to(cr, 6.5, -10.5);
    cairo_line_to(cr, 3.0, -1.0);
    strokeWith(cr, 1.8);
    cairo_arc(cr, 2.0, 5.0, 6.5, 0.0, 2.0 * kPi);
    cairo_fill(cr);
    // Bricks knocked loose on the left.
    cairo_rectangle(cr, -11.5, 2.0, 6.0, 4.0);
    cairo_rectangle(cr, -10.0, 7.5, 6.0, 4.0);
    cairo_fill(cr);
}

void iconSave(cairo_t* cr)
{
    polygon(cr, {-10.0, -10.0, 6.0, -10.0, 10.0, -6.0, 10.0, 10.0, -10.0, 10.0});
    strokeWith(cr, kThin);
    // Metal shutter with its window, and the paper label below.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, -5.5, -10.0, 10.0, 7.0);
    cairo_rectangle(cr, 1.0, -8.5, 2.2, 4.0);
    cairo_fill(cr);
    cairo_rectangle(cr, -6.0, 2.5, 12.0, 7.5);
    cairo_fill(cr);
}

void iconLoad(cairo_t* cr)
{
    // Back of an open folder, then its front flap tipped forward.
    cairo_move_to(cr, -10.5, 8.0);
    cairo_line_to(cr, -10.5, -9.0);
    cairo_line_to(cr, -4.0, -9.0);
    cairo_line_to(cr, -1.5, -6.0);
    cairo_line_to(cr, 8.0, -6.0);
    cairo_line_to(cr, 8.0, -2.0);
    strokeWith(cr, kThin);
    polygon(cr, {-7.0, -1.0, 12.0, -1.0, 8.0, 10.0, -11.0, 10.0});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

void iconClose(cairo_t* cr)
{
    cairo_move_to(cr, -7.5, -7.5);
    cairo_line_to(cr, 7.5, 7.5);
    cairo_move_to(cr, 7.5, -7.5);
    cairo_line_to(cr, -7.5, 7.5);
    strokeWith(cr, kBold);
}

void iconMenu(cairo_t* cr)
{
    for (const double y : {-7.0, 0.0, 7.0}) {
        cairo_move_to(cr, -9.0, y);
        cairo_line_to(cr, 9.0, y);
    }
    strokeWith(cr, 3.6);
}

void iconPrevious(cairo_t* cr)
{
    triangle(cr, {-7.0, 0.0, 6.0, -9.5, 6.0, 9.5});
}

void iconNext(cairo_t* cr)
{
    mirrored(cr, iconPrevious);
}

void iconScrollUp(cairo_t* cr)
{
    triangle(cr, {0.0, -7.0, 9.5, 5.5, -9.5, 5.5});
}

void iconScrollDown(cairo_t* cr)
{
    triangle(cr, {0.0, 7.0, 9.5, -5.5, -9.5, -5.5});
}

void iconCheck(cairo_t* cr)
{
    cairo_move_to(cr, -9.0, 0.5);
    cairo_line_to(cr, -3.0, 7.0);
    cairo_line_to(cr, 9.0, -7.0);
    strokeWith(cr, kBold);
}

void iconFolder(cairo_t* cr)
{
    folderOutline(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

void iconNewFolder(cairo_t* cr)
{
    // Even-odd makes the plus sign a hole. The plus spans x -4.5 to 4.5 and y -2.5 to 6.5, which
    // lies wholly inside the folder body (y -6 to 9).
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    folderOutline(cr);
    polygon(cr, {-1.5, -2.5, 1.5, -2.5, 1.5, 0.5, 4.5, 0.5, 4.5, 3.5, 1.5, 3.5, 1.5, 6.5, -1.5, 6.5,
                 -1.5, 3.5, -4.5, 3.5, -4.5, 0.5, -1.5, 0.5});
    cairo_fill(cr);
}

void iconFolderUp(cairo_t* cr)
{
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    folderOutline(cr);
    // Cut out as a hole the same way as the plus sign in iconNewFolder.
    polygon(cr, {0.0, -3.5, 5.5, 2.0, 1.8, 2.0, 1.8, 6.5, -1.8, 6.5, -1.8, 2.0, -5.5, 2.0});
    cairo_fill(cr);
}

void iconQuestion(cairo_t* cr)
{
    // From pi round to 2.35 pi, the curve passes over the top and ends below its right side. The
    // stem then heads in to (0, 3.5), above the dot at y 9.
    cairo_arc(cr, 0.0, -4.0, 5.5, kPi, 2.35 * kPi);
    cairo_line_to(cr, 0.0, 3.5);
    strokeWith(cr, 3.6);
    cairo_arc(cr, 0.0, 9.0, 2.3, 0.0, 2.0 * kPi);
    cairo_fill(cr);
}

void iconGauge(cairo_t* cr)
{
    cairo_arc(cr, 0.0, 4.0, 11.0, kPi, 2.0 * kPi);
    strokeWith(cr, 2.8);
    // Five ticks, at angles pi, 1.25 pi and so on up to 2 pi, which in y-down coordinates cover
    // the upper half of the dial. Each runs from radius 8 in to 5.5.
    for (int tick = 0; tick <= 4; ++tick) {
        const double angle = kPi + tick * kPi / 4.0;
        cairo_move_to(cr, 8.0 * std::cos(angle), 4.0 + 8.0 * std::sin(angle));
        cairo_line_to(cr, 5.5 * std::cos(angle), 4.0 + 5.5 * std::sin(angle));
    }
    strokeWith(cr, 2.0);
    // The needle has barely left the stop.
    constexpr double kNeedle = 1.15 * kPi;
    cairo_move_to(cr, 0.0, 4.0);
    cairo_line_to(cr, 9.0 * std::cos(kNeedle), 4.0 + 9.0 * std::sin(kNeedle));
    strokeWith(cr, 2.8);
    cairo_arc(cr, 0.0, 4.0, 2.6, 0.0, 2.0 * kPi);
    cairo_fill(cr);
}

void iconCrash(cairo_t* cr)
{
    constexpr int kSpikes = 9;
    // Gives 18 vertices, pi/9 apart, starting straight up. Even i are spike tips and odd i are
    // notches at radius 5. Tips with i % 4 == 0 reach 12, the others 10. For example, i = 0 is (0,
    // -12), i = 2 is a tip at radius 10, and i = 4 is back out at 12.
    for (int i = 0; i < 2 * kSpikes; ++i) {
        const double angle = i * kPi / kSpikes - kPi / 2.0;
        const double radius = i % 2 == 0 ? (i % 4 == 0 ? 12.0 : 10.0) : 5.0;
        const double x = radius * std::cos(angle);
        const double y = radius * std::sin(angle);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

} // namespace assetgen
