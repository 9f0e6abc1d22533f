// The boundary-element solve behind solveCrossSection: the mesh, the panel integrals and the
// dense system. Unknowns are the total (free + bound) charge densities on the panels, in units of
// the vacuum permittivity, so every charge sits in vacuum and the kernel is the Laplace one:
//   potential of a unit line charge  -ln(r) / 2 pi    (with the planes' images, or the
//   two-plane Green's function (1/4 pi) ln[(cosh a - cos(pi(y+y')/b)) / (cosh a - cos(pi(y-y')/b))]
//   with a = pi (x - x') / b, for plane spacing b).
// Rows: a conductor panel holds its conductor's potential; an interface panel joins the normal
// displacement across it: (e+ + e-)/2 sigma + (e+ - e-) En(the other charges) = 0. The free charge
// on a conductor face is e_adjacent sigma; on a zero-thickness strip between two media it is
// (e_top + e_bottom)/2 sigma + (e_top - e_bottom) En.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "solver/column_kernels.h"
#include "solver/cross_section.h"
#include "solver/single_lu.h"

namespace korvat {

namespace solver {

MeshSettings MeshSettings::refined(double factor) const {
    MeshSettings m = *this;
    m.firstPanel /= factor;
    m.conductorGrowth /= factor;
    m.surfaceGrowth /= factor;
    m.farGrowth /= factor;
    m.farExtent *= factor;
    m.farGrowthFrom *= factor;
    m.middleGrowth /= factor;
    m.middleGrowthFrom *= factor;
    m.capFraction /= factor;
    m.coatingFirstPanel /= factor;
    m.stepGrowth /= factor;
    m.coveredStripGrowth /= factor;
    m.exactWithin *= factor;
    m.maxPanels = std::max(m.maxPanels, static_cast<int>(m.maxPanels * factor * 1.5));
    return m;
}

namespace {

constexpr double pi = std::numbers::pi;
constexpr double inv2pi = 1 / (2 * pi);

enum class PanelKind { conductor, thinConductor, interface };

struct Panel {
    double ax, ay, bx, by;  // ends
    double mx, my;          // midpoint (collocation)
    double len;
    double tx, ty;  // unit tangent, a to b
    double nx, ny;  // unit normal: out of a conductor, toward epsPlus across an interface
    PanelKind kind;
    int conductor;    // index, for conductor panels
    double epsPlus;   // the medium on the normal side (a conductor face's adjacent medium)
    double epsMinus;  // the medium on the other side (interfaces, zero-thickness strips)
};

// One end of a straight segment to be cut into panels: graded from `first` when refined.
struct End {
    bool refined = false;
    double first = 0;
};

// Grading from one end: panel size min(cap, first + growth d) at distance d from it out to the
// knee; past it the panels grow again, by growth2 (far out along an open surface, or along the
// middle of a wide conductor, where the charge is smooth).
struct Grade {
    double first, growth, cap;
    double knee = std::numeric_limits<double>::infinity(), growth2 = 0;
    double capStart() const { return (cap - first) / growth; }  // where the cap takes over
    double size(double d) const {
        const double s = std::min(cap, first + growth * std::min(d, knee));
        return d > knee ? s + growth2 * (d - knee) : s;
    }
    // Panels (a real number) from the end out to distance x.
    double count(double x) const {
        const double xc = capStart(), a = std::min({x, xc, knee});
        double u = std::log1p(growth * a / first) / growth;
        if (x > xc && knee > xc) u += (std::min(x, knee) - xc) / cap;
        if (x > knee) u += std::log1p(growth2 * (x - knee) / size(knee)) / growth2;
        return u;
    }
    double inverse(double u) const {
        const double xc = capStart(), a = std::min(xc, knee);
        const double ua = std::log1p(growth * a / first) / growth;
        if (u <= ua) return std::expm1(growth * u) * first / growth;
        double ub = ua;
        if (knee > xc) {
            ub += (knee - xc) / cap;
            if (u <= ub) return xc + (u - ua) * cap;
        }
        return knee + std::expm1(growth2 * (u - ub)) * size(knee) / growth2;
    }
};

// Panels along the capped middle of a segment, at most.
constexpr double maxMiddlePanels = 40;

class Mesher {
public:
    // capLimit: no panel longer (the two-plane kernel's smooth part is smooth only on the scale
    // of the plane spacing).
    Mesher(bool mirror, const MeshSettings& settings, double capLimit)
        : mirror_(mirror), settings_(settings), capLimit_(capLimit) {}

