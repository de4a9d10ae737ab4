/*
 * Reads text files, parses JSON within limits on size and depth, and checks single values for the
 * code that loads them. parseJsonChecked lets the library's event parser drive CheckedBuilder,
 * which builds the tree with a stack of open containers; a fault makes an event return false,
 * which stops the parser, and its message is then thrown as JsonError. The require functions work
 * on the finished tree: they return the value when it fits and otherwise throw through
 * JsonPlace::fail, which names file and path.
 */
#include "platform/scene_files/json_check.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace th {

void JsonPlace::fail(const std::string& what) const {
    throw JsonError{file + ": " + (path.empty() ? std::string("(top)") : path) + ": " + what};
}

// Returns false only when the file cannot be opened; one that is too large throws instead. An
// empty file succeeds with empty text.
bool readTextFile(const std::string& path, std::string& out, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    char buf[65536];
    size_t total = 0;
    // The last, short block makes read fail although it delivered bytes, hence the gcount test:
    // 70000 bytes arrive as 65536 and then 4464.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        total += static_cast<size_t>(in.gcount());
        // Tested before the block is stored, so no more than maxBytes is ever kept; a file of
        // exactly maxBytes passes.
        if (total > maxBytes) throw JsonError{path + ": file is larger than " + std::to_string(maxBytes) + " bytes"};
        ss.write(buf, in.gcount());
    }
    out = ss.str();
    return true;
}

namespace {

// Builds the document from the parser's events, keeping the place of the value being read so that a
// failure names it, and refusing nesting past the limit as soon as it is reached: the file is never
// read further than the first fault. Each event costs the same whatever the size of its container.
class CheckedBuilder {
public:
    // Keeps references only: text, file name and limits must outlive the builder.
    CheckedBuilder(const std::string& text, const std::string& file, const JsonLimits& limits)
        : text_(text), file_(file), limits_(limits) {}

