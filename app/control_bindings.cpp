/*
 * Translates the controls section between JSON and ControlBindings by way of tables that pair a
 * JSON name with a pointer to the member it sets. Reading and writing walk the same tables, so a
 * binding added to one of them is both read and saved. Reading changes only entries that pass its
 * checks and reports those that fail; names the tables lack are passed over without a report.
 */
#include "app/control_bindings.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace th {

namespace {

using Json = nlohmann::json;

template <class Bindings>
using ListEntry = std::pair<const char*, KeyList Bindings::*>;

// Kept apart from kActionKeys because these lists live in the nested KeyBindings, yet both tables
// share the JSON object `keys`: a name used in both would be read into two members and, on
// writing, the later table would overwrite the earlier.
const ListEntry<KeyBindings> kDrivingKeys[] = {
    {"accelerate", &KeyBindings::accelerate}, {"reverse", &KeyBindings::reverse},     {"steerLeft", &KeyBindings::steerLeft},
    {"steerRight", &KeyBindings::steerRight}, {"handbrake", &KeyBindings::handbrake}, {"reset", &KeyBindings::reset}};
const ListEntry<ControlBindings> kActionKeys[] = {{"back", &ControlBindings::back},
                                                  {"pause", &ControlBindings::pause},
                                                  {"confirm", &ControlBindings::confirm},
                                                  {"camera", &ControlBindings::camera},
                                                  {"focusNext", &ControlBindings::focusNext},
                                                  {"walkLeft", &ControlBindings::walkLeft},
                                                  {"walkRight", &ControlBindings::walkRight},
                                                  {"walkForward", &ControlBindings::walkForward},
                                                  {"walkBack", &ControlBindings::walkBack},
                                                  {"jump", &ControlBindings::jump}};
const ListEntry<PadBindings> kPadButtons[] = {
    {"confirm", &PadBindings::confirm},     {"back", &PadBindings::back},           {"pause", &PadBindings::pause},
    {"reset", &PadBindings::reset},         {"camera", &PadBindings::camera},       {"handbrake", &PadBindings::handbrake},
    {"focusUp", &PadBindings::focusUp},     {"focusDown", &PadBindings::focusDown}, {"focusLeft", &PadBindings::focusLeft},
    {"focusRight", &PadBindings::focusRight}, {"jump", &PadBindings::jump}};
// An axis takes one name, not a list, so these entries need their own loops for reading and
// writing.
const std::pair<const char*, std::string PadBindings::*> kPadAxes[] = {
    {"gas", &PadBindings::gas}, {"brake", &PadBindings::brake}, {"steer", &PadBindings::steer},
    {"walkX", &PadBindings::walkX}, {"walkY", &PadBindings::walkY}};

// Counted in bytes, for list entries and axis names alike.
constexpr size_t kMaxNameLength = 32;

bool readList(const Json& v, KeyList& out) {
    if (!v.is_array() || v.empty() || v.size() > 8) return false;
    // Collected aside and moved to `out` only when the whole list has passed: ["W", 5] fails at
    // its second entry and leaves the old list untouched.
    KeyList names;
    for (const Json& n : v) {
        // get<std::string> throws on another JSON type, so the type is tested first.
        if (!n.is_string()) return false;
        std::string name = n.get<std::string>();
        if (name.empty() || name.size() > kMaxNameLength) return false;
        names.push_back(std::move(name));
    }
    out = std::move(names);
    return true;
}

template <class Bindings, size_t N>
void readLists(const Json& section, const char* where, const ListEntry<Bindings> (&entries)[N], Bindings& out,
               std::vector<std::string>& problems) {
    for (const auto& [name, member] : entries) {
        auto it = section.find(name);
        // An absent entry keeps its default without a report; only one that is present and
        // malformed adds a line.
        if (it != section.end() && !readList(*it, out.*member))
            problems.push_back(std::string("controls.") + where + "." + name +
                               ": expected a list of one to eight names; the default is kept");
    }
}

template <class Bindings, size_t N>
void writeLists(Json& section, const ListEntry<Bindings> (&entries)[N], const Bindings& b) {
    for (const auto& [name, member] : entries) section[name] = b.*member;
}

}  // namespace

// Lines are added to `problems`, which is not cleared. For {"keys": {"reset": []}} the reset list
// stays as it was and one line beginning controls.keys.reset is added. A bad keys section does not
// stop the pad section from being read.
void readControlBindings(const Json& controls, ControlBindings& out, std::vector<std::string>& problems) {
    if (!controls.is_object()) {
        problems.push_back("controls: expected an object; the default controls are used");
        return;
    }
    if (auto keys = controls.find("keys"); keys != controls.end()) {
        if (!keys->is_object()) {
            problems.push_back("controls.keys: expected an object; the default keys are used");
        } else {
            readLists(*keys, "keys", kDrivingKeys, out.driving, problems);
            readLists(*keys, "keys", kActionKeys, out, problems);
        }
    }
    if (auto pad = controls.find("pad"); pad != controls.end()) {
        if (!pad->is_object()) {
            problems.push_back("controls.pad: expected an object; the default pad buttons are used");
            return;
        }
        readLists(*pad, "pad", kPadButtons, out.pad, problems);
        for (const auto& [name, member] : kPadAxes) {
            auto it = pad->find(name);
            if (it == pad->end()) continue;
            if (it->is_string() && !it->get<std::string>().empty() && it->get<std::string>().size() <= kMaxNameLength)
                out.pad.*member = it->get<std::string>();
            else
                problems.push_back(std::string("controls.pad.") + name + ": expected an axis name; the default is kept");
        }
    }
}

// Writes the bindings in the tables, defaults too, in the shape readControlBindings takes.
Json controlBindingsJson(const ControlBindings& b) {
    Json keys = Json::object(), pad = Json::object();
    writeLists(keys, kDrivingKeys, b.driving);
    writeLists(keys, kActionKeys, b);
    writeLists(pad, kPadButtons, b.pad);
    for (const auto& [name, member] : kPadAxes) pad[name] = b.pad.*member;
    return Json{{"keys", keys}, {"pad", pad}};
}

}  // namespace th
