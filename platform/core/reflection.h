#pragma once
// The registry of component types, records and enumerations: their fields (static ones included) and
// named operations, registered once per type with member pointers. Scene files, bindings, delayed calls
// and scripts all reach the game through it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/op_arg.h"
#include "platform/core/ref.h"
#include "platform/core/value_kinds.h"

namespace th {

class SceneObject;
struct ComponentType;
struct FieldDesc;

struct TypeDesc {
    ValueKind kind = ValueKind::Int;
    std::string name;  // "int", "float", "TextLabel", "LevelsData", "SoundsLocation", "list of LevelsData"

    // Enum: names and values.
    std::vector<std::pair<std::string, int32_t>> enumValues;
    const std::string* enumName(int32_t value) const;
    bool enumValue(std::string_view name, int32_t& out) const;

    // ObjectRef and ComponentRef: access to the Ref at an address.
    std::type_index refType = typeid(void);
    const ComponentType* componentType() const;  // ComponentRef: the referenced type
    SceneObject* (*refObject)(const void* ref) = nullptr;       // the object (for a component: its object)
    Component* (*refComponent)(const void* ref) = nullptr;      // ComponentRef only
    bool (*assignObject)(void* ref, SceneObject* object) = nullptr;      // ObjectRef
    bool (*assignComponent)(void* ref, Component* component) = nullptr;  // false when of another type
    void (*clearRef)(void* ref) = nullptr;

    // Record: its fields.
    std::vector<FieldDesc> fields;
    const FieldDesc* findField(std::string_view name) const;

    // List: element type and access.
    const TypeDesc* element = nullptr;
    size_t (*listSize)(const void* list) = nullptr;
    void (*listResize)(void* list, size_t n) = nullptr;
    void* (*listAt)(void* list, size_t i) = nullptr;
};

struct FieldDesc {
    std::string name;
    const TypeDesc* type = nullptr;
    bool isStatic = false;
    // Address of the value inside its owner (a record, or the Component); owner is ignored for statics.
    std::function<void*(void* owner)> address;
    // Properties have no address: values pass through get/set as the C++ type of `type`.
    std::function<void(void* owner, void* out)> get;
    std::function<void(void* owner, const void* in)> set;  // empty: read-only
    bool isProperty() const { return !address; }
    // What is wrong with the value at an address (a scene file's value is refused with it), or empty.
    std::function<std::string(const void* value)> check;
};

// Checks for fields whose values have a range: a number that is not finite is refused too.
namespace field_checks {
std::string finiteAtLeast(float value, float least, bool orEqual);
std::string finiteWithin(float value, float least, float most);
}  // namespace field_checks

struct ParamDesc {
    ValueKind kind = ValueKind::Int;      // Bool, Int, Float, String or Enum
    const TypeDesc* enumType = nullptr;   // Enum only
};

struct OpDesc {
    std::string name;
    std::vector<ParamDesc> params;
    std::function<void(Component&, const std::vector<OpArg>&)> call;  // args already coerced
};

// Converts a given argument to what the parameter takes (an int for a float, a name or number for an
// enumeration); false with a message when it cannot.
bool coerceArg(const ParamDesc& param, const OpArg& given, OpArg& out, std::string& error);
// "(int, TestTerrain)": the parameter types, for messages.
std::string describeParams(const OpDesc& op);

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    const ComponentType* base = nullptr;
    // The type's place in the tree of registered types, numbered in pre-order: this type and every type
    // deriving from it hold the numbers [treeFirst, treeEnd). Renumbered as types register.
    uint32_t treeFirst = 0, treeEnd = 1;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    bool (*isInstance)(const Component*) = nullptr;
    // Which per-step callbacks the type overrides, so the frame loop visits only those components.
    bool hasPhysicsStep = true, hasFrame = true, hasLateFrame = true, hasPointerEvent = true;
    std::vector<FieldDesc> fields;
    // Prepared calls (bindings, delayed calls) point into this: a type's operations are all registered
    // before it is first called.
    std::vector<OpDesc> ops;
    // Values a component keeps by name rather than in fields (mixer parameters, animator parameters,
    // material properties). Reached by the same member paths as fields, after them.
    std::function<bool(Component&, std::string_view name, OpArg& out)> getNamed;
    std::function<bool(Component&, std::string_view name, const OpArg& in)> setNamed;
    // What is wrong with a component's values taken together (a scene file's component is refused with
    // it): the field it lies in ("road.points[3]", empty for the component) and the problem, or empty.
    std::function<std::pair<std::string, std::string>(const Component&)> checkWhole;