    bool null() { return put(nullptr); }
    bool boolean(bool b) { return put(b); }
    bool number_integer(Json::number_integer_t i) { return put(i); }
    bool number_unsigned(Json::number_unsigned_t u) { return put(u); }
    bool number_float(Json::number_float_t d, const std::string&) { return put(d); }
    bool string(std::string& s) { return put(std::move(s)); }
    bool binary(Json::binary_t&) { return fault("binary data is not JSON"); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool key(std::string& k) {
        // A key comes only inside an object, so open_ is not empty here.
        open_.back().key = std::move(k);
        open_.back().hasKey = true;
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
        if (e.id == 406) {  // a number past what a double holds
            std::string found = token.size() > 40 ? token.substr(0, 40) + "..." : token;
            return fault("expected a number from -1.8e308 to 1.8e308, found " + found);
        }
        const auto* syntax = dynamic_cast<const Json::parse_error*>(&e);
        // The library's byte position counts from 1 and can lie past the end when the text stops
        // early, so it is capped at the text's size.
        size_t offset = std::min<size_t>(syntax ? syntax->byte : 0, text_.size());
        std::string what = e.what();
        size_t cut = what.find("syntax error");
        // Drops the library's prefix, which carries an error number and a position of its own; the
        // message already starts with line and column.
        if (cut != std::string::npos) what = what.substr(cut);
        if (what.size() > 200) what = what.substr(0, 200) + "...";  // the library quotes the whole token
        return fault(lineAndColumn(offset) + ": malformed JSON (" + what + ")");
    }

    Json& root() { return root_; }
    const std::string& error() const { return error_; }

private:
    struct Open {
        // Points into the parent container. It stays valid because the parent gets no new element
        // until this one is closed and popped.
        Json* value;
        std::string key;      // in an object: the key of the value being read
        bool hasKey = false;
        size_t next = 0;      // in a list: the index of the value being read
    };

    // Where the value being read sits, as "objects[3].name"; built only for a message.
    std::string where() const {
        std::string path;
        // Goes from the outermost container inwards: an object at key "objects", a list at index 3
        // and an object at key "name" give objects[3].name. An object between two members has no
        // key set and adds nothing, so the path ends at the object itself.
        for (const Open& o : open_) {
            if (o.value->is_array()) {
                path += "[" + std::to_string(o.next) + "]";
            } else if (o.hasKey) {
                std::string k = o.key.size() > 64 ? o.key.substr(0, 64) + "..." : o.key;
                path += (path.empty() ? "" : ".") + k;
            }
        }
        return path.empty() ? "(top)" : path;
    }

    std::string lineAndColumn(size_t offset) const {
        size_t line = 1, column = 1;
        for (size_t i = 0; i + 1 < offset; ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    bool fault(const std::string& what) {
        // Keeps the first message, and returns false so that callers can pass it straight on to
        // stop the parser.
        if (error_.empty()) error_ = file_ + ": " + where() + ": " + what;
        return false;
    }

    // Places a value in the open container (or as the document) and returns where it went.
    Json* place(Json&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Open& o = open_.back();
        if (o.value->is_array()) {
            auto& list = o.value->get_ref<Json::array_t&>();
            list.push_back(std::move(v));
            return &list.back();
        }
        // A repeated key finds the slot already there, so the last value wins: {"a":1,"a":2} gives
        // 2.
        Json& slot = o.value->get_ref<Json::object_t&>()[o.key];
        slot = std::move(v);
        return &slot;
    }

    // A value is read: the container it sits in moves on to the next one.
    void done() {
        if (open_.empty()) return;
        Open& o = open_.back();
        ++o.next;
        o.hasKey = false;
    }

    template <class T>
    bool put(T&& v) {
        place(Json(std::forward<T>(v)));
        done();
        return true;
    }

    bool open(Json&& container) {
        // Checked before the container is placed. With maxDepth 2, [[1]] is read, while a third
        // opening bracket is refused.
        if (open_.size() >= static_cast<size_t>(limits_.maxDepth))
            return fault("nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
        // The parent does not move on yet, so faults inside this container still name its index or
        // key in the parent. close() calls done() once it has popped the container.
        open_.push_back(Open{place(std::move(container)), {}, false, 0});
        return true;
    }

    bool close() {
        open_.pop_back();
        done();
        return true;
    }

    const std::string& text_;
    const std::string& file_;
    const JsonLimits& limits_;
    Json root_;
    std::vector<Open> open_;
    std::string error_;
};

}  // namespace

Json parseJsonChecked(const std::string& text, const std::string& file, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw JsonError{file + ": file is larger than " + std::to_string(limits.maxBytes) + " bytes"};
    // Not the library's callback parser: it searches the whole container for discarded values after
    // every nested value, which makes a long list of objects quadratic.
    CheckedBuilder builder(text, file, limits);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/false);
    } catch (const Json::exception& e) {
        throw JsonError{file + ": unreadable JSON (" + std::string(e.what()) + ")"};
    }
    if (!ok) throw JsonError{builder.error().empty() ? file + ": unreadable JSON" : builder.error()};
    // root() returns a reference, so without the move the whole document would be copied.
    return std::move(builder.root());
}

std::string describeJson(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case Json::value_t::string: {
            std::string s = v.get<std::string>();
            // Keeps messages short when a value holds a long text.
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

// Returns the value it was given, not a copy, so the reference lives only as long as that value.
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
    // Numbers written with a fraction or an exponent, such as 2.0 or 1e3, are parsed as floating
    // point and refused here even when whole. No return follows, as fail throws.
    at.fail(expected + ", found " + describeJson(v));
}

double requireNumber(const Json& v, const JsonPlace& at, double min, double max) {
    if (!v.is_number()) at.fail("expected a number, found " + describeJson(v));
    double d = v.get<double>();
    // Both limits are allowed values. NaN compares false with either limit, so only isfinite
    // catches it.
    if (!std::isfinite(d) || d < min || d > max) {
        std::ostringstream os;
        os << "expected a number from " << min << " to " << max << ", found " << describeJson(v);
        at.fail(os.str());
    }
    return d;
}

// Makes the element's place only after the check has failed, which spares long lists of numbers
// that work for each element. The second check in requireNumber then throws with the full message.
// The index must be inside the list, as the library does not check it here.
double requireNumberAt(const Json& list, size_t i, const JsonPlace& at, double min, double max) {
    const Json& v = list[i];
    if (v.is_number()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d >= min && d <= max) return d;
    }
    return requireNumber(v, at.index(i), min, max);
}

float requireFloatAt(const Json& list, size_t i, const JsonPlace& at) {
    // Limits the value to float's range before the cast: 1e39 fits a double but not a float, and
    // is refused.
    return static_cast<float>(requireNumberAt(list, i, at, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

float requireFloat(const Json& v, const JsonPlace& at) {
    return static_cast<float>(requireNumber(v, at, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

// Makes a misspelt key an error instead of a setting silently ignored. The value must already be
// known to be an object, since a list's elements have no keys.
void requireKnownKeys(const Json& object, const JsonPlace& at, std::initializer_list<const char*> allowed) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* a : allowed)
            if (it.key() == a) known = true;
        if (!known) {
            std::string list;
            for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
            // Fails at the place of the unknown key itself, so the path in the message ends with
            // it.
            at.key(it.key()).fail("unknown key (expected one of: " + list + ")");
        }
    }
}

}  // namespace th
