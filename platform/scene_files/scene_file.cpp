/*
 * Turns a scene's JSON into a Scene in two passes. The first walks the object tree, expands
 * includes, creates objects and attaches components, but only queues their fields; overrides
 * written beside an include edit that queue. The second pass assigns the queued fields, so a
 * reference may name an object that comes later in the file. A value that breaks a rule throws
 * JsonError from wherever the walk stands; the loader catches it, drops the half-built scene and
 * hands back the message. Builder state lasts for one build, while the parse cache lives on in the
 * loader and its copies.
 */
#include "platform/scene_files/scene_file.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/scene_files/json_check.h"
#include "platform/scene_files/object_paths.h"
#include "platform/visual/sky_material.h"

namespace th {

// A file is parsed once and kept with its text; read again, it is parsed again only when its text has
// changed, so an edited file is never served stale. Parsing is most of the cost of a scene load.
class ParsedSceneFiles {
public:
    // Returns a share of the tree, so a build that holds an older version keeps it alive after the
    // entry has moved on to new text. Nothing here locks, so calls on one cache must not overlap.
    std::shared_ptr<const Json> parse(const std::string& path, std::string text) {
        Entry& e = files_[path];
        if (e.json && e.text == text) return e.json;
        // Lets go of the old tree before the new one is built. If the parse then throws, the null
        // json makes the next call parse again, whatever the text is.
        e.json.reset();
        e.json = std::make_shared<const Json>(parseJsonChecked(text, path));
        // Moved last, because the parse above still reads it.
        e.text = std::move(text);
        return e.json;
    }

private:
    struct Entry {
        std::string text;
        std::shared_ptr<const Json> json;
    };
    std::map<std::string, Entry> files_;
};

namespace {

// Counted over the whole build with includes expanded, since small files can fan out: ten includes
// in each of eight nested prefabs would ask for 10^8 objects.
constexpr size_t kMaxObjects = 200000;
constexpr size_t kMaxListLength = 100000;
// Also what ends a prefab that includes itself through its children.
constexpr int kMaxIncludeDepth = 8;

// A component's fields waiting for the second pass. The pointers are borrowed: component and
// holder belong to the scene, the fields to a parse tree that the build keeps alive.
struct PendingFields {
    Component* component;
    // Where "@.", "@./" and "@../" references in these fields start from.
    SceneObject* holder;
    const Json* fields;              // in the parsed file, which outlives the build
    std::optional<Json> overridden;  // the file's fields with an include's overrides, once it has some
    JsonPlace place;                 // of the "fields" object

    // What the second pass reads: the private copy once an override has made one, else the shared
    // tree.
    const Json& current() const { return overridden ? *overridden : *fields; }
};

// Stands in for a missing "fields", so a queued entry has an object to read in either case: an
// override can still add fields to it and the whole-component check still runs.
const Json kNoFields = Json::object();

// Good for one build: the queue, the path index, the object count and the prefab table fill up as
// the tree is walked and are not reset.
class SceneBuilder {
public:
    SceneBuilder(const std::string& contentDir, ParsedSceneFiles* parsed, Scene& scene)
        : contentDir_(contentDir), parsed_(parsed), scene_(scene) {}

    // Unknown keys are refused here and at the levels below, so a misspelt key is reported and not
    // silently ignored. An empty `expectedName` skips the name check.
    void build(const Json& root, const JsonPlace& at, const std::string& expectedName) {
        requireObject(root, at);
        requireKnownKeys(root, at, {"scene", "objects", "sky"});
        if (root.contains("scene")) {
            std::string name = requireString(root["scene"], at.key("scene"), 256);
            if (!expectedName.empty() && name != expectedName)
                at.key("scene").fail("expected the scene's own name \"" + expectedName + "\", found \"" + name + "\"");
            scene_.name = name;
        }
        if (!root.contains("objects")) at.fail("expected a list \"objects\"");
        JsonPlace objects = at.key("objects");
        const Json& list = requireArray(root["objects"], objects);
        for (size_t i = 0; i < list.size(); ++i) buildObject(list[i], objects.index(i), nullptr, 0);
        // Waits until the whole tree stands and every override is in the queue: "@Door" in the
        // first object's fields may name the last object of the file.
        for (auto& p : pending_) assignFields(p);
        if (root.contains("sky")) assignSky(root["sky"], at.key("sky"));
    }

private:
    // ----- objects -----

