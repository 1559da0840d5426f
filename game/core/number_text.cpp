// Locale-free formatting and parsing of amounts, on std::to_chars / std::from_chars.
#include "game/core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace rf {

std::string GeneralNumberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return "0";

    // Correctly rounded to 15 significant digits: "-d.dddddddddddddde+XX".
    char sci[32];
    const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
    const char* p = sci;
    const bool negative = *p == '-';
    if (negative) ++p;
    char digits[16];
    int n = 0;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.') digits[n++] = *p;
    // to_chars writes "e+15" / "e-05" and no terminating zero: read only up to res.ptr.
    int exponent = 0;
    if (p < res.ptr) {
        const char* e = p + 1;
        const bool negativeExponent = e < res.ptr && *e == '-';
        if (e < res.ptr && (*e == '+' || *e == '-')) ++e;
        std::from_chars(e, res.ptr, exponent);
        if (negativeExponent) exponent = -exponent;
    }
    while (n > 1 && digits[n - 1] == '0') --n;

    std::string out;
    out.reserve(24);
    if (negative) out.push_back('-');
    if (exponent > -5 && exponent < 15) {
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i) out.push_back(i < n ? digits[i] : '0');
            if (n > exponent + 1) {
                out.push_back('.');
                out.append(digits + exponent + 1, digits + n);
            }
        } else {
            out.append("0.");
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out.append(digits, digits + n);
        }
    } else {
        out.push_back(digits[0]);
        if (n > 1) {
            out.push_back('.');
            out.append(digits + 1, digits + n);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const int e = std::abs(exponent);
        if (e < 10) out.push_back('0');
        out.append(std::to_string(e));
    }
    return out;
}

namespace {
std::optional<double> ParsePlain(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return std::nullopt;
    }
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}
}  // namespace

std::optional<double> ParseNumberText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (auto v = ParsePlain(text)) return v;
    // A text saved where a comma was the decimal separator: read it rather than lose it.
    const auto comma = text.find(',');
    if (comma != std::string_view::npos && text.find(',', comma + 1) == std::string_view::npos &&
        text.find('.') == std::string_view::npos) {
        std::string fixed(text);
        fixed[comma] = '.';
        return ParsePlain(fixed);
    }
    return std::nullopt;
}

}  // namespace rf