    // Cuts the segment a..b into panels (all with the same kind and media), graded toward the
    // refined ends. In a mirrored solve only its part at x >= 0 is kept.
    bool add(double ax, double ay, double bx, double by, End ea, End eb, double growth, double cap, double nx,
             double ny, PanelKind kind, int conductor, double epsPlus, double epsMinus,
             double knee = std::numeric_limits<double>::infinity(),
             double middleKnee = std::numeric_limits<double>::infinity()) {
        if (mirror_) {
            if (ax <= 0 && bx <= 0) return true;
            if (ax < 0) {
                ay = ay + (by - ay) * (0 - ax) / (bx - ax);
                ax = 0;
                ea = {};
            }
            if (bx < 0) {
                by = by + (ay - by) * (0 - bx) / (ax - bx);
                bx = 0;
                eb = {};
            }
        }
        const double L = std::hypot(bx - ax, by - ay);
        if (!(L > 0)) return true;
        const double inf = std::numeric_limits<double>::infinity();
        // However long the segment, a bounded number of panels along its middle: far from
        // the corners the charge is smooth.
        cap = std::min(std::max(cap, L / maxMiddlePanels), capLimit_);
        Grade ga{ea.refined ? std::min(ea.first, cap) : inf, growth, cap};
        Grade gb{eb.refined ? std::min(eb.first, cap) : inf, growth, cap};
        if (cap == inf && ea.refined != eb.refined) {
            // A run out to the far end.
            ga.knee = gb.knee = knee;
            ga.growth2 = gb.growth2 = std::max(growth, settings_.farGrowth);
        } else if (cap < inf && middleKnee < inf && capLimit_ == inf && settings_.middleGrowth > 0) {
            // A wide conductor's middle (where the two-plane kernel allows it).
            ga.knee = gb.knee = middleKnee;
            ga.growth2 = gb.growth2 = settings_.middleGrowth;
        }
        // Where the two gradings meet (sizes equal), and the panel count along the segment.
        auto size = [&](const Grade& g, double d) { return g.size(d); };
        double meet;
        if (!ea.refined && !eb.refined) {
            meet = L / 2;
        } else if (!ea.refined) {
            meet = 0;
        } else if (!eb.refined) {
            meet = L;
        } else {
            meet = std::clamp((gb.first + growth * L - ga.first) / (2 * growth), 0.0, L);
        }
        auto countA = [&](double x) { return ea.refined ? ga.count(x) : x / std::min(cap, size(gb, L)); };
        auto countB = [&](double x) { return eb.refined ? gb.count(x) : x / std::min(cap, size(ga, L)); };
        const double uA = countA(meet), uB = countB(L - meet), U = uA + uB;
        if (!std::isfinite(U) || U > settings_.maxPanels) return false;
        const int n = std::max(1, static_cast<int>(std::ceil(U - 1e-9)));
        if (static_cast<int>(panels_.size()) + n > settings_.maxPanels) return false;
        auto position = [&](int i) {
            const double u = U * i / n;
            if (i == 0) return 0.0;
            if (i == n) return L;
            if (u <= uA) {
                return ea.refined ? ga.inverse(u) : u * std::min(cap, size(gb, L));
            }
            const double v = U - u;
            return L - (eb.refined ? gb.inverse(v) : v * std::min(cap, size(ga, L)));
        };
        const double ux = (bx - ax) / L, uy = (by - ay) / L;
        double s0 = 0;
        for (int i = 1; i <= n; ++i) {
            const double s1 = position(i);
            Panel p{};
            p.ax = ax + ux * s0;
            p.ay = ay + uy * s0;
            p.bx = ax + ux * s1;
            p.by = ay + uy * s1;
            if (i == n) {
                p.bx = bx;
                p.by = by;
            }
            p.mx = (p.ax + p.bx) / 2;
            p.my = (p.ay + p.by) / 2;
            p.len = std::hypot(p.bx - p.ax, p.by - p.ay);
            p.tx = ux;
            p.ty = uy;
            p.nx = nx;
            p.ny = ny;
            p.kind = kind;
            p.conductor = conductor;
            p.epsPlus = epsPlus;
            p.epsMinus = epsMinus;
            if (p.len > 0) panels_.push_back(p);
            s0 = s1;
        }
        return true;
    }

    std::vector<Panel>& panels() { return panels_; }

private:
    bool mirror_;
    const MeshSettings& settings_;
    double capLimit_;
    std::vector<Panel> panels_;
};

// ---------------------------------------------------------------------------------------------
// Panel integrals. For a unit density on the segment a..b and a point p:
//   I = integral of ln|p - r'| ds',  and its gradient with respect to p.

struct Integral {
    double I = 0, gx = 0, gy = 0;
};

// Exact, for a panel of centre c, unit tangent t and length L. `self` when p is the panel's own
// midpoint: the principal value of the normal gradient. I only when `wantI`.
Integral exactLog(double px, double py, double cx, double cy, double tx, double ty, double L, bool self,
                  bool wantI) {
    const double u = (px - cx) * tx + (py - cy) * ty;
    const double v = -(px - cx) * ty + (py - cy) * tx;  // along n = (-ty, tx)
    const double x1 = u + L / 2, x2 = u - L / 2;
    const double r1 = x1 * x1 + v * v, r2 = x2 * x2 + v * v;
    // The angle the panel subtends at p, atan(x1 / |v|) - atan(x2 / |v|), in (0, pi): the normal
    // gradient, and the arctangent part of I.
    const double theta = self ? 0.0 : std::atan2(std::abs(v) * L, x1 * x2 + v * v);
    Integral out;
    double gt = 0;  // the tangential gradient, 0.5 ln(r1 / r2)
    if (wantI) {
        // I = F(x1) - F(x2), F(x) = x ln r / 2 - x + |v| atan(x / |v|).
        const double l1 = r1 > 0 ? std::log(r1) : 0.0, l2 = r2 > 0 ? std::log(r2) : 0.0;
        out.I = 0.5 * (x1 * l1 - x2 * l2) - L + std::abs(v) * theta;
        if (r1 > 0 && r2 > 0) gt = 0.5 * (l1 - l2);
    } else if (r1 > 0 && r2 > 0) {
        gt = 0.5 * std::log(r1 / r2);
    }
    const double gn = v < 0 ? -theta : theta;
    out.gx = gt * tx - gn * ty;
    out.gy = gt * ty + gn * tx;
    return out;
}

// The one- and two-point rules, for panels far from p.
Integral pointLog(double px, double py, double qx, double qy, double w, bool wantI) {
    const double dx = px - qx, dy = py - qy;
    const double r2 = dx * dx + dy * dy;
    return {wantI ? 0.5 * w * std::log(r2) : 0.0, w * dx / r2, w * dy / r2};
}

constexpr double gaussOffset = 0.28867513459481288225;  // 1 / (2 sqrt 3)

// A panel as a source: its centre, length, unit tangent and the offset of its two Gauss points.
// With the two planes, sin and cos of (pi / 2b) y at its centre and its two Gauss points.
struct Source {
    double cx, cy, L, tx, ty, ox, oy;
    double sn[3] = {}, cs[3] = {};
};

// k: pi / 2b for the two-plane kernel's sines, or 0.
Source sourceOf(const Panel& p, double k) {
    Source s{p.mx,
             p.my,
             p.len,
             (p.bx - p.ax) / p.len,
             (p.by - p.ay) / p.len,
             (p.bx - p.ax) * gaussOffset,
             (p.by - p.ay) * gaussOffset};
    if (k > 0) {
        const double ys[3] = {s.cy, s.cy - s.oy, s.cy + s.oy};
        for (int n = 0; n < 3; ++n) {
            s.sn[n] = std::sin(k * ys[n]);
            s.cs[n] = std::cos(k * ys[n]);
        }
    }
    return s;
}

Source mirrored(const Source& s) {  // its image in x = 0
    Source m = s;
    m.cx = -s.cx;
    m.tx = -s.tx;
    m.ox = -s.ox;
    return m;
}

Source flipped(const Source& s, double y0) {  // its image in the line y = y0
    return {s.cx, 2 * y0 - s.cy, s.L, s.tx, -s.ty, s.ox, -s.oy};
}

// ---------------------------------------------------------------------------------------------
// Kernels with their images. add() adds the potential and the field at p of a unit density on
// s, what is asked for of each: potential = -I / 2 pi, field = grad I / 2 pi.

struct Accumulated {
    double phi = 0, ex = 0, ey = 0;
};

// The source and its image in the ground plane y = 0, each exactly where the point is within
// exactWithin panel lengths of it, by the two-point rule elsewhere (as twoPointColumn works the
// rest of the column).
class OnePlane {
public:
    explicit OnePlane(const MeshSettings& m) : near_(m.exactWithin) {}

