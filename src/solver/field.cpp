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
#include <numbers>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "solver/cross_section.h"

namespace solver {

MeshSettings MeshSettings::refined(double factor) const {
    MeshSettings m = *this;
    m.firstPanel /= factor;
    m.conductorGrowth /= factor;
    m.surfaceGrowth /= factor;
    m.capFraction /= factor;
    m.coatingFirstPanel /= factor;
    m.exactWithin *= factor;
    m.midpointBeyond *= factor;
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
    int conductor;     // index, for conductor panels
    double epsPlus;    // the medium on the normal side (a conductor face's adjacent medium)
    double epsMinus;   // the medium on the other side (interfaces, zero-thickness strips)
};

// One end of a straight segment to be cut into panels: graded from `first` when refined.
struct End {
    bool refined = false;
    double first = 0;
};

// Grading from one end: panel size min(cap, first + growth d) at distance d from it.
struct Grade {
    double first, growth, cap;
    // Panels (a real number) from the end out to distance x.
    double count(double x) const {
        const double xc = (cap - first) / growth;  // where the cap takes over
        if (x <= xc) return std::log1p(growth * x / first) / growth;
        return std::log1p(growth * xc / first) / growth + (x - xc) / cap;
    }
    double inverse(double u) const {
        const double xc = (cap - first) / growth;
        const double uc = std::log1p(growth * xc / first) / growth;
        if (u <= uc) return std::expm1(growth * u) * first / growth;
        return xc + (u - uc) * cap;
    }
};

class Mesher {
public:
    Mesher(bool mirror, const MeshSettings& settings) : mirror_(mirror), settings_(settings) {}

    // Cuts the segment a..b into panels (all with the same kind and media), graded toward the
    // refined ends. In a mirrored solve only its part at x >= 0 is kept.
    bool add(double ax, double ay, double bx, double by, End ea, End eb, double growth, double cap,
             double nx, double ny, PanelKind kind, int conductor, double epsPlus, double epsMinus) {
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
        const Grade ga{ea.refined ? std::min(ea.first, cap) : inf, growth, cap};
        const Grade gb{eb.refined ? std::min(eb.first, cap) : inf, growth, cap};
        // Where the two gradings meet (sizes equal), and the panel count along the segment.
        auto size = [&](const Grade& g, double d) { return std::min(cap, g.first + growth * d); };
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
        auto countA = [&](double x) {
            return ea.refined ? ga.count(x) : x / std::min(cap, size(gb, L));
        };
        auto countB = [&](double x) {
            return eb.refined ? gb.count(x) : x / std::min(cap, size(ga, L));
        };
        const double uA = countA(meet), uB = countB(L - meet), U = uA + uB;
        if (!std::isfinite(U)) return false;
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
    std::vector<Panel> panels_;
};

// ---------------------------------------------------------------------------------------------
// Panel integrals. For a unit density on the segment a..b and a point p:
//   I = integral of ln|p - r'| ds',  and its gradient with respect to p.

struct Integral {
    double I = 0, gx = 0, gy = 0;
};

// Exact. `self` when p is the panel's own midpoint: the principal value of the normal gradient.
Integral exactLog(double px, double py, double ax, double ay, double bx, double by, bool self) {
    const double L = std::hypot(bx - ax, by - ay);
    const double tx = (bx - ax) / L, ty = (by - ay) / L;
    const double cx = (ax + bx) / 2, cy = (ay + by) / 2;
    const double u = (px - cx) * tx + (py - cy) * ty;
    const double v = -(px - cx) * ty + (py - cy) * tx;  // along n = (-ty, tx)
    const double x1 = u + L / 2, x2 = u - L / 2;
    const double av = std::abs(v);
    const double r1 = x1 * x1 + v * v, r2 = x2 * x2 + v * v;
    auto F = [&](double x, double r) {
        const double lg = r > 0 ? 0.5 * x * std::log(r) : 0.0;
        const double at = av > 0 ? av * std::atan(x / av) : 0.0;
        return lg - x + at;
    };
    Integral out;
    out.I = F(x1, r1) - F(x2, r2);
    // Tangential and normal components of the gradient.
    const double gt = (r1 > 0 && r2 > 0) ? 0.5 * std::log(r1 / r2) : 0.0;
    double gn = 0;
    if (!self) gn = std::atan2(v * L, x1 * x2 + v * v);
    out.gx = gt * tx - gn * ty;
    out.gy = gt * ty + gn * tx;
    return out;
}

// The one- and two-point rules, for panels far from p.
Integral pointLog(double px, double py, double qx, double qy, double w) {
    const double dx = px - qx, dy = py - qy;
    const double r2 = dx * dx + dy * dy;
    return {0.5 * w * std::log(r2), w * dx / r2, w * dy / r2};
}

constexpr double gaussOffset = 0.28867513459481288225;  // 1 / (2 sqrt 3)

struct Source {
    double ax, ay, bx, by;
};

// ---------------------------------------------------------------------------------------------
// Kernels with their images. accumulate() adds sign * (potential, field) at p of a unit density
// on segment s: potential = -I / 2 pi, field = grad I / 2 pi.

struct Accumulated {
    double phi = 0, ex = 0, ey = 0;
};

class OnePlane {
public:
    explicit OnePlane(const MeshSettings& m) : near_(m.exactWithin), far_(m.midpointBeyond) {}

