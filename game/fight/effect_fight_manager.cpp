// EffectFightManager: where each fight effect appears and how long it lives.
#include "game/fight/effect_fight_manager.h"

#include "engine/core/game_wide_state.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/gfx/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/currency_manager.h"
#include "game/fight/game_fight_manager.h"
#include "game/run/ui_merge.h"

namespace rf {

namespace {
RF_GAME_WIDE_STATE("EffectFightManager", [] { EffectFightManager::instance = nullptr; });
}  // namespace

namespace {
// Hit sparks: a spread drawn 2 to 3 units up and 0 to 1 deep, then laid on the struck body:
// centred on its torso and scaled down to the torso's size, nudged towards the camera so the
// body does not hide them.
constexpr float kHitMinY = 2.0f, kHitMaxY = 3.0f, kHitMinZ = 0.0f, kHitMaxZ = 1.0f;
constexpr float kBoxerSide = 1.0f, kEnemySide = -1.0f;
constexpr float kSparkSpread = 0.35f;   // of a unit of the drawn spread, on the body
constexpr float kSparkSurface = 0.35f;  // from the torso's middle towards the camera
// Without a torso (a model that has none), its middle is this high over the fighter's feet.
constexpr float kTorsoHeight = 1.3f;
constexpr const char* kTorsoPath = "Body/Torso";
const Vector3 kHealPlace{0, 2.39f, 0};
// Without a camera to project with, the numbers' places on the fight canvas, in its reference
// units from the centre: the boxer's left of centre, the enemy's right.
const Vector2 kPlayerNumber{-146, 563};
const Vector2 kEnemyNumber{154, 563};
// A number starts at the struck fighter's chest, a little under the torso's middle so that its
// rise ends below the bar over his head. Successive numbers take the next lane of a two by two
// grid on the fighter: two columns a three-digit number apart (at his chest and away from the
// other fighter: the boxer's to the left, the enemy's to the right) and two rows a rise and a
// number's height apart, so a number in the lower row never meets one in the upper. Each row's
// numbers alternate columns, so a number never rises into one still readable, and none strays
// from the fighter by more than a column: four lanes for the enemy, who takes the boxer's quick
// combo punches, three for the boxer, who takes slower blows.
constexpr float kNumberBelowTorso = 0.25f;
constexpr float kLaneWidth = 140;
constexpr float kLaneRowDrop = 215;  // the rise (140) and a number's height (72), and a little
constexpr int kEnemyLanes = 4;
constexpr int kBoxerLanes = 3;
// Lane k's column (0: at the chest, 1: away from the other fighter) and row (0: the upper).
constexpr float kLaneColumn[] = {0, 1, 1, 0};
constexpr float kLaneRow[] = {0, 1, 0, 1};

/// The struck fighter's torso in world space: the torso of his shown form model.
Vector3 TorsoOf(const Transform& fighter) {
    for (int i = 0; i < fighter.ChildCount(); ++i) {
        const Transform* form = fighter.GetChild(i);
        if (!form->gameObject()->ActiveSelf()) continue;
        if (const Transform* torso = form->Find(kTorsoPath)) return torso->Position();
    }
    return fighter.Position() + Vector3(0, kTorsoHeight, 0);
}
}  // namespace

RF_COMPONENT_IMPL(EffectFightManager)

void EffectFightManager::Describe(Description<EffectFightManager>& d) {
    d.Ref("hitVFX", &EffectFightManager::hitVFX);
    d.Ref("hitCritVFX", &EffectFightManager::hitCritVFX);
    d.Ref("hitEVFX", &EffectFightManager::hitEVFX);
    d.Ref("damageAmount", &EffectFightManager::damageAmount);
    d.Ref("damageEnemyAmount", &EffectFightManager::damageEnemyAmount);
    d.Ref("healVFX", &EffectFightManager::healVFX);
    d.Op("PlayerDamageVFX", &EffectFightManager::PlayerDamageVFX);
    d.Op("EnemyDamageVFX", &EffectFightManager::EnemyDamageVFX);
}

void EffectFightManager::Awake() { instance = this; }

void EffectFightManager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

std::string EffectFightManager::DamageText(float damage) { return CurrencyManager::Convert(std::ceil(damage)); }

SceneObject* EffectFightManager::Spawn(const Ref<SceneObject>& tmpl, Transform* parent, Vector3 local,
                                       const char* what) {
    const SceneObject* source = tmpl.Get();
    if (!source || !parent) {
        Debug::Error("EffectFightManager: no {} {}", what, source ? "place" : "template");
        return nullptr;
    }
    // Placed before it is enabled: effects and numbers start from where they appear.
    std::unique_ptr<SceneObject> copy = CloneDetached(*source);
    copy->transform()->SetLocalPosition(local);
    copy->SetActive(true);
    return SceneObject::Place(std::move(copy), parent);
}

void EffectFightManager::HitEff(const Ref<SceneObject>& tmpl, Transform* pos, float side, const char* what) {
    const float y = Random::Range(kHitMinY, kHitMaxY);
    const float z = Random::Range(kHitMinZ, kHitMaxZ);
    if (!pos) {
        Spawn(tmpl, pos, {}, what);  // reports the missing place
        return;
    }
    // The drawn spread, centred and shrunk onto the torso; the side keeps the striking hand's.
    const Vector3 spread =
        Vector3(side * 0.25f, y - (kHitMinY + kHitMaxY) * 0.5f, z - (kHitMinZ + kHitMaxZ) * 0.5f) * kSparkSpread;
    Vector3 at = TorsoOf(*pos) + pos->Rotation() * spread;
    if (const Camera* cam = Camera::Main()) {
        Vector3 toCamera = cam->transform()->Position() - at;
        if (glm::length(toCamera) > 1e-4f) at += glm::normalize(toCamera) * kSparkSurface;
    }
    if (SceneObject* copy = Spawn(tmpl, pos, pos->InverseTransformPoint(at), what)) Destroy(copy, kEffectLife);
}

void EffectFightManager::PlayerHitEff(Transform* pos) { HitEff(hitEVFX, pos, kBoxerSide, "boxer hit effect"); }
void EffectFightManager::EnemyHitEff(Transform* pos) { HitEff(hitVFX, pos, kEnemySide, "enemy hit effect"); }
void EffectFightManager::EnemyHitCritEff(Transform* pos) { HitEff(hitCritVFX, pos, kEnemySide, "critical hit effect"); }

void EffectFightManager::HealEffect(Transform* pos) {
    if (SceneObject* copy = Spawn(healVFX, pos, kHealPlace, "heal effect")) Destroy(copy, kEffectLife);
}

void EffectFightManager::DamageNumber(const Ref<SceneObject>& tmpl, float damage, bool boxerHit, const char* what) {
    const GameFightManager* registry = GameFightManager::instance.Get();
    const UIMerge* screen = registry ? registry->uiMerge.Get() : nullptr;
    const SceneObject* source = tmpl.Get();
    if (!source || !screen) {
        Debug::Error("EffectFightManager: no {} {}", what, source ? "screen (GameFightManager.uiMerge)" : "template");
        return;
    }
    std::unique_ptr<SceneObject> copy = CloneDetached(*source);
    if (Text* text = copy->GetComponent<Text>()) text->text = DamageText(damage);
    const Vector2 place = NumberPlace(*screen->transform(), boxerHit);
    copy->transform()->SetLocalPosition({place.x, place.y, 0});
    copy->SetActive(true);
    SceneObject::Place(std::move(copy), screen->transform());
}

Vector2 EffectFightManager::NumberPlace(const Transform& screen, bool boxerHit) {
    const Vector2 fallback = boxerHit ? kPlayerNumber : kEnemyNumber;
    const SceneObject* fighter = SceneObject::FindWithTag(boxerHit ? "Player" : "Enemy");
    const Camera* cam = Camera::Main();
    const Canvas* canvas = screen.gameObject()->GetComponentInParent<Canvas>();
    if (!fighter || !cam || !canvas) return fallback;
    const Vector3 at = cam->WorldToScreenPoint(TorsoOf(*fighter->transform()) - Vector3(0, kNumberBelowTorso, 0));
    if (at.z <= 0) return fallback;  // behind the camera
    int& lane = boxerHit ? playerLane_ : enemyLane_;
    const float away = boxerHit ? -1.0f : 1.0f;
    const Vector2 units = canvas->ScreenToCanvas({at.x, at.y});
    const Vector2 place = units + Vector2(away * kLaneColumn[lane] * kLaneWidth, -kLaneRow[lane] * kLaneRowDrop);
    lane = (lane + 1) % (boxerHit ? kBoxerLanes : kEnemyLanes);
    return place;
}

void EffectFightManager::PlayerDamageVFX(float damage) {
    DamageNumber(damageAmount, damage, true, "boxer damage number");
}
void EffectFightManager::EnemyDamageVFX(float damage) {
    DamageNumber(damageEnemyAmount, damage, false, "enemy damage number");
}

}  // namespace rf