    const FieldDesc* findField(std::string_view name) const;
    const OpDesc* findOp(std::string_view name) const;
    // An operation may be registered more than once under one name with different parameter counts:
    // the one taking `argCount` arguments, else the first of that name.
    const OpDesc* findOp(std::string_view name, size_t argCount) const;
    // The nearest getNamed / setNamed along the base types, or empty.
    const ComponentType* namedValuesOwner() const;
    bool isA(const ComponentType& other) const { return other.treeFirst <= treeFirst && treeFirst < other.treeEnd; }
    // Fields of the base types first, then this type's own.
    void forEachField(const std::function<void(const FieldDesc&)>& fn) const;
};

class TypeRegistry {
public:
    static TypeRegistry& get();

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    const TypeDesc* findRecord(std::type_index type) const;
    const TypeDesc* findEnum(std::type_index type) const;
    const std::vector<std::unique_ptr<ComponentType>>& componentTypes() const { return components_; }

    ComponentType& addComponent(std::string name, std::type_index type, std::type_index base);
    TypeDesc& addRecord(std::string name, std::type_index type);
    TypeDesc& addEnum(std::string name, std::type_index type, std::vector<std::pair<std::string, int32_t>> values);

private:
    TypeRegistry();
    void numberTypeTree();
    std::vector<std::unique_ptr<ComponentType>> components_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
    std::unordered_map<std::type_index, std::unique_ptr<TypeDesc>> records_;
    std::unordered_map<std::type_index, std::unique_ptr<TypeDesc>> enums_;
};

// "gameManager.Dialogs[3]" for the Ref at `refAddress` inside `component` (or a static field of its type);
// empty when the address is none of its fields.
std::string describeFieldAt(const Component& component, const void* refAddress);

// ----- Type descriptions of C++ types -----

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using element = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using element = T;
};
const TypeDesc& builtinDesc(ValueKind kind);
const TypeDesc& objectRefDesc();
const TypeDesc& eventDesc();
}  // namespace detail

template <class M>
const TypeDesc& typeDesc();

template <class T>
const TypeDesc& componentRefDesc() {
    static const TypeDesc desc = [] {
        TypeDesc d;
        d.kind = ValueKind::ComponentRef;
        d.refType = typeid(T);
        d.refObject = [](const void* r) -> SceneObject* {
            auto* c = static_cast<const Ref<T>*>(r)->get();
            return c ? &static_cast<const Component*>(c)->object() : nullptr;
        };
        d.refComponent = [](const void* r) -> Component* { return static_cast<const Ref<T>*>(r)->get(); };
        d.assignComponent = [](void* r, Component* c) -> bool {
            T* t = nullptr;
            if constexpr (std::is_base_of_v<Component, T>) {
                if (const ComponentType* type = componentTypeOf<T>(); type && c)
                    t = c->type().isA(*type) ? static_cast<T*>(c) : nullptr;
                else
                    t = dynamic_cast<T*>(c);
            } else {
                t = dynamic_cast<T*>(c);
            }
            if (c && !t) return false;
            static_cast<Ref<T>*>(r)->assign(t);
            return true;
        };
        d.clearRef = [](void* r) { static_cast<Ref<T>*>(r)->reset(); };
        return d;
    }();
    return desc;
}

