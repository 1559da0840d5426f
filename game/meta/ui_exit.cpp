// Quitting from the exit button.
#include "game/meta/ui_exit.h"

#include "engine/core/application.h"

namespace rf {

RF_COMPONENT_IMPL(UIExit)

void UIExit::Describe(Description<UIExit>& d) { d.Op("ExitGame", &UIExit::ExitGame); }

void UIExit::ExitGame() { Application::Quit(); }

}  // namespace rf
