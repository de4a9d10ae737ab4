/*
 * Keeps the descriptions of component types, records and enumerations, and answers the questions
 * asked of them at run time. Registration adds a type to the registry, links it to its base and
 * numbers the tree again; lookups then walk from a type towards the root. A call by name passes
 * through findOp, an argument count check and coerceArg before the stored function runs. The same
 * field descriptions are searched by address to name the field behind a missing reference, and the
 * range checks at the end produce the text for refused values.
 */
#include "platform/core/reflection.h"

#include <cmath>
#include <cxxabi.h>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace th {

// Gives null for an unlisted number, which can occur because coerceArg passes such numbers on.
// When two names share a value, the one listed first is returned.
const std::string* TypeDesc::enumName(int32_t value) const {
    for (auto& [n, v] : enumValues)
        if (v == value) return &n;
    return nullptr;
}

// Leaves `out` untouched when the name is unknown. The comparison is exact, case included.
bool TypeDesc::enumValue(std::string_view n, int32_t& out) const {
    for (auto& [valueName, v] : enumValues)
        if (valueName == n) {
            out = v;
            return true;
        }
    return false;
}

// Looked up on each call rather than stored, so a reference field can be described before the type
// it points to is registered. Null while that type is not registered.
const ComponentType* TypeDesc::componentType() const { return TypeRegistry::get().find(refType); }