template <class V>
const TypeDesc& listDesc() {
    static_assert(!std::is_same_v<V, std::vector<bool>>, "use a vector of a record or of char for flags");
    static const TypeDesc desc = [] {
        TypeDesc d;
        d.kind = ValueKind::List;
        d.element = &typeDesc<typename V::value_type>();
        d.name = "list of " + d.element->name;
        d.listSize = [](const void* l) { return static_cast<const V*>(l)->size(); };
        d.listResize = [](void* l, size_t n) { static_cast<V*>(l)->resize(n); };
        d.listAt = [](void* l, size_t i) -> void* { return &(*static_cast<V*>(l))[i]; };
        return d;
    }();
    return desc;
}

template <class M>
const TypeDesc& typeDesc() {
    if constexpr (isPlainType<M>) return detail::builtinDesc(PlainKind<M>::kind);
    else if constexpr (std::is_same_v<M, Event>) return detail::eventDesc();
    else if constexpr (std::is_enum_v<M>) {
        static_assert(sizeof(M) == sizeof(int32_t), "enumerations are stored as 32-bit integers");
        const TypeDesc* d = TypeRegistry::get().findEnum(typeid(M));
        if (!d) throw std::logic_error(std::string("enumeration not registered: ") + typeid(M).name());
        return *d;
    } else if constexpr (detail::IsRef<M>::value) {
        using T = typename detail::IsRef<M>::element;
        if constexpr (std::is_same_v<T, SceneObject>) return detail::objectRefDesc();
        else return componentRefDesc<T>();
    } else if constexpr (detail::IsVector<M>::value) {
        return listDesc<M>();
    } else {
        const TypeDesc* d = TypeRegistry::get().findRecord(typeid(M));
        if (!d) throw std::logic_error(std::string("record not registered: ") + typeid(M).name());
        return *d;
    }
}

namespace detail {
template <class A>
ParamDesc paramOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return {ValueKind::Bool, nullptr};
    else if constexpr (std::is_same_v<D, int32_t>) return {ValueKind::Int, nullptr};
    else if constexpr (std::is_same_v<D, float>) return {ValueKind::Float, nullptr};
    else if constexpr (std::is_same_v<D, std::string>) return {ValueKind::String, nullptr};
    else {
        static_assert(std::is_enum_v<D>, "operation parameters are bool, int32_t, float, std::string or an enumeration");
        return {ValueKind::Enum, &typeDesc<D>()};
    }
}
template <class A>
std::decay_t<A> argAs(const OpArg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_enum_v<D>) return static_cast<D>(std::get<int32_t>(arg));
    else return std::get<D>(arg);
}
}  // namespace detail

// Fluent registration of a component type's fields and operations.
template <class T>
class ComponentBuilder {
public:
    explicit ComponentBuilder(ComponentType& type) : type_(type) {}

