// BackgroundMusic: the run-and-fight scene's background track, swapped between the merge
// phase (clips[0]) and the fight (clips[1]) whenever the boxer posts EventID::SwapMusic.
// It plays at its own source's volume.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/core/player_state.h"
#include "game/core/state_manager.h"

namespace rf {

class AudioSource;
class EventParam;

class BackgroundMusic : public Component {
    RF_COMPONENT(BackgroundMusic)
public:
    static void Describe(Description<BackgroundMusic>& d);

    /// The boxer's machine (PlayerFightStateManager), named by its generic type so that meta
    /// does not lean on the fight folder.
    Ref<StateManager<PlayerState>> pfsm;
    /// Track clip names: [merge phase, fight phase].
    std::vector<std::string> clips;
    /// The audio source on this object, found when the component starts.
    Ref<AudioSource> source;

    void SwapMusic(const EventParam& payload);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
};

}  // namespace rf
