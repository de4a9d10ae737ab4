#include "platform/scene_files/json_check.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace th {

void JsonPlace::fail(const std::string& what) const {
    throw JsonError{file + ": " + (path.empty() ? std::string("(top)") : path) + ": " + what};
}

bool readTextFile(const std::string& path, std::string& out, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    char buf[65536];
    size_t total = 0;
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        total += static_cast<size_t>(in.gcount());
        if (total > maxBytes) throw JsonError{path + ": file is larger than " + std::to_string(maxBytes) + " bytes"};
        ss.write(buf, in.gcount());
    }
    out = ss.str();
    return true;
}

Json parseJsonChecked(const std::string& text, const std::string& file, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw JsonError{file + ": file is larger than " + std::to_string(limits.maxBytes) + " bytes"};
    bool tooDeep = false;
    auto callback = [&](int depth, Json::parse_event_t, Json&) {
        if (depth > limits.maxDepth) tooDeep = true;
        return !tooDeep;
    };
    try {
        Json j = Json::parse(text, callback, /*allow_exceptions=*/true, /*ignore_comments=*/false);
        if (tooDeep) throw JsonError{file + ": nested deeper than " + std::to_string(limits.maxDepth) + " levels"};
        return j;
    } catch (const Json::parse_error& e) {
        if (tooDeep) throw JsonError{file + ": nested deeper than " + std::to_string(limits.maxDepth) + " levels"};
        // Turn the byte offset into a line and column a person can find.
        size_t offset = std::min<size_t>(e.byte, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i + 1 < offset; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        size_t cut = what.find("syntax error");
        if (cut != std::string::npos) what = what.substr(cut);
        throw JsonError{file + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                        ": malformed JSON (" + what + ")"};
    }
}

std::string describeJson(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case Json::value_t::string: {
            std::string s = v.get<std::string>();
            if (s.size() > 40) s = s.substr(0, 40) + "...";
            return "the string \"" + s + "\"";
        }
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "the number " + v.dump();
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "an unreadable value";
    }
}

const Json& requireObject(const Json& v, const JsonPlace& at) {
    if (!v.is_object()) at.fail("expected an object, found " + describeJson(v));
    return v;
}

const Json& requireArray(const Json& v, const JsonPlace& at) {
    if (!v.is_array()) at.fail("expected a list, found " + describeJson(v));
    return v;
}

std::string requireString(const Json& v, const JsonPlace& at, size_t maxLength) {
    if (!v.is_string()) at.fail("expected a string, found " + describeJson(v));
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() > maxLength) at.fail("string longer than " + std::to_string(maxLength) + " characters");
    return s;
}

bool requireBool(const Json& v, const JsonPlace& at) {
    if (!v.is_boolean()) at.fail("expected true or false, found " + describeJson(v));
    return v.get<bool>();
}

int32_t requireInt(const Json& v, const JsonPlace& at) {
    constexpr auto lo = std::numeric_limits<int32_t>::min();
    constexpr auto hi = std::numeric_limits<int32_t>::max();
    const std::string expected = "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i < lo || i > hi) at.fail(expected + ", found " + describeJson(v));
        return static_cast<int32_t>(i);
    }
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) at.fail(expected + ", found " + describeJson(v));
        return static_cast<int32_t>(u);
    }
    at.fail(expected + ", found " + describeJson(v));
}

double requireNumber(const Json& v, const JsonPlace& at, double min, double max) {
    if (!v.is_number()) at.fail("expected a number, found " + describeJson(v));
    double d = v.get<double>();
    if (!std::isfinite(d) || d < min || d > max) {
        std::ostringstream os;
        os << "expected a number from " << min << " to " << max << ", found " << describeJson(v);
        at.fail(os.str());
    }
    return d;
}

float requireFloat(const Json& v, const JsonPlace& at) {
    return static_cast<float>(requireNumber(v, at, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

void requireKnownKeys(const Json& object, const JsonPlace& at, std::initializer_list<const char*> allowed) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* a : allowed)
            if (it.key() == a) known = true;
        if (!known) {
            std::string list;
            for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
            at.key(it.key()).fail("unknown key (expected one of: " + list + ")");
        }
    }
}

}  // namespace th
