#pragma once
// The quasi-static field of a transmission line's cross-section: rectangular conductors, each at
// a potential, on horizontal dielectric layers over a ground plane (and under a second one, for
// stripline), optionally under a conformal coating. The solver finds the free charge on every
// conductor with the dielectrics and with every dielectric replaced by air, from which the line
// constants follow (lines.h).
//
// Boundary elements: piecewise-constant total charge on straight panels over the conductor faces
// and the dielectric interfaces, graded toward every corner, panel integrals of the logarithmic
// kernel taken exactly; the planes enter through the Green's function (one image, or the
// two-plane form). A cross-section that is its own mirror image about x = 0, with potentials that
// are even or odd under the mirror, is solved on its right half.
//
// Lengths in any one unit (results per metre do not depend on it); potentials in volts;
// charges in coulombs per metre. Pure: no I/O, no globals.
//
//   CrossSection s{.layers = {{.thickness = 1, .er = 4.4}},
//                  .conductors = {{.left = -1, .right = 1, .thickness = 0.1, .potential = 1}}};
//   solveCrossSection(s)->withDielectric[0]  -> about 1.275e-10 C/m (a 1 V strip, W/h 2)

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/physical_constants.h"

namespace korvat {

namespace solver {

// Why a cross-section or a line cannot be solved, in words for the user.
struct Refusal {
    std::string message;
};

// A result or the refusal that stands in its place.
template <class T>
class Outcome {
public:
    Outcome(T value) : value_(std::move(value)) {}
    Outcome(Refusal refusal) : refusal_(std::move(refusal.message)) {}
    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *value_; }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }
    const std::string& refusal() const { return refusal_; }

private:
    std::optional<T> value_;
    std::string refusal_;
};

// One dielectric layer, counted from the lower ground plane (at y = 0) upward.
struct Layer {
    double thickness = 0;
    double er = 1;
};

// A rectangular conductor standing on the top face of layers[surface] and reaching up into the
// medium above it (the next layer, or the coating and air). thickness 0 is a zero-thickness strip.
struct Conductor {
    double left = 0;   // x of the left face
    double right = 0;  // x of the right face
    double thickness = 0;
    int surface = 0;
    double potential = 0;  // volts; the ground planes are at 0
};

// A coating of uniform thickness over the open top surface and over every conductor standing on
// it (top and sides): soldermask. Thickness 0 is none.
struct Coating {
    double thickness = 0;
    double er = 1;
};

struct CrossSection {
    std::vector<Layer> layers;
    bool upperPlane = false;  // a second ground plane on the top face of the last layer; else air
    std::vector<Conductor> conductors;
    Coating coating;  // only where the top is open
};

// How finely the boundaries are cut. The defaults hold 0.1 % in Z and 0.2 % in Er_eff against the
// same solver refined far past them (tests/solver_test.cpp), short of it (up to 0.19 % and
// 0.39 %: docs/accuracy.md) only for some pairs under a thin coating of Er 7-13 on a board of
// Er under 3, which the panel cap keeps from being graded for the coating.
struct MeshSettings {
    double firstPanel = 1e-3;          // panel at a conductor corner, times the smallest feature
    double conductorGrowth = 0.4;      // each panel this much longer per panel length from a corner
    double surfaceGrowth = 0.15;       // the same along dielectric surfaces running out
    double capFraction = 0.25;         // longest panel near conductors, times min(width, height)
    double coatingFirstPanel = 0.03;   // panel at a coating corner, times the coating's thickness
    double stepGrowth = 0.2;           // the growth along the coating's steps beside the
                                       //   conductors' sides
    double coveredStripGrowth = 0.25;  // along a zero-thickness strip under a coating, and the
                                       //   coating over it
    double coatingStepsFrom = 3.5;     // a coating of higher Er is graded harder (up to an Er of 13)
    double farGrowth = 0.5;            // the growth along them beyond farGrowthFrom times the
    double farGrowthFrom = 2;          //   widest feature
    double middleGrowth = 0.25;        // over one plane, the growth along a conductor's face
    double middleGrowthFrom = 1;       //   beyond this many times min(width, height) from a corner
    double farExtent = 100;            // open surfaces run this many times the widest feature out
    double exactWithin = 2;            // panel integrals exact nearer than this many panel lengths,
                                       // two Gauss points beyond
    int maxPanels = 750;               // the most a solve may have (a pair, or two planes, 0.85 of
                                       // it; both, 0.72): a mesh needing more gets coarser corners,
                                       // or is refused

    // Every length and growth divided by `factor`, the quadrature widened by it: a reference.
    MeshSettings refined(double factor) const;
};

// The free charge on each conductor (in the order given) at the given potentials.
struct Charges {
    std::vector<double> withDielectric;
    std::vector<double> inAir;  // every dielectric and the coating replaced by vacuum
    int panels = 0;             // unknowns solved for (after the mirror)
};

// Refuses a cross-section it cannot represent (non-finite or non-positive sizes, Er below 1,
// overlapping conductors, a conductor reaching a plane or the next interface, more panels than
// the settings allow); never returns a non-finite charge.
Outcome<Charges> solveCrossSection(const CrossSection& section, const MeshSettings& mesh = {});

// Both mirror modes of a cross-section that is its own mirror image about x = 0, from one fill
// of the matrix: the conductors at x > 0 at the potentials given, their mirror images at the
// same potentials (even) and at the opposite ones (odd). A conductor across x = 0 must be at 0 V.
struct ModeCharges {
    Charges even;
    Charges odd;
};
Outcome<ModeCharges> solveMirrorModes(const CrossSection& section, const MeshSettings& mesh = {});

}  // namespace solver

}  // namespace korvat