    void add(Accumulated& acc, double px, double py, const Source& s, bool wantP, bool wantE,
             bool self) const {
        term(acc, px, py, s, 1, wantP, wantE, self);
        term(acc, px, py, flipped(s, 0), -1, wantP, wantE, false);
    }

private:
    void term(Accumulated& acc, double px, double py, const Source& s, double sign, bool wantP, bool wantE,
              bool self) const {
        const double dx = px - s.cx, dy = py - s.cy;
        Integral g;
        if (dx * dx + dy * dy > near_ * near_ * s.L * s.L) {
            const Integral g1 = pointLog(px, py, s.cx - s.ox, s.cy - s.oy, s.L / 2, false);
            const Integral g2 = pointLog(px, py, s.cx + s.ox, s.cy + s.oy, s.L / 2, false);
            g = {0, g1.gx + g2.gx, g1.gy + g2.gy};
            if (wantP) {  // both logarithms as one
                const double ax = px - s.cx + s.ox, ay = py - s.cy + s.oy;
                const double bx = px - s.cx - s.ox, by = py - s.cy - s.oy;
                g.I = 0.25 * s.L * std::log((ax * ax + ay * ay) * (bx * bx + by * by));
            }
        } else {
            g = exactLog(px, py, s.cx, s.cy, s.tx, s.ty, s.L, self, wantP);
        }
        acc.phi -= sign * inv2pi * g.I;
        if (wantE) {
            acc.ex += sign * inv2pi * g.gx;
            acc.ey += sign * inv2pi * g.gy;
        }
    }

    double near_;
};

// A collocation point, with sin and cos of (pi / 2b) y for the two-plane kernel.
struct Target {
    double x, y, sn, cs;
};

class TwoPlanes {
public:
    TwoPlanes(double b, const MeshSettings& m) : b_(b), near_(m.exactWithin) {}

    void add(Accumulated& acc, const Target& p, const Source& s, bool wantP, bool wantE, bool self) const {
        const double dx = p.x - s.cx;
        auto d2 = [&](double y) { return dx * dx + (p.y - y) * (p.y - y); };
        const double nearest = std::min({d2(s.cy), d2(-s.cy), d2(2 * b_ - s.cy)});
        const double L2 = s.L * s.L;
        if (nearest > near_ * near_ * L2) {
            // The whole Green's function by the two-point rule (as twoPointColumn works the rest
            // of the column).
            green(acc, p, s.cx - s.ox, s.cy - s.oy, s.sn[1], s.cs[1], s.L / 2, false, wantP, wantE);
            green(acc, p, s.cx + s.ox, s.cy + s.oy, s.sn[2], s.cs[2], s.L / 2, false, wantP, wantE);
            return;
        }
        // The source and its two nearest images exactly, the smooth rest by two points.
        const Integral d = exactLog(p.x, p.y, s.cx, s.cy, s.tx, s.ty, s.L, self, wantP);
        const Integral lo = exactLog(p.x, p.y, s.cx, -s.cy, s.tx, -s.ty, s.L, false, wantP);
        const Integral hi = exactLog(p.x, p.y, s.cx, 2 * b_ - s.cy, s.tx, -s.ty, s.L, false, wantP);
        acc.phi -= inv2pi * (d.I - lo.I - hi.I);
        acc.ex += inv2pi * (d.gx - lo.gx - hi.gx);
        acc.ey += inv2pi * (d.gy - lo.gy - hi.gy);
        green(acc, p, s.cx - s.ox, s.cy - s.oy, s.sn[1], s.cs[1], s.L / 2, true, wantP, wantE);
        green(acc, p, s.cx + s.ox, s.cy + s.oy, s.sn[2], s.cs[2], s.L / 2, true, wantP, wantE);
    }

private:
    // w times the Green's function at p of a unit charge at q (sq, cq: sin and cos of
    // (pi / 2b) qy), less (when `rest`) its direct part and its two nearest images, which are
    // integrated exactly.
    void green(Accumulated& acc, const Target& p, double qx, double qy, double sq, double cq, double w,
               bool rest, bool wantP, bool wantE) const {
        const double k = pi / b_;
        const double a = k * (p.x - qx);
        if (std::abs(a) > 36 && !rest) return;  // below 1e-15 of the near field
        double phi = 0, gx = 0, gy = 0;
        if (std::abs(a) <= 36) {
            const double e = std::exp(a / 2), ei = 1 / e;
            const double sh = (e - ei) / 2, ch = (e + ei) / 2;
            // The half-angle sines from the sum formulas; near the source directly, where
            // they are small and the difference would lose digits.
            const double sm = rest ? std::sin(k * (p.y - qy) / 2) : p.sn * cq - p.cs * sq;
            const double cm = p.cs * cq + p.sn * sq;
            const double sp = p.sn * cq + p.cs * sq, cp = p.cs * cq - p.sn * sq;
            const double D = 2 * (sh * sh + sm * sm);  // cosh a - cos(pi (y - y') / b)
            const double N = 2 * (sh * sh + sp * sp);  // cosh a - cos(pi (y + y') / b)
            if (wantP) phi = std::log(N / D) / (4 * pi);
            if (wantE) {
                // grad phi = (1/4 pi) (grad N / N - grad D / D)
                const double sinhA = 2 * sh * ch;
                gx = k * sinhA * (1 / N - 1 / D) / (4 * pi);
                gy = k * (2 * sp * cp / N - 2 * sm * cm / D) / (4 * pi);
            }
        }
        if (rest) {
            // Take away the direct part and the two nearest images: -(-ln r + ln r_low + ln r_high) / 2 pi.
            auto lg = [&](double y, double s) {
                const double ddx = p.x - qx, ddy = p.y - y;
                const double r2 = ddx * ddx + ddy * ddy;
                if (wantP) phi += s * inv2pi * 0.5 * std::log(r2);
                if (wantE) {
                    gx += s * inv2pi * ddx / r2;
                    gy += s * inv2pi * ddy / r2;
                }
            };
            lg(qy, 1);
            lg(-qy, -1);
            lg(2 * b_ - qy, -1);
        }
        acc.phi += w * phi;
        acc.ex -= w * gx;  // field = -grad phi
        acc.ey -= w * gy;
    }

