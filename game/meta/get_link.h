// GetLink: opens the links behind a screen's link controls (privacy policy, terms, contact),
// looked up by the key each control passes.
#pragma once

#include <map>
#include <string>

#include "engine/core/component.h"

namespace rf {

// - linkDictionaties is scene data: the scene builder fills it. A key it lacks opens nothing.
// - Links open through Application::OpenURL, which only opens http, https and mailto links
//   and never through a shell; anything else is logged and refused.
class GetLink : public Component {
    RF_COMPONENT(GetLink)
public:
    static void Describe(Description<GetLink>& d);

    std::map<int, std::string> linkDictionaties;

    void HandleLinkPress(int key);
};

}  // namespace rf