    // `beside`: for an included prefab, the include entry, whose values replace the prefab's own.
    void buildObject(const Json& node, const JsonPlace& at, SceneObject* parent, int includeDepth,
                     const Json* beside = nullptr) {
        // An include entry is handed over before the key check, as it allows "include" and
        // "override", which a plain object does not.
        requireObject(node, at);
        if (node.contains("include")) {
            buildInclude(node, at, parent, includeDepth);
            return;
        }
        requireKnownKeys(node, at, {"name", "tag", "active", "position", "rotation", "scale", "components", "children"});
        // Read in place, never copied: a prefab placed fifteen times is one parsed file.
        auto get = [&](const char* key) -> const Json* {
            // A value beside the include wins whole and is not merged: its "components" list takes
            // the place of the prefab's list, while a key it leaves out still comes from the
            // prefab.
            if (beside)
                if (auto it = beside->find(key); it != beside->end()) return &*it;
            auto it = node.find(key);
            return it != node.end() ? &*it : nullptr;
        };
        // Counts before creating, so object number 200000 is made and number 200001 stops the
        // build.
        if (++objectCount_ > kMaxObjects) at.fail("more than " + std::to_string(kMaxObjects) + " objects");
        const Json* nameValue = get("name");
        if (!nameValue) at.fail("expected a \"name\"");
        std::string name = requireString(*nameValue, at.key("name"), 256);
        // "/" separates the steps of a path, so a name holding one could not be reached by a
        // reference, nor could an empty name.
        if (name.empty() || name.find('/') != std::string::npos)
            at.key("name").fail("expected a name without \"/\", found \"" + name + "\"");
        SceneObject& object = scene_.create(name, parent);
        // Must come before the children are built: a path's hash is made from its parent's, so the
        // index needs parents ahead of their children.
        paths_.add(object);
        // An absent key makes no call, so the object keeps what it was created with.
        if (const Json* v = get("tag")) object.setTag(requireString(*v, at.key("tag"), 256));
        if (const Json* v = get("active")) object.setActive(requireBool(*v, at.key("active")));
        if (const Json* v = get("position")) object.setLocalPosition(readVec3(*v, at.key("position")));
        // The file holds Euler angles; the object is given the quaternion made from them.
        if (const Json* v = get("rotation")) object.setLocalRotation(Quat::euler(readVec3(*v, at.key("rotation"))));
        if (const Json* v = get("scale")) object.setLocalScale(readVec3(*v, at.key("scale")));
        if (const Json* v = get("components")) {
            JsonPlace comps = at.key("components");
            const Json& list = requireArray(*v, comps);
            for (size_t i = 0; i < list.size(); ++i) buildComponent(list[i], comps.index(i), object);
        }
        if (const Json* v = get("children")) {
            JsonPlace kids = at.key("children");
            const Json& list = requireArray(*v, kids);
            // Passes the include depth on unchanged, since plain nesting is not an include;
            // nesting within one file is bounded by the parser's own depth limit.
            for (size_t i = 0; i < list.size(); ++i) buildObject(list[i], kids.index(i), &object, includeDepth);
        }
    }

    // Builds the prefab's root with this entry laid over it, then applies the overrides to the
    // fields that were just queued. An include in the scene file itself arrives with depth 0 and
    // builds its prefab at depth 1; one that arrives with depth 8 is refused.
    void buildInclude(const Json& node, const JsonPlace& at, SceneObject* parent, int includeDepth) {
        requireKnownKeys(node, at, {"include", "name", "tag", "active", "position", "rotation", "scale", "components",
                                    "children", "override"});
        std::string rel = requireString(node["include"], at.key("include"), 1024);
        checkIncludePath(rel, at.key("include"));
        if (includeDepth >= kMaxIncludeDepth)
            at.key("include").fail("includes nested deeper than " + std::to_string(kMaxIncludeDepth) + " levels");
        std::string label = (std::filesystem::path(contentDir_) / "scenes" / rel).string();
        std::shared_ptr<const Json> prefab = loadPrefab(label, at.key("include"));
        // Paths start afresh inside the prefab, while the file part says where it was included.
        // Nested includes add to it, so a message shows the whole chain.
        JsonPlace inner{label + " (included at " + at.file + ": " + at.path + ")", ""};
        requireObject(*prefab, inner);
        // A root that was itself an include would leave buildObject by its early return, which
        // does not pass `beside` on, and the values of this entry would be lost.
        if (prefab->contains("include")) inner.key("include").fail("a prefab is one object, not another include");
        // What stands beside "include" replaces the prefab's own value.
        size_t before = pending_.size();
        // Entries queued from index `before` on belong to this included object and what lies below
        // it.
        buildObject(*prefab, inner, parent, includeDepth + 1, &node);
        // buildObject returns nothing, so the new root is read back as the last child of its
        // parent, or the last root of the scene. This relies on Scene::create appending.
        SceneObject* root = parent ? parent->child(parent->childCount() - 1) : scene_.roots.back().get();
        // An include nested in the prefab has applied its own overrides by now, so where both set
        // the same field the outer file wins.
        if (node.contains("override")) applyOverrides(node["override"], at.key("override"), *root, before);
    }

