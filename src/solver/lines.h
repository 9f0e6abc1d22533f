#pragma once
// The line constants of microstrip and stripline, single and edge-coupled, from the field solver
// (cross_section.h).
//
// Lengths in any one unit; C per metre in farads. Z0 = 1 / (c sqrt(C C_air)), Er_eff = C / C_air.
// An edge-coupled pair is two equal strips with the gap S between their facing edges; its odd
// mode puts the strips at +1 V and -1 V, its even mode both at +1 V, and each mode's constants
// are those of one strip (Zdiff = 2 Zodd, Zcommon = Zeven / 2); on request, the strip alone too.
//
//   solveMicrostrip({.W = 0.3, .t = 0.035, .h = 0.2, .er = 4.4})->z0   -> 54.57 ohms
//   solveStripline({.W = 0.2, .t = 0, .h = 0.5, .hAbove = 0.5, .er = 1})->z0
//       -> 153.06 ohms (Cohn's exact value 153.03)

#include <optional>
#include <string>

#include "solver/cross_section.h"

namespace korvat {

namespace solver {

struct LineResult {
    double C = 0;            // F/m, with the dielectrics
    double Cair = 0;         // F/m, every dielectric replaced by air
    double z0 = 0;           // ohms
    double effectiveEr = 0;  // C / Cair
    int panels = 0;          // unknowns of the larger solve
};

struct PairResult {
    LineResult odd = {};
    LineResult even = {};
    std::optional<LineResult> single = {};  // one strip of the pair alone, when asked for
    double zDiff() const { return 2 * odd.z0; }
    double zCommon() const { return even.z0 / 2; }
};

// A strip of width W and thickness t on a board of height h over one ground plane, air above;
// optionally a conformal soldermask maskThickness thick over the strip (top and sides) and the
// bare board.
struct MicrostripGeometry {
    double W = 0;
    double t = 0;
    double h = 0;
    double er = 1;
    double maskThickness = 0;
    double maskEr = 1;
};

// A strip between two ground planes: h from the lower plane to the strip's bottom face (the layer
// the strip is etched on, Er er), hAbove from its top face to the upper plane (Er erAbove, or er
// when not given), the strip embedded in the upper layer. Centred: hAbove = h.
struct StriplineGeometry {
    double W = 0;
    double t = 0;
    double h = 0;
    double hAbove = 0;
    double er = 1;
    std::optional<double> erAbove = {};
};

struct MicrostripPairGeometry {
    MicrostripGeometry line = {};
    double S = 0;  // gap between the facing edges
};

struct StriplinePairGeometry {
    StriplineGeometry line = {};
    double S = 0;
};

// The cross-sections the solvers below build (the single strip centred at x = 0; the pair's
// strips at +-(S/2 .. S/2 + W)), for other potentials or a look at the geometry; the strips'
// potentials are 1 (and -1 for the pair's left strip when odd).
CrossSection microstripSection(const MicrostripGeometry& g);
CrossSection striplineSection(const StriplineGeometry& g);
CrossSection microstripPairSection(const MicrostripPairGeometry& g, bool odd);
CrossSection striplinePairSection(const StriplinePairGeometry& g, bool odd);

// Each refuses, with a message naming the dimension, a geometry it cannot represent: a size not
// finite or not positive (t and the mask may be 0), Er below 1, a mask thicker than the board, a
// strip reaching the upper plane, a width or gap outside 1e-4 .. 1e4 times the height, a
// thickness beyond 10 h. Any geometry it accepts is solved in a bounded number of panels.
Outcome<LineResult> solveMicrostrip(const MicrostripGeometry& g, const MeshSettings& mesh = {});
Outcome<LineResult> solveStripline(const StriplineGeometry& g, const MeshSettings& mesh = {});
// withSingle: also the pair's strip alone (a smaller solve: about a tenth more time).
Outcome<PairResult> solveMicrostripPair(const MicrostripPairGeometry& g, const MeshSettings& mesh = {},
                                        bool withSingle = false);
Outcome<PairResult> solveStriplinePair(const StriplinePairGeometry& g, const MeshSettings& mesh = {},
                                       bool withSingle = false);

// What solveMicrostrip and solveStripline would refuse of a geometry before solving, in the same
// words; empty when they take it.
std::string microstripGeometryRefusal(const MicrostripGeometry& g);
std::string striplineGeometryRefusal(const StriplineGeometry& g);

// The constants of conductor `signal` of any cross-section: C = Q / V at the potentials given.
Outcome<LineResult> solveLine(const CrossSection& section, int signal, const MeshSettings& mesh = {});

}  // namespace solver

}  // namespace korvat
