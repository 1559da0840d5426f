// The planked floor and the posters as coloured triangles. Everything is worked out in the
// plane of the face: polygons are cut with half-planes (Sutherland-Hodgman), colours are
// carried along the cuts, and each triangle is wound so it faces the way its surface does.
#include "app/render/surface_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/gfx/mesh.h"

namespace rf {
namespace {

// A point of a polygon in the face's own 2D coordinates, with its colour.
struct Corner {
    Vector2 at;
    Vector4 color;
    float lift = 0;  // above the plane, along its normal
};
using Polygon = std::vector<Corner>;

Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }

// Keeps the part of `poly` where dot(n, at) <= limit.
Polygon ClipHalfPlane(const Polygon& poly, Vector2 n, float limit) {
    Polygon out;
    const std::size_t count = poly.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Corner& a = poly[i];
        const Corner& b = poly[(i + 1) % count];
        const float da = glm::dot(n, a.at) - limit, db = glm::dot(n, b.at) - limit;
        if (da <= 0) out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            const float t = da / (da - db);
            out.push_back({a.at + (b.at - a.at) * t, Lerp(a.color, b.color, t), a.lift + (b.lift - a.lift) * t});
        }
    }
    return out;
}

// Keeps the part of `poly` inside the convex, counter-clockwise `hull`.
Polygon ClipToConvex(Polygon poly, const std::vector<Vector2>& hull) {
    for (std::size_t i = 0; i < hull.size() && poly.size() >= 3; ++i) {
        const Vector2 a = hull[i], b = hull[(i + 1) % hull.size()];
        const Vector2 outward(b.y - a.y, a.x - b.x);  // right of a counter-clockwise edge
        poly = ClipHalfPlane(poly, outward, glm::dot(outward, a));
    }
    return poly;
}

Polygon ClipToRect(Polygon poly, Vector2 lo, Vector2 hi) {
    poly = ClipHalfPlane(poly, {-1, 0}, -lo.x);
    poly = ClipHalfPlane(poly, {1, 0}, hi.x);
    poly = ClipHalfPlane(poly, {0, -1}, -lo.y);
    return ClipHalfPlane(poly, {0, 1}, hi.y);
}

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull, counter-clockwise (monotone chain).
std::vector<Vector2> Hull(std::vector<Vector2> pts) {
    std::sort(pts.begin(), pts.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return pts;
    std::vector<Vector2> h(pts.size() * 2);
    std::size_t k = 0;
    for (const Vector2 p : pts) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p) <= 0) --k;
        h[k++] = p;
    }
    for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    h.resize(k - 1);
    return h;
}

float Area(const std::vector<Vector2>& poly) {
    float a = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vector2 p = poly[i], q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

// Adds a triangle facing along `normal` (its winding fixed to match); slivers are left out.
void FacingTriangle(FlatMesh& out, uint32_t a, uint32_t b, uint32_t c, Vector3 normal) {
    const Vector3 pa = out.vertices[a].position;
    const Vector3 n = glm::cross(out.vertices[b].position - pa, out.vertices[c].position - pa);
    const float d = glm::dot(n, normal);
    if (std::abs(d) < 1e-12f) return;
    if (d > 0)
        out.Triangle(a, b, c);
    else
        out.Triangle(a, c, b);
}

// Where a face's 2D coordinates are in the world.
struct FacePlane {
    Vector3 origin;  // world point of 2D (0, 0)
    Vector3 u, v;    // world steps of one 2D unit along x and y
    Vector3 normal;  // unit, the way the face looks
    Vector3 At(Vector2 p, float lift = 0) const { return origin + u * p.x + v * p.y + normal * lift; }
};

// Adds a convex polygon lying on `plane` as a fan.
void AddPolygon(FlatMesh& out, const Polygon& poly, const FacePlane& plane, float lift) {
    if (poly.size() < 3) return;
    const auto first = static_cast<uint32_t>(out.vertices.size());
    for (const Corner& c : poly) out.Add({plane.At(c.at, c.lift + lift), plane.normal, c.color});
    for (uint32_t i = 1; i + 1 < poly.size(); ++i) FacingTriangle(out, first, first + i, first + i + 1, plane.normal);
}

// The mesh's triangles in the world, each with its face normal.
struct WorldTriangle {
    std::array<Vector3, 3> p;
    std::array<Vector3, 3> local;
    Vector3 normal;
};

std::vector<WorldTriangle> WorldTriangles(const Mesh& mesh, const Matrix4& model) {
    std::vector<WorldTriangle> out;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const std::size_t n = mesh.positions.size();
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        if (i[0] >= n || i[1] >= n || i[2] >= n) continue;
        WorldTriangle w;
        for (int k = 0; k < 3; ++k) {
            w.local[k] = mesh.positions[i[k]];
            w.p[k] = Vector3(model * Vector4(w.local[k], 1));
        }
        const Vector3 stored = i[0] < mesh.normals.size() ? mesh.normals[i[0]] : Vector3(0);
        Vector3 nw = normalMatrix * stored;
        if (glm::length(nw) < 1e-6f) nw = glm::cross(w.p[1] - w.p[0], w.p[2] - w.p[0]);
        if (glm::length(nw) < 1e-12f) continue;
        w.normal = glm::normalize(nw);
        out.push_back(w);
    }
    return out;
}

