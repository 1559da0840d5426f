// Which content folder a run plays: the folder asked for, then the environment's, then (in a
// build tree, where no installed share/ringforge sits beside the binary) the source tree's data/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "game/content/content_location.h"

namespace {

// Sets RINGFORGE_CONTENT_DIR for one test and puts back what was there.
class ContentVariable {
public:
    explicit ContentVariable(const char* value) {
        if (const char* old = std::getenv(kName)) saved_ = old;
        if (value)
            ::setenv(kName, value, 1);
        else
            ::unsetenv(kName);
    }
    ~ContentVariable() {
        if (saved_)
            ::setenv(kName, saved_->c_str(), 1);
        else
            ::unsetenv(kName);
    }

private:
    static constexpr const char* kName = "RINGFORGE_CONTENT_DIR";
    std::optional<std::string> saved_;
};

TEST(ContentLocation, FirstOfGivenEnvironmentAndSourceTreeWins) {
    struct Case {
        const char* what;
        const char* given;
        const char* environment;
        std::string expected;
    };
    const Case cases[] = {
        {"nothing set: the source tree", "", nullptr, RINGFORGE_DEFAULT_DATA_DIR},
        {"an empty variable counts as unset", "", "", RINGFORGE_DEFAULT_DATA_DIR},
        {"the variable", "", "/from/env", "/from/env"},
        {"--content over the variable", "/given", "/from/env", "/given"},
        {"--content alone", "relative/content", nullptr, "relative/content"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentVariable env(c.environment);
        EXPECT_EQ(rf::ResolveContentDir(c.given).string(), c.expected);
    }
}

}  // namespace
