// Changes to the content tables made in memory, for playing a design variant without copying
// the content folder: "FILE:POINTER=VALUE" replaces a value, "FILE:POINTER*=FACTOR" multiplies
// numbers and "FILE:POINTER+=AMOUNT" adds to them. POINTER is a JSON pointer into one of the
// content tables (upgrades.json, levels.json ...) in which a step may also pick several places
// of an array or object: "*" every element, "A-B" the rows A to B, "A-" the rows from A on. The
// changed tables then go through the loader's checks like files read from disk, so a change that
// makes the content invalid is refused with the file and place of the fault.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/content/content_error.h"
#include "game/content/content_loader.h"

namespace rf {

struct ContentChange {
    enum class Op { Set, Multiply, Add };
    std::string text;     // as written, for messages: "upgrades.json:/upgrades/*/hpPrice*=0.9"
    std::string file;     // "upgrades.json"
    std::string pointer;  // "/upgrades/*/hpPrice"
    Op op = Op::Set;
    nlohmann::json value;  // the new value, or the factor or amount (a number)
};

/// Reads one change as written on the command line or in a variants file; nullopt with the
/// reason in `error` when it is not of the form above or names no content table.
std::optional<ContentChange> ParseContentChange(const std::string& text, std::string& error);

/// Applies the changes in order to parsed content tables. A change whose place is not in its
/// table, or that multiplies or adds to something that is not a number, is an error at the
/// first place it fails (the tables are then not to be used). A multiplied or added whole
/// number stays whole (rounded to the nearest); a whole number in the table keeps its kind.
void ApplyContentChanges(const std::vector<ContentChange>& changes, ContentDocs& docs, ContentErrors& errors);

/// The content tables of `dir` with the changes applied, through the same checks the game runs
/// on them at the start: every fault in `errors`, with its file and place.
void CheckChangedContent(const std::filesystem::path& dir, const std::vector<ContentChange>& changes,
                         ContentErrors& errors);

}  // namespace rf