    double b_, near_;
};

// ---------------------------------------------------------------------------------------------

std::string checkSection(const CrossSection& s) {
    if (s.layers.empty()) return "the cross-section has no dielectric layer";
    for (const Layer& l : s.layers) {
        if (!std::isfinite(l.thickness) || !(l.thickness > 0))
            return "a layer's thickness must be a positive number";
        if (!std::isfinite(l.er) || !(l.er >= 1)) return "a dielectric constant must be 1 or more";
    }
    if (!std::isfinite(s.coating.thickness) || s.coating.thickness < 0)
        return "the coating's thickness must be 0 or more";
    if (s.coating.thickness > 0) {
        if (s.upperPlane) return "a coating needs an open top";
        if (!std::isfinite(s.coating.er) || !(s.coating.er >= 1))
            return "the coating's dielectric constant must be 1 or more";
    }
    if (s.conductors.empty()) return "the cross-section has no conductor";
    const int n = static_cast<int>(s.layers.size());
    for (const Conductor& c : s.conductors) {
        if (!std::isfinite(c.left) || !std::isfinite(c.right) || !(c.right > c.left))
            return "a conductor's width must be a positive number";
        if (!std::isfinite(c.thickness) || c.thickness < 0)
            return "a conductor's thickness must be 0 or more";
        if (!std::isfinite(c.potential)) return "a conductor's potential must be a number";
        if (c.surface < 0 || c.surface >= n || (s.upperPlane && c.surface == n - 1))
            return "a conductor must stand on the top face of a layer below the upper plane";
        if (c.surface + 1 < n && !(c.thickness < s.layers[c.surface + 1].thickness))
            return s.upperPlane && c.surface + 2 == n ? "a conductor reaches the upper plane"
                                                      : "a conductor reaches the next dielectric interface";
    }
    for (std::size_t i = 0; i < s.conductors.size(); ++i) {
        for (std::size_t j = i + 1; j < s.conductors.size(); ++j) {
            const Conductor &a = s.conductors[i], &b = s.conductors[j];
            if (a.surface == b.surface && a.left <= b.right && b.left <= a.right)
                return "two conductors overlap or touch";
        }
    }
    return {};
}

// +1 or -1 when the conductors are the mirror image of each other about x = 0 with even or odd
// potentials; 0 otherwise. partner[i] is the mirror image of conductor i.
int mirrorSymmetry(const CrossSection& s, std::vector<int>& partner) {
    const double scale = s.layers[0].thickness;
    auto same = [&](double a, double b) { return std::abs(a - b) <= 1e-12 * (scale + std::abs(a)); };
    bool even = true, odd = true;
    partner.assign(s.conductors.size(), -1);
    for (std::size_t i = 0; i < s.conductors.size(); ++i) {
        const Conductor& a = s.conductors[i];
        for (std::size_t j = 0; j < s.conductors.size(); ++j) {
            const Conductor& b = s.conductors[j];
            if (a.surface == b.surface && same(a.left, -b.right) && same(a.right, -b.left) &&
                a.thickness == b.thickness)
                partner[i] = static_cast<int>(j);
        }
        if (partner[i] < 0) return 0;
        const Conductor& b = s.conductors[partner[i]];
        even = even && a.potential == b.potential;
        odd = odd && a.potential == -b.potential;
    }
    return even ? 1 : odd ? -1 : 0;
}

// The solution of S x = b: LU in single precision (half the work of double's, and half the
// memory traffic), then iterative refinement with the residual in double precision until the
// residual is as small as double precision's own LU leaves it (LAPACK's dsgesv: |r| <= |x| |S|
// eps sqrt(N), infinity norms), a few steps of N^2 each. The single-precision copy is scaled to
// rows and then columns of largest entry 1 (LAPACK's equilibration): the columns go as the panel
// lengths, which the grading spreads over orders of magnitude, and unscaled the wide and thin
// sections were too ill-conditioned for single precision. Should the LU still meet a zero pivot,
// or a step fail to reduce the residual, the LU in double precision instead; S is then
// overwritten.
Eigen::VectorXd solveRefined(Eigen::Ref<Eigen::MatrixXd> S, SingleLU& lu, const Eigen::VectorXd& b) {
    const int n = static_cast<int>(S.rows());
    Eigen::VectorXd rowSum = Eigen::VectorXd::Zero(n), rowScale = Eigen::VectorXd::Zero(n), colScale(n);
    for (int j = 0; j < n; ++j) {
        rowSum += S.col(j).cwiseAbs();
        rowScale = rowScale.cwiseMax(S.col(j).cwiseAbs());
    }
    const double bound =
        rowSum.maxCoeff() * std::numeric_limits<double>::epsilon() * std::sqrt(static_cast<double>(n));
    rowScale = rowScale.cwiseInverse();
    float* f = lu.prepare(n);
    for (int j = 0; j < n; ++j) {
        colScale(j) = 1 / S.col(j).cwiseAbs().cwiseProduct(rowScale).maxCoeff();
        Eigen::Map<Eigen::VectorXf>(f + j * lu.stride(), n) =
            (S.col(j).cwiseProduct(rowScale) * colScale(j)).cast<float>();
    }
    if (lu.factor()) {
        Eigen::VectorXd x(n), r(n), step(n);
        auto correct = [&](const Eigen::VectorXd& v, Eigen::VectorXd& out) {  // out = S^-1 v, roughly
            const Eigen::VectorXd sv = v.cwiseProduct(rowScale);
            lu.solve(sv.data(), out.data());
            out = out.cwiseProduct(colScale);
        };
        correct(b, x);
        double last = std::numeric_limits<double>::infinity();
        for (int k = 0; k < 30 && x.allFinite(); ++k) {
            r.noalias() = b - S * x;
            const double size = r.lpNorm<Eigen::Infinity>();
            if (size <= bound * x.lpNorm<Eigen::Infinity>()) return x;
            if (!(size < last)) break;
            last = size;
            correct(r, step);
            x += step;
        }
    }
    const Eigen::PartialPivLU<Eigen::Ref<Eigen::MatrixXd>> exact(S);
    return exact.solve(b);
}

struct Meshed {
    std::vector<Panel> panels;
    bool open = true;
    double total = 0;  // the height of the layers: the plane spacing when closed
};

// A zero-thickness strip between two media: its free charge needs the normal field at its
// panels, a row of T beside the panel's own.
bool hasFieldRow(const Panel& p) { return p.kind == PanelKind::thinConductor && p.epsPlus != p.epsMinus; }

// The panels of the (normalised) cross-section, on its right half when mirrored; the coating
// graded for its Er to the power `hardness`.
struct Hardness {
    double steps, surfaces;
};
Outcome<Meshed> meshWith(const CrossSection& s, bool mirror, const MeshSettings& settings,
                         Hardness hardness) {
    const int nLayers = static_cast<int>(s.layers.size());
    std::vector<double> level(nLayers);
    double y = 0;
    for (int k = 0; k < nLayers; ++k) level[k] = (y += s.layers[k].thickness);
    const double total = y;
    const bool open = !s.upperPlane;
    const double coat = open ? s.coating.thickness : 0;
    const double coatEr = coat > 0 ? s.coating.er : 1;
    auto above = [&](int k) {  // the medium just above level k
        return k + 1 < nLayers ? s.layers[k + 1].er : coatEr;
    };

    const int top = nLayers - 1;
    // A zero-thickness strip under the coating: a flat coating, cut above the strip's edges.
    auto thinUnder = [&](const Conductor& c) { return c.surface == top && c.thickness == 0; };

    // The smallest feature: widths, gaps, thicknesses, layers, coating.
    double smallest = std::numeric_limits<double>::infinity();
    double span = 0;
    for (const Layer& l : s.layers) smallest = std::min(smallest, l.thickness);
    for (const Conductor& c : s.conductors) {
        smallest = std::min(smallest, c.right - c.left);
        if (c.thickness > 0) smallest = std::min(smallest, c.thickness);
        const double room =
            (c.surface + 1 < nLayers ? s.layers[c.surface + 1].thickness : 1e300) - c.thickness;
        smallest = std::min(smallest, room);
        span = std::max({span, std::abs(c.left), std::abs(c.right)});
    }
    for (std::size_t i = 0; i < s.conductors.size(); ++i)
        for (std::size_t j = 0; j < s.conductors.size(); ++j) {
            const Conductor &a = s.conductors[i], &b = s.conductors[j];
            if (i != j && a.surface == b.surface && b.left > a.right)
                smallest = std::min(smallest, b.left - a.right);
        }
    if (mirror) {
        for (const Conductor& c : s.conductors)
            if (c.left > 0) smallest = std::min(smallest, 2 * c.left);
    }
    // The coating too; but where it lies flat over zero-thickness strips alone (no steps beside
    // them), at ten times its thickness: the strips' edges need no finer panels for it, and
    // a thin coating's 1e-3 of its thickness there took the panels its Er's grading wanted.
    bool flat = true;
    for (const Conductor& c : s.conductors) flat = flat && thinUnder(c);
    if (coat > 0) smallest = std::min(smallest, flat ? 10 * coat : coat);
    const double h0 = settings.firstPanel * smallest;
    const double far = open ? settings.farExtent * std::max(2 * span, total) : span + 12 * total;

    // Where the surfaces' panels grow faster: a few times the widest feature out, and no nearer
    // than a coating's thickness times its Er (a thick coating of high Er carries the field
    // sideways about that far, and graded out sooner it missed by twice the accuracy wanted).
    const double knee =
        settings.farGrowthFrom * std::max({2 * span, total, coat * (coat > 0 ? s.coating.er : 1.0)});
    Mesher mesh(mirror, settings, open ? std::numeric_limits<double>::infinity() : total / 2);
    const End corner{true, h0};
    const End loose{};
    const double inf = std::numeric_limits<double>::infinity();
    bool fits = true;

    // The coating's outer surface: a skyline over the top level, coat above the bare board and
    // coat above each conductor's top, its sides coat out from the conductor's.
    const bool coated = coat > 0 && coatEr != 1;
    const double base = level[top];
    std::vector<double> xs{-far, far};
    for (const Conductor& c : s.conductors)
        if (c.surface == top) {
            xs.push_back(thinUnder(c) ? c.left : c.left - coat);
            xs.push_back(thinUnder(c) ? c.right : c.right + coat);
        }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    auto height = [&](double x) {
        double hgt = coat;
        for (const Conductor& c : s.conductors)
            if (c.surface == top && x > c.left - coat && x < c.right + coat)
                hgt = std::max(hgt, c.thickness + coat);
        return hgt;
    };
    // Against air, the corners of a coating of high Er are nearly as singular as the copper's,
    // and its charge (the bound charge of a thin layer that carries the field sideways) is
    // steeper along its surfaces. The error grows about as Er - 1, so the grading tightens with
    // its square root r: the first panel on the steps beside the conductors' sides as its fourth
    // power, the growth along the steps and the surfaces as its first. `hardness` (0 to 1) takes
    // the growths' r to that power, for a mesh that must fit fewer panels; the first panel keeps
    // its r^4 (a few panels more at each end, and half the error of a thin coating over thick
    // copper where the steps' growth must be given up).
    const double r2 =
        coated ? (std::clamp(coatEr, settings.coatingStepsFrom, 13.0) - 1) / (settings.coatingStepsFrom - 1)
               : 1.0;
    const double hard = std::pow(r2, hardness.steps / 2), hardSurface = std::pow(r2, hardness.surfaces / 2);
    const End cc{true, settings.coatingFirstPanel * coat};
    const End stepEnd{true, cc.first / (r2 * r2)};
    const double stepGrowth = settings.stepGrowth / hard, coatGrowth = settings.surfaceGrowth / hardSurface;
    double smallCap = inf, middle = inf;
    for (const Conductor& c : s.conductors) {
        smallCap = std::min(smallCap, settings.capFraction * std::min(c.right - c.left + 2 * coat, base));
        middle = std::min(middle, settings.middleGrowthFrom * std::min(c.right - c.left + 2 * coat, base));
    }
    // A conductor's faces: growth, cap and where the middle grows again, from its width and its
    // room to the next plane or interface. A zero-thickness strip under a coating is graded finer
    // (for the coating's Er, as its surfaces are), and the coating over it alike: it runs a
    // coat's thickness above the strip, cut at the same points (as the board is under the
    // coating, below).
    struct FaceGrade {
        double growth, cap, middle;
    };
    auto faceGrade = [&](const Conductor& c) {
        const double yt = level[c.surface] + c.thickness;
        double room = level[c.surface];
        if (!open || c.surface + 1 < nLayers) {
            const double next = c.surface + 1 < nLayers ? level[c.surface + 1] : total;
            room = std::min(room, next - yt);
        }
        const double w = c.right - c.left;
        const double g = coated && thinUnder(c)
                             ? std::min(settings.conductorGrowth, settings.coveredStripGrowth / hardSurface)
                             : settings.conductorGrowth;
        return FaceGrade{g, settings.capFraction * std::min(w, room),
                         settings.middleGrowthFrom * std::min(w, room)};
    };

    // Conductor faces, counter-clockwise, each with its outward normal.
    for (std::size_t i = 0; i < s.conductors.size(); ++i) {
        const Conductor& c = s.conductors[i];
        const int ci = static_cast<int>(i);
        const double yb = level[c.surface], yt = yb + c.thickness;
        const auto [g, cap, middle] = faceGrade(c);
        const double up = above(c.surface), down = s.layers[c.surface].er;
        if (c.thickness > 0) {
            fits &= mesh.add(c.left, yb, c.right, yb, corner, corner, g, cap, 0, -1, PanelKind::conductor, ci,
                             down, down, inf, middle);
            fits &= mesh.add(c.right, yb, c.right, yt, corner, corner, g, cap, 1, 0, PanelKind::conductor, ci,
                             up, up, inf, middle);
            fits &= mesh.add(c.right, yt, c.left, yt, corner, corner, g, cap, 0, 1, PanelKind::conductor, ci,
                             up, up, inf, middle);
            fits &= mesh.add(c.left, yt, c.left, yb, corner, corner, g, cap, -1, 0, PanelKind::conductor, ci,
                             up, up, inf, middle);
        } else {
            fits &= mesh.add(c.left, yb, c.right, yb, corner, corner, g, cap, 0, 1, PanelKind::thinConductor,
                             ci, up, down, inf, middle);
        }
    }

    // Its horizontal runs, one between each two steps: over a conductor capped as the conductors
    // are, over the bare board as the board.
    struct Run {
        double a, b, height;
        End ea, eb;
        double growth, cap, middle;
    };
    std::vector<Run> runs;
    auto stripAt = [&](double x) -> const Conductor* {  // the zero-thickness strip with an edge at x
        for (const Conductor& c : s.conductors)
            if (thinUnder(c) && (c.left == x || c.right == x)) return &c;
        return nullptr;
    };
    if (coated)
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const double a = xs[i], b = xs[i + 1], hgt = height((a + b) / 2);
            const End ea = i == 0 ? loose : stripAt(a) ? corner : cc;
            const End eb = i + 2 == xs.size() ? loose : stripAt(b) ? corner : cc;
            const Conductor* over = stripAt(a);
            if (over && over->left == a && over->right == b) {
                const FaceGrade f = faceGrade(*over);
                runs.push_back({a, b, hgt, ea, eb, f.growth, f.cap, f.middle});
            } else {
                runs.push_back({a, b, hgt, ea, eb, coatGrowth, hgt > coat ? smallCap : inf, middle});
            }
        }

