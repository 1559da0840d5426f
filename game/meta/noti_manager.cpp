// The notice banner's flight and fade, and its single survivor across scene loads.
#include "game/meta/noti_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_wide_state.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/accessibility.h"

namespace rf {

namespace {
RF_GAME_WIDE_STATE("NotiManager", [] { NotiManager::instance = nullptr; });
}  // namespace

RF_COMPONENT_IMPL(NotiManager)

void NotiManager::Describe(Description<NotiManager>& d) {
    d.Ref("txtDes", &NotiManager::txtDes);
    d.Ref("posFrom", &NotiManager::posFrom);
    d.Ref("posTo", &NotiManager::posTo);
    d.Field("isShowNoti", &NotiManager::isShowNoti);
    d.Op("ShowNoti", &NotiManager::ShowNoti);
}

void NotiManager::Start() {
    if (NotiManager* live = instance.Get(); live && live != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void NotiManager::ShowNoti(const std::string& _noti) {
    Text* text = txtDes.Get();
    if (!text) {
        Debug::Error(this, "notice \"{}\" has no text to show it in", _noti);
        return;
    }
    text->text = Tr(_noti);
    if (isShowNoti) return;
    Transform* from = posFrom.Get();
    Transform* to = posTo.Get();
    if (!from || !to) {
        Debug::Error(this, "the notice banner lacks its start or end position; the notice does not fly");
        return;
    }
    isShowNoti = true;
    text->color = Color::White();
    Transform* t = text->transform();
    // Reduced motion: the notice shows where it would fly to, for as long as it would show.
    t->SetPosition(Accessibility::ReducedMotion() ? to->Position() : from->Position());
    Ref<NotiManager> self(this);
    // On unscaled time: a notice flies and fades while the game stands still too (the fight's
    // settings panel stops game time).
    Tween::Move(t, to->Position(), kFlightSeconds).SetUpdate(true).OnComplete([self] {
        if (NotiManager* me = self.Get()) me->isShowNoti = false;
    });
    Tween::ToColor(text, Color(1, 1, 1, 0), kFadeSeconds).SetDelay(kFadeDelaySeconds).SetUpdate(true);
}

void NotiManager::Notify(const std::string& text) {
    if (NotiManager* banner = instance.Get()) {
        banner->ShowNoti(text);
        return;
    }
    Debug::Log(fmt::format("notice without a banner: {}", text));
}

}  // namespace rf