void AddPlain(FlatMesh& out, const WorldTriangle& t, Vector4 color) {
    const auto a = out.Add({t.p[0], t.normal, color});
    const auto b = out.Add({t.p[1], t.normal, color});
    const auto c = out.Add({t.p[2], t.normal, color});
    FacingTriangle(out, a, b, c, t.normal);
}

// ---- Planks -------------------------------------------------------------------------------

// A hash from arithmetic alone, the same the planks always used.
float Hash(float x, float y) {
    auto fract = [](float f) { return f - std::floor(f); };
    float p0 = fract(x * 0.1031f), p1 = fract(y * 0.1031f), p2 = fract(x * 0.1031f);
    const float d = p0 * (p1 + 33.33f) + p1 * (p2 + 33.33f) + p2 * (p0 + 33.33f);
    p0 += d;
    p1 += d;
    p2 += d;
    return fract((p0 + p1) * p2);
}

// Seams, half their width in metres. Where one plank ends and the next begins: a hard-edged
// dark band, part of the row's strip. Between rows: a band laid over both rows' edges, dark in
// its middle and fading to the planks' mean shade at its sides; a hard band that narrow would
// vanish between pixels at the far end of the room, and a fade to each plank's own shade
// would need the vertices of both rows (thousands of thin triangles to set up).
constexpr float kEndSeam = 0.008f;
constexpr float kRowSeamDark = 0.006f;
constexpr float kRowSeam = 0.028f;
// The band between rows lies this far above the planks, over both rows' edges: it hides the
// joint where their vertices do not line up (the plank ends of neighbouring rows differ).
constexpr float kRowSeamLift = 0.003f;
constexpr float kMeanShade = 0.98f;

Vector4 SeamColor(Vector4 plank, Vector4 base) {
    const Vector4 dark(Vector3(base) * 0.5f, base.a);
    return Lerp(plank, dark, 0.8f);
}

// The colours across one row from x0 to x1: a point wherever the colour changes (two at the
// same x where it changes at once).
struct RowPoint {
    float x;
    Vector4 color;
};

std::vector<RowPoint> RowProfile(int row, float x0, float x1, Vector4 base) {
    const float r = static_cast<float>(row);
    const float offset = Hash(r, 3.0f) * kPlankLength;
    auto plank = [&](int seg) { return Vector4(Vector3(base) * PlankShade(r, static_cast<float>(seg)), base.a); };
    int seg = static_cast<int>(std::floor((x0 + kEndSeam + offset) / kPlankLength));
    std::vector<RowPoint> pts;
    pts.push_back({x0, plank(seg)});
    for (int k = seg + 1;; ++k) {
        const float end = static_cast<float>(k) * kPlankLength - offset;
        if (end >= x1 - kEndSeam) break;
        const Vector4 before = plank(k - 1), after = plank(k);
        pts.push_back({end - kEndSeam, before});
        pts.push_back({end - kEndSeam, SeamColor(before, base)});
        pts.push_back({end + kEndSeam, SeamColor(after, base)});
        pts.push_back({end + kEndSeam, after});
        seg = k;
    }
    pts.push_back({x1, plank(seg)});
    return pts;
}