    // Dielectric interfaces on each level between the conductors standing there. Under a run of
    // the coating over the bare board, the board's surface is cut at the same points as the
    // coating's, graded alike: the two lie a coat's thickness apart, and their bound charges are
    // large and opposite (nearly so for a coating of high Er). Unaligned, each collocation point
    // saw the other surface's piecewise-constant charge jump within a coat's thickness, and the
    // small difference the field outside sees came out erratic: a small change to the grading
    // moved Z0 by up to 0.6 %.
    const double interfaceCap = open ? std::numeric_limits<double>::infinity() : total / 2;
    for (int k = 0; k < nLayers; ++k) {
        if (!open && k == nLayers - 1) break;  // the upper plane
        const double ePlus = above(k), eMinus = s.layers[k].er;
        if (ePlus == eMinus) continue;
        std::vector<std::pair<double, double>> feet;
        for (const Conductor& c : s.conductors)
            if (c.surface == k) feet.push_back({c.left, c.right});
        std::sort(feet.begin(), feet.end());
        auto add = [&](double a, double b, End ea, End eb, double growth) {
            fits &= mesh.add(a, level[k], b, level[k], ea, eb, growth, interfaceCap, 0, 1,
                             PanelKind::interface, -1, ePlus, eMinus, knee);
        };
        // The level's surface from a to b, cut under the coating's bare runs.
        auto piece = [&](double a, double b, End ea, End eb) {
            if (k == top)
                for (const Run& r : runs) {
                    if (r.height != coat || r.b <= a || r.a >= b) continue;
                    if (r.a > a) add(a, r.a, ea, r.ea, settings.surfaceGrowth);
                    add(std::max(a, r.a), std::min(b, r.b), r.a >= a ? r.ea : ea, r.b <= b ? r.eb : eb,
                        r.growth);
                    if (r.b >= b) return;
                    a = r.b;
                    ea = r.eb;
                }
            add(a, b, ea, eb, settings.surfaceGrowth);
        };
        double x = -far;
        End from = loose;
        for (const auto& [l, r] : feet) {
            piece(x, l, from, corner);
            x = r;
            from = corner;
        }
        piece(x, far, from, loose);
    }

