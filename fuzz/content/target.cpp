// Fuzz target for the content loader: the input replaces one of the content files (chosen by
// its first byte) among the shipped ones, and the whole content is validated and, when valid,
// built into templates; a first byte with its high bit set makes the rest an animation file
// instead. Nothing the input holds may crash the loader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/core/json_text.h"
#include "game/content/content_loader.h"
#include "game/content/game_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const rf::ContentTexts shipped = [] {
        rf::ContentErrors ignored;
        return rf::ReadContentDir(RINGFORGE_DEFAULT_DATA_DIR, ignored);
    }();
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 0x80) {
        nlohmann::json doc;
        rf::JsonTextError error;
        if (rf::ParseJsonText(text, doc, error)) (void)rf::ParseAnimatorController(doc, "fuzz.json");
        return 0;
    }
    const auto& names = rf::ContentFileNames();
    rf::ContentTexts texts = shipped;
    texts[names[data[0] % names.size()]] = text;
    rf::ContentErrors errors;
    auto content = rf::GameContent::FromTexts(texts, errors);
    for (const auto& e : errors.All()) (void)e.Text();
    return 0;
}
