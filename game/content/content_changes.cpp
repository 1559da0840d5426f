// Content changes in memory: parsing "FILE:POINTER=VALUE" (and *=, +=), walking a pointer with
// its several-place steps, and the changed tables checked as the game checks them.
#include "game/content/content_changes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/json_text.h"

namespace rf {
namespace {

using nlohmann::json;

std::string ContentTableList() {
    std::string names;
    for (const std::string& n : ContentFileNames()) names += (names.empty() ? "" : ", ") + n;
    return names;
}

/// A pointer's steps with "~1" and "~0" read back as "/" and "~"; false when it does not start
/// with "/" or holds a "~" that is not one of the two.
bool PointerSteps(const std::string& pointer, std::vector<std::string>& steps) {
    if (pointer.empty() || pointer[0] != '/') return false;
    std::string step;
    for (std::size_t i = 1; i <= pointer.size(); ++i) {
        if (i == pointer.size() || pointer[i] == '/') {
            steps.push_back(step);
            step.clear();
        } else if (pointer[i] == '~') {
            if (i + 1 >= pointer.size() || (pointer[i + 1] != '0' && pointer[i + 1] != '1')) return false;
            step += pointer[++i] == '0' ? '~' : '/';
        } else {
            step += pointer[i];
        }
    }
    return true;
}

std::string EscapedStep(const std::string& step) {
    std::string out;
    for (const char c : step) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
}

/// "an object", "a number": a value's kind for a message.
std::string KindOf(const json& value) {
    const std::string kind = value.type_name();
    return (kind == "object" || kind == "array" ? "an " : "a ") + kind;
}

bool WholeIndex(const std::string& text, std::size_t& value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    if (text.size() > 1 && text[0] == '0') return false;
    value = std::stoul(text);
    return true;
}

/// Walks one change over a document: every place its pointer picks gets the change. False,
/// with an error at the place, at the first place it cannot.
class ChangeWalk {
public:
    ChangeWalk(const ContentChange& change, const std::vector<std::string>& steps, ContentErrors& errors)
        : change_(change), steps_(steps), errors_(errors) {}

    bool Walk(json& node, std::size_t i, const std::string& at) {
        if (i == steps_.size()) return Change(node, at);
        const std::string& step = steps_[i];
        const bool last = i + 1 == steps_.size();
        const std::string here = at + "/" + EscapedStep(step);
        if (node.is_array()) {
            const std::size_t size = node.size();
            if (step == "-" && last && change_.op == ContentChange::Op::Set) {
                node.push_back(change_.value);  // "-" after the last row: a new row
                return true;
            }
            std::size_t first = 0, end = 0;
            if (!Rows(step, size, first, end)) {
                return Fail(here, size == 0 ? std::string("no such row: the array is empty")
                                            : fmt::format("no such row: the array's rows are 0 to {}", size - 1));
            }
            for (std::size_t k = first; k < end; ++k)
                if (!Walk(node[k], i + 1, at + "/" + std::to_string(k))) return false;
            return true;
        }
        if (node.is_object()) {
            if (step == "*") {
                for (auto& [key, value] : node.items())
                    if (!Walk(value, i + 1, at + "/" + EscapedStep(key))) return false;
                return true;
            }
            if (!node.contains(step)) {
                if (last && change_.op == ContentChange::Op::Set) {
                    node[step] = change_.value;  // a new member: the checks judge whether it belongs
                    return true;
                }
                return Fail(here, "no such member");
            }
            return Walk(node[step], i + 1, here);
        }
        return Fail(
            here, fmt::format("no such place: {} is {}, not an array or object", at.empty() ? "/" : at, KindOf(node)));
    }

private:
    /// The rows a step picks of an array of `size`: "*", "A-B", "A-" or "A"; false when it picks
    /// none or any that is not there.
    static bool Rows(const std::string& step, std::size_t size, std::size_t& first, std::size_t& end) {
        if (step == "*") {
            first = 0, end = size;
            return size > 0;
        }
        const std::size_t dash = step.find('-');
        std::size_t a = 0, b = 0;
        if (dash == std::string::npos) {
            if (!WholeIndex(step, a)) return false;
            b = a;
        } else {
            if (!WholeIndex(step.substr(0, dash), a)) return false;
            const std::string rest = step.substr(dash + 1);
            if (rest.empty()) {
                if (size == 0) return false;
                b = size - 1;
            } else if (!WholeIndex(rest, b)) {
                return false;
            }
        }
        if (a > b || b >= size) return false;
        first = a, end = b + 1;
        return true;
    }