    // The coating's runs, and its vertical steps between them.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        fits &= mesh.add(r.a, base + r.height, r.b, base + r.height, r.ea, r.eb, r.growth, r.cap, 0, 1,
                         PanelKind::interface, -1, 1.0, coatEr, knee, r.middle);
        if (i + 1 < runs.size() && runs[i + 1].height != r.height) {
            // Its normal points out of the coating, to the lower side.
            const double nx = runs[i + 1].height > r.height ? -1 : 1;
            fits &= mesh.add(r.b, base + r.height, r.b, base + runs[i + 1].height, stepEnd, stepEnd,
                             stepGrowth, smallCap, nx, 0, PanelKind::interface, -1, 1.0, coatEr);
        }
    }
    if (!fits) return Refusal{"the cross-section needs more boundary panels than the solver allows"};
    if (mesh.panels().empty()) return Refusal{"the cross-section has nothing to solve"};
    return Meshed{.panels = std::move(mesh.panels()), .open = open, .total = total};
}

// The mesh for a solve allowed `budget` panels: as the settings grade it, with the coating graded
// for its Er, while that fits; else with the coating graded less for it, in steps down to not at
// all; else with every first panel 2, 4, 8, 16, 64, then 256 times longer. Those are the
// extremes (a gap, mask or copper thousands of times thinner than the widest feature, whose
// corners would take more panels than a solve can afford) and pairs under a thin coating of high
// Er: less accurate, but solved in bounded time rather than refused, and in the same budget, no
// slower than the slowest geometry graded as the settings say.
// The coating graded less for its Er, step by step: its surfaces first, whose panels are many
// and worth less (their growth), then its steps (their growth).
constexpr Hardness hardnessLadder[] = {{1, 1}, {1, 0.5}, {1, 0}, {0.5, 0}, {0, 0}};

