// The gym's 3D models as render data: the boxer's five body forms (bone hierarchies whose
// transforms the punch clips move), the five punching bags and the room around them.
// Everything is built from shared procedural meshes with flat-shaded materials.
#pragma once

#include <memory>

#include "engine/core/scene_object.h"

namespace rf {

/// Number of distinct body forms and bag models these builders know; content that asks for
/// more gets the last one repeated.
inline constexpr int kGymModelVariants = 5;

/// Body form `form` (1-based): "Form<n>" with Body, Body/Torso, Body/Torso/Head,
/// Body/Torso/ArmL/ForearmL/GloveL, the same on the right, and Body/LegL, Body/LegR. The boxer
/// faces +x; the clips rotate the arm joints about z and the torso about y. Bigger forms are
/// taller, broader and thicker in the arms.
std::unique_ptr<SceneObject> BuildBoxerForm(int form);

/// Bag model `model` (1-based): "Bag<n>", hanging from its own origin (the hook) along -y.
std::unique_ptr<SceneObject> BuildPunchingBag(int model);

/// The room: floor, walls, a ring with posts and ropes, posters, a bench and the ceiling beam.
std::unique_ptr<SceneObject> BuildGymRoom();

/// Registers the posters' motifs (engine/gfx/surface_art.h) under the names the room's
/// posters carry. Idempotent.
void RegisterPosterMotifs();

/// World placement of the gym: the hook the bags hang from and the boxer's feet.
inline constexpr float kBagHookX = -5.0f, kBagHookY = 6.1f, kBagHookZ = 5.0f;
inline constexpr float kBoxerX = -7.55f, kBoxerZ = 5.0f;
/// The boxer's model scale (forms scale further on top of it).
inline constexpr float kBoxerScale = 2.0f;

}  // namespace rf
