/*
 * Copies an object subtree in two passes: the first creates the objects and components and notes
 * in a CopyMap which copy belongs to which original, the second fills in the field values.
 * References are redirected in the second pass, when the map is complete. The root stays switched
 * off through both and takes over the original's own switch last.
 */
#include "platform/core/object_copy.h"

#include <unordered_map>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"

namespace th {
namespace {

// The parts of the original and their copies, so references inside the subtree follow it.
struct CopyMap {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;

    // An object without an entry lies outside the subtree and comes back unchanged, which is how
    // outward references are kept.
    SceneObject* object(SceneObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* component(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

struct PendingComponent {
    const Component* from;
    Component* to;
};

// Builds the copy's objects and components, inactive, with the original's names, tags and poses.
void buildTree(Runtime& runtime, const SceneObject& from, SceneObject& to, CopyMap& map,
               std::vector<PendingComponent>& components) {
    map.objects[&from] = &to;
    to.setTag(from.tag());
    to.setLocalPosition(from.localPosition());
    to.setLocalRotation(from.localRotation());
    to.setLocalScale(from.localScale());
    for (auto& c : from.components()) {
        const ComponentType& type = c->type();
        // A component skipped here gets no map entry either, so a copied reference to it still
        // leads to the original's component.
        if (!type.create) continue;  // a type no scene could place
        Component& copy = to.attach(type.create());
        map.components[c.get()] = &copy;
        // Its fields have to wait: a component on the root may refer to a child that has no copy
        // yet.
        components.push_back({c.get(), &copy});
    }
    for (auto& child : from.children()) {
        SceneObject& childCopy = runtime.createObject(child->name(), &to);
        childCopy.setActive(child->activeSelf());
        buildTree(runtime, *child, childCopy, map, components);
    }
}

void copyValue(const TypeDesc& t, const void* from, void* to, const CopyMap& map);

void copyEvent(const Event& from, Event& to, const CopyMap& map) {
    to.bindings.clear();
    for (const Binding& b : from.bindings) {
        // The resolved call is left behind on purpose of the new target: the copy's binding looks
        // up its own component when it is first resolved or invoked.
        Binding copy{b.target, b.component, b.operation, b.args};
        copy.path = b.path;
        // A target that is already gone keeps its old reference, and the path copied above can
        // still lead to a successor.
        if (SceneObject* target = b.target.get()) copy.target = map.object(target);
        to.bindings.push_back(std::move(copy));
    }
}

void copyValue(const TypeDesc& t, const void* from, void* to, const CopyMap& map) {
    switch (t.kind) {
        // Read and written as a raw int32_t, here and in copyProperty, so a registered enum must
        // have exactly that size.
        case ValueKind::Enum: *static_cast<int32_t*>(to) = *static_cast<const int32_t*>(from); return;
        case ValueKind::ObjectRef:
            if (SceneObject* o = t.refObject(from))
                t.assignObject(to, map.object(o));
            else
                t.clearRef(to);
            // Clearing is needed as well as assigning, since a newly created component need not
            // start with an empty reference.
            return;
        case ValueKind::ComponentRef:
            if (Component* c = t.refComponent(from))
                t.assignComponent(to, map.component(c));
            else
                t.clearRef(to);
            return;
        case ValueKind::Record:
            for (const FieldDesc& f : t.fields)
                copyValue(*f.type, f.address(const_cast<void*>(from)), f.address(to), map);
            return;
        case ValueKind::List: {
            const size_t n = t.listSize(from);
            // Resized before the loop so that each element has an address to be written to; this
            // also drops surplus elements the new component started with.
            t.listResize(to, n);
            for (size_t i = 0; i < n; ++i)
                copyValue(*t.element, t.listAt(const_cast<void*>(from), i), t.listAt(to, i), map);
            return;
        }
        case ValueKind::Event:
            copyEvent(*static_cast<const Event*>(from), *static_cast<Event*>(to), map);
            return;
        default:
            // The remaining kinds hold nothing to redirect and are assigned as the C++ type that
            // belongs to the kind.
            withPlainType(t.kind, [&]<class T>(std::type_identity<T>) {
                *static_cast<T*>(to) = *static_cast<const T*>(from);
            });
    }
}

// A value set through a property passes whole, as a scene file would set it.
void copyProperty(const FieldDesc& f, Component& from, Component& to) {
    if (f.type->kind == ValueKind::Enum) {
        int32_t v = 0;
        f.get(&from, &v);
        f.set(&to, &v);
        return;
    }
    // A property is reached only through its getter and setter, so the value travels through a
    // local; the CopyMap plays no part here.
    withPlainType(f.type->kind, [&]<class T>(std::type_identity<T>) {
        T v{};
        f.get(&from, &v);
        f.set(&to, &v);
    });
}

// The copy was created from the original's own type, so one field description fits both sides.
// Static fields are shared by the two and need no copying, and a property without a setter is
// passed over.
void copyFields(const PendingComponent& p, const CopyMap& map) {
    Component& from = const_cast<Component&>(*p.from);
    p.from->type().forEachField([&](const FieldDesc& f) {
        if (f.isStatic) return;
        if (!f.isProperty()) {
            copyValue(*f.type, f.address(&from), f.address(p.to), map);
        } else if (f.set) {
            copyProperty(f, from, *p.to);
        }
    });
}

}  // namespace

SceneObject& copyObject(Runtime& runtime, const SceneObject& original, SceneObject* parent) {
    // Built inactive, so every component has all its values before its first callback.
    SceneObject& root = runtime.createObject(original.name(), parent);
    root.setActive(false);
    CopyMap map;
    std::vector<PendingComponent> components;
    buildTree(runtime, original, root, map, components);
    for (const PendingComponent& p : components) copyFields(p, map);
    // This is the original's own switch, not its state in the hierarchy: an original switched on
    // under an inactive parent gives a copy that is switched on, and the new parent decides
    // whether it runs.
    root.setActive(original.activeSelf());
    return root;
}

}  // namespace th
