// The outfit pieces as clothing templates: procedural meshes whose parts are bound to the
// boxer's bones by name (Head, Torso, ArmL/ArmR, Body, LegL/LegR), sized from the body form
// they are made for, and the OutfitCharater that dresses a form from them.
#pragma once

#include <memory>

#include "engine/core/scene_object.h"
#include "game/content/outfit_content.h"

namespace rf {

class OutfitCharater;

/// The body measures a piece is sized from, read off a built boxer form.
struct BoxerMeasure {
    float chest = 0.28f;      // front to back of the chest
    float torsoWidth = 0.5f;  // across the shoulders
    float upperArm = 0.085f;  // upper arm radius
    float thigh = 0.095f;     // leg radius
    float legLength = 0.9f;   // hip joint to sole
};

/// Reads the measures off a form built by BuildBoxerForm (defaults where a part is missing).
BoxerMeasure MeasureBoxer(const SceneObject& form);

/// The clothing template of one item: an inactive "<Kind><id>" root with its bone names and
/// one skinned renderer per colour. Style "none" makes a piece with no renderer.
std::unique_ptr<SceneObject> BuildOutfitPiece(SkinType type, int id, const OutfitItem& item, const BoxerMeasure& m);

/// Puts an OutfitCharater on `form` with the templates of every item of the content, made for
/// that form once and kept in the content's library under "outfit/<form name>/<kind>/<id>".
/// The player's boxer follows the saved choice; anyone else dresses at random.
OutfitCharater* DressCharacter(SceneObject& form, bool isPlayer);

}  // namespace rf