// The parts of [x0, x1] a band across z0..z1 keeps: what no hidden area spanning all of the
// band's depth takes away.
std::vector<std::pair<float, float>> KeptSpans(float x0, float x1, float z0, float z1,
                                               const std::vector<HiddenArea>& hidden) {
    std::vector<std::pair<float, float>> spans{{x0, x1}}, next;
    for (const HiddenArea& h : hidden) {
        if (h.z0 > z0 || h.z1 < z1 || h.x1 <= h.x0) continue;
        next.clear();
        for (const auto& [a, b] : spans) {
            if (h.x1 <= a || h.x0 >= b) {
                next.emplace_back(a, b);
                continue;
            }
            if (h.x0 > a) next.emplace_back(a, h.x0);
            if (h.x1 < b) next.emplace_back(h.x1, b);
        }
        spans.swap(next);
    }
    return spans;
}

// The profile's colours between a and b: its points inside, and its colour at either end.
std::vector<RowPoint> ClipProfile(const std::vector<RowPoint>& profile, float a, float b) {
    auto at = [&](float x, bool fromRight) {
        for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
            const RowPoint &p = profile[i], &q = profile[i + 1];
            if (q.x <= p.x || x < p.x || x > q.x) continue;
            if (fromRight && x == q.x) continue;  // a hard edge at x: the colour after it
            return Lerp(p.color, q.color, (x - p.x) / (q.x - p.x));
        }
        return fromRight ? profile.back().color : profile.front().color;
    };
    std::vector<RowPoint> out{{a, at(a, true)}};
    for (const RowPoint& p : profile)
        if (p.x > a && p.x < b) out.push_back(p);
    out.push_back({b, at(b, false)});
    return out;
}

// Fills the rectangle [lo.x, hi.x] x [lo.y, hi.y] (world x, z) of the plane with planks: each
// row a strip of quads (planks and the seams at their ends), each joint between rows covered
// by one dark quad. Rows and joints wholly inside a hidden area leave out the part under it.
void PlankGrid(Vector2 lo, Vector2 hi, Vector4 base, const FacePlane& plane, const std::vector<HiddenArea>& hidden,
               FlatMesh& out) {
    const int first = static_cast<int>(std::floor(lo.y / kPlankWidth));
    const int last = static_cast<int>(std::ceil(hi.y / kPlankWidth)) - 1;
    auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        FacingTriangle(out, a, b, c, plane.normal);
        FacingTriangle(out, a, c, d, plane.normal);
    };
    for (int row = first; row <= last; ++row) {
        const float z0 = std::max(lo.y, static_cast<float>(row) * kPlankWidth);
        const float z1 = std::min(hi.y, static_cast<float>(row + 1) * kPlankWidth);
        if (z1 - z0 < 1e-5f) continue;
        const std::vector<RowPoint> whole = RowProfile(row, lo.x, hi.x, base);
        const auto spans = KeptSpans(lo.x, hi.x, z0, z1, hidden);
        for (const auto& [a, b] : spans) {
            const std::vector<RowPoint> profile =
                spans.size() == 1 && a == lo.x && b == hi.x ? whole : ClipProfile(whole, a, b);
            const auto start = static_cast<uint32_t>(out.vertices.size());
            for (const float z : {z0, z1})
                for (const RowPoint& p : profile) out.Add({plane.At({p.x, z}), plane.normal, p.color});
            const auto n = static_cast<uint32_t>(profile.size());
            for (uint32_t i = 0; i + 1 < n; ++i)
                if (profile[i + 1].x > profile[i].x) quad(start + i, start + i + 1, start + n + i + 1, start + n + i);
        }
        // The seam along the row's far edge, unless the surface ends there.
        const float b = static_cast<float>(row + 1) * kPlankWidth;
        if (b + kRowSeam >= hi.y) continue;
        const Vector4 mean(Vector3(base) * kMeanShade, base.a);
        const Vector4 dark = SeamColor(mean, base);
        const std::array<std::pair<float, Vector4>, 4> across{{{std::max(lo.y, b - kRowSeam), mean},
                                                               {b - kRowSeamDark, dark},
                                                               {b + kRowSeamDark, dark},
                                                               {b + kRowSeam, mean}}};
        for (const auto& [x0, x1] : KeptSpans(lo.x, hi.x, across.front().first, across.back().first, hidden)) {
            const auto s = static_cast<uint32_t>(out.vertices.size());
            for (const auto& [z, c] : across) {
                out.Add({plane.At({x0, z}, kRowSeamLift), plane.normal, c});
                out.Add({plane.At({x1, z}, kRowSeamLift), plane.normal, c});
            }
            for (uint32_t i = 0; i < 3; ++i) quad(s + 2 * i, s + 2 * i + 1, s + 2 * i + 3, s + 2 * i + 2);
        }
    }
}

