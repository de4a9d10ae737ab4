#pragma once
// Reading JSON content files with limits and with messages that name the file, the JSON path and what
// was expected ("content/scenes/GamePlay.json: objects[0].name: expected a string, found 3").
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace th {

using Json = nlohmann::json;

struct JsonLimits {
    size_t maxBytes = 8u << 20;  // the largest shipped scene is a quarter of a megabyte
    int maxDepth = 64;
};

// Thrown while checking a file; caught by the loader and turned into its one message.
struct JsonError {
    std::string message;
};

// Where a value sits: the file and the JSON path inside it.
struct JsonPlace {
    std::string file;
    std::string path;

    // A key past 64 characters is shown cut, so a message stays one readable line.
    JsonPlace key(const std::string& k) const {
        std::string shown = k.size() > 64 ? k.substr(0, 64) + "..." : k;
        return {file, path.empty() ? shown : path + "." + shown};
    }
    JsonPlace index(size_t i) const { return {file, path + "[" + std::to_string(i) + "]"}; }
    [[noreturn]] void fail(const std::string& what) const;
};

// Parses text, refusing files that are too large, too deep or malformed (with the JSON path, line and
// column), numbers a double cannot hold included. Linear in the size of the text.
Json parseJsonChecked(const std::string& text, const std::string& file, const JsonLimits& limits = {});
bool readTextFile(const std::string& path, std::string& out, size_t maxBytes);

std::string describeJson(const Json& value);  // "a string", "the number 3.5", "an object"
const Json& requireObject(const Json& v, const JsonPlace& at);
const Json& requireArray(const Json& v, const JsonPlace& at);
std::string requireString(const Json& v, const JsonPlace& at, size_t maxLength = 65536);
bool requireBool(const Json& v, const JsonPlace& at);
int32_t requireInt(const Json& v, const JsonPlace& at);
float requireFloat(const Json& v, const JsonPlace& at);
double requireNumber(const Json& v, const JsonPlace& at, double min, double max);
// Element i of a list as a number in range; its place is spelt out only when it is wrong, as the
// numbers of vectors and colours, by far the most common values of a scene, seldom are.
double requireNumberAt(const Json& list, size_t i, const JsonPlace& at, double min, double max);
float requireFloatAt(const Json& list, size_t i, const JsonPlace& at);
// Keys of an object must come from `allowed`.
void requireKnownKeys(const Json& object, const JsonPlace& at, std::initializer_list<const char*> allowed);

}  // namespace th
