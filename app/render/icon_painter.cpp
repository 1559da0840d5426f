// The icon rasteriser. The shapes come from the drawing the game registered for an id (engine/
// ui/icon_art.h) in a unit square (x right, y down) and are rasterised by their signed
// distance, which gives clean anti-aliased edges at any size.
#include "app/render/icon_painter.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "engine/ui/icon_art.h"

namespace rf {
namespace {

using glm::vec2;

Vector3 Hex(unsigned v) { return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f}; }
const Vector3 kOutlineInk = Hex(0x2A2238);  // every icon's outline
// The badge of an id nobody draws.
const Vector3 kBadge = Hex(0x9AA3B5), kBadgeMark = Hex(0xFFFFFF);

float Cross(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }

float Distance(const IconShape& s, vec2 p) {
    switch (s.kind) {
        case IconShape::Kind::Circle: return glm::length(p - s.a) - s.r;
        case IconShape::Kind::Ring: return std::abs(glm::length(p - s.a) - s.r) - s.thick * 0.5f;
        case IconShape::Kind::Capsule: {
            vec2 pa = p - s.a, ba = s.b - s.a;
            float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.f, 1.f);
            return glm::length(pa - ba * h) - s.r;
        }
        case IconShape::Kind::Box: {
            vec2 d = p - s.a;
            float cs = std::cos(-s.angle), sn = std::sin(-s.angle);
            d = {d.x * cs - d.y * sn, d.x * sn + d.y * cs};
            vec2 q = glm::abs(d) - s.b + vec2(s.r);
            return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - s.r;
        }
        case IconShape::Kind::Triangle: {
            vec2 p0 = s.a, p1 = s.b, p2 = s.c;
            vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
            vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
            vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.f, 1.f);
            vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.f, 1.f);
            vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.f, 1.f);
            float sg = Cross(e0, e2) < 0 ? -1.f : 1.f;
            vec2 d = glm::min(
                glm::min(vec2(glm::dot(pq0, pq0), sg * Cross(v0, e0)), vec2(glm::dot(pq1, pq1), sg * Cross(v1, e1))),
                vec2(glm::dot(pq2, pq2), sg * Cross(v2, e2)));
            return -std::sqrt(d.x) * (d.y < 0 ? -1.f : 1.f) - s.r;
        }
    }
    return 1;
}

IconImage Render(const std::vector<IconShape>& shapes, int size) {
    IconImage img;
    img.size = size;
    img.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
    const float px = 1.0f / size;
    const float outlineW = 0.035f;
    const Vector3 ink = kOutlineInk;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            vec2 p{(x + 0.5f) * px, (y + 0.5f) * px};
            float r = 0, g = 0, b = 0, a = 0;
            auto over = [&](Vector3 c, float cov) {
                if (cov <= 0) return;
                r = c.r * cov + r * (1 - cov);
                g = c.g * cov + g * (1 - cov);
                b = c.b * cov + b * (1 - cov);
                a = cov + a * (1 - cov);
            };
            float dOutline = 1e9f;
            for (const IconShape& s : shapes)
                if (s.outline) dOutline = std::min(dOutline, Distance(s, p) - outlineW);
            over(ink, std::clamp(0.5f - dOutline / px, 0.f, 1.f));
            // A soft light from above: tops a little brighter, bottoms a little darker.
            const float shade = 1.12f - 0.28f * p.y;
            for (const IconShape& s : shapes) {
                float cov = std::clamp(0.5f - Distance(s, p) / px, 0.f, 1.f);
                over({std::min(1.f, s.color.r * shade), std::min(1.f, s.color.g * shade),
                      std::min(1.f, s.color.b * shade)},
                     cov);
            }
            uint8_t* o = &img.rgba[(static_cast<size_t>(y) * size + x) * 4];
            // Stored straight (not premultiplied): undo the blend's darkening by alpha.
            const float inv = a > 0 ? 1.0f / a : 0;
            o[0] = static_cast<uint8_t>(std::clamp(r * inv, 0.f, 1.f) * 255 + 0.5f);
            o[1] = static_cast<uint8_t>(std::clamp(g * inv, 0.f, 1.f) * 255 + 0.5f);
            o[2] = static_cast<uint8_t>(std::clamp(b * inv, 0.f, 1.f) * 255 + 0.5f);
            o[3] = static_cast<uint8_t>(std::clamp(a, 0.f, 1.f) * 255 + 0.5f);
        }
    }
    return img;
}

}  // namespace

IconImage IconPainter::Paint(const std::string& icon, int size) {
    IconArt art;
    const bool known = IconArtLibrary::Draw(icon, art);
    if (!known) {
        art = {};
        art.Circle({0.5f, 0.5f}, 0.4f, kBadge);
        art.Ring({0.5f, 0.4f}, 0.12f, 0.07f, kBadgeMark, false);
        art.Circle({0.5f, 0.72f}, 0.05f, kBadgeMark, false);
    }
    IconImage img = Render(art.shapes, size);
    img.known = known;
    // Holes are punched out of the finished picture so what lies behind shows through.
    for (const IconShape& hole : art.holes)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                vec2 p{(x + 0.5f) / size, (y + 0.5f) / size};
                float cov = std::clamp(0.5f - Distance(hole, p) * size, 0.f, 1.f);
                uint8_t& a = img.rgba[(static_cast<size_t>(y) * size + x) * 4 + 3];
                a = static_cast<uint8_t>(a * (1 - cov));
            }
    return img;
}

bool IconPainter::IsSprite(const std::string& id) {
    IconArt art;
    return IconArtLibrary::Draw(id, art) && art.sprite;
}

}  // namespace rf
