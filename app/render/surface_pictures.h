// Pictures on flat surfaces as plain coloured geometry: the planked floor and the posters'
// motifs, title bands and frames are cut into small triangles with a colour per vertex, so the
// 3D pass draws them with the same colour-in, colour-out program as every plain mesh (on a
// software renderer or a phone's GPU a pixel's cost is its program, and a picture worked out
// per pixel cost the floor several times a plain wall). Built on the CPU in world space, once
// while the surface stays where it is. Only a poster's title needs a texture: it comes back as
// a quad for the 3D pass's label program.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/types.h"
#include "engine/gfx/surface_art.h"

namespace rf {

struct Mesh;

/// One vertex of a picture: world position and normal, its colour (alpha as the material's).
struct FlatVertex {
    Vector3 position;
    Vector3 normal;
    Vector4 color;
};

/// Triangles with shared, indexed vertices.
struct FlatMesh {
    std::vector<FlatVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    uint32_t Add(const FlatVertex& v) {
        vertices.push_back(v);
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
};

/// Where a poster's title goes: its four world corners, from the one at the poster's lowest x
/// and y, then along x, then up; texture rows run from the top (the first corner samples v = 1).
struct TitleQuad {
    Vector3 corners[4];
    Vector3 normal;
};

/// The planks' layout, world metres: rows across z, planks along x.
inline constexpr float kPlankWidth = 0.8f;
inline constexpr float kPlankLength = 3.6f;

/// Shade of plank `seg` in row `row`, from 0.88 to 1.08 times the base colour.
float PlankShade(float row, float seg);

/// A part of a planked surface that cannot be seen, world x and z: the footprint of an opaque
/// box standing on it (less a margin), which hides it from anywhere above.
struct HiddenArea {
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    float y = 0;  // the height of the level surface it lies on
    bool operator==(const HiddenArea&) const = default;
};

/// `mesh` placed by `model` with `color`: the faces looking up carry wooden planks (a shade per
/// plank, darker seams between them, laid in world space), the others stay plain. On a level face
/// at a `hidden` area's height, rows of planks and the joints between them that lie wholly inside
/// it leave out the part under it.
void BuildPlankedMesh(const Mesh& mesh, const Matrix4& model, Vector4 color, FlatMesh& out,
                      const std::vector<HiddenArea>& hidden = {});

/// `mesh` placed by `model`: its faces looking towards the room (-z in the world) show a poster
/// in `color` with `motif` (the game's shapes, engine/gfx/surface_art.h), a dark title band
/// along the bottom and a dark frame; the other faces
/// stay plain. When `labelAspect` (the title texture's width over height) is above 0 and the
/// poster has such a face, `title` gets the quad the title is drawn into; returns whether it did.
bool BuildPosterMesh(const Mesh& mesh, const Matrix4& model, Vector4 color, const std::vector<PictureShape>& motif,
                     float labelAspect, FlatMesh& out, TitleQuad& title);

}  // namespace rf
