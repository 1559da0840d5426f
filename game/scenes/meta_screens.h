// The gym's meta screens put together: the lucky wheel's wedges and labels laid out from its
// sectors, the shop's pages filled with one item per outfit, the collection's grid and records
// made from the collection content, the coin burst that flies to the money counter, and the
// boxer's forms dressed. The screens themselves are prefab files named by scenes/gym.json.
#pragma once

#include "engine/core/scene_file.h"
#include "engine/fx/particle_system.h"

namespace rf {

class FortuneWheelManager;
class UIShop;
class UICollection;
class UITutorial;
class RectTransform;

/// One wedge per sector under the wheel's Circle (sector i centred where the pointer reads it
/// once the wheel has turned by its angle), each with the sector's label.
void LayOutWheel(FortuneWheelManager& wheel);
/// Fills the shop's pages with skin_item.json, one per outfit item of each kind.
void FillShop(UIShop& shop, SceneFileErrors& errors);
/// The collection's records from the content and one armory_cell.json per item id.
void FillCollection(UICollection& ui, SceneFileErrors& errors);
/// A coin burst drawn inside `canvas`, attracted to `target` (the money counter's icon).
ParticleSystem* BuildCoinFx(Transform* canvas, Transform* target);

/// All of the above for the gym file's screens (before the file's objects are placed).
void BuildGymMetaScreens(SceneBuild& gym);
/// Dresses every body form under the boxer's root (the player's choice).
void DressBoxerForms(SceneObject& boxer);

/// The first level's tutorial overlay, laid exactly over scene 2's board (a later sibling of
/// it in `hud`, so it draws above the board's items): the merge hand from the first item's slot
/// to the second's, the arming hand from there to the weapon slot, whose cover it sizes.
UITutorial* BuildTutorialOverlay(Transform* hud, RectTransform& board, RectTransform* firstItemSlot,
                                 RectTransform* secondItemSlot, RectTransform* weaponSlot);

}  // namespace rf
