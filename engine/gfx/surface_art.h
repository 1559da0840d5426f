// SurfaceArt: the pictures a material's `texture` names on a poster, described by the game as
// flat polygons and drawn by the front-ends' renderer as coloured geometry. The renderer lays
// out every poster the same way (a light background, the motif above a dark title band that
// reads the texture's words, a dark frame); the motif is what the game registers here under
// the texture's name. A poster nobody registered a motif for shows none.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/types.h"

namespace rf {

/// One polygon of a motif.
struct PictureShape {
    /// Keeps the part of the shape where dot(normal, p) <= limit, in the picture's units.
    struct Keep {
        Vector2 normal{0};
        float limit = 0;
    };
    /// Corners in the motif's square (about -1..1, y up, centred above the title band). Empty:
    /// the whole picture (-1..1 over the poster's face), to be cut by `keep`.
    std::vector<Vector2> points;
    std::vector<Keep> keep;
    Vector3 color{1};
    /// `color` multiplies the poster's own colour instead of standing for itself.
    bool ofSurface = false;
    /// Drawn over the lower layers: 1 to 3 (the background is 0, the title band 4, the frame 5).
    int layer = 1;
};

class SurfaceArt {
public:
    /// The motif of posters whose material texture is `texture` (replacing any before it).
    static void SetPosterMotif(const std::string& texture, std::vector<PictureShape> motif) {
        motifs_[texture] = std::move(motif);
    }
    /// The motif registered for `texture`, or null.
    static const std::vector<PictureShape>* PosterMotif(std::string_view texture) {
        auto it = motifs_.find(texture);
        return it == motifs_.end() ? nullptr : &it->second;
    }

private:
    static inline std::map<std::string, std::vector<PictureShape>, std::less<>> motifs_;
};

}  // namespace rf
