// The placeholder of scene 2 (scenes/run_fight.json): a caption and one button that loads the
// gym. The file is all of it; this adds the button's component and loads the file.
#include "game/scenes/run_fight_placeholder.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "game/content/game_content.h"

namespace rf {

namespace {
/// Loads the scene before this one (the gym), as every way out of the run does.
class BtnBackToGym : public Component {
    RF_COMPONENT(BtnBackToGym)
public:
    static void Describe(Description<BtnBackToGym>& d) { d.Op("BtnBack", &BtnBackToGym::BtnBack); }
    void BtnBack() { SceneManager::LoadScene(SceneManager::ActiveSceneIndex() - 1); }
};
RF_COMPONENT_IMPL(BtnBackToGym)
}  // namespace

void BuildRunFightPlaceholder(Scene&) {
    GameContent* content = GameContent::Current();
    if (!content) {
        Debug::LogError("scene 2 needs the game content; the scene stays empty");
        return;
    }
    SceneFileErrors errors;
    content->Scenes().Build(kRunFightSceneFile, errors).Place();
    for (const SceneFileError& e : errors) Debug::LogError(e.Text());
}

}  // namespace rf