// Keeps the triangles of `grid` inside the convex `hull` (2D x, z), cutting those across its
// edge; the vertices of triangles wholly inside are shared as they were.
void KeepInside(const FlatMesh& grid, const std::vector<Vector2>& hull, const FacePlane& plane, FlatMesh& out) {
    auto inside = [&](const Vector3& p) {
        const Vector2 q(p.x, p.z);
        for (std::size_t i = 0; i < hull.size(); ++i)
            if (Cross(hull[i], hull[(i + 1) % hull.size()], q) < -1e-5f) return false;
        return true;
    };
    std::vector<uint32_t> remap(grid.vertices.size(), UINT32_MAX);
    for (std::size_t t = 0; t + 2 < grid.indices.size(); t += 3) {
        const uint32_t tri[3] = {grid.indices[t], grid.indices[t + 1], grid.indices[t + 2]};
        bool all = true;
        for (uint32_t i : tri) all = all && inside(grid.vertices[i].position);
        if (all) {
            uint32_t placed[3];
            for (int k = 0; k < 3; ++k) {
                if (remap[tri[k]] == UINT32_MAX) remap[tri[k]] = out.Add(grid.vertices[tri[k]]);
                placed[k] = remap[tri[k]];
            }
            out.Triangle(placed[0], placed[1], placed[2]);
            continue;
        }
        Polygon poly;
        for (uint32_t i : tri) {
            const FlatVertex& v = grid.vertices[i];
            poly.push_back({{v.position.x, v.position.z}, v.color, glm::dot(v.position - plane.origin, plane.normal)});
        }
        poly = ClipToConvex(std::move(poly), hull);
        if (poly.size() < 3) continue;
        // Back from (x, z) to the plane: its 2D coordinates are world x and z.
        AddPolygon(out, poly, plane, 0);
    }
}

// ---- Posters ------------------------------------------------------------------------------

constexpr float kLayerLift = 0.0015f;  // metres between a poster's layers, towards the room
const Vector3 kInk(0.13f, 0.12f, 0.18f);

}  // namespace

float PlankShade(float row, float seg) { return 0.88f + 0.2f * Hash(row, seg); }

