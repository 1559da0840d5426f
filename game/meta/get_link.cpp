// Link look-up and opening.
#include "game/meta/get_link.h"

#include <vector>

#include <fmt/format.h>

#include "engine/core/application.h"
#include "engine/core/log.h"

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
    if (it == linkDictionaties.end()) {
        Debug::Error(this, "GetLink: no link {} ({} known); nothing opened", key, linkDictionaties.size());
        return;
    }
    Application::OpenURL(it->second);
}

}  // namespace rf