Outcome<Meshed> meshSection(const CrossSection& s, bool mirror, const MeshSettings& settings, double budget) {
    const std::string tooMany = "the cross-section needs more boundary panels than the solver allows";
    const bool graded = s.coating.thickness > 0 && s.coating.er > settings.coatingStepsFrom;
    for (const double coarser : {1.0, 2.0, 4.0, 8.0, 16.0, 64.0, 256.0}) {
        MeshSettings m = settings;
        m.firstPanel *= coarser;
        m.coatingFirstPanel *= coarser;
        for (const Hardness& hardness : hardnessLadder) {
            if (&hardness != hardnessLadder && !graded) break;  // the same mesh again
            auto mesh = meshWith(s, mirror, m, hardness);
            if (!mesh && mesh.refusal() != tooMany) return mesh;
            if (mesh && static_cast<double>(mesh->panels.size()) <= budget) return mesh;
        }
    }
    return Refusal{tooMany};
}

// The charges of each mode (a mirror sign, or 0 without the mirror) from one fill: the direct
// influences D and those of the mirror images M, combined as D + m M.
Outcome<std::vector<Charges>> solveModes(const CrossSection& input, const MeshSettings& settings, bool mirror,
                                         const std::vector<int>& modes, const std::vector<int>& partner) {
    // Work in units of the first layer's thickness.
    const double unit = input.layers[0].thickness;
    CrossSection s = input;
    for (Layer& l : s.layers) l.thickness /= unit;
    for (Conductor& c : s.conductors) {
        c.left /= unit;
        c.right /= unit;
        c.thickness /= unit;
    }
    s.coating.thickness /= unit;

    // The time goes as the fill (N^2, dearer for the two-plane kernel) and the LU (N^3) of each
    // mode: both modes, or two planes, get fewer panels, so no accepted geometry takes much
    // longer than another.
    const double budget = settings.maxPanels * (modes.size() > 1 ? 0.85 : 1) * (s.upperPlane ? 0.85 : 1);
    const auto meshed = meshSection(s, mirror, settings, budget);
    if (!meshed) return Refusal{meshed.refusal()};
    const std::vector<Panel>& panels = meshed->panels;
    const int N = static_cast<int>(panels.size());

    // Each panel as a source, and as a row's collocation point (by row, padded for the vector
    // kernel; between planes with sin and cos of (pi / 2b) y): the conductors' rows take the
    // potential, the interfaces' the normal field. The zero-thickness strips between two media
    // also need the normal field at their panels, for their free charge (a row of T for each):
    // their panels again, as rows N.. of the field alone.
    const double half = meshed->open ? 0 : pi / (2 * meshed->total);
    std::vector<int> thin;  // panel of each row of T
    for (int i = 0; i < N; ++i)
        if (hasFieldRow(panels[i])) thin.push_back(i);
    const int nt = static_cast<int>(thin.size());
    auto panelOf = [&](int row) { return row < N ? row : thin[row - N]; };
    const int padded = ColumnTargets::padded(N + nt);
    std::vector<char> wantP(N);
    std::vector<Source> sources(N);
    std::vector<double> tx(padded), ty(padded), tnx(padded), tny(padded), tsn(padded), tcs(padded);
    for (int i = 0; i < N; ++i) {
        wantP[i] = panels[i].kind != PanelKind::interface;
        sources[i] = sourceOf(panels[i], half);
    }
    for (int row = 0; row < N + nt; ++row) {
        const Panel& p = panels[panelOf(row)];
        tx[row] = p.mx;
        ty[row] = p.my;
        tnx[row] = p.nx;
        tny[row] = p.ny;
        tsn[row] = std::sin(half * p.my);
        tcs[row] = std::cos(half * p.my);
    }
    const OnePlane one(settings);
    const TwoPlanes two(meshed->total, settings);
    // The conductors' panels come first (the mesh cuts them first): the air solve is the
    // leading block.
    int M = 0;
    while (M < N && wantP[M]) ++M;
    for (int i = M; i < N; ++i)
        if (wantP[i]) return Refusal{"internal: conductor panels out of order"};
    const std::size_t nc = s.conductors.size();
    constexpr double eps0 = 8.8541878128e-12;

    // One system per mode, filled at once: the potential in a conductor's row, in an
    // interface's (e+ - e-) En + (e+ + e-)/2 sigma; the direct influences (with the planes) d
    // and those of the mirror images m enter as d + mode m; T, the strips' normal fields, alike.
    std::vector<int> thinRow(N, -1);
    for (int r = 0; r < nt; ++r) thinRow[thin[r]] = r;
    const int nm = static_cast<int>(modes.size());
    std::vector<double> sign(nm);
    for (int k = 0; k < nm; ++k) sign[k] = mirror ? modes[k] : 0;
    // The matrices in one block of memory: fresh pages cost as much as filling them, and the
    // allocator keeps one block of a size it has seen for the next solve, where it would hand
    // many back to the system.
    using MatrixMap = Eigen::Map<Eigen::MatrixXd>;
    const std::size_t NN = static_cast<std::size_t>(N) * N;
    const auto work = std::make_unique_for_overwrite<double[]>(nm * (NN + static_cast<std::size_t>(nt) * N) +
                                                               static_cast<std::size_t>(M) * M);
    std::vector<MatrixMap> A, T;
    for (int k = 0; k < nm; ++k) {
        A.emplace_back(work.get() + k * NN, N, N);
        T.emplace_back(work.get() + nm * NN + static_cast<std::size_t>(k) * nt * N, nt, N);
    }
    MatrixMap Aair(work.get() + nm * (NN + static_cast<std::size_t>(nt) * N), M, M);
    SingleLU single;
    std::vector<double> jump(N), diag(N);
    for (int i = 0; i < N; ++i) {
        jump[i] = i < M ? 1 : panels[i].epsPlus - panels[i].epsMinus;
        diag[i] = i < M ? 0 : (panels[i].epsPlus + panels[i].epsMinus) / 2;
    }
    // The columns by the vector kernel, then the entries near the panel, which its two-point rule
    // cannot take, one by one.
    const ColumnTargets columnTargets{.x = tx.data(),
                                      .y = ty.data(),
                                      .nx = tnx.data(),
                                      .ny = tny.data(),
                                      .sn = tsn.data(),
                                      .cs = tcs.data(),
                                      .rows = N + nt,
                                      .potentialRows = M};
    const double spacing = meshed->open ? 0 : meshed->total;
    std::vector<double> dcol(padded), mcol(padded, 0);
    std::vector<unsigned char> nearRow(padded, 1);
    // Column by column: Eigen stores them contiguously.
    for (int j = 0; j < N; ++j) {
        const Source& src = sources[j];
        const Source img = mirrored(src);
        const PanelPoints q{.cx = src.cx,
                            .cy = src.cy,
                            .x1 = src.cx - src.ox,
                            .y1 = src.cy - src.oy,
                            .x2 = src.cx + src.ox,
                            .y2 = src.cy + src.oy,
                            .weight = src.L / 2,
                            .s1 = src.sn[1],
                            .c1 = src.cs[1],
                            .s2 = src.sn[2],
                            .c2 = src.cs[2]};
        const double within = settings.exactWithin * src.L;
        twoPointColumn(columnTargets, q, spacing, mirror, within * within, dcol.data(), mcol.data(),
                       nearRow.data());
        // The entries near the panel, exactly: a row's potential or normal field.
        auto exact = [&](int i, bool potential, double& direct, double& image) {
            const Panel& t = panels[i];
            Accumulated d, m;
            if (meshed->open) {
                one.add(d, t.mx, t.my, src, potential, !potential, i == j);
                if (mirror) one.add(m, t.mx, t.my, img, potential, !potential, false);
            } else {
                const Target at{tx[i], ty[i], tsn[i], tcs[i]};
                two.add(d, at, src, potential, !potential, i == j);
                if (mirror) two.add(m, at, img, potential, !potential, false);
            }
            direct = potential ? d.phi : d.ex * t.nx + d.ey * t.ny;
            image = potential ? m.phi : m.ex * t.nx + m.ey * t.ny;
        };
        for (int row = 0; row < N + nt; ++row)
            if (nearRow[row]) exact(panelOf(row), row < M, dcol[row], mcol[row]);
        for (int k = 0; k < nm; ++k) {
            double* column = A[k].col(j).data();
            for (int i = 0; i < N; ++i) column[i] = jump[i] * (dcol[i] + sign[k] * mcol[i]);
            column[j] += diag[j];
            for (int r = 0; r < nt; ++r) T[k](r, j) = dcol[N + r] + sign[k] * mcol[N + r];
        }
    }

    std::vector<Charges> out;
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(N);
    for (int i = 0; i < M; ++i) rhs(i) = s.conductors[panels[i].conductor].potential;
    for (int k = 0; k < nm; ++k) {
        const int mode = modes[k];
        MatrixMap& S = A[k];
        // In air: the conductor panels alone, which with no interface is the whole system
        // (one dielectric: the same total charge, the free charge e times it).
        if (M < N) Aair = S.topLeftCorner(M, M);
        const Eigen::VectorXd sigma = solveRefined(S, single, rhs);
        const Eigen::VectorXd sigmaAir = M < N ? solveRefined(Aair, single, rhs.head(M)) : sigma;

        std::vector<double> q(nc, 0), qAir(nc, 0);
        for (int i = 0; i < M; ++i) {
            const Panel& p = panels[i];
            double free;
            if (thinRow[i] >= 0) {
                const int r = thinRow[i];
                const double En = T[k].row(r).dot(sigma);
                free = (p.epsPlus + p.epsMinus) / 2 * sigma(i) + (p.epsPlus - p.epsMinus) * En;
            } else {
                free = p.epsPlus * sigma(i);
            }
            q[p.conductor] += free * p.len;
            qAir[p.conductor] += sigmaAir(i) * p.len;
        }
        Charges c;
        c.panels = N;
        c.withDielectric.resize(nc);
        c.inAir.resize(nc);
        for (std::size_t i = 0; i < nc; ++i) {
            const Conductor& k = s.conductors[i];
            double qi = q[i], qa = qAir[i];
            if (mirror) {
                if (k.left < 0 && k.right > 0) {
                    qi *= 2;
                    qa *= 2;
                } else if (k.right <= 0) {
                    qi = mode * q[partner[i]];
                    qa = mode * qAir[partner[i]];
                }
            }
            // Charges came out per unit of the potentials in units of eps0; lengths cancel.
            c.withDielectric[i] = eps0 * qi;
            c.inAir[i] = eps0 * qa;
            if (!std::isfinite(c.withDielectric[i]) || !std::isfinite(c.inAir[i]))
                return Refusal{"the field solve did not converge for this cross-section"};
        }
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace

Outcome<Charges> solveCrossSection(const CrossSection& section, const MeshSettings& settings) {
    if (const std::string why = checkSection(section); !why.empty()) return Refusal{why};
    std::vector<int> partner;
    const int mode = mirrorSymmetry(section, partner);
    const auto charges = solveModes(section, settings, mode != 0, {mode}, partner);
    if (!charges) return Refusal{charges.refusal()};
    return (*charges)[0];
}

Outcome<ModeCharges> solveMirrorModes(const CrossSection& section, const MeshSettings& settings) {
    if (const std::string why = checkSection(section); !why.empty()) return Refusal{why};
    CrossSection even = section;
    std::vector<int> partner;
    for (Conductor& c : even.conductors)
        if (c.right <= 0) c.potential = 0;
    // The left half takes the potentials of its mirror images.
    for (Conductor& c : even.conductors) {
        if (c.right > 0) continue;
        for (const Conductor& d : section.conductors)
            if (d.left >= 0 && d.surface == c.surface &&
                std::abs(d.left + c.right) <= 1e-12 * (std::abs(d.left) + section.layers[0].thickness))
                c.potential = d.potential;
    }
    if (mirrorSymmetry(even, partner) != 1)
        return Refusal{"the cross-section is not its own mirror image about x = 0"};
    for (const Conductor& c : section.conductors)
        if (c.left < 0 && c.right > 0 && c.potential != 0)
            return Refusal{"a conductor on the mirror plane must be at 0 V for the odd mode"};
    const auto charges = solveModes(even, settings, true, {1, -1}, partner);
    if (!charges) return Refusal{charges.refusal()};
    return ModeCharges{.even = (*charges)[0], .odd = (*charges)[1]};
}

}  // namespace solver

}  // namespace korvat