void BuildPlankedMesh(const Mesh& mesh, const Matrix4& model, Vector4 color, FlatMesh& out,
                      const std::vector<HiddenArea>& hidden) {
    std::vector<WorldTriangle> up;
    for (const WorldTriangle& t : WorldTriangles(mesh, model)) {
        if (t.normal.y > 0.5f)
            up.push_back(t);
        else
            AddPlain(out, t, color);
    }
    if (up.empty()) return;
    // Faces in one plane whose outline is convex are planked as one piece (a floor of two
    // triangles gets no seam along its diagonal); anything else triangle by triangle.
    std::vector<std::vector<WorldTriangle>> groups;
    const Vector3 n0 = up.front().normal;
    const float d0 = glm::dot(n0, up.front().p[0]);
    bool coplanar = true;
    std::vector<Vector2> all;
    float sum = 0;
    for (const WorldTriangle& t : up) {
        for (const Vector3& p : t.p) {
            coplanar = coplanar && std::abs(glm::dot(n0, p) - d0) < 1e-3f;
            all.emplace_back(p.x, p.z);
        }
        coplanar = coplanar && glm::dot(t.normal, n0) > 0.9999f;
        sum += std::abs(Area({{t.p[0].x, t.p[0].z}, {t.p[1].x, t.p[1].z}, {t.p[2].x, t.p[2].z}}));
    }
    const std::vector<Vector2> hull = Hull(all);
    if (coplanar && std::abs(Area(hull) - sum) <= 1e-4f * std::max(sum, 1.0f))
        groups.push_back(up);
    else
        for (const WorldTriangle& t : up) groups.push_back({t});

    FlatMesh grid;
    for (const auto& group : groups) {
        const WorldTriangle& t = group.front();
        std::vector<Vector2> outline =
            group.size() == 1 ? std::vector<Vector2>{{t.p[0].x, t.p[0].z}, {t.p[1].x, t.p[1].z}, {t.p[2].x, t.p[2].z}}
                              : hull;
        if (Area(outline) < 0) std::reverse(outline.begin(), outline.end());
        Vector2 lo(1e30f), hi(-1e30f);
        for (const Vector2 p : outline) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // World x and z map straight to the plane; y follows its slope.
        const Vector3 n = t.normal;
        FacePlane plane;
        plane.normal = n;
        plane.origin = Vector3(0, glm::dot(n, t.p[0]) / n.y, 0);
        plane.u = Vector3(1, -n.x / n.y, 0);
        plane.v = Vector3(0, -n.z / n.y, 1);
        // A rectangle along the axes needs no cutting.
        const bool rect = outline.size() == 4 && std::abs(std::abs(Area(outline)) - (hi.x - lo.x) * (hi.y - lo.y)) <=
                                                     1e-4f * std::max((hi.x - lo.x) * (hi.y - lo.y), 1.0f);
        // What stands on this face, if it is level.
        std::vector<HiddenArea> under;
        for (const HiddenArea& h : hidden)
            if (n.y > 0.9999f && std::abs(plane.origin.y - h.y) < 0.005f) under.push_back(h);
        if (rect) {
            PlankGrid(lo, hi, color, plane, under, out);
            continue;
        }
        grid.Clear();
        PlankGrid(lo, hi, color, plane, under, grid);
        KeepInside(grid, outline, plane, out);
    }
}