    void add(Accumulated& acc, double px, double py, Source s, double sign, bool self) const {
        term(acc, px, py, s, sign, self);
        term(acc, px, py, {s.ax, -s.ay, s.bx, -s.by}, -sign, false);  // the image in y = 0
    }

private:
    void term(Accumulated& acc, double px, double py, Source s, double sign, bool self) const {
        const double L = std::hypot(s.bx - s.ax, s.by - s.ay);
        const double cx = (s.ax + s.bx) / 2, cy = (s.ay + s.by) / 2;
        const double d2 = (px - cx) * (px - cx) + (py - cy) * (py - cy);
        Integral g;
        if (d2 > far_ * far_ * L * L) {
            g = pointLog(px, py, cx, cy, L);
        } else if (d2 > near_ * near_ * L * L) {
            const double ox = (s.bx - s.ax) * gaussOffset, oy = (s.by - s.ay) * gaussOffset;
            const Integral g1 = pointLog(px, py, cx - ox, cy - oy, L / 2);
            const Integral g2 = pointLog(px, py, cx + ox, cy + oy, L / 2);
            g = {g1.I + g2.I, g1.gx + g2.gx, g1.gy + g2.gy};
        } else {
            g = exactLog(px, py, s.ax, s.ay, s.bx, s.by, self);
        }
        acc.phi -= sign * inv2pi * g.I;
        acc.ex += sign * inv2pi * g.gx;
        acc.ey += sign * inv2pi * g.gy;
    }

    double near_, far_;
};

class TwoPlanes {
public:
    TwoPlanes(double b, const MeshSettings& m) : b_(b), near_(m.exactWithin), far_(m.midpointBeyond) {}