const FieldDesc* TypeDesc::findField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// Searches the type itself before its bases, so a field hides a base field of the same name.
// forEachField does not apply this and visits both.
const FieldDesc* ComponentType::findField(std::string_view n) const {
    for (const ComponentType* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpDesc* ComponentType::findOp(std::string_view n) const {
    for (const ComponentType* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

// A derived operation with another parameter count does not hide a base one that fits. The
// fallback returns an operation whose count is wrong on purpose: prepareCall can then report the
// count instead of claiming that the operation does not exist.
const OpDesc* ComponentType::findOp(std::string_view n, size_t argCount) const {
    for (const ComponentType* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n && o.params.size() == argCount) return &o;
    return findOp(n);
}

const ComponentType* ComponentType::namedValuesOwner() const {
    for (const ComponentType* t = this; t; t = t->base)
        if (t->getNamed) return t;
    return nullptr;
}

void ComponentType::forEachField(const std::function<void(const FieldDesc&)>& fn) const {
    if (base) base->forEachField(fn);
    for (auto& f : fields) fn(f);
}

// Built on first use, so it is ready for a caller that runs during static initialisation. The
// constructor must not call get() itself, as that would re-enter the unfinished initialisation.
TypeRegistry& TypeRegistry::get() {
    static TypeRegistry registry;
    return registry;
}

TypeRegistry::TypeRegistry() {
    // The root of every component type carries the switch every component has.
    auto root = std::make_unique<ComponentType>();
    root->name = "Component";
    root->type = typeid(Component);
    root->isInstance = [](const Component*) { return true; };
    FieldDesc enabled;
    enabled.name = "enabled";
    // A property rather than an addressed field, so that a write goes through setEnabled(). Having
    // no address, it is also skipped by the search in findInFields.
    enabled.type = &detail::builtinDesc(ValueKind::Bool);
    enabled.get = [](void* owner, void* out) { *static_cast<bool*>(out) = static_cast<Component*>(owner)->enabled(); };
    enabled.set = [](void* owner, const void* in) {
        static_cast<Component*>(owner)->setEnabled(*static_cast<const bool*>(in));
    };
    root->fields.push_back(std::move(enabled));
    byName_[root->name] = root.get();
    byType_[root->type] = root.get();
    // The root has to stay the first entry, because numberTypeTree starts from it. Its default
    // range [0, 1) is already right for a tree of one type.
    components_.push_back(std::move(root));
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeDesc* TypeRegistry::findRecord(std::type_index type) const {
    auto it = records_.find(type);
    return it == records_.end() ? nullptr : it->second.get();
}

const TypeDesc* TypeRegistry::findEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : it->second.get();
}

// Both checks come before any change, so a refused type leaves the registry as it was. Each type
// is allocated on its own, which keeps the returned reference, the map entries and the derived
// types' base pointers valid while components_ grows.
ComponentType& TypeRegistry::addComponent(std::string name, std::type_index type, std::type_index base) {
    if (byName_.count(name) || byType_.count(type))
        throw std::logic_error("component type registered twice: " + name);
    const ComponentType* baseType = find(base);
    if (!baseType) throw std::logic_error("base of " + name + " is not registered");
    auto t = std::make_unique<ComponentType>();
    t->name = std::move(name);
    t->type = type;
    t->base = baseType;
    ComponentType& ref = *t;
    byName_[ref.name] = &ref;
    byType_[type] = &ref;
    components_.push_back(std::move(t));
    numberTypeTree();
    return ref;
}

// A few hundred types register once at start-up; numbering the whole tree again each time is cheap and
// keeps every isA two compares.
void TypeRegistry::numberTypeTree() {
    std::unordered_map<const ComponentType*, std::vector<ComponentType*>> children;
    for (auto& t : components_)
        if (t->base) children[t->base].push_back(t.get());
    uint32_t next = 0;
    // Pre-order numbering. With A and B under the root and C under A, the ranges are root [0, 4),
    // A [1, 3), C [2, 3) and B [3, 4). C is an A because 1 <= 2 < 3; B is not, because 3 lies
    // outside A's range.
    auto number = [&](auto& self, ComponentType& t) -> void {
        t.treeFirst = next++;
        // Indexing adds an empty entry for a type without children while outer loops are still
        // iterating; that is fine, as unordered_map keeps references to its elements valid through
        // a rehash.
        for (ComponentType* child : children[&t]) self(self, *child);
        t.treeEnd = next;
    };
    number(number, *components_.front());
}

const ComponentType* findComponentType(const std::type_info& type) { return TypeRegistry::get().find(std::type_index(type)); }
size_t componentTypeCount() { return TypeRegistry::get().componentTypes().size(); }

// Records are keyed by C++ type alone. The description lives on the heap, so field descriptions
// may keep its address while later records are added.
TypeDesc& TypeRegistry::addRecord(std::string name, std::type_index type) {
    if (records_.count(type)) throw std::logic_error("record registered twice: " + name);
    auto d = std::make_unique<TypeDesc>();
    d->kind = ValueKind::Record;
    d->name = std::move(name);
    TypeDesc& ref = *d;
    records_[type] = std::move(d);
    return ref;
}

TypeDesc& TypeRegistry::addEnum(std::string name, std::type_index type,
                                std::vector<std::pair<std::string, int32_t>> values) {
    if (enums_.count(type)) throw std::logic_error("enumeration registered twice: " + name);
    auto d = std::make_unique<TypeDesc>();
    d->kind = ValueKind::Enum;
    d->name = std::move(name);
    d->enumValues = std::move(values);
    TypeDesc& ref = *d;
    enums_[type] = std::move(d);
    return ref;
}

std::string typeNameOf(const std::type_info& type) {
    if (auto* t = TypeRegistry::get().find(std::type_index(type))) return t->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates its result with malloc, so it is released with free; after a failure
    // the pointer is null and free does nothing.
    std::free(demangled);
    // Strips only a leading "th::", so "th::TextLabel" reads "TextLabel"; a namespace inside
    // template arguments stays.
    if (name.rfind("th::", 0) == 0) name = name.substr(4);
    return name;
}

namespace detail {

const TypeDesc& builtinDesc(ValueKind kind) {
    // The table never changes once built, so callers can keep references to its entries.
    static const std::vector<TypeDesc> table = [] {
        std::vector<TypeDesc> t;
        forEachPlainType([&]<class T>(std::type_identity<T>) {
            TypeDesc& d = t.emplace_back();
            d.kind = PlainKind<T>::kind;
            d.name = PlainKind<T>::name;
        });
        return t;
    }();
    for (const TypeDesc& d : table)
        if (d.kind == kind) return d;
    throw std::logic_error("not a built-in kind");
}

const TypeDesc& objectRefDesc() {
    static const TypeDesc desc = [] {
        TypeDesc d;
        d.kind = ValueKind::ObjectRef;
        d.name = "object";
        d.refType = typeid(SceneObject);
        d.refObject = [](const void* r) -> SceneObject* { return static_cast<const Ref<SceneObject>*>(r)->get(); };
        // Always succeeds: a null object simply empties the reference.
        d.assignObject = [](void* r, SceneObject* o) {
            static_cast<Ref<SceneObject>*>(r)->assign(o);
            return true;
        };
        d.clearRef = [](void* r) { static_cast<Ref<SceneObject>*>(r)->reset(); };
        return d;
    }();
    return desc;
}

const TypeDesc& eventDesc() {
    static const TypeDesc desc = [] {
        TypeDesc d;
        d.kind = ValueKind::Event;
        d.name = "event";
        return d;
    }();
    return desc;
}

}  // namespace detail

// ----- operation arguments -----

bool coerceArg(const ParamDesc& param, const OpArg& given, OpArg& out, std::string& error) {
    // `out` is written only on success; each return assigns it and then yields true through the
    // comma operator. The only widening is from int to float: 3 becomes 3.0 for a float parameter,
    // while 2.5 for an int is refused.
    switch (param.kind) {
        case ValueKind::Bool:
            if (auto* b = std::get_if<bool>(&given)) return out = *b, true;
            break;
        case ValueKind::Int:
            if (auto* i = std::get_if<int32_t>(&given)) return out = *i, true;
            break;
        case ValueKind::Float:
            if (auto* f = std::get_if<float>(&given)) return out = *f, true;
            if (auto* i = std::get_if<int32_t>(&given)) return out = static_cast<float>(*i), true;
            break;
        case ValueKind::String:
            if (auto* s = std::get_if<std::string>(&given)) return out = *s, true;
            break;
        case ValueKind::Enum: {
            int32_t v = 0;
            if (auto* s = std::get_if<std::string>(&given)) {
                // A name is stored as its number, because argAs reads an int32_t and casts it to
                // the enumeration. An unknown name returns its own message instead of the general
                // one below.
                if (param.enumType->enumValue(*s, v)) return out = v, true;
                error = "\"" + *s + "\" is not a value of " + param.enumType->name;
                return false;
            }
            // Any number is passed on: the game decides what an unlisted value means.
            if (auto* i = std::get_if<int32_t>(&given)) return out = *i, true;
            break;
        }
        default: break;
    }
    // Indexed by the numeric value of ValueKind, so the order here must follow that enumeration.
    // The blanks stand for kinds that paramOf never gives a parameter.
    static const char* kindNames[] = {"a bool", "an integer", "a number", "a string", "", "", "", "an enumeration value"};
    error = std::string("expected ") + kindNames[static_cast<int>(param.kind)] + ", found " + describeArg(given);
    return false;
}

std::string describeArg(const OpArg& arg) {
    struct V {
        std::string operator()(std::monostate) const { return "nothing"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            char buf[32];
            // Six significant digits at most: 2.5 stays "2.5", 1234567 becomes "1.23457e+06".
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
            return buf;
        }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    };
    return std::visit(V{}, arg);
}

std::string describeParams(const OpDesc& op) {
    std::string out = "(";
    for (size_t i = 0; i < op.params.size(); ++i) {
        if (i) out += ", ";
        const auto& p = op.params[i];
        // Enumerations take the name they were registered under; builtinDesc covers plain kinds
        // only and throws for the rest.
        out += p.kind == ValueKind::Enum ? p.enumType->name : detail::builtinDesc(p.kind).name;
    }
    return out + ")";
}

bool prepareCall(const ComponentType& type, std::string_view name, std::vector<OpArg> args, PreparedCall& out,
                 CallError& error) {
    const OpDesc* op = type.findOp(name, args.size());
    if (!op) {
        error = {CallError::Fault::NoOperation, type.name + " has no operation " + std::string(name), {}};
        return false;
    }
    return prepareCall(type, *op, std::move(args), out, error);
}

// `args` is the function's own copy and is converted in place. `out` is filled only after every
// argument has converted, so a failed call leaves an earlier prepared call in it intact.
bool prepareCall(const ComponentType& type, const OpDesc& op, std::vector<OpArg> args, PreparedCall& out,
                 CallError& error) {
    const size_t n = op.params.size();
    if (args.size() != n) {
        error = {CallError::Fault::ArgumentCount,
                 type.name + "." + op.name + describeParams(op) + " takes " + std::to_string(n) + " argument" +
                     (n == 1 ? "" : "s") + ", given " + std::to_string(args.size()),
                 {}};
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        OpArg coerced;
        std::string reason;
        if (!coerceArg(op.params[i], args[i], coerced, reason)) {
            error = {CallError::Fault::Argument, type.name + "." + op.name + ": " + reason, reason};
            return false;
        }
        args[i] = std::move(coerced);
    }
    out.op = &op;
    out.args = std::move(args);
    return true;
}

// The stored function casts the component without a check and reads each argument as its exact
// type, so both must come from a successful prepareCall.
void PreparedCall::run(Component& component) const { op->call(component, args); }

// True means that the operation ran, whatever it returned. An exception thrown by the operation
// itself passes through to the caller.
bool callOperation(Component& component, std::string_view name, const std::vector<OpArg>& args) {
    PreparedCall call;
    CallError error;
    if (!prepareCall(component.type(), name, args, call, error)) {
        logError(error.message);
        return false;
    }
    call.run(component);
    return true;
}

// ----- naming the field behind a missing reference -----

namespace {
bool findIn(const TypeDesc& type, void* address, const void* target, std::string& path);

// `path` grows only on a match, from the innermost part outwards: "[3]" is added to ".Dialogs",
// and the result to "gameManager".
bool findInFields(const std::vector<FieldDesc>& fields, void* owner, const void* target, std::string& path) {
    for (auto& f : fields) {
        if (f.isProperty()) continue;
        void* a = f.address(owner);
        std::string sub = "." + f.name;
        if (findIn(*f.type, a, target, sub)) {
            path += sub;
            return true;
        }
    }
    return false;
}

bool findIn(const TypeDesc& type, void* address, const void* target, std::string& path) {
    switch (type.kind) {
        case ValueKind::ObjectRef:
        // Compares addresses, not targets, so two fields that refer to the same object are told
        // apart.
        case ValueKind::ComponentRef: return address == target;
        case ValueKind::Record: return findInFields(type.fields, address, target, path);
        case ValueKind::List: {
            size_t n = type.listSize(address);
            for (size_t i = 0; i < n; ++i) {
                std::string sub = "[" + std::to_string(i) + "]";
                if (findIn(*type.element, type.listAt(address, i), target, sub)) {
                    path += sub;
                    return true;
                }
            }
            return false;
        }
        default: return false;
    }
}
}  // namespace

std::string describeFieldAt(const Component& component, const void* refAddress) {
    std::string found;
    // Field accessors take a non-const pointer and cast it back to Component, so the owner must be
    // passed as a Component pointer. The search writes nothing through it.
    void* owner = const_cast<Component*>(&component);
    for (const ComponentType* t = &component.type(); t && found.empty(); t = t->base) {
        // The path opens with the type that declares the field, which may be a base of the
        // component's own type.
        std::string path = t->name;
        if (findInFields(t->fields, owner, refAddress, path)) found = path;
    }
    return found;
}

namespace field_checks {

namespace {
// A stream drops trailing zeros: 0.5 prints as "0.5", where std::to_string gives "0.500000".
std::string number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

std::string finiteAtLeast(float value, float least, bool orEqual) {
    // Tested first because every ordered comparison with NaN is false, which would let it through
    // the range test.
    if (!std::isfinite(value)) return "expected a finite number";
    // With a least value of 0, the value 0 passes when orEqual is set; otherwise it gives
    // "expected a number above 0, got 0".
    if (orEqual ? value < least : value <= least)
        return "expected a number " + std::string(orEqual ? "of at least " : "above ") + number(least) + ", got " +
               number(value);
    return {};
}

std::string finiteWithin(float value, float least, float most) {
    if (!std::isfinite(value)) return "expected a finite number";
    // Both ends are accepted: from 0 to 1, the value 1 passes and 1.5 is refused.
    if (value < least || value > most)
        return "expected a number from " + number(least) + " to " + number(most) + ", got " + number(value);
    return {};
}

}  // namespace field_checks

}  // namespace th
