// Link look-up and opening.
#include "game/meta/get_link.h"

#include <vector>

#include "engine/core/application.h"

namespace rf {

RF_COMPONENT_IMPL(GetLink)

void GetLink::Describe(Description<GetLink>& d) {
    d.Field("linkDictionaties", [](const GetLink& g) {
        std::vector<std::string> entries;
        for (const auto& [key, link] : g.linkDictionaties) entries.push_back(std::to_string(key) + ": " + link);
        return entries;
    });
    d.Op("HandleLinkPress", &GetLink::HandleLinkPress);
}

void GetLink::HandleLinkPress(int key) {
    auto it = linkDictionaties.find(key);
    if (it == linkDictionaties.end()) return;
    Application::OpenURL(it->second);
}

}  // namespace rf