    // Judges the path by its text first, then by where it leads on disk. Any ".." is refused, even
    // in "a/../b.json", which would stay inside the folder.
    void checkIncludePath(const std::string& rel, const JsonPlace& at) {
        namespace fs = std::filesystem;
        fs::path p(rel);
        bool bad = rel.empty() || p.is_absolute() || p.extension() != ".json";
        for (auto& part : p)
            if (part == "..") bad = true;
        // A link inside the scenes folder may point anywhere: where the include really leads must be in it
        // too. Checked once for each path a file includes, however often it includes it.
        if (!bad && !insideScenes_.count(rel)) {
            std::error_code ec;
            if (scenesFolder_.empty()) scenesFolder_ = fs::weakly_canonical(fs::path(contentDir_) / "scenes", ec);
            // Skipped when the folder itself could not be resolved, so that `ec` keeps the first
            // failure for the test below.
            fs::path target = ec ? fs::path() : fs::weakly_canonical(fs::path(contentDir_) / "scenes" / p, ec);
            // Compares whole path components, not characters: for a folder "/c/scenes",
            // "/c/scenes/a.json" uses up the folder's parts and passes, while
            // "/c/scenes_old/a.json" differs at the second name and fails, though it begins with
            // the same letters.
            bad = ec || scenesFolder_.empty() ||
                  std::mismatch(scenesFolder_.begin(), scenesFolder_.end(), target.begin(), target.end()).first !=
                      scenesFolder_.end();
            if (!bad) insideScenes_.insert(rel);
        }
        if (bad) at.fail("expected a .json file inside the scenes folder, found \"" + rel + "\"");
    }

    // Reads each prefab from disk once per build, so all its placements come from the same text
    // even if the file is edited meanwhile. The table's share also keeps the tree alive for the
    // queued fields that point into it.
    std::shared_ptr<const Json> loadPrefab(const std::string& path, const JsonPlace& at) {
        auto it = prefabs_.find(path);
        if (it != prefabs_.end()) return it->second;
        std::string text;
        if (!readTextFile(path, text, JsonLimits{}.maxBytes)) at.fail("no prefab file at \"" + path + "\"");
        auto j = parsed_ ? parsed_->parse(path, std::move(text)) : std::make_shared<const Json>(parseJsonChecked(text, path));
        prefabs_[path] = j;
        return j;
    }

