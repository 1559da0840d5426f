// Fuzz target for the content loader: the input replaces one of the content files (chosen by
// its first byte) among the shipped ones, and the whole content is validated and, when valid,
// built into templates. Nothing the input holds may crash the loader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/content/content_loader.h"
#include "game/content/game_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const rf::ContentTexts shipped = [] {
        rf::ContentErrors ignored;
        return rf::ReadContentDir(RINGFORGE_DEFAULT_DATA_DIR, ignored);
    }();
    if (size == 0) return 0;
    const auto& names = rf::ContentFileNames();
    rf::ContentTexts texts = shipped;
    texts[names[data[0] % names.size()]] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    rf::ContentErrors errors;
    auto content = rf::GameContent::FromTexts(texts, errors);
    for (const auto& e : errors.All()) (void)e.Text();
    return 0;
}
