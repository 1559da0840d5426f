// The scene sound service: the table is read once per run, its clips synthesised once per
// engine (a scene load does not redo the work), and each scene gets its own manager.
#include "game/scenes/scene_audio.h"

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/content/content_error.h"
#include "game/game_session.h"
#include "game/meta/audio_manager.h"

namespace rf {

namespace {

const SoundTable* Table() {
    static std::unique_ptr<SoundTable> table;
    static bool tried = false;
    if (!tried) {
        tried = true;
        ContentErrors errors;
        SoundTable t = LoadSoundTable(DefaultContentDir(), errors);
        if (!errors.All().empty()) {
            for (const auto& e : errors.All()) Debug::LogError(e.Text());
        } else {
            table = std::make_unique<SoundTable>(std::move(t));
        }
    }
    return table.get();
}

}  // namespace

AudioManager* BuildSceneAudio() {
    const SoundTable* table = Table();
    if (!table) return nullptr;
    AudioSystem& system = AudioSystem::Get();
    if (!table->clips.empty() && !system.FindClip(table->clips.front().name)) RegisterSoundTable(*table, system);

    auto root = SceneObject::CreateDetached("AudioManager");
    SceneObject* musicObj = SceneObject::Create("Music", root->transform());
    auto* music = musicObj->AddComponent<AudioSource>();
    music->loop = true;
    music->clip = table->music.empty() ? std::string() : table->music.front();
    music->playOnAwake = !music->clip.empty();
    SceneObject* soundObj = SceneObject::Create("Sound", root->transform());
    auto* sound = soundObj->AddComponent<AudioSource>();
    auto* manager = root->AddComponent<AudioManager>();
    manager->music = music;
    manager->sound = sound;
    manager->audioClips = table->effects;
    return SceneObject::Place(std::move(root), nullptr)->GetComponent<AudioManager>();
}

}  // namespace rf