    void add(Accumulated& acc, double px, double py, Source s, double sign, bool self) const {
        const double L = std::hypot(s.bx - s.ax, s.by - s.ay);
        const double cx = (s.ax + s.bx) / 2, cy = (s.ay + s.by) / 2;
        const double dx = px - cx;
        auto d2 = [&](double y) { return dx * dx + (py - y) * (py - y); };
        const double nearest = std::min({d2(cy), d2(-cy), d2(2 * b_ - cy)});
        const double ox = (s.bx - s.ax) * gaussOffset, oy = (s.by - s.ay) * gaussOffset;
        if (nearest > near_ * near_ * L * L) {
            // The whole Green's function by a point rule.
            if (nearest > far_ * far_ * L * L) {
                green(acc, px, py, cx, cy, sign * L, false);
            } else {
                green(acc, px, py, cx - ox, cy - oy, sign * L / 2, false);
                green(acc, px, py, cx + ox, cy + oy, sign * L / 2, false);
            }
            return;
        }
        // The source and its two nearest images exactly, the smooth rest by two points.
        const Integral d = exactLog(px, py, s.ax, s.ay, s.bx, s.by, self);
        const Integral lo = exactLog(px, py, s.ax, -s.ay, s.bx, -s.by, false);
        const Integral hi = exactLog(px, py, s.ax, 2 * b_ - s.ay, s.bx, 2 * b_ - s.by, false);
        acc.phi -= sign * inv2pi * (d.I - lo.I - hi.I);
        acc.ex += sign * inv2pi * (d.gx - lo.gx - hi.gx);
        acc.ey += sign * inv2pi * (d.gy - lo.gy - hi.gy);
        green(acc, px, py, cx - ox, cy - oy, sign * L / 2, true);
        green(acc, px, py, cx + ox, cy + oy, sign * L / 2, true);
    }

private:
    // w times the Green's function at p of a unit charge at q, less (when `rest`) its direct
    // part and its two nearest images, which are integrated exactly.
    void green(Accumulated& acc, double px, double py, double qx, double qy, double w,
               bool rest) const {
        const double k = pi / b_;
        const double a = k * (px - qx);
        if (std::abs(a) > 36 && !rest) return;  // below 1e-15 of the near field
        const double cm = k * (py - qy), cp = k * (py + qy);
        double phi, gx, gy;
        if (std::abs(a) > 36) {
            phi = gx = gy = 0;
        } else {
            const double sh = std::sinh(a / 2), sm = std::sin(cm / 2), sp = std::sin(cp / 2);
            const double D = 2 * (sh * sh + sm * sm);  // cosh a - cos cm, without cancellation
            const double N = 2 * (sh * sh + sp * sp);
            const double sinhA = std::sinh(a);
            phi = (std::log(N) - std::log(D)) / (4 * pi);
            // grad phi = (1/4 pi) (grad N / N - grad D / D)
            gx = k * sinhA * (1 / N - 1 / D) / (4 * pi);
            gy = k * (std::sin(cp) / N - std::sin(cm) / D) / (4 * pi);
        }
        if (rest) {
            // Add back -(-ln r_direct + ln r_low + ln r_high) / 2 pi and its gradient.
            auto lg = [&](double y, double s) {
                const double ddx = px - qx, ddy = py - y;
                const double r2 = ddx * ddx + ddy * ddy;
                phi += s * inv2pi * 0.5 * std::log(r2);
                gx += s * inv2pi * ddx / r2;
                gy += s * inv2pi * ddy / r2;
            };
            lg(qy, 1);
            lg(-qy, -1);
            lg(2 * b_ - qy, -1);
        }
        acc.phi += w * phi;
        acc.ex -= w * gx;  // field = -grad phi
        acc.ey -= w * gy;
    }