    bool Change(json& node, const std::string& at) {
        if (change_.op == ContentChange::Op::Set) {
            node = change_.value;
            return true;
        }
        if (!node.is_number())
            return Fail(at, fmt::format("is {}, not a number: cannot {} it", KindOf(node),
                                        change_.op == ContentChange::Op::Multiply ? "multiply" : "add to"));
        const double by = change_.value.get<double>();
        const double result =
            change_.op == ContentChange::Op::Multiply ? node.get<double>() * by : node.get<double>() + by;
        if (!std::isfinite(result)) return Fail(at, "the result is not a finite number");
        if (node.is_number_float()) {
            node = result;
            return true;
        }
        // A whole number stays whole: prices and counts are read as integers.
        const double rounded = std::round(result);
        if (std::abs(rounded) >= 9.0e15) return Fail(at, "the result is too large for a whole number");
        if (node.is_number_unsigned() && rounded >= 0)
            node = static_cast<std::uint64_t>(rounded);
        else
            node = static_cast<std::int64_t>(rounded);
        return true;
    }

    bool Fail(const std::string& at, const std::string& why) {
        errors_.Add(change_.file, at, why + " (the change " + change_.text + ")");
        return false;
    }

    const ContentChange& change_;
    const std::vector<std::string>& steps_;
    ContentErrors& errors_;
};

}  // namespace

std::optional<ContentChange> ParseContentChange(const std::string& text, std::string& error) {
    const std::string form = "; a change is FILE:POINTER=VALUE, FILE:POINTER*=FACTOR or FILE:POINTER+=AMOUNT";
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) {
        error = "no content file before ':' in '" + text + "'" + form;
        return std::nullopt;
    }
    ContentChange c;
    c.text = text;
    c.file = text.substr(0, colon);
    const auto& tables = ContentFileNames();
    if (std::find(tables.begin(), tables.end(), c.file) == tables.end()) {
        error = "'" + c.file + "' is not a content table that can be changed (these can: " + ContentTableList() + ")";
        return std::nullopt;
    }
    const std::size_t eq = text.find('=', colon + 1);
    if (eq == std::string::npos) {
        error = "no '=' in '" + text + "'" + form;
        return std::nullopt;
    }
    std::size_t pointerEnd = eq;
    // "*=" and "+=" are a factor and an amount, unless the '*' is a whole step ("/rows/*=0").
    if (eq > colon + 1 && (text[eq - 1] == '+' || (text[eq - 1] == '*' && text[eq - 2] != '/'))) {
        c.op = text[eq - 1] == '*' ? ContentChange::Op::Multiply : ContentChange::Op::Add;
        pointerEnd = eq - 1;
    }
    c.pointer = text.substr(colon + 1, pointerEnd - colon - 1);
    std::vector<std::string> steps;
    if (!PointerSteps(c.pointer, steps)) {
        error = "'" + c.pointer + "' in '" + text + "' is not a JSON pointer (it starts with '/'; '~' is written ~0)";
        return std::nullopt;
    }
    const std::string valueText = text.substr(eq + 1);
    JsonTextError jsonError;
    if (!ParseJsonText(valueText, c.value, jsonError)) {
        error = "the value '" + valueText + "' in '" + text + "' is " + jsonError.Message() +
                " (a text is written in double quotes)";
        return std::nullopt;
    }
    if (c.op != ContentChange::Op::Set && !c.value.is_number()) {
        error = "the " + std::string(c.op == ContentChange::Op::Multiply ? "factor" : "amount") + " in '" + text +
                "' is not a number";
        return std::nullopt;
    }
    return c;
}

void ApplyContentChanges(const std::vector<ContentChange>& changes, ContentDocs& docs, ContentErrors& errors) {
    for (const ContentChange& c : changes) {
        auto doc = docs.find(c.file);
        if (doc == docs.end()) {
            // A table that did not read or parse has its error already; any other was refused
            // when the change was read.
            if (!errors.AnyIn(c.file)) errors.Add(c.file, "", "missing file (the change " + c.text + ")");
            continue;
        }
        std::vector<std::string> steps;
        if (!PointerSteps(c.pointer, steps)) {
            errors.Add(c.file, c.pointer, "not a JSON pointer (the change " + c.text + ")");
            continue;
        }
        ChangeWalk(c, steps, errors).Walk(doc->second, 0, "");
    }
}

void CheckChangedContent(const std::filesystem::path& dir, const std::vector<ContentChange>& changes,
                         ContentErrors& errors) {
    ContentDocs docs = ParseContentTexts(ReadContentDir(dir, errors), errors);
    ApplyContentChanges(changes, docs, errors);
    if (errors.Empty()) ReadContentDocs(docs, errors);
}

}  // namespace rf
