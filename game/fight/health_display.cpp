// The health bars' number and fill.
#include "game/fight/health_display.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/currency_manager.h"

namespace rf::fight {

void ShowHealth(Text* label, Image* bar, float current, float total) {
    if (label) {
        std::string shown = CurrencyManager::Convert(current);
        if (shown != label->text) label->text = std::move(shown);
    }
    if (bar) bar->SetFillAmount(total > 0 ? current / total : 0.0f);
}

}  // namespace rf::fight
