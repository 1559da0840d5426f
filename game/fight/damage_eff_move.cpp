// DamageEffMove: rise, fade and removal of a damage number.
#include "game/fight/damage_eff_move.h"

#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"

namespace rf {

RF_COMPONENT_IMPL(DamageEffMove)

void DamageEffMove::Describe(Description<DamageEffMove>& d) {
    d.Ref("txtDamageTaken", &DamageEffMove::txtDamageTaken);
    d.Field("offset", &DamageEffMove::offset);
}

// The rise is in the number's own parent space: a UI screen's world space is screen pixels with
// y pointing down, its local space canvas units with y up, where a positive offset rises.
void DamageEffMove::Awake() {
    Ref<DamageEffMove> self(this);
    Tween::LocalMoveY(transform(), transform()->LocalPosition().y + offset, kRiseSeconds)
        .SetEase(Ease::Linear)
        .OnComplete([self] {
            DamageEffMove* move = self.Get();
            if (!move) return;
            if (Text* text = move->txtDamageTaken.Get()) Tween::Fade(text, 0.0f, kFadeSeconds).SetEase(Ease::Linear);
            Destroy(move->gameObject(), kRemoveAfter);
        });
}

}  // namespace rf
