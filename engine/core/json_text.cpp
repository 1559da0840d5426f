// The parser's DOM reader reports an overflowing number without its position, so a failed
// text is read once more by an event reader that only records where reading stopped.
#include "engine/core/json_text.h"

namespace rf {
namespace {

using nlohmann::json;

struct WhereItStopped : nlohmann::json_sax<json> {
    std::size_t byte = 0;
    std::string what;
    std::string token;
    bool overflow = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& last, const nlohmann::detail::exception& ex) override {
        constexpr int kNumberOverflow = 406;
        byte = position;
        what = ex.what();
        token = last;
        overflow = ex.id == kNumberOverflow;
        return false;
    }
};

}  // namespace

bool ParseJsonText(std::string_view text, json& out, JsonTextError& error, bool ignoreComments) {
    out = json::parse(text, nullptr, /*allow_exceptions=*/false, ignoreComments);
    if (!out.is_discarded()) return true;
    WhereItStopped where;
    json::sax_parse(text, &where, nlohmann::json::input_format_t::json, /*strict=*/true, ignoreComments);
    error = {where.byte, where.what.empty() ? std::string("not valid JSON") : where.what, where.token, where.overflow};
    out = nullptr;
    return false;
}

}  // namespace rf