    // "override": [{"path": "Sensor", "type": "FailCheck", "fields": {...}}] changes fields of components
    // inside the included object, so one prefab serves every level.
    void applyOverrides(const Json& list, const JsonPlace& at, SceneObject& root, size_t firstPending) {
        // Runs while the fields are still only queued, so an override changes what will be
        // assigned and no component is touched yet.
        requireArray(list, at);
        for (size_t i = 0; i < list.size(); ++i) {
            JsonPlace o = at.index(i);
            const Json& entry = requireObject(list[i], o);
            requireKnownKeys(entry, o, {"path", "type", "fields"});
            // Without a "path" the search gets an empty one, which ObjectPaths leaves to the
            // included object's own find.
            std::string path = entry.contains("path") ? requireString(entry["path"], o.key("path"), 1024) : "";
            SceneObject* target = paths_.find(&root, path);
            if (!target) o.key("path").fail("no object at \"" + path + "\" inside the included object");
            if (!entry.contains("type")) o.fail("expected a component \"type\"");
            std::string typeName = requireString(entry["type"], o.key("type"), 256);
            if (!entry.contains("fields")) o.fail("expected \"fields\"");
            const Json& fields = requireObject(entry["fields"], o.key("fields"));
            // Indexes only what was queued since the last override, so the work stays linear over
            // many includes. emplace keeps an existing key: of two components of one type on an
            // object, the first is the one overridden.
            for (; indexedPending_ < pending_.size(); ++indexedPending_)
                firstPending_.emplace(HolderType{pending_[indexedPending_].holder, pending_[indexedPending_].component->typeName()},
                                      indexedPending_);
            // A match queued before this include began does not count as part of it and is
            // reported as not found.
            auto first = firstPending_.find(HolderType{target, typeName});
            PendingFields* found =
                first != firstPending_.end() && first->second >= firstPending ? &pending_[first->second] : nullptr;
            if (!found) o.key("type").fail("no " + typeName + " on \"" + target->path() + "\"");
            // The parse tree is shared with the prefab's other placements, so the fields are
            // copied before the first change. A second override of the same component adds to that
            // copy.
            if (!found->overridden) found->overridden = *found->fields;
            // Merges by top-level key, each value replaced whole: {"speed": 2, "range": [1, 2]}
            // with {"range": [5]} gives {"speed": 2, "range": [5]}. Names are not checked here;
            // assignFields refuses unknown ones.
            for (auto it = fields.begin(); it != fields.end(); ++it) (*found->overridden)[it.key()] = it.value();
            // From now on messages about this component's fields point at the override entry.
            found->place = o.key("fields");
        }
    }

    // Attaches the component at once and leaves its fields for later, so a reference elsewhere in
    // the file finds it in the second pass.
    void buildComponent(const Json& node, const JsonPlace& at, SceneObject& object) {
        requireObject(node, at);
        requireKnownKeys(node, at, {"type", "enabled", "fields"});
        if (!node.contains("type")) at.fail("expected a component \"type\"");
        std::string typeName = requireString(node["type"], at.key("type"), 256);
        const ComponentType* type = TypeRegistry::get().find(typeName);
        if (!type) at.key("type").fail("unknown component type \"" + typeName + "\"");
        if (!type->create) at.key("type").fail("\"" + typeName + "\" cannot be placed in a scene");
        Component& c = object.attach(type->create());
        if (node.contains("enabled")) c.setEnabled(requireBool(node["enabled"], at.key("enabled")));
        const Json* fields = node.contains("fields") ? &requireObject(node["fields"], at.key("fields")) : &kNoFields;
        // Keeps the addresses of the component and its object until the second pass, so neither
        // may move in memory as the tree grows.
        pending_.push_back({&c, &object, fields, std::nullopt, at.key("fields")});
    }

    // ----- fields -----

    void assignFields(PendingFields& p) {
        const ComponentType& type = p.component->type();
        const Json& fields = p.current();
        // Json keeps object keys sorted, so fields are assigned in the order of their names and
        // not as the file lists them. A property setter must not expect a later name to be set
        // already.
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            JsonPlace at = p.place.key(it.key());
            const FieldDesc* f = type.findField(it.key());
            if (!f) at.fail(type.name + " has no field \"" + it.key() + "\"");
            if (f->isStatic) at.fail("\"" + it.key() + "\" is shared by every " + type.name + "; scenes set it in code");
            if (f->isProperty()) {
                assignProperty(*f, p.component, it.value(), at, *p.holder);
            } else {
                void* address = f->address(p.component);
                assignValue(*f->type, address, it.value(), at, *p.holder);
                // The check reads the value already stored. A bad one needs no undoing, because
                // the failure discards the whole scene.
                if (f->check)
                    if (std::string problem = f->check(address); !problem.empty()) at.fail(problem);
            }
        }
        // Runs after the last field, as it may weigh several against each other, and runs even
        // when the file sets none. With no field named, the "fields" object is blamed.
        if (type.checkWhole) {
            auto [field, problem] = type.checkWhole(*p.component);
            if (!problem.empty()) (field.empty() ? p.place : JsonPlace{p.place.file, p.place.path + "." + field}).fail(problem);
        }
    }

