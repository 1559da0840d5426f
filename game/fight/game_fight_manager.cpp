// The fight scene's registry.
#include "game/fight/game_fight_manager.h"


namespace rf {

RF_COMPONENT_IMPL(GameFightManager)

void GameFightManager::Describe(Description<GameFightManager>& d) {
    // The screen is a run component; the registry names it without including it, so the fight
    // folder does not lean on the run folder that leans on it.
    d.Field("uiMerge", [](const GameFightManager& g) {
        const Object* o = g.uiMerge.GetObject();
        return o ? Json(PathOfObject(o)) : Json(nullptr);
    });
    d.HiddenRef(&GameFightManager::uiMerge);
    d.Ref("currentWeapon", &GameFightManager::currentWeapon);
    d.Field("shielded", &GameFightManager::shielded);
}

void GameFightManager::Awake() { instance = this; }

}  // namespace rf
