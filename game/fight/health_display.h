// How both health bars show a value: the amount through CurrencyManager::Convert and the bar
// filled to current / total (empty when the total is 0). The label is written only when the
// shown amount changes.
#pragma once

namespace rf {

class Image;
class Text;

namespace fight {

void ShowHealth(Text* label, Image* bar, float current, float total);

}  // namespace fight
}  // namespace rf