    // A property has no address to write to, so the value is read into a local and its setter gets
    // a pointer to that. The pointer is good only during the call; a setter must copy what it
    // keeps.
    void assignProperty(const FieldDesc& f, void* owner, const Json& v, const JsonPlace& at, SceneObject& holder) {
        if (!f.set) at.fail("\"" + f.name + "\" is read-only");
        // A property passes its value whole, as the C++ type of its kind: a plain kind, or an enumeration's int.
        if (f.type->kind == ValueKind::Enum) {
            int32_t i = 0;
            assignValue(*f.type, &i, v, at, holder);
            f.set(owner, &i);
            return;
        }
        // Calls the lambda with the C++ type that matches the kind; false means the kind is not a
        // plain one and nothing was set.
        bool plain = withPlainType(f.type->kind, [&]<class T>(std::type_identity<T>) {
            T x{};
            readPlain(v, at, x);
            f.set(owner, &x);
        });
        if (!plain) at.fail("\"" + f.name + "\" cannot be set from a scene file");
    }

    // `addr` must point at an object of exactly the type `t` describes, since the casts below are
    // unchecked. Records and lists recurse one JSON level at a time, so the parser's depth limit
    // bounds the recursion.
    void assignValue(const TypeDesc& t, void* addr, const Json& v, const JsonPlace& at, SceneObject& holder) {
        switch (t.kind) {
            case ValueKind::Enum: *static_cast<int32_t*>(addr) = readEnum(t, v, at); break;
            case ValueKind::ObjectRef: {
                if (v.is_null()) {
                    // An explicit null clears the reference, whereas a key left out of the file
                    // never gets here and leaves the field as it was.
                    t.clearRef(addr);
                    break;
                }
                t.assignObject(addr, resolveObject(v, at, holder));
                break;
            }
            case ValueKind::ComponentRef: {
                if (v.is_null()) {
                    t.clearRef(addr);
                    break;
                }
                SceneObject* o = resolveObject(v, at, holder);
                // `o` needs no null check, as resolveObject throws when it finds nothing. The
                // component type can be null, and then the message falls back to a general
                // wording.
                const ComponentType* want = t.componentType();
                Component* c = want ? o->getComponent(*want) : nullptr;
                if (!c || !t.assignComponent(addr, c))
                    at.fail("no " + (want ? want->name : std::string("component of that type")) + " on \"" + o->path() +
                            "\"");
                break;
            }
            case ValueKind::Record: {
                requireObject(v, at);
                // Only members the file names are written; the others keep their values.
                for (auto it = v.begin(); it != v.end(); ++it) {
                    const FieldDesc* f = t.findField(it.key());
                    if (!f) at.key(it.key()).fail(t.name + " has no field \"" + it.key() + "\"");
                    assignValue(*f->type, f->address(addr), it.value(), at.key(it.key()), holder);
                }
                break;
            }
            case ValueKind::List: {
                requireArray(v, at);
                // Checked before the resize, so an overlong list is refused before room is made
                // for it.
                if (v.size() > kMaxListLength) at.fail("list longer than " + std::to_string(kMaxListLength) + " entries");
                // Sized to the file's list before the address of any element is taken, so the
                // addresses handed down are not upset by growth.
                t.listResize(addr, v.size());
                for (size_t i = 0; i < v.size(); ++i) assignValue(*t.element, t.listAt(addr, i), v[i], at.index(i), holder);
                break;
            }
            case ValueKind::Event: assignEvent(*static_cast<Event*>(addr), v, at, holder); break;
            default: {
                bool plain = withPlainType(
                    t.kind, [&]<class T>(std::type_identity<T>) { readPlain(v, at, *static_cast<T*>(addr)); });
                if (!plain) at.fail(t.name + " cannot be read from a scene file");
            }
        }
    }

    // Takes a name or a number, but both must match a declared value: a number without a name is
    // refused like a misspelt word, and either one ends in the message that lists the names.
    int32_t readEnum(const TypeDesc& t, const Json& v, const JsonPlace& at) {
        int32_t value = 0;
        if (v.is_string()) {
            if (t.enumValue(v.get<std::string>(), value)) return value;
        } else if (v.is_number_integer()) {
            value = requireInt(v, at);
            if (t.enumName(value)) return value;
        }
        std::string names;
        for (auto& [n, x] : t.enumValues) names += std::string(names.empty() ? "" : ", ") + n;
        at.fail("expected a " + t.name + " (" + names + "), found " + describeJson(v));
    }