    template <class M, class C>
    ComponentBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldDesc f;
        f.name = std::move(name);
        f.type = &typeDesc<M>();
        f.address = [member](void* owner) -> void* {
            return &(static_cast<T*>(static_cast<Component*>(owner))->*member);
        };
        type_.fields.push_back(std::move(f));
        return *this;
    }

    template <class M>
    ComponentBuilder& staticField(std::string name, M* address) {
        FieldDesc f;
        f.name = std::move(name);
        f.type = &typeDesc<M>();
        f.isStatic = true;
        f.address = [address](void*) -> void* { return address; };
        type_.fields.push_back(std::move(f));
        return *this;
    }

    // The field registered last takes only numbers above `least` (or equal to it, with orEqual).
    ComponentBuilder& atLeast(float least, bool orEqual = true) {
        type_.fields.back().check = [least, orEqual](const void* v) {
            return field_checks::finiteAtLeast(*static_cast<const float*>(v), least, orEqual);
        };
        return *this;
    }
    ComponentBuilder& above(float least) { return atLeast(least, false); }
    ComponentBuilder& within(float least, float most) {
        type_.fields.back().check = [least, most](const void* v) {
            return field_checks::finiteWithin(*static_cast<const float*>(v), least, most);
        };
        return *this;
    }
    // The list field registered last needs at least one entry.
    ComponentBuilder& notEmpty(std::string what) {
        const TypeDesc* type = type_.fields.back().type;
        type_.fields.back().check = [type, what](const void* v) {
            return type->listSize(v) == 0 ? "needs at least one " + what : std::string();
        };
        return *this;
    }

    // A check of the component's values together, after a scene file has set them all.
    template <class F>
    ComponentBuilder& checkWhole(F check) {
        type_.checkWhole = [check](const Component& c) { return std::invoke(check, static_cast<const T&>(c)); };
        return *this;
    }

    // A value read and written through member functions, for fields whose change must do something.
    template <class V, class G, class S = std::nullptr_t>
    ComponentBuilder& property(std::string name, G getter, S setter = nullptr) {
        FieldDesc f;
        f.name = std::move(name);
        f.type = &typeDesc<V>();
        f.get = [getter](void* owner, void* out) {
            *static_cast<V*>(out) = std::invoke(getter, *static_cast<T*>(static_cast<Component*>(owner)));
        };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            f.set = [setter](void* owner, const void* in) {
                std::invoke(setter, *static_cast<T*>(static_cast<Component*>(owner)), *static_cast<const V*>(in));
            };
        }
        type_.fields.push_back(std::move(f));
        return *this;
    }

    template <class G, class S>
    ComponentBuilder& namedValues(G getter, S setter) {
        type_.getNamed = [getter](Component& c, std::string_view n, OpArg& out) {
            return std::invoke(getter, static_cast<T&>(c), n, out);
        };
        type_.setNamed = [setter](Component& c, std::string_view n, const OpArg& in) {
            return std::invoke(setter, static_cast<T&>(c), n, in);
        };
        return *this;
    }

    template <class C, class R, class... A>
    ComponentBuilder& op(std::string name, R (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T>);
        OpDesc d;
        d.name = std::move(name);
        d.params = {detail::paramOf<A>()...};
        d.call = [fn](Component& c, const std::vector<OpArg>& args) {
            callWith(c, fn, args, std::index_sequence_for<A...>{});
        };
        type_.ops.push_back(std::move(d));
        return *this;
    }

private:
    template <class C, class R, class... A, size_t... I>
    static void callWith(Component& c, R (C::*fn)(A...), const std::vector<OpArg>& args, std::index_sequence<I...>) {
        T& self = static_cast<T&>(c);
        if constexpr (std::is_same_v<R, Routine>) {
            self.startRoutine((self.*fn)(detail::argAs<A>(args[I])...));
        } else {
            (void)(self.*fn)(detail::argAs<A>(args[I])...);  // a result other than a routine is not used
        }
    }
    ComponentType& type_;
};

template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(TypeDesc& desc) : desc_(desc) {}
    template <class M, class C>
    RecordBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, R>);
        FieldDesc f;
        f.name = std::move(name);
        f.type = &typeDesc<M>();
        f.address = [member](void* owner) -> void* { return &(static_cast<R*>(owner)->*member); };
        desc_.fields.push_back(std::move(f));
        return *this;
    }

private:
    TypeDesc& desc_;
};

// Registers component type T under `name`. Base is the registered type it derives from.
template <class T, class Base = Component>
ComponentBuilder<T> registerComponent(std::string name) {
    static_assert(std::is_base_of_v<Base, T>);
    ComponentType& type = TypeRegistry::get().addComponent(std::move(name), typeid(T), typeid(Base));
    type.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    // Naming an inherited member gives a pointer of the declaring class: Component's own means not overridden.
    type.hasPhysicsStep = !std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>;
    type.hasFrame = !std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
    type.hasLateFrame = !std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>;
    type.hasPointerEvent =
        !std::is_same_v<decltype(&T::onPointerEvent), void (Component::*)(const PointerEvent&)>;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    return ComponentBuilder<T>(type);
}

template <class R>
RecordBuilder<R> registerRecord(std::string name) {
    return RecordBuilder<R>(TypeRegistry::get().addRecord(std::move(name), typeid(R)));
}

template <class E>
void registerEnum(std::string name, std::vector<std::pair<std::string, int32_t>> values) {
    static_assert(std::is_enum_v<E> && sizeof(E) == sizeof(int32_t));
    TypeRegistry::get().addEnum(std::move(name), typeid(E), std::move(values));
}

}  // namespace th
