// Builders of the loading, notice and header objects, called by the scene assembly. Each
// returns the component that runs the built objects; the object names below are stable, for
// the driver and for the screens that look parts up by name.
#pragma once

#include "engine/core/transform.h"

namespace rf {

class LoadScene;
class NotiManager;
class UIBase;

/// The notice banner as a root canvas of its own, drawn over every screen, because it moves
/// to the persistent scene with its whole root:
///   "NotiBanner" (Canvas, NotiManager) / "PosFrom", "PosTo", "TxtDes" (Text, transparent).
/// Build it in every scene that may be first; only the first banner stays.
NotiManager* BuildNotiBanner();

/// Scene 0's loading screen on its own canvas:
///   "LoadingCanvas" (Canvas, LoadScene) / "LoadingScreen" (panel) /
///       "Title" (Text "RINGFORGE"), "LoadingBarFrame" / "LoadingBar" (horizontal fill).
LoadScene* BuildLoadingScreen(float loadSpeed);

/// A screen header with the money and gem counters under `canvas`:
///   "CurrencyHeader" (UIBase) / "MoneyCounter" / "TxtMoney", "GemCounter" / "TxtGem",
///   and "BtnHack" (Button bound to UIBase.BtnHack) only in a development run.
UIBase* BuildCurrencyHeader(Transform* canvas);

}  // namespace rf
