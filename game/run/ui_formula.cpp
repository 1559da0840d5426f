// The formula panel's tier frames and its 3-second formula cycle.
#include "game/run/ui_formula.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/run/merge_obj.h"

namespace rf {

RF_COMPONENT_IMPL(UIFormula)

void UIFormula::Describe(Description<UIFormula>& d) {
    d.Ref("frame1", &UIFormula::frame1);
    d.Ref("frame2", &UIFormula::frame2);
    d.Ref("frameFinal", &UIFormula::frameFinal);
    d.Ref("item1", &UIFormula::item1);
    d.Ref("item2", &UIFormula::item2);
    d.Ref("itemFinal", &UIFormula::itemFinal);
    d.Field("itemSwapCou", [](const UIFormula& f) { return static_cast<bool>(f.itemSwapCou); });
    d.Field("index", &UIFormula::index);
}

void UIFormula::SetFrame(Transform* frame, Transform* item) {
    if (!frame || !item) return;
    const MergeObj* m = item->GetComponent<MergeObj>();
    const int tier = m ? m->tier : -1;
    for (int i = 0; i < frame->ChildCount() && i < kTierFrames; ++i)
        frame->GetChild(i)->gameObject()->SetActive(i == tier);
}

void UIFormula::ShowOnly(Transform* place, int i, Transform* frame) {
    if (!place || i >= place->ChildCount()) return;
    for (int k = 0; k < place->ChildCount(); ++k) place->GetChild(k)->gameObject()->SetActive(k == i);
    SetFrame(frame, place->GetChild(i));
}

void UIFormula::OnEnable() {
    Transform* a = item1.Get();
    Transform* b = item2.Get();
    if (a && a->ChildCount() > 0) ShowOnly(a, 0, frame1.Get());
    if (b && b->ChildCount() > 0) ShowOnly(b, 0, frame2.Get());
    if (Transform* f = itemFinal.Get(); f && f->ChildCount() > 0) SetFrame(frameFinal.Get(), f->GetChild(0));
    if ((a && a->ChildCount() > 1) || (b && b->ChildCount() > 1)) itemSwapCou = StartCoroutine(Cycle());
}

Routine UIFormula::Cycle() {
    while (true) {
        co_await Seconds{kCycleSeconds};
        Transform* b = item2.Get();
        const int count = b ? b->ChildCount() : 0;
        index = count > 0 ? (index + 1) % count : 0;
        ShowOnly(item1.Get(), index, frame1.Get());
        ShowOnly(b, index, frame2.Get());
    }
}

void UIFormula::OnDisable() {
    for (Transform* place : {item1.Get(), item2.Get(), itemFinal.Get()}) {
        if (!place) continue;
        for (int k = 0; k < place->ChildCount(); ++k) Destroy(place->GetChild(k)->gameObject());
    }
    if (itemSwapCou) StopCoroutine(itemSwapCou);
    itemSwapCou = {};
    index = 0;
}

}  // namespace rf
