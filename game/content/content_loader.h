// Reads and validates the authored content (data/*.json) into ContentDefs. Every problem is
// collected with its file, JSON pointer and reason; the content is usable only when none was
// found. Works from texts in memory so that tests and the fuzz target need no files.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/content/content_defs.h"
#include "game/content/content_error.h"

namespace rf {

/// File name -> JSON text.
using ContentTexts = std::map<std::string, std::string>;

/// The content files this loader reads, in reading order.
const std::vector<std::string>& ContentFileNames();

/// Reads the content files of `dir`; a missing or unreadable file is recorded as an error.
ContentTexts ReadContentDir(const std::filesystem::path& dir, ContentErrors& errors);

/// File name -> parsed document; a file that is missing or not valid JSON is absent.
using ContentDocs = std::map<std::string, nlohmann::json>;

/// Parses and checks everything; a missing text is an error. The result may be incomplete
/// when `errors` is not empty and must then not be used.
ContentDefs ParseContent(const ContentTexts& texts, ContentErrors& errors);

/// The two halves of ParseContent, for callers that keep parsed documents and replace one
/// (the content fuzz target): the texts parsed (a missing or unparsable text is an error),
/// then the documents checked against each other and read into definitions.
ContentDocs ParseContentTexts(const ContentTexts& texts, ContentErrors& errors);
ContentDefs ReadContentDocs(const ContentDocs& docs, ContentErrors& errors);

}  // namespace rf