    // Checks target, component, operation and arguments one after another, so the message can name
    // the key that is wrong before the binding as a whole is resolved.
    void assignEvent(Event& event, const Json& v, const JsonPlace& at, SceneObject& holder) {
        requireArray(v, at);
        // The file's list replaces the bindings the event had; it does not add to them.
        event.bindings.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            JsonPlace b = at.index(i);
            const Json& node = requireObject(v[i], b);
            requireKnownKeys(node, b, {"target", "component", "operation", "arg", "args"});
            Binding binding;
            if (!node.contains("target")) b.fail("expected a \"target\"");
            SceneObject* target = resolveObject(node["target"], b.key("target"), holder);
            binding.target = target;
            // "@Canvas/Hud" is kept as "Canvas/Hud". A reference relative to the holder, such as
            // "@../Door", leaves the path empty, as it has no meaning from the scene's roots.
            // resolveObject has already made sure of the "@".
            if (node["target"].is_string() && !node["target"].get<std::string>().starts_with("@."))
                binding.path = node["target"].get<std::string>().substr(1);
            if (!node.contains("component")) b.fail("expected a \"component\" type");
            binding.component = requireString(node["component"], b.key("component"), 256);
            const ComponentType* type = TypeRegistry::get().find(binding.component);
            if (!type) b.key("component").fail("unknown component type \"" + binding.component + "\"");
            if (!target->getComponent(*type)) b.key("component").fail("no " + binding.component + " on \"" + target->path() + "\"");
            if (!node.contains("operation")) b.fail("expected an \"operation\"");
            binding.operation = requireString(node["operation"], b.key("operation"), 256);
            if (!type->findOp(binding.operation))
                b.key("operation").fail(type->name + " has no operation \"" + binding.operation + "\"");
            if (node.contains("arg") && node.contains("args")) b.fail("give \"arg\" or \"args\", not both");
            // "arg": 3 is short for "args": [3].
            if (node.contains("arg")) binding.args.push_back(readArg(node["arg"], b.key("arg")));
            if (node.contains("args")) {
                const Json& list = requireArray(node["args"], b.key("args"));
                for (size_t k = 0; k < list.size(); ++k) binding.args.push_back(readArg(list[k], b.key("args").index(k)));
            }
            // Found now, so a click looks nothing up. No argument for a one-parameter operation means the
            // event passes its own value (a slider's).
            CallError problem;
            if (!binding.resolve(problem)) {
                // Only an argument fault can be pinned to a key; other faults are reported at the
                // binding itself.
                if (problem.fault == CallError::Fault::Argument)
                    b.key(binding.args.size() == 1 ? "arg" : "args").fail(problem.reason);
                b.fail(problem.message);
            }
            // Moved in after resolve(), so whatever resolve() stores in a binding has to survive a
            // move.
            event.bindings.push_back(std::move(binding));
        }
    }

    // The JSON spelling picks the type: 3 is an integer, 3.0 a float, "3" a string. Whether that
    // suits the operation is left to Binding::resolve.
    OpArg readArg(const Json& v, const JsonPlace& at) {
        if (v.is_boolean()) return v.get<bool>();
        if (v.is_number_integer() || v.is_number_unsigned()) return requireInt(v, at);
        if (v.is_number_float()) return requireFloat(v, at);
        if (v.is_string()) return requireString(v, at, 4096);
        at.fail("expected a string, an integer, a number or true/false, found " + describeJson(v));
    }

    // The sky belongs to no object, so its reference has no holder to start from and is looked up
    // from the scene's roots. null means the same as leaving the key out.
    void assignSky(const Json& v, const JsonPlace& at) {
        if (v.is_null()) return;
        std::string ref = requireString(v, at, 1024);
        if (ref.empty() || ref[0] != '@') at.fail("expected \"@path\" to an object with a SkyMaterial");
        SceneObject* o = scene_.find(ref.substr(1));
        if (!o) at.fail("no object at \"" + ref.substr(1) + "\"");
        auto* sky = o->getComponent<SkyMaterial>();
        if (!sky) at.fail("no SkyMaterial on \"" + o->path() + "\"");
        scene_.sky = sky;
    }

