// Errors found in the authored content: each names the file, the JSON pointer of the faulty
// value and what is wrong. The loader collects all of them rather than stopping at the first.
#pragma once

#include <string>
#include <vector>

namespace rf {

struct ContentError {
    std::string file;     // "levels.json"
    std::string pointer;  // "/levels/3/enemyLevel/1"; empty for the whole file
    std::string message;  // "enemy level 12 has no row in enemies.json"

    /// "levels.json:/levels/3/enemyLevel/1: enemy level 12 has no row in enemies.json"
    std::string Text() const;
};

class ContentErrors {
public:
    void Add(std::string file, std::string pointer, std::string message);
    bool Empty() const { return errors_.empty(); }
    std::size_t Count() const { return errors_.size(); }
    const std::vector<ContentError>& All() const { return errors_; }
    /// Errors recorded against one file (to skip checks that need it whole).
    bool AnyIn(const std::string& file) const;

private:
    std::vector<ContentError> errors_;
};

}  // namespace rf
