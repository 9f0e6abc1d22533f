// The coupled lines' closed forms (models/coupled_*) against the field solver: the relative error
// of Zodd, Zeven and each mode's static Er_eff over a grid of W/h, S/h, t/h and Er, by region, and
// the width error of 90 and 100 ohm designs. Writes docs/accuracy.md's "Coupled lines" section
// (Markdown) to standard output, which tools/accuracy takes into the document; about five
// seconds on one core.
//
//   build/tools/coupled_accuracy/korvat_coupled_accuracy > tables.md

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "models/coupled_design.h"
#include "models/coupled_microstrip.h"
#include "models/coupled_stripline.h"
#include "solver/design.h"
#include "solver/lines.h"

using namespace korvat;

namespace {

// Signed relative errors as fractions, formula over solver minus 1, so a positive value means the
// formula reads high: 51 ohm against the solver's 50 is 0.02.
struct Errors {
    double zOdd = 0, zEven = 0, erOdd = 0, erEven = 0;
};

// One grid point and its errors. Both grids set h to 1, so u, g and tn are the width, gap and
// thickness and at the same time W/h, S/h and t/h.
struct Sample {
    double u, g, tn, er;
    Errors e;
};

// Largest and median magnitude, in percent.
struct Spread {
    std::vector<double> values;
    // The sign is dropped here, so the table shows how far off the formula is but not in which
    // direction: -0.031 is kept as 3.1.
    void add(double v) { values.push_back(std::abs(v) * 100); }
    // Sorts the stored values in place, which is why it is not const. The largest is then last and
    // the median sits at index size / 2, the upper of the two middle values when the count is
    // even: for 1, 2, 3, 4 it gives "4.0 / 3.0".
    std::string text() {
        // A region without cases leaves its cell blank; back() on an empty vector would be
        // undefined.
        if (values.empty()) return "";
        std::sort(values.begin(), values.end());
        char out[48];
        std::snprintf(out, sizeof out, "%.1f / %.1f", values.back(), values[values.size() / 2]);
        return out;
    }
};

// The predicates in regions() compare samples with these same literals, some with ==, so changing
// a grid value means changing its region too, or that row ends up with no cases. The ranges quoted
// in main's text also repeat the ends of these lists.
const double us[] = {0.1, 0.2, 0.5, 1, 2, 5};
const double gs[] = {0.1, 0.2, 0.5, 1, 2, 5};
const double tns[] = {0, 0.05, 0.1, 0.2, 0.35};
const double ers[] = {2.2, 3.5, 4.4, 10.2};

// Visits 6 x 6 x 5 x 4 = 720 geometries, each solved once by the field solver and once by the
// formulas.
std::vector<Sample> microstripGrid() {
    std::vector<Sample> out;
    for (double u : us)
        for (double g : gs)
            for (double tn : tns)
                for (double er : ers) {
                    const auto s =
                        solver::solveMicrostripPair({.line = {.W = u, .t = tn, .h = 1, .er = er}, .S = g});
                    // The frequency is 0 so that the formulas give static values, the ones the
                    // solver's are compared with.
                    const CoupledAnalysis m =
                        coupledMicrostripAnalysis({.f = 0, .h = 1, .t = tn, .W = u, .S = g, .er = er});
                    // A point that either method refuses is left out, so the "cases" column can be
                    // less than the size of the grid.
                    if (!s || !m) continue;
                    out.push_back({u,
                                   g,
                                   tn,
                                   er,
                                   {m.result.zOdd / s->odd.z0 - 1, m.result.zEven / s->even.z0 - 1,
                                    m.result.erOdd / s->odd.effectiveEr - 1,
                                    m.result.erEven / s->even.effectiveEr - 1}});
                }
    return out;
}

// Stripline: h from each plane to the strip; tn is t/h here as for microstrip.
std::vector<Sample> striplineGrid() {
    std::vector<Sample> out;
    for (double u : us)
        for (double g : gs)
            for (double tn : tns) {
                // hAbove equals h, which centres the strip between the planes; the formula takes a
                // single h and knows no offset.
                const auto s = solver::solveStriplinePair(
                    {.line = {.W = u, .t = tn, .h = 1, .hAbove = 1, .er = 1}, .S = g});
                const CoupledAnalysis m =
                    coupledStriplineAnalysis({.h = 1, .t = tn, .W = u, .S = g, .er = 1});
                if (!s || !m) continue;
                // The two Er_eff errors are set to 0 because one uniform dielectric fills the line
                // and leaves nothing to compare; main prints this grid without those columns.
                out.push_back(
                    {u, g, tn, 1, {m.result.zOdd / s->odd.z0 - 1, m.result.zEven / s->even.z0 - 1, 0, 0}});
            }
    return out;
}

// One table row: its label and the test that picks its samples. Regions may overlap, so a sample
// can count in several rows.
struct Region {
    const char* name;
    std::function<bool(const Sample&)> in;
};

// Writes one Markdown table with a row for each region. withEr must choose the same number of
// columns in the header as in the rows: six with Er_eff, four without.
void table(const char* title, const std::vector<Sample>& grid, const std::vector<Region>& regions,
           bool withEr) {
    std::printf("%s\n\n", title);
    std::printf(
        withEr ? "| region | cases | Zodd | Zeven | Er_eff odd | Er_eff even |\n|---|---|---|---|---|---|\n"
               : "| region | cases | Zodd | Zeven |\n|---|---|---|---|\n");
    for (const Region& r : regions) {
        // Fresh for each region, since a Spread only accumulates. eo and ee are filled even when
        // withEr is false, and then simply not printed.
        Spread zo, ze, eo, ee;
        int n = 0;
        for (const Sample& s : grid) {
            if (!r.in(s)) continue;
            ++n;
            zo.add(s.e.zOdd);
            ze.add(s.e.zEven);
            eo.add(s.e.erOdd);
            ee.add(s.e.erEven);
        }
        if (withEr)
            std::printf("| %s | %d | %s | %s | %s | %s |\n", r.name, n, zo.text().c_str(), ze.text().c_str(),
                        eo.text().c_str(), ee.text().c_str());
        else std::printf("| %s | %d | %s | %s |\n", r.name, n, zo.text().c_str(), ze.text().c_str());
    }
    std::printf("\n");
}

// Returned by value, so that main can drop rows from its own copy for the stripline table. A range
// label covers the grid points inside it: "W/h 0.5–1" takes u = 0.5 and u = 1.
std::vector<Region> regions() {
    return {
        {"all", [](const Sample&) { return true; }},
        {"t/h 0", [](const Sample& s) { return s.tn == 0; }},
        {"t/h 0.05", [](const Sample& s) { return s.tn == 0.05; }},
        {"t/h 0.1", [](const Sample& s) { return s.tn == 0.1; }},
        {"t/h 0.2", [](const Sample& s) { return s.tn == 0.2; }},
        {"t/h 0.35", [](const Sample& s) { return s.tn == 0.35; }},
        {"W/h 0.1–0.2", [](const Sample& s) { return s.u <= 0.2; }},
        {"W/h 0.5–1", [](const Sample& s) { return s.u >= 0.5 && s.u <= 1; }},
        {"W/h 2–5", [](const Sample& s) { return s.u >= 2; }},
        {"S/h 0.1–0.2", [](const Sample& s) { return s.g <= 0.2; }},
        {"S/h 0.5–1", [](const Sample& s) { return s.g >= 0.5 && s.g <= 1; }},
        {"S/h 2–5", [](const Sample& s) { return s.g >= 2; }},
        {"Er 2.2", [](const Sample& s) { return s.er == 2.2; }},
        {"Er 4.4", [](const Sample& s) { return s.er == 4.4; }},
        {"Er 10.2", [](const Sample& s) { return s.er == 10.2; }},
        {"t/h ≤ 0.05, W/h ≥ 0.5, S/h ≥ 0.5",
         [](const Sample& s) { return s.tn <= 0.05 && s.u >= 0.5 && s.g >= 0.5; }},
    };
}

// Designs: the formula's width for the target (gap given), the solver's, and what the solver
// says the formula's width gives.
void designs() {
    std::printf(
        "| structure | h | copper | Er | gap | Zdiff | formula width | solver width | width error | solver's "
        "Zdiff at the formula's width |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    // A board in the units its row is printed in: height and gap in mm, copper in µm.
    struct Board {
        bool stripline;
        double hmm, tum, er, smm;
    };
    const Board boards[] = {
        {false, 0.1, 18, 4.4, 0.1},  {false, 0.1, 35, 4.4, 0.1}, {false, 0.2, 35, 4.4, 0.2},
        {false, 0.2, 18, 3.5, 0.15}, {false, 0.5, 35, 4.4, 0.3}, {false, 1.0, 35, 4.4, 0.5},
        {false, 1.6, 35, 4.4, 0.2},  {true, 0.1, 18, 4.0, 0.1},  {true, 0.15, 18, 4.0, 0.127},
        {true, 0.2, 35, 3.8, 0.2},   {true, 0.3, 35, 4.4, 0.2},  {true, 0.5, 35, 4.4, 0.3},
    };
    for (const Board& b : boards) {
        for (const double target : {90.0, 100.0}) {
            // All lengths go on in mm, the copper converted from µm (35 becomes 0.035), so the
            // widths that come back are in mm as well.
            const double h = b.hmm, t = b.tum / 1000, S = b.smm;
            // Zdiff as a function of the width alone, with the board held fixed, for designCoupled
            // to search; a width the formula refuses yields no value. The initializers are
            // positional: the microstrip one starts with an extra 0, the frequency, which keeps it
            // static.
            const ZdiffOf formula = [&](double W) -> std::optional<double> {
                const CoupledAnalysis a = b.stripline ? coupledStriplineAnalysis({h, t, W, S, b.er})
                                                      : coupledMicrostripAnalysis({0, h, t, W, S, b.er});
                if (!a) return std::nullopt;
                return a.result.zDiff;
            };
            const CoupledDesign f =
                designCoupled(formula, {.target = target, .dimension = CoupledDimension::width, .h = h});
            // These stay NAN when a design or solve is refused, and the row then prints nan
            // instead of a stale or invented number.
            double wSolver = NAN, zAtFormula = NAN;
            if (b.stripline) {
                // W is left out here because it is the unknown the design finds.
                const solver::StriplinePairGeometry g{.line = {.t = t, .h = h, .hAbove = h, .er = b.er},
                                                      .S = S};
                const auto d = solver::designStriplinePair(g, target, solver::PairDimension::width);
                if (d) wSolver = d->value;
                // The same geometry with the formula's width put in, to learn what Zdiff that
                // width really gives. The width counts only if the formula's design succeeded,
                // hence the test before solving.
                solver::StriplinePairGeometry at = g;
                at.line.W = f.value;
                if (f) {
                    const auto r = solver::solveStriplinePair(at);
                    if (r) zAtFormula = r->zDiff();
                }
            } else {
                const solver::MicrostripPairGeometry g{.line = {.t = t, .h = h, .er = b.er}, .S = S};
                const auto d = solver::designMicrostripPair(g, target, solver::PairDimension::width);
                if (d) wSolver = d->value;
                solver::MicrostripPairGeometry at = g;
                at.line.W = f.value;
                if (f) {
                    const auto r = solver::solveMicrostripPair(at);
                    if (r) zAtFormula = r->zDiff();
                }
            }
            // What the row shows when the formula finds no width: "none", and an empty error cell.
            char formulaWidth[32] = "none", widthError[32] = "";
            if (f) {
                std::snprintf(formulaWidth, sizeof formulaWidth, "%.4f mm", f.value);
                // Positive when the formula's trace is wider than the solver's: 0.110 mm against
                // 0.100 mm prints +10.0 %.
                std::snprintf(widthError, sizeof widthError, "%+.1f %%", (f.value / wSolver - 1) * 100);
            }
            std::printf("| %s | %.2f mm | %.0f µm | %.1f | %.3f mm | %.0f Ω | %s | %.4f mm | %s | %.1f Ω |\n",
                        b.stripline ? "stripline" : "microstrip", h, b.tum, b.er, S, target, formulaWidth,
                        wSolver, widthError, zAtFormula);
        }
    }
    std::printf("\n");
}

}  // namespace

// Prints the section from top to bottom in the order of the document. The paragraphs are printf
// formats, so a literal percent sign in them has to be written twice.
int main() {
    std::printf("## Coupled lines (`acm`, `dcm`, `acs`, `dcs`)\n\n");
    std::printf(
        "The differential pairs' field method is the solver above, both modes from one fill (the\n"
        "mirror plane); its promise, 0.1%% in Z and 0.2%% in Er_eff, is checked on pairs by\n"
        "tests/solver_test.cpp: Cohn's exact zero-thickness coupled stripline (W/b 0.025-10,\n"
        "S/b 0.025-5), a pair far apart against the single line (microstrip with mask, offset\n"
        "stripline), and the refinement table's pairs. The stripline rows at t/h 0 below are the\n"
        "same check over this grid: Cohn's exact formula against the solver.\n\n");
    std::printf(
        "The formula method (`--method formula`) against the field solver, measured by\n"
        "tools/coupled_accuracy over W/h 0.1-5, S/h 0.1-5, t/h 0-0.35, Er 2.2-10.2 (microstrip,\n"
        "static) and Er 1 (stripline, a uniform dielectric whose Er only scales Z). Each cell is\n"
        "the largest and the median |error| in percent over the region's cases.\n\n");
    table("**Microstrip pair** (Kirschning and Jansen, Jansen's thickness correction with Δt = (t/h)/g):",
          microstripGrid(), regions(), true);
    std::vector<Region> sr = regions();
    // The stripline grid has only Er 1, so the rows for other Er values would have no cases. They
    // are recognised by the label's prefix "Er ", which a renamed region has to keep; rfind with
    // position 0 matches only at the start.
    sr.erase(std::remove_if(sr.begin(), sr.end(),
                            [](const Region& r) { return std::string(r.name).rfind("Er ", 0) == 0; }),
             sr.end());
    table(
        "**Stripline pair** (Cohn, his thin-strip correction; t/h is the copper over the distance from each "
        "plane):",
        striplineGrid(), sr, false);
    std::printf(
        "**Designs**: the width the formula method gives for Zdiff 90 and 100 Ω (gap given) against\n"
        "the field method's, and the Zdiff the solver finds at the formula's width (static).\n\n");
    designs();
    // The figures in this paragraph are fixed text, not computed from the tables above, so they
    // need checking by hand whenever the models, the grid or the boards change.
    std::printf(
        "Thin copper (t/h up to 0.05) with W/h and S/h from 0.5 keeps the formulas within 2-3%% in\n"
        "Zodd and Zeven; a 1 oz pair on a 0.1-0.2 mm prepreg is off by 5-30%% in Zodd where the gap\n"
        "is under h, and the odd mode's Er_eff worst of all (the thickness's field in the air of the\n"
        "gap), so the field method is the default. Jansen's Δt = (t/h)/(Er·g), measured the same\n"
        "way, made the microstrip designs 3-14%% too wide (Zdiff 86-89 Ω for 90 Ω); without Er\n"
        "they are within 0-6%% on 0.1-1 mm boards, the one outlier a narrow gap on a thick board\n"
        "(0.2 mm on 1.6 mm: 10-23%% narrow without Er, 14%% wide with it).\n\n");
    return 0;
}
