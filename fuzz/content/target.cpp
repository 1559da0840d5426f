// Fuzz target for the content loader: the input replaces one of the content files (chosen by
// its first byte) among the shipped ones, and the whole content is validated and, when valid,
// built into templates; a first byte with its high bit set makes the rest an animation file
// instead. Nothing the input holds may crash the loader. The shipped files are parsed once:
// per input only the replaced text is parsed, its document takes the shipped one's place for
// the checks and the build, and the shipped one is put back afterwards.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/core/json_text.h"
#include "game/content/content_loader.h"
#include "game/content/game_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static rf::ContentDocs docs = [] {
        rf::ContentErrors ignored;
        return rf::ParseContentTexts(rf::ReadContentDir(RINGFORGE_DEFAULT_DATA_DIR, ignored), ignored);
    }();
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    nlohmann::json doc;
    rf::JsonTextError error;
    const bool parsed = rf::ParseJsonText(text, doc, error);
    if (data[0] & 0x80) {
        if (parsed) (void)rf::ParseAnimatorController(doc, "fuzz.json");
        return 0;
    }
    const auto& names = rf::ContentFileNames();
    const std::string& name = names[data[0] % names.size()];
    rf::ContentErrors errors;
    auto shippedDoc = docs.extract(name);  // put back below
    if (parsed)
        docs.emplace(name, std::move(doc));
    else
        errors.Add(name, "", error.Message());  // as the loader reports a text it cannot parse
    auto content = rf::GameContent::FromDocs(docs, errors);
    for (const auto& e : errors.All()) (void)e.Text();
    docs.erase(name);
    docs.insert(std::move(shippedDoc));
    return 0;
}
