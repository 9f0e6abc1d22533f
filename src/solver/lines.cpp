// Microstrip and stripline, single and edge-coupled, as cross-sections for the field solver.

#include "solver/lines.h"

#include <cmath>
#include <string>

namespace korvat {

namespace solver {

namespace {

// The ratios a geometry may span: beyond them the mesh would need panels far below double
// precision's reach of the larger dimension, and no board is built that way.
constexpr double smallestRatio = 1e-4;
// Also the default upper limit in checkRatio, whose message wording depends on comparing with this
// exact value.
constexpr double largestRatio = 1e4;

// Infinity and NaN fail here, so the range comparisons that follow work on ordinary numbers.
bool positive(double v) { return std::isfinite(v) && v > 0; }
bool nonNegative(double v) { return std::isfinite(v) && v >= 0; }

// Returns an empty string when v is within the limits, both ends included. With h = 0.2 and the
// default limit, v may run from 2e-5 to 2000. A NaN would pass both comparisons, so callers test v
// and h with positive() first. The message knows two upper limits: largestRatio prints as 1e4 and
// any other value prints as 100, so a new limit needs new wording too.
std::string checkRatio(const char* what, double v, double h, const char* height,
                       double largest = largestRatio) {
    if (v < smallestRatio * h || v > largest * h) {
        return std::string(what) + " must lie between 1e-4 and " + (largest == largestRatio ? "1e4" : "100") +
               " times " + height;
    }
    return {};
}

// Between two planes the panels stay under half the spacing: a strip or gap wider than this
// many spacings would need too many (and is two lines, or a plate, by then).
constexpr double largestBetweenPlanes = 100;

// Returns the first failure found, or an empty string when the geometry is accepted. The height is
// tested first because the later size limits are multiples of it.
std::string checkMicrostrip(const MicrostripGeometry& g) {
    if (!positive(g.h)) return "the board's height must be a positive number";
    if (!positive(g.W)) return "the strip's width must be a positive number";
    if (!nonNegative(g.t)) return "the strip's thickness must be 0 or a positive number";
    if (!std::isfinite(g.er) || !(g.er >= 1)) return "the board's Er must be 1 or more";
    if (auto why = checkRatio("the strip's width", g.W, g.h, "the board's height"); !why.empty()) return why;
    if (g.t > 10 * g.h) return "the strip's thickness must be at most 10 times the board's height";
    // Zero is a legal thickness, but a tiny nonzero one is not. With h = 0.2, t may be 0 or lie
    // between 2e-5 and 2.
    if (g.t > 0 && g.t < smallestRatio * g.h)
        return "the strip's thickness must be 0 or at least 1e-4 times the board's height";
    if (!nonNegative(g.maskThickness)) return "the mask's thickness must be 0 or a positive number";
    // maskEr is tested only when there is a mask, so a bare board may carry any value there;
    // microstripBase then uses 1 instead.
    if (g.maskThickness > 0) {
        if (g.maskThickness > g.h) return "the mask is thicker than the board";
        if (g.maskThickness < smallestRatio * g.h)
            return "the mask's thickness must be 0 or at least 1e-4 times the board's height";
        if (!std::isfinite(g.maskEr) || !(g.maskEr >= 1)) return "the mask's Er must be 1 or more";
    }
    return {};
}

std::string checkStripline(const StriplineGeometry& g) {
    if (!positive(g.h)) return "the height below the strip must be a positive number";
    if (!std::isfinite(g.hAbove)) return "the height above the strip must be a positive number";
    // Zero or a negative height puts the strip's top face at or past the upper plane, hence a
    // message of its own.
    if (!(g.hAbove > 0)) return "the strip touches the upper plane";
    if (!positive(g.W)) return "the strip's width must be a positive number";
    if (!nonNegative(g.t)) return "the strip's thickness must be 0 or a positive number";
    if (!std::isfinite(g.er) || !(g.er >= 1)) return "the Er below the strip must be 1 or more";
    // An absent erAbove is fine: striplineBase then fills the upper layer with er, which has just
    // been checked.
    if (g.erAbove && (!std::isfinite(*g.erAbove) || !(*g.erAbove >= 1)))
        return "the Er above the strip must be 1 or more";
    // The limits here scale with the whole plane spacing, not with h. With h = 0.5, t = 0 and
    // hAbove = 0.5, b is 1, so W may run from 1e-4 to 100.
    const double b = g.h + g.t + g.hAbove;
    if (auto why = checkRatio("the strip's width", g.W, b, "the plane spacing", largestBetweenPlanes);
        !why.empty())
        return why;
    if (g.hAbove < smallestRatio * b || g.h < smallestRatio * b)
        return "the strip lies too close to a plane (under 1e-4 of the plane spacing)";
    if (g.t > 0 && g.t < smallestRatio * b)
        return "the strip's thickness must be 0 or at least 1e-4 times the plane spacing";
    return {};
}

// A zero gap is refused, since the two strips would then touch. The caller must have checked h
// already, because the limits are multiples of it.
std::string checkGap(double S, double h, const char* height, double largest) {
    if (!positive(S)) return "the gap between the strips must be a positive number";
    return checkRatio("the gap between the strips", S, h, height, largest);
}

// Surface 0 is the top of the first layer, at height h, where both kinds of line carry their
// strips.
Conductor strip(double left, double right, double t, double potential) {
    return {.left = left, .right = right, .thickness = t, .surface = 0, .potential = potential};
}

// Leaves the conductors for the caller to add. Without a mask the coating has zero thickness and
// Er 1, so an unchecked maskEr never reaches the solver.
CrossSection microstripBase(const MicrostripGeometry& g) {
    CrossSection s;
    s.layers = {{.thickness = g.h, .er = g.er}};
    s.coating = {.thickness = g.maskThickness, .er = g.maskThickness > 0 ? g.maskEr : 1};
    return s;
}

// The strip is embedded in the upper layer, so that layer's thickness includes t and the two
// layers add up to the plane spacing. With h = 0.5, t = 0.035 and hAbove = 0.465, both layers are
// 0.5 thick.
CrossSection striplineBase(const StriplineGeometry& g) {
    CrossSection s;
    s.layers = {{.thickness = g.h, .er = g.er},
                {.thickness = g.t + g.hAbove, .er = g.erAbove.value_or(g.er)}};
    s.upperPlane = true;
    return s;
}

// Turns the charges at potential v, which must not be zero, into line constants. If C is four
// times Cair, effectiveEr is 4 and z0 is half that of the same line in air. Nothing is checked
// here; callers test the result for a bad solve.
LineResult lineFrom(double q, double qAir, double v, int panels) {
    LineResult r;
    r.C = q / v;
    r.Cair = qAir / v;
    r.z0 = 1 / (speedOfLight * std::sqrt(r.C * r.Cair));
    r.effectiveEr = r.C / r.Cair;
    r.panels = panels;
    return r;
}

// Both modes from one fill; conductor 1 is the right strip.
Outcome<PairResult> solvePair(const CrossSection& even, const MeshSettings& mesh) {
    // Takes the even-mode section and gets both modes from it. The right strip is at +1 V in
    // either mode, so its charge is divided by 1 both times; the left strip would need -1 in the
    // odd mode.
    const auto modes = solveMirrorModes(even, mesh);
    if (!modes) return Refusal{modes.refusal()};
    const LineResult odd = lineFrom(modes->odd.withDielectric[1], modes->odd.inAir[1], 1, modes->odd.panels);
    const LineResult evenLine =
        lineFrom(modes->even.withDielectric[1], modes->even.inAir[1], 1, modes->even.panels);
    // Written as !(C > 0) so that NaN is refused along with zero and negative values. One bad mode
    // refuses the whole pair.
    for (const LineResult& r : {odd, evenLine})
        if (!(r.C > 0) || !(r.Cair > 0) || !std::isfinite(r.z0))
            return Refusal{"the field solve did not converge for this cross-section"};
    return PairResult{.odd = odd, .even = evenLine};
}

}  // namespace

// Does not check the geometry; solveMicrostrip does that before calling it.
CrossSection microstripSection(const MicrostripGeometry& g) {
    CrossSection s = microstripBase(g);
    s.conductors = {strip(-g.W / 2, g.W / 2, g.t, 1)};
    return s;
}

CrossSection striplineSection(const StriplineGeometry& g) {
    CrossSection s = striplineBase(g);
    s.conductors = {strip(-g.W / 2, g.W / 2, g.t, 1)};
    return s;
}

// The left strip is conductor 0 and the right one conductor 1, an order solvePair relies on. With
// S = 0.2 and W = 0.3, the strips span -0.4 to -0.1 and 0.1 to 0.4.
CrossSection microstripPairSection(const MicrostripPairGeometry& g, bool odd) {
    CrossSection s = microstripBase(g.line);
    const double a = g.S / 2, b = g.S / 2 + g.line.W;
    s.conductors = {strip(-b, -a, g.line.t, odd ? -1 : 1), strip(a, b, g.line.t, 1)};
    return s;
}

CrossSection striplinePairSection(const StriplinePairGeometry& g, bool odd) {
    CrossSection s = striplineBase(g.line);
    const double a = g.S / 2, b = g.S / 2 + g.line.W;
    s.conductors = {strip(-b, -a, g.line.t, odd ? -1 : 1), strip(a, b, g.line.t, 1)};
    return s;
}

// The other conductors keep their own potentials, so the result holds for that particular drive
// and not for the signal conductor alone.
Outcome<LineResult> solveLine(const CrossSection& section, int signal, const MeshSettings& mesh) {
    if (signal < 0 || signal >= static_cast<int>(section.conductors.size()))
        return Refusal{"the signal conductor is not in the cross-section"};
    const double v = section.conductors[signal].potential;
    // The potential is the divisor in C = Q / V, so zero cannot be used. A negative one can, as
    // with the left strip of an odd pair at -1 V.
    if (!std::isfinite(v) || v == 0) return Refusal{"the signal conductor must be at a potential"};
    const auto charges = solveCrossSection(section, mesh);
    if (!charges) return Refusal{charges.refusal()};
    const LineResult r =
        lineFrom(charges->withDielectric[signal], charges->inAir[signal], v, charges->panels);
    if (!(r.C > 0) || !(r.Cair > 0) || !std::isfinite(r.z0))
        return Refusal{"the field solve did not converge for this cross-section"};
    return r;
}

std::string microstripGeometryRefusal(const MicrostripGeometry& g) { return checkMicrostrip(g); }
std::string striplineGeometryRefusal(const StriplineGeometry& g) { return checkStripline(g); }

Outcome<LineResult> solveMicrostrip(const MicrostripGeometry& g, const MeshSettings& mesh) {
    if (auto why = checkMicrostrip(g); !why.empty()) return Refusal{why};
    return solveLine(microstripSection(g), 0, mesh);
}

Outcome<LineResult> solveStripline(const StriplineGeometry& g, const MeshSettings& mesh) {
    if (auto why = checkStripline(g); !why.empty()) return Refusal{why};
    return solveLine(striplineSection(g), 0, mesh);
}

// The line is checked before the gap, so that h is known to be positive when it scales the gap's
// limits.
Outcome<PairResult> solveMicrostripPair(const MicrostripPairGeometry& g, const MeshSettings& mesh,
                                        bool withSingle) {
    if (auto why = checkMicrostrip(g.line); !why.empty()) return Refusal{why};
    if (auto why = checkGap(g.S, g.line.h, "the board's height", largestRatio); !why.empty())
        return Refusal{why};
    // The even section is passed even though both modes are wanted, because solvePair derives the
    // odd mode from it.
    auto pair = solvePair(microstripPairSection(g, false), mesh);
    if (!pair || !withSingle) return pair;
    const auto single = solveLine(microstripSection(g.line), 0, mesh);
    // If the lone strip cannot be solved, the finished pair is dropped as well, so a result
    // returned with withSingle set always has its single line.
    if (!single) return Refusal{single.refusal()};
    PairResult r = *pair;
    r.single = *single;
    return r;
}

Outcome<PairResult> solveStriplinePair(const StriplinePairGeometry& g, const MeshSettings& mesh,
                                       bool withSingle) {
    if (auto why = checkStripline(g.line); !why.empty()) return Refusal{why};
    // The gap is measured against the same plane spacing as the width in checkStripline, with the
    // same limit of 100 spacings.
    if (auto why =
            checkGap(g.S, g.line.h + g.line.t + g.line.hAbove, "the plane spacing", largestBetweenPlanes);
        !why.empty())
        return Refusal{why};
    auto pair = solvePair(striplinePairSection(g, false), mesh);
    if (!pair || !withSingle) return pair;
    // Solves g.line by itself, centred at x = 0, with the same mesh settings as the pair.
    const auto single = solveLine(striplineSection(g.line), 0, mesh);
    if (!single) return Refusal{single.refusal()};
    PairResult r = *pair;
    r.single = *single;
    return r;
}

}  // namespace solver

}  // namespace korvat
