// Scene 2, the run and the fights: the boxer with his five body forms on the endless road, the
// encounter and weapon templates dressed with their models, the merge board, the weapon slot,
// the round markers, the weapon booster, the chest panel and the (empty) fight controls.
#pragma once

namespace rf {

class Scene;

/// Fills the scene being built with the run. Needs the game content to be installed.
void BuildRunScene(Scene& scene);

/// Gives the content's weapon and encounter templates their models, colliders and the chest's
/// animation, once (later calls find them dressed). The run scene calls it; tests may too.
void DressRunTemplates();

}  // namespace rf
