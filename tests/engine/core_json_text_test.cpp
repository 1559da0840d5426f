// The one JSON reader: where a fault is (byte, line, column) for syntax errors, numbers out of
// range, keys given twice, nesting too deep and texts too large, counted the same way in every case.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/json_text.h"

namespace rf {
namespace {

TEST(JsonText, EveryFaultSaysItsByteLineAndColumn) {
    const struct {
        std::string text;
        const char* where;
        const char* what;
    } cases[] = {
        {"{\"a\": 1,\n \"b\": }", "byte 16, line 2, column 7", "syntax error"},
        {"[1,\n2,\n1e400]", "byte 12, line 3, column 5", "number overflow parsing '1e400'"},
        {"{\n\"x\":\n" + std::string(300, '['), "byte 263, line 3, column 256", "nest deeper than 256 levels"},
        {"\n\n", "byte 3, line 3, column 1", "unexpected end of input"},
        // The parser alone would read 0 here, and keep the last of the two values.
        {"[1,\n2,\n-1e-400]", "byte 14, line 3, column 7", "number -1e-400 is out of range"},
        {"[\"1\", 0.0, 1e-320, 3, 0.000e-500, 1.5e-400]", "byte 42, line 1, column 42", "number 1.5e-400"},
        {"{\"a\": {\"b\": 1}, \"c\": [{\"b\": 2}],\n \"b\": 3, \"a\": 4}", "byte 43, line 2, column 10",
         "the key \"a\" appears twice"},
        {"{\"k\": \"x\\\": \", \"\\u006b\": 1}", "byte 16, line 1, column 16", "the key \"k\" appears twice"},
    };
    for (const auto& c : cases) {
        nlohmann::json out;
        JsonTextError e;
        EXPECT_FALSE(ParseJsonText(c.text, out, e)) << c.text;
        EXPECT_EQ(e.Where(), c.where) << c.text;
        EXPECT_NE(e.Message().find(c.what), std::string::npos) << e.Message();
        EXPECT_EQ(e.Message().find("[json.exception"), std::string::npos) << "the parser's tag is left out";
    }
    nlohmann::json out;
    JsonTextError e;
    EXPECT_FALSE(ParseJsonText("[1, 2]", out, e, false, 5));
    EXPECT_NE(e.Message().find("over the limit of 5 bytes"), std::string::npos) << e.Message();
    EXPECT_TRUE(ParseJsonText("{\"t\": \"[[[[\"} // ]]]]", out, e, /*ignoreComments=*/true))
        << "brackets in texts and comments do not nest: " << e.Message();
    EXPECT_FALSE(ParseJsonText("{\"a\": 1, /* \"b\": */ \"a\" // x\n : 2}", out, e, /*ignoreComments=*/true));
    EXPECT_EQ(e.Where(), "byte 21, line 1, column 21") << "keys in comments are not counted: " << e.Message();
    EXPECT_TRUE(ParseJsonText("[{\"a\": 1}, {\"a\": 2}, 1e-300, -0.0]", out, e))
        << "one key per object: " << e.Message();
    EXPECT_EQ(out[0]["a"], 1);
}

}  // namespace
}  // namespace rf
