// BackgroundMusic: listens for SwapMusic and plays the track of the boxer's current phase.
#include "game/meta/background_music.h"

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "game/core/event_dispatcher.h"

namespace rf {

RF_COMPONENT_IMPL(BackgroundMusic)

void BackgroundMusic::Describe(Description<BackgroundMusic>& d) {
    d.Ref("pfsm", &BackgroundMusic::pfsm);
    d.Field("clips", &BackgroundMusic::clips);
    d.Ref("source", &BackgroundMusic::source);
    d.Op("SwapMusic", 0, [](BackgroundMusic& m, const std::vector<Json>&) {
        m.SwapMusic(EventParam{});
        return OpResult{};
    });
}

void BackgroundMusic::OnEnable() {
    EventDispatcher::Instance().RegisterListener(EventID::SwapMusic, this, &BackgroundMusic::SwapMusic);
}

void BackgroundMusic::OnDisable() {
    // At scene teardown the bus may be gone already; asking for it then would make a new one.
    if (EventDispatcher* bus = EventDispatcher::Existing())
        bus->RemoveListener(EventID::SwapMusic, this, &BackgroundMusic::SwapMusic);
}

void BackgroundMusic::Start() { source = GetComponent<AudioSource>(); }

void BackgroundMusic::SwapMusic(const EventParam& /*payload*/) {
    // A swap posted before this component's first frame finds the source itself.
    if (!source) source = GetComponent<AudioSource>();
    AudioSource* s = source.Get();
    if (!s) {
        Debug::LogError("BackgroundMusic: no audio source on this object", this);
        return;
    }
    s->Stop();
    const StateManager<PlayerState>* machine = pfsm.Get();
    const bool merging =
        machine && machine->CurrentState() && machine->CurrentState()->StateKey() == PlayerState::Merge;
    const std::size_t track = merging ? 0 : 1;
    if (track >= clips.size()) {
        Debug::LogError(fmt::format("BackgroundMusic: no track {} in the clip list", track), this);
        return;
    }
    s->clip = clips[track];
    s->Play();
}

}  // namespace rf
