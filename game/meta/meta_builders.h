// The screens every scene may show, each one prefab file under data/prefabs/ui, built from
// SceneFiles::Current() (the installed content's files). Each builder returns the component that
// runs the built objects; the object names are in the files and stay stable, for the driver
// and for the screens that look parts up by name.
//
// DESIGN: a new screen is one prefab file (data/prefabs/ui/<screen>.json) and its component.
// The component's description names its fields; the file sets them, wires its references by
// path and binds its buttons to the component's operations by name; a scene file (or a Ref
// {"prefab": file}) brings the screen in. Nothing else is edited. A builder here is only for
// what a file cannot say (a value the caller chooses, a part only a development run has).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/transform.h"

namespace rf {

class LoadScene;
class NotiManager;
class SceneObject;
class UIBase;

inline constexpr const char* kLoadingScreenPrefab = "prefabs/ui/loading_screen.json";
inline constexpr const char* kNotiBannerPrefab = "prefabs/ui/noti_banner.json";
inline constexpr const char* kCurrencyHeaderPrefab = "prefabs/ui/currency_header.json";
inline constexpr const char* kHackButtonPrefab = "prefabs/ui/btn_hack.json";

/// A detached copy of a prefab file's root; its errors go to the log (null when unreadable).
std::unique_ptr<SceneObject> BuildPrefab(const std::string& file);
/// Builds a scene file into the scene being built; its errors go to the log.
std::vector<SceneObject*> PlaceSceneFile(const std::string& file);

/// The notice banner as a root canvas of its own, drawn over every screen, because it moves
/// to the persistent scene with its whole root:
///   "NotiBanner" (Canvas, NotiManager) / "PosFrom", "PosTo", "TxtDes" (Text, transparent).
/// Build it in every scene that may be first; only the first banner stays.
NotiManager* BuildNotiBanner();

/// Scene 0's loading screen on its own canvas, filling in `loadSpeed` seconds:
///   "LoadingCanvas" (Canvas, LoadScene) / "LoadingScreen" (panel) /
///       "Title" (Text "RINGFORGE"), "LoadingBarFrame" / "LoadingBar" (horizontal fill).
LoadScene* BuildLoadingScreen(float loadSpeed);

/// A screen header with the money and gem counters under `canvas`:
///   "CurrencyHeader" (UIBase) / "MoneyCounter" / "TxtMoney", "GemCounter" / "TxtGem",
///   and "BtnHack" (Button bound to UIBase.BtnHack) only in a development run.
UIBase* BuildCurrencyHeader(Transform* canvas);
/// The development run's "BtnHack" on a header (a file cannot ask whether the run is one).
void AddHackButton(UIBase& header);

}  // namespace rf