bool BuildPosterMesh(const Mesh& mesh, const Matrix4& model, Vector4 color, const std::vector<PictureShape>& motif,
                     float labelAspect, FlatMesh& out, TitleQuad& title) {
    const Vector3 lo3 = mesh.BoundsMin(), hi3 = mesh.BoundsMax();
    const Vector2 half((hi3.x - lo3.x) * 0.5f, (hi3.y - lo3.y) * 0.5f);
    const Vector2 mid((hi3.x + lo3.x) * 0.5f, (hi3.y + lo3.y) * 0.5f);
    std::vector<WorldTriangle> face;
    for (const WorldTriangle& t : WorldTriangles(mesh, model)) {
        const Vector3 ln = glm::cross(t.local[1] - t.local[0], t.local[2] - t.local[0]);
        // The picture lies in the mesh's own x-y plane, on faces towards the room.
        if (t.normal.z < -0.5f && std::abs(ln.z) > 0.3f * glm::length(ln) && half.x > 1e-3f && half.y > 1e-3f)
            face.push_back(t);
        else
            AddPlain(out, t, color);
    }
    if (face.empty()) return false;

    // The face in poster coordinates: -1..1 over the mesh's x and y.
    Vector2 plo(1e30f), phi(-1e30f);
    for (const WorldTriangle& t : face)
        for (const Vector3& p : t.local) {
            const Vector2 q = (Vector2(p.x, p.y) - mid) / half;
            plo = glm::min(plo, q);
            phi = glm::max(phi, q);
        }
    // Local z on the face's plane as a function of x and y, then into the world.
    const WorldTriangle& f = face.front();
    const Vector3 ln = glm::normalize(glm::cross(f.local[1] - f.local[0], f.local[2] - f.local[0]));
    auto localAt = [&](Vector2 p) {
        const Vector2 xy = mid + p * half;
        const float z = f.local[0].z - (ln.x * (xy.x - f.local[0].x) + ln.y * (xy.y - f.local[0].y)) / ln.z;
        return Vector3(model * Vector4(xy, z, 1));
    };
    FacePlane plane;
    plane.origin = localAt({0, 0});
    plane.u = localAt({1, 0}) - plane.origin;
    plane.v = localAt({0, 1}) - plane.origin;
    plane.normal = f.normal;

    auto shape = [&](Polygon poly, Vector3 rgb, int layer) {
        for (Corner& c : poly) c.color = Vector4(rgb, color.a);
        AddPolygon(out, ClipToRect(std::move(poly), plo, phi), plane, kLayerLift * static_cast<float>(layer));
    };
    auto rect = [&](Vector2 a, Vector2 b, Vector3 rgb, int layer) {
        shape({{{a.x, a.y}, {}}, {{b.x, a.y}, {}}, {{b.x, b.y}, {}}, {{a.x, b.y}, {}}}, rgb, layer);
    };
    // The motif is drawn in its own square units above the title band.
    auto fromMotif = [&](Vector2 q) { return (q * 0.55f * half.y + Vector2(0, 0.12f * half.y)) / half; };

    const Vector3 base(color);
    rect(plo, phi, glm::mix(base, Vector3(1), 0.15f), 0);
    for (const PictureShape& m : motif) {
        Polygon poly;
        if (m.points.empty())
            poly = {{{plo.x, plo.y}, {}}, {{phi.x, plo.y}, {}}, {{phi.x, phi.y}, {}}, {{plo.x, phi.y}, {}}};
        for (const Vector2 p : m.points) poly.push_back({fromMotif(p), {}});
        for (const PictureShape::Keep& k : m.keep) poly = ClipHalfPlane(poly, k.normal, k.limit);
        shape(std::move(poly), m.ofSurface ? base * m.color : m.color, m.layer);
    }
    // The title band along the bottom, and a dark frame around it all.
    constexpr float kBandLo = -0.95f, kBandHi = -0.72f;
    rect({plo.x, kBandLo}, {phi.x, kBandHi}, kInk, 4);
    const float fx = 0.09f / half.x, fy = 0.09f / half.y;
    rect(plo, {phi.x, -1 + fy}, kInk, 5);
    rect({plo.x, 1 - fy}, phi, kInk, 5);
    rect({plo.x, -1 + fy}, {-1 + fx, 1 - fy}, kInk, 5);
    rect({1 - fx, -1 + fy}, {phi.x, 1 - fy}, kInk, 5);
    if (labelAspect <= 0) return false;
    // The title keeps its own shape, as large as the band allows with a margin.
    const float bandAspect = half.x / (half.y * (kBandHi - kBandLo) * 0.5f);
    Vector2 scale(1);
    if (labelAspect > bandAspect)
        scale.y = bandAspect / labelAspect;
    else
        scale.x = labelAspect / bandAspect;
    const Vector2 t0 = Vector2(0.5f) - scale * 0.43f, t1 = Vector2(0.5f) + scale * 0.43f;
    auto toPoster = [&](Vector2 t) { return Vector2(t.x * 2 - 1, kBandLo + t.y * (kBandHi - kBandLo)); };
    const float lift = kLayerLift * 6;
    title.corners[0] = plane.At(toPoster({t0.x, t0.y}), lift);
    title.corners[1] = plane.At(toPoster({t1.x, t0.y}), lift);
    title.corners[2] = plane.At(toPoster({t1.x, t1.y}), lift);
    title.corners[3] = plane.At(toPoster({t0.x, t1.y}), lift);
    title.normal = plane.normal;
    return true;
}

}  // namespace rf