    // "@Canvas/Hud" from the scene's roots; "@." the holder itself; "@./Child" and "@../Sibling" from the holder.
    SceneObject* resolveObject(const Json& v, const JsonPlace& at, SceneObject& holder) {
        // Never returns null: a reference that leads nowhere throws, and callers use the result
        // unchecked.
        std::string ref = requireString(v, at, 1024);
        if (ref.size() < 2 || ref[0] != '@') at.fail("expected a reference \"@path\", found \"" + ref + "\"");
        std::string path = ref.substr(1);
        SceneObject* found = nullptr;
        // Only whole "." and ".." steps make a reference relative; "@.foo" is looked up from the
        // roots as an object named ".foo".
        if (path == "." || path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0 || path == "..") {
            found = &holder;
            size_t pos = 0;
            // From holder Canvas/Hud/Slot, "@../Bar" goes up to Hud and then down to Bar. A ".."
            // above a root gives null, which ends the loop and fails below. Empty steps are
            // skipped, so "./a//b" equals "./a/b", and "@./" is the holder.
            while (found && pos <= path.size()) {
                size_t slash = path.find('/', pos);
                std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
                if (part == "..")
                    found = found->parent();
                else if (!part.empty() && part != ".")
                    found = paths_.find(found, part);
                if (slash == std::string::npos) break;
                pos = slash + 1;
            }
        } else {
            found = paths_.find(nullptr, path);
        }
        if (!found) at.fail("no object at \"" + path + "\"");
        return found;
    }

    // A plain kind's value, one reader for each C++ type in PlainTypes.
    static void readPlain(const Json& v, const JsonPlace& at, bool& out) { out = requireBool(v, at); }
    static void readPlain(const Json& v, const JsonPlace& at, int32_t& out) { out = requireInt(v, at); }
    static void readPlain(const Json& v, const JsonPlace& at, float& out) { out = requireFloat(v, at); }
    static void readPlain(const Json& v, const JsonPlace& at, std::string& out) { out = requireString(v, at); }
    static void readPlain(const Json& v, const JsonPlace& at, Vec2& out) { out = readVec2(v, at); }
    static void readPlain(const Json& v, const JsonPlace& at, Vec3& out) { out = readVec3(v, at); }
    static void readPlain(const Json& v, const JsonPlace& at, Color& out) { out = readColor(v, at); }

    static Vec2 readVec2(const Json& v, const JsonPlace& at) {
        // The length must match exactly; a missing number is not taken as 0.
        if (!v.is_array() || v.size() != 2) at.fail("expected [x, y], found " + describeJson(v));
        return {requireFloatAt(v, 0, at), requireFloatAt(v, 1, at)};
    }
    static Vec3 readVec3(const Json& v, const JsonPlace& at) {
        if (!v.is_array() || v.size() != 3) at.fail("expected [x, y, z], found " + describeJson(v));
        return {requireFloatAt(v, 0, at), requireFloatAt(v, 1, at), requireFloatAt(v, 2, at)};
    }
    // Channels run from 0 to 1, and values outside are refused, not clamped. Three numbers give an
    // opaque colour: [1, 0, 0] is read with alpha 1.
    static Color readColor(const Json& v, const JsonPlace& at) {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4))
            at.fail("expected a colour [r, g, b] or [r, g, b, a], found " + describeJson(v));
        Color c;
        c.r = static_cast<float>(requireNumberAt(v, 0, at, 0, 1));
        c.g = static_cast<float>(requireNumberAt(v, 1, at, 0, 1));
        c.b = static_cast<float>(requireNumberAt(v, 2, at, 0, 1));
        c.a = v.size() == 4 ? static_cast<float>(requireNumberAt(v, 3, at, 0, 1)) : 1.0f;
        return c;
    }

    const std::string& contentDir_;
    ParsedSceneFiles* parsed_;  // none for a scene given as text
    Scene& scene_;
    // firstPending_ refers to entries by index, so they may only be appended, never removed or
    // reordered.
    std::vector<PendingFields> pending_;
    // The first component of each type on each object, by its index in pending_, for overrides; made at
    // the first override. The type's name is the registry's own string, which outlives the build.
    struct HolderType {
        const SceneObject* holder;
        std::string_view type;
        bool operator==(const HolderType&) const = default;
    };
    struct HolderTypeHash {
        size_t operator()(const HolderType& k) const {
            // Collisions only cost time, since equality compares both members.
            return std::hash<const void*>{}(k.holder) ^ (std::hash<std::string_view>{}(k.type) << 1);
        }
    };
    std::unordered_map<HolderType, size_t, HolderTypeHash> firstPending_;
    // Entries of pending_ below this index are already in firstPending_.
    size_t indexedPending_ = 0;
    // Initialised from scene_, so it has to be declared after it.
    ObjectPaths paths_{scene_};
    std::filesystem::path scenesFolder_;               // resolved, at the first include
    std::unordered_set<std::string> insideScenes_;     // include paths found to lead inside it
    std::map<std::string, std::shared_ptr<const Json>> prefabs_;
    size_t objectCount_ = 0;
};

}  // namespace

