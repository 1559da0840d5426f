// PlayerHealthBar: the boxer's health, owned by his bar over his head. It takes the enemy's hits
// and the healing items, shows the value and the filled bar every frame, posts the three death
// events once when health reaches 0 and refills it on a revive. It lives for the whole fight
// scene, so health carries over from one encounter to the next.
#pragma once

#include "engine/core/component.h"

namespace rf {

class EventParam;
class Image;
class Text;

class PlayerHealthBar : public Component {
    RF_COMPONENT(PlayerHealthBar)
public:
    static void Describe(Description<PlayerHealthBar>& d);

    Ref<Text> txtPlayerHealth;
    Ref<Image> playerBar;
    float totalHp = 0;
    float currentHp = 0;
    bool isDead = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void HitPlayer(const EventParam& param);
    void HealPlayer(const EventParam& param);
    void Revive();
};

}  // namespace rf
