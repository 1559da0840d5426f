// AudioManager: effects by index on one source, the saved volumes, mute.
#include "game/meta/audio_manager.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_wide_state.h"
#include "engine/core/haptics.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "game/core/player_pref_save.h"

namespace rf {

namespace {
RF_GAME_WIDE_STATE("AudioManager", [] { AudioManager::Instance = nullptr; });
}  // namespace

RF_COMPONENT_IMPL(AudioManager)

void AudioManager::Describe(Description<AudioManager>& d) {
    d.Field("Instance", [](const AudioManager&) { return Instance; });
    d.Ref("music", &AudioManager::music);
    d.Ref("sound", &AudioManager::sound);
    d.Field("audioClips", &AudioManager::audioClips);
    d.Ref("btnMusic", &AudioManager::btnMusic);
    d.Ref("btnSound", &AudioManager::btnSound);
    d.Ref("btnHaptics", &AudioManager::btnHaptics);
    d.Op("PlaySound", &AudioManager::PlaySound)
        .ArgIndex(
            0, [](const AudioManager& m) { return m.audioClips.size(); }, "the effect list");
    d.Op("PlayRandomSound", 1, [](AudioManager& m, const std::vector<Json>& args) {
        if (args.size() != 1 || !args[0].is_array()) return OpResult{false, nullptr, "expects a list of indices"};
        std::vector<int> list;
        for (const Json& e : args[0]) {
            int v = 0;
            if (!FromJson(e, v)) return OpResult{false, nullptr, "expects whole-number indices"};
            list.push_back(v);
        }
        m.PlayRandomSound(list);
        return OpResult{};
    });
    d.Op("OnChangeVolumeMusic", &AudioManager::OnChangeVolumeMusic).ArgRange(0, 0, 1);
    d.Op("OnChangeVolumeSound", &AudioManager::OnChangeVolumeSound).ArgRange(0, 0, 1);
    d.Op("OnChangeHaptics", &AudioManager::OnChangeHaptics).ArgRange(0, 0, 1);
    d.Op("PauseAllSound", &AudioManager::PauseAllSound);
    d.Op("ContinueAllSound", &AudioManager::ContinueAllSound);
    d.Op("StopSound", &AudioManager::StopSound);
}

void AudioManager::Awake() { Instance = this; }

namespace {

// Child i of a toggle shows iff the volume's whole-number part is i (1 on, 0 off).
void ShowToggleLook(const Ref<SceneObject>& toggle, float volume) {
    SceneObject* t = toggle.Get();
    if (!t) return;
    const auto& children = t->Children();
    const double whole = std::trunc(static_cast<double>(volume));
    for (int i = 0; i < 2 && i < static_cast<int>(children.size()); ++i) children[i]->SetActive(whole == i);
}

// What a phone feels with an effect: a short tap for a hit in a fight (given or taken) and
// for the bag's power punch, a double pulse for a merge, a longer swell for coins claimed. The
// bag's plain hits come several a second while the boxer trains: they stay silent.
const std::vector<int>* HapticFor(const std::string& clip, const char*& why) {
    static const std::vector<int> kHit = {25}, kMerge = {20, 40, 30}, kReward = {40, 60, 80};
    if (clip == "bag_hit_power" || clip.rfind("punch_", 0) == 0 || clip.rfind("hurt_", 0) == 0) {
        why = "hit";
        return &kHit;
    }
    if (clip == "merge_chime") {
        why = "merge";
        return &kMerge;
    }
    if (clip == "coins_claim") {
        why = "reward";
        return &kReward;
    }
    return nullptr;
}

}  // namespace

void AudioManager::Start() {
    ContinueAllSound();
    ShowToggleLook(btnSound, PlayerPrefSave::Sound());
    OnChangeVolumeSound(PlayerPrefSave::Sound());
    ShowToggleLook(btnMusic, PlayerPrefSave::Music());
    OnChangeVolumeMusic(PlayerPrefSave::Music());
    ShowToggleLook(btnHaptics, static_cast<float>(PlayerPrefSave::Haptics() != 0));
}

void AudioManager::PlaySound(int id) {
    if (id < 0 || id >= static_cast<int>(audioClips.size())) {
        Debug::Error(this, "AudioManager: no effect clip {} (the list holds {})", id, audioClips.size());
        return;
    }
    AudioSource* s = sound.Get();
    if (!s) {
        Debug::Error(this, "AudioManager: no effect source is set");
        return;
    }
    s->PlayOneShot(audioClips[static_cast<std::size_t>(id)], PlayerPrefSave::Sound());
    const char* why = "";
    if (const std::vector<int>* pattern = HapticFor(audioClips[static_cast<std::size_t>(id)], why);
        pattern && PlayerPrefSave::Haptics() != 0)
        Haptics::Vibrate(*pattern, why);
}

void AudioManager::OnChangeHaptics(int on) { PlayerPrefSave::SetHaptics(on != 0 ? 1 : 0); }

void AudioManager::PlayRandomSound(const std::vector<int>& listRdSound) {
    if (listRdSound.empty()) {
        Debug::Error(this, "AudioManager: PlayRandomSound was given no clips to choose from");
        return;
    }
    PlaySound(listRdSound[static_cast<std::size_t>(Random::Range(0, static_cast<int>(listRdSound.size())))]);
}

void PlaySound(int clip) {
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySound(clip);
}

void PlayRandomSound(const std::vector<int>& clips) {
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlayRandomSound(clips);
}

void AudioManager::OnChangeVolumeMusic(float volume) {
    if (!std::isfinite(volume)) {
        Debug::Error(this, "AudioManager: a music volume that is not a number is ignored");
        return;
    }
    if (AudioSource* m = music.Get()) m->volume = volume;
    PlayerPrefSave::SetMusic(volume);
}

void AudioManager::OnChangeVolumeSound(float volume) {
    if (!std::isfinite(volume)) {
        Debug::Error(this, "AudioManager: a sound volume that is not a number is ignored");
        return;
    }
    if (AudioSource* s = sound.Get()) s->volume = volume;
    PlayerPrefSave::SetSound(volume);
}

void AudioManager::PauseAllSound() {
    if (AudioSource* m = music.Get()) m->mute = true;
    if (AudioSource* s = sound.Get()) s->mute = true;
}

void AudioManager::ContinueAllSound() {
    if (AudioSource* m = music.Get()) m->mute = false;
    if (AudioSource* s = sound.Get()) s->mute = false;
}

void AudioManager::StopSound() {
    if (AudioSource* s = sound.Get()) s->Stop();
}

}  // namespace rf