// The parse cache is held by shared_ptr, so copies of a loader share one cache.
SceneFileLoader::SceneFileLoader(std::string contentDir)
    : contentDir_(std::move(contentDir)), parsed_(std::make_shared<ParsedSceneFiles>()) {}

bool SceneFileLoader::isSceneName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Tests the name first, so a malformed one never reaches the disk. It says only that the file is
// there; check() tells whether it loads.
bool SceneFileLoader::exists(const std::string& name) const {
    return isSceneName(name) && std::filesystem::is_regular_file(std::filesystem::path(contentDir_) / "scenes" / (name + ".json"));
}

std::unique_ptr<Scene> SceneFileLoader::load(const std::string& name, std::string& error) const {
    // A scene name never walks the file system: letters, digits, "_" and "-" only.
    if (!isSceneName(name)) {
        error = "\"" + name + "\" is not a scene name";
        return nullptr;
    }
    std::string path = (std::filesystem::path(contentDir_) / "scenes" / (name + ".json")).string();
    std::string text;
    // A missing file comes back as false, while other trouble, such as a file over the size limit,
    // may be thrown; both end as `error` and a null scene.
    try {
        if (!readTextFile(path, text, JsonLimits{}.maxBytes)) {
            error = "no scene \"" + name + "\" (" + path + " is missing)";
            return nullptr;
        }
    } catch (const JsonError& e) {
        error = e.message;
        return nullptr;
    }
    auto scene = build(std::move(text), path, parsed_.get(), error);
    // A file without a "scene" key takes its name from the file.
    if (scene && scene->name.empty()) scene->name = name;
    if (scene && scene->name != name) {
        error = path + ": scene: expected \"" + name + "\"";
        return nullptr;
    }
    return scene;
}

// Builds the whole scene and throws it away, so it finds what load() would find and costs as much;
// the parsed files stay cached for the next load.
bool SceneFileLoader::check(const std::string& name, std::string& error) const { return load(name, error) != nullptr; }

std::unique_ptr<Scene> SceneFileLoader::loadText(const std::string& text, const std::string& fileLabel,
                                                 std::string& error) const {
    // Passes no cache, so neither the text nor its prefabs are remembered, though includes are
    // still read from the content folder. A text without a "scene" key leaves the scene's name
    // empty.
    return build(text, fileLabel, nullptr, error);
}

std::unique_ptr<Scene> SceneFileLoader::build(std::string text, const std::string& fileLabel, ParsedSceneFiles* parsed,
                                              std::string& error) const {
    auto scene = std::make_unique<Scene>("");
    try {
        // `root` must outlive the builder's run, because the queued fields point into its tree.
        std::shared_ptr<const Json> root = parsed ? parsed->parse(fileLabel, std::move(text))
                                                  : std::make_shared<const Json>(parseJsonChecked(text, fileLabel));
        // The label's file name without its extension is the name the "scene" key must match:
        // "content/scenes/GamePlay.json" expects "GamePlay".
        std::string expected = std::filesystem::path(fileLabel).stem().string();
        SceneBuilder(contentDir_, parsed, *scene).build(*root, JsonPlace{fileLabel, ""}, expected);
    } catch (const JsonError& e) {
        error = e.message;
        return nullptr;
    }
    return scene;
}

SceneSource SceneFileLoader::source() const {
    // The function holds its own copy of the loader, so it may outlive this one, and through the
    // copy it uses the same parse cache.
    SceneFileLoader copy = *this;
    return [copy](const std::string& name, std::string& error) { return copy.load(name, error); };
}

}  // namespace th