    double b_, near_, far_;
};

// ---------------------------------------------------------------------------------------------

struct Geometry {
    std::vector<double> levels;  // y of the top face of each layer
    double top = 0;              // y of the upper plane (or of the open top surface)
};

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
            return s.upperPlane && c.surface + 2 == n
                       ? "a conductor reaches the upper plane"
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

}  // namespace

Outcome<Charges> solveCrossSection(const CrossSection& input, const MeshSettings& settings) {
    if (const std::string why = checkSection(input); !why.empty()) return Refusal{why};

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

    std::vector<int> partner;
    const int mode = mirrorSymmetry(s, partner);
    const bool mirror = mode != 0;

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

    // The smallest feature: widths, gaps, thicknesses, layers, coating.
    double smallest = std::numeric_limits<double>::infinity();
    double span = 0;
    for (const Layer& l : s.layers) smallest = std::min(smallest, l.thickness);
    for (const Conductor& c : s.conductors) {
        smallest = std::min(smallest, c.right - c.left);
        if (c.thickness > 0) smallest = std::min(smallest, c.thickness);
        const double room = (c.surface + 1 < nLayers ? s.layers[c.surface + 1].thickness : 1e300) -
                            c.thickness;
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
    if (coat > 0) smallest = std::min(smallest, coat);
    const double h0 = settings.firstPanel * smallest;
    const double far = open ? settings.farExtent * std::max(2 * span, total) : span + 12 * total;

    Mesher mesh(mirror, settings);
    const End corner{true, h0};
    const End loose{};
    bool fits = true;

    // Conductor faces, counter-clockwise, each with its outward normal.
    for (std::size_t i = 0; i < s.conductors.size(); ++i) {
        const Conductor& c = s.conductors[i];
        const int ci = static_cast<int>(i);
        const double yb = level[c.surface], yt = yb + c.thickness;
        double room = yb;
        if (!open || c.surface + 1 < nLayers) {
            const double next = c.surface + 1 < nLayers ? level[c.surface + 1] : total;
            room = std::min(room, next - yt);
        }
        const double w = c.right - c.left;
        double cap = settings.capFraction * std::min(w, room);
        cap = std::max(cap, std::max(w, c.thickness) / 80);
        const double g = settings.conductorGrowth;
        const double up = above(c.surface), down = s.layers[c.surface].er;
        if (c.thickness > 0) {
            fits &= mesh.add(c.left, yb, c.right, yb, corner, corner, g, cap, 0, -1,
                             PanelKind::conductor, ci, down, down);
            fits &= mesh.add(c.right, yb, c.right, yt, corner, corner, g, cap, 1, 0,
                             PanelKind::conductor, ci, up, up);
            fits &= mesh.add(c.right, yt, c.left, yt, corner, corner, g, cap, 0, 1,
                             PanelKind::conductor, ci, up, up);
            fits &= mesh.add(c.left, yt, c.left, yb, corner, corner, g, cap, -1, 0,
                             PanelKind::conductor, ci, up, up);
        } else {
            fits &= mesh.add(c.left, yb, c.right, yb, corner, corner, g, cap, 0, 1,
                             PanelKind::thinConductor, ci, up, down);
        }
    }

    // Dielectric interfaces on each level between the conductors standing there.
    const double interfaceCap = open ? std::numeric_limits<double>::infinity() : total / 2;
    for (int k = 0; k < nLayers; ++k) {
        if (!open && k == nLayers - 1) break;  // the upper plane
        const double ePlus = above(k), eMinus = s.layers[k].er;
        if (ePlus == eMinus) continue;
        std::vector<std::pair<double, double>> feet;
        for (const Conductor& c : s.conductors)
            if (c.surface == k) feet.push_back({c.left, c.right});
        std::sort(feet.begin(), feet.end());
        double x = -far;
        End from = loose;
        for (const auto& [l, r] : feet) {
            fits &= mesh.add(x, level[k], l, level[k], from, corner, settings.surfaceGrowth,
                             interfaceCap, 0, 1, PanelKind::interface, -1, ePlus, eMinus);
            x = r;
            from = corner;
        }
        fits &= mesh.add(x, level[k], far, level[k], from, loose, settings.surfaceGrowth,
                         interfaceCap, 0, 1, PanelKind::interface, -1, ePlus, eMinus);
    }

    // The coating's outer surface: a skyline over the top level, coat above the bare board and
    // coat above each conductor's top, its sides coat out from the conductor's.
    if (coat > 0 && coatEr != 1) {
        const double base = level[nLayers - 1];
        std::vector<double> xs{-far, far};
        for (const Conductor& c : s.conductors)
            if (c.surface == nLayers - 1) {
                xs.push_back(c.left - coat);
                xs.push_back(c.right + coat);
            }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        auto height = [&](double x) {
            double hgt = coat;
            for (const Conductor& c : s.conductors)
                if (c.surface == nLayers - 1 && x > c.left - coat && x < c.right + coat)
                    hgt = std::max(hgt, c.thickness + coat);
            return hgt;
        };
        const End cc{true, settings.coatingFirstPanel * coat};
        double smallCap = std::numeric_limits<double>::infinity();
        for (const Conductor& c : s.conductors)
            smallCap = std::min(smallCap, settings.capFraction * std::min(c.right - c.left + 2 * coat,
                                                                          base));
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const double xa = xs[i], xb = xs[i + 1];
            const double hgt = height((xa + xb) / 2);
            const bool outer = i == 0 || i + 2 == xs.size();
            const End ea = i == 0 ? loose : cc, eb = i + 2 == xs.size() ? loose : cc;
            fits &= mesh.add(xa, base + hgt, xb, base + hgt, ea, eb, settings.surfaceGrowth,
                             outer ? std::numeric_limits<double>::infinity() : smallCap, 0, 1,
                             PanelKind::interface, -1, 1.0, coatEr);
            if (i + 2 < xs.size()) {
                const double next = height((xb + xs[i + 2]) / 2);
                if (next != hgt) {
                    // A vertical step; its normal points out of the coating, to the lower side.
                    const double nx = next > hgt ? -1 : 1;
                    fits &= mesh.add(xb, base + hgt, xb, base + next, cc, cc,
                                     settings.conductorGrowth, smallCap, nx, 0,
                                     PanelKind::interface, -1, 1.0, coatEr);
                }
            }
        }
    }
    if (!fits) return Refusal{"the cross-section needs more boundary panels than the solver allows"};

    const std::vector<Panel>& panels = mesh.panels();
    const int N = static_cast<int>(panels.size());
    if (N == 0) return Refusal{"the cross-section has nothing to solve"};

    // Influence of every panel (with its mirror image) at every collocation point.
    const OnePlane one(settings);
    const TwoPlanes two(total, settings);
    Eigen::MatrixXd P(N, N), E(N, N);  // potential; normal field (rows needing it)
    std::vector<bool> wantsField(N);
    for (int i = 0; i < N; ++i) {
        const Panel& p = panels[i];
        wantsField[i] = p.kind == PanelKind::interface ||
                        (p.kind == PanelKind::thinConductor && p.epsPlus != p.epsMinus);
    }
    for (int i = 0; i < N; ++i) {
        const Panel& t = panels[i];
        for (int j = 0; j < N; ++j) {
            const Panel& q = panels[j];
            Accumulated acc;
            const Source src{q.ax, q.ay, q.bx, q.by};
            if (open) {
                one.add(acc, t.mx, t.my, src, 1, i == j);
                if (mirror) one.add(acc, t.mx, t.my, {-q.ax, q.ay, -q.bx, q.by}, mode, false);
            } else {
                two.add(acc, t.mx, t.my, src, 1, i == j);
                if (mirror) two.add(acc, t.mx, t.my, {-q.ax, q.ay, -q.bx, q.by}, mode, false);
            }
            P(i, j) = acc.phi;
            E(i, j) = acc.ex * t.nx + acc.ey * t.ny;
        }
    }

    // With the dielectrics.
    Eigen::MatrixXd A(N, N);
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(N);
    std::vector<int> conductorPanels;
    for (int i = 0; i < N; ++i) {
        const Panel& p = panels[i];
        if (p.kind == PanelKind::interface) {
            A.row(i) = (p.epsPlus - p.epsMinus) * E.row(i);
            A(i, i) += (p.epsPlus + p.epsMinus) / 2;
        } else {
            A.row(i) = P.row(i);
            rhs(i) = s.conductors[p.conductor].potential;
            conductorPanels.push_back(i);
        }
    }
    const Eigen::VectorXd sigma = A.partialPivLu().solve(rhs);

    // In air: the conductor panels alone.
    const int M = static_cast<int>(conductorPanels.size());
    Eigen::MatrixXd Aair(M, M);
    Eigen::VectorXd rhsAir(M);
    for (int a = 0; a < M; ++a) {
        for (int b = 0; b < M; ++b) Aair(a, b) = P(conductorPanels[a], conductorPanels[b]);
        rhsAir(a) = rhs(conductorPanels[a]);
    }
    const Eigen::VectorXd sigmaAir = Aair.partialPivLu().solve(rhsAir);

    const std::size_t nc = s.conductors.size();
    std::vector<double> q(nc, 0), qAir(nc, 0);
    for (int a = 0; a < M; ++a) {
        const int i = conductorPanels[a];
        const Panel& p = panels[i];
        double free;
        if (p.kind == PanelKind::thinConductor && p.epsPlus != p.epsMinus) {
            const double En = E.row(i).dot(sigma);
            free = (p.epsPlus + p.epsMinus) / 2 * sigma(i) + (p.epsPlus - p.epsMinus) * En;
        } else {
            free = p.epsPlus * sigma(i);
        }
        q[p.conductor] += free * p.len;
        qAir[p.conductor] += sigmaAir(a) * p.len;
    }
    Charges out;
    out.panels = N;
    out.withDielectric.resize(nc);
    out.inAir.resize(nc);
    constexpr double eps0 = 8.8541878128e-12;
    for (std::size_t i = 0; i < nc; ++i) {
        const Conductor& c = s.conductors[i];
        double qi = q[i], qa = qAir[i];
        if (mirror) {
            if (c.left < 0 && c.right > 0) {
                qi *= 2;
                qa *= 2;
            } else if (c.right <= 0) {
                qi = mode * q[partner[i]];
                qa = mode * qAir[partner[i]];
            }
        }
        // Charges came out per unit of the potentials in units of eps0; lengths cancel.
        out.withDielectric[i] = eps0 * qi;
        out.inAir[i] = eps0 * qa;
        if (!std::isfinite(out.withDielectric[i]) || !std::isfinite(out.inAir[i]))
            return Refusal{"the field solve did not converge for this cross-section"};
    }
    return out;
}

}  // namespace solver
