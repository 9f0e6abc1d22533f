// Runs the field solver on request, for tools/accuracy (the closed forms' error against the
// solver, the solver's convergence), tools/measure-solver (its time beside atlc's) and
// tools/solver-sample (its default mesh against a refined one over random geometries). One
// request per line on standard input, one answer per line on standard output, every number at
// full precision; any length unit, the same throughout a request:
//
//   ms W t h er c erMask              ->  z0 effectiveEr panels microseconds
//   sl W t h hAbove er erAbove        ->  z0 effectiveEr panels microseconds
//   msp W t h er c erMask S           ->  zOdd zEven effectiveErOdd effectiveErEven panels microseconds
//   slp W t h hAbove er erAbove S     ->  the same
//   msd z0 t h er c erMask            ->  W z0 solves microseconds        (the width for z0)
//   sld z0 t h hAbove er erAbove      ->  W z0 solves microseconds
//   kj effectiveEr0 er W/h fn         ->  effectiveEr at fn = f h (GHz mm)
//   fa W/h t/h er fn                  ->  z0Error effectiveErError       (the formulas' estimate)
//   fs W/b t/b                        ->  z0Error                         (stripline)
//
// "ref F " before a request solves it on the mesh refined F times. A geometry the solver
// refuses answers "refused <why>".

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "models/coupled_microstrip.h"
#include "solver/design.h"
#include "solver/formula_accuracy.h"
#include "solver/lines.h"

using namespace korvat;

namespace {

using namespace solver;

void print(const std::vector<double>& values) {
    const char* separator = "";
    for (double v : values) {
        std::printf("%s%.17g", separator, v);
        separator = " ";
    }
    std::printf("\n");
}

template <class F>
auto timed(F f, double& micros) {
    const auto start = std::chrono::steady_clock::now();
    auto r = f();
    micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    return r;
}

bool answer(const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    if (!(in >> kind)) return false;
    MeshSettings mesh;
    if (kind == "ref") {
        double factor = 0;
        if (!(in >> factor >> kind) || !(factor >= 1)) return false;
        mesh = MeshSettings{}.refined(factor);
    }
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    auto need = [&](std::size_t n) { return v.size() == n; };
    double us = 0;
    auto refused = [](const std::string& why) { std::printf("refused %s\n", why.c_str()); };
    if (kind == "ms" && need(6)) {
        const auto r = timed(
            [&] {
                return solveMicrostrip(
                    {.W = v[0], .t = v[1], .h = v[2], .er = v[3], .maskThickness = v[4], .maskEr = v[5]},
                    mesh);
            },
            us);
        if (!r) return refused(r.refusal()), true;
        print({r->z0, r->effectiveEr, double(r->panels), us});
    } else if (kind == "sl" && need(6)) {
        const auto r = timed(
            [&] {
                return solveStripline(
                    {.W = v[0], .t = v[1], .h = v[2], .hAbove = v[3], .er = v[4], .erAbove = v[5]}, mesh);
            },
            us);
        if (!r) return refused(r.refusal()), true;
        print({r->z0, r->effectiveEr, double(r->panels), us});
    } else if (kind == "msp" && need(7)) {
        const auto r = timed(
            [&] {
                return solveMicrostripPair(
                    {.line =
                         {.W = v[0], .t = v[1], .h = v[2], .er = v[3], .maskThickness = v[4], .maskEr = v[5]},
                     .S = v[6]},
                    mesh);
            },
            us);
        if (!r) return refused(r.refusal()), true;
        print({r->odd.z0, r->even.z0, r->odd.effectiveEr, r->even.effectiveEr, double(r->odd.panels), us});
    } else if (kind == "slp" && need(7)) {
        const auto r = timed(
            [&] {
                return solveStriplinePair(
                    {.line = {.W = v[0], .t = v[1], .h = v[2], .hAbove = v[3], .er = v[4], .erAbove = v[5]},
                     .S = v[6]},
                    mesh);
            },
            us);
        if (!r) return refused(r.refusal()), true;
        print({r->odd.z0, r->even.z0, r->odd.effectiveEr, r->even.effectiveEr, double(r->odd.panels), us});
    } else if (kind == "msd" && need(6)) {
        const auto r = timed(
            [&] {
                return designMicrostrip(
                    {.t = v[1], .h = v[2], .er = v[3], .maskThickness = v[4], .maskEr = v[5]}, v[0], {},
                    mesh);
            },
            us);
        if (!r) return refused(r.refusal()), true;
        print({r->W, r->line.z0, double(r->solves), us});
    } else if (kind == "sld" && need(6)) {
        const auto r = timed(
            [&] {
                return designStripline({.t = v[1], .h = v[2], .hAbove = v[3], .er = v[4], .erAbove = v[5]},
                                       v[0], {}, mesh);
            },
            us);
        if (!r) return refused(r.refusal()), true;
        print({r->W, r->line.z0, double(r->solves), us});
    } else if (kind == "kj" && need(4)) {
        // The models' law, on a board of 1 mm (in inches, as the width): f in MHz from fn = f h
        // (GHz mm).
        print({kirschningJansenDispersion(
            {.erStatic = v[0], .er = v[1], .W = v[2] / 25.4, .h = 1 / 25.4, .f = v[3] * 1000})});
    } else if (kind == "fa" && need(4)) {
        const FormulaAccuracy a = microstripFormulaAccuracy(v[0], v[1], v[2], v[3]);
        print({a.z0Error, a.effectiveErError});
    } else if (kind == "fs" && need(2)) {
        print({striplineFormulaAccuracy(v[0], v[1]).z0Error});
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!answer(line)) {
            std::fprintf(stderr, "solver_driver: cannot read request: %s\n", line.c_str());
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
