/*
 * Walks a parsed member path through the live game and reads what it reaches. resolvePath gets a
 * starting Place from resolveRoot, then applies one step at a time through stepInto, following a
 * reference when another step has to go beyond it. The result describes a location and not a
 * value, so the same Place serves readPlace here and writePlace in app/path_write.cpp. readPlace
 * fetches the value afresh on each call. Failures travel as a status and message, and exceptions
 * thrown on the way are turned into the same form.
 */
#include "app/path_read.h"

#include "app/field_values.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/visual/sky_material.h"

namespace th {

namespace {

Resolved ok(Place p) {
    Resolved r;
    r.status = Resolved::Status::Ok;
    r.place = std::move(p);
    return r;
}
Resolved empty(std::string message) {
    Resolved r;
    r.status = Resolved::Status::Empty;
    r.message = std::move(message);
    return r;
}
Resolved fail(std::string message) {
    Resolved r;
    r.status = Resolved::Status::Error;
    r.message = std::move(message);
    return r;
}

Place objectPlace(SceneObject* o, std::string text) {
    Place p;
    p.kind = Place::Kind::Object;
    p.object = o;
    p.text = std::move(text);
    return p;
}
Place componentPlace(Component* c, std::string text) {
    Place p;
    p.kind = Place::Kind::Component;
    p.component = c;
    p.text = std::move(text);
    return p;
}

bool objectMember(std::string_view name, Place::Member& out) {
    static const std::pair<const char*, Place::Member> members[] = {
        {"name", Place::Member::Name},
        {"tag", Place::Member::Tag},
        {"active", Place::Member::Active},
        {"activeInHierarchy", Place::Member::ActiveInHierarchy},
        {"position", Place::Member::Position},
        {"rotation", Place::Member::Rotation},
        {"parent", Place::Member::Parent}};
    for (auto& [n, m] : members)
        if (name == n) return out = m, true;
    return false;
}

// A place that holds a reference, followed to what it refers to.
Resolved follow(const Place& p) {
    // The last return treats whatever is neither none nor an object as a component, which relies
    // on resolvePath calling this just for places that pass holdsReference. The path text is kept,
    // since following a reference adds nothing to what was written.
    Evaluation e = readPlace(p);
    if (e.status != Resolved::Status::Ok) {
        Resolved r;
        r.status = e.status;
        r.message = e.message;
        return r;
    }
    if (e.value.kind == Value::Kind::None) return empty(p.text + " is none");
    if (e.value.kind == Value::Kind::Object) return ok(objectPlace(e.value.object, p.text));
    return ok(componentPlace(e.value.component, p.text));
}

bool holdsReference(const Place& p) {
    if (p.kind == Place::Kind::Memory || p.kind == Place::Kind::Property) return isRefType(*p.type);
    return p.kind == Place::Kind::ObjectMember && p.member == Place::Member::Parent;
}

// Makes a place for one axis that carries a copy of the whole vector's place. A property or an
// object's position has no address for a single axis, so reading fetches the vector and picks one
// entry, and writing puts the vector back. With the names x, y, z, the step .y gives axis 1.
Resolved axisOf(const Place& whole, ValueKind kind, const std::string& name, const std::string& text) {
    std::span<const std::string_view> names = axisNames(kind);
    for (size_t i = 0; i < names.size(); ++i) {
        if (name != names[i]) continue;
        Place p;
        p.kind = Place::Kind::Axis;
        p.whole = std::make_shared<const Place>(whole);
        p.axis = static_cast<int>(i);
        p.text = text;
        return ok(std::move(p));
    }
    return fail(whole.text + " has no axis " + name);
}

// Object members are tried before component types, so a component type named like a member, tag
// for instance, would be reached as the member.
Resolved stepFromObject(SceneObject* o, const PathStep& step, const std::string& from, const std::string& text) {
    if (step.kind == PathStep::Kind::Index) return fail(from + " is an object; it has no elements");
    Place::Member member;
    if (objectMember(step.name, member)) {
        Place p;
        p.kind = Place::Kind::ObjectMember;
        p.object = o;
        p.member = member;
        p.text = text;
        return ok(std::move(p));
    }
    if (const ComponentType* type = TypeRegistry::get().find(step.name)) {
        Component* c = o->getComponent(*type);
        if (!c) return fail(from + " (@" + o->path() + ") has no " + type->name);
        return ok(componentPlace(c, text));
    }
    return fail(from + " is an object; it has no member or component " + step.name);
}

// Looks a name up in a fixed order: the component's own fields, its named values, then its
// object's members and components. An earlier match hides a later one, so a field called name
// hides the object's name.
Resolved stepFromComponent(Component* c, const PathStep& step, const std::string& from, const std::string& text) {
    if (step.kind == PathStep::Kind::Index) return fail(from + " is a component; it has no elements");
    if (const FieldDesc* f = c->type().findField(step.name)) {
        Place p;
        p.type = f->type;
        p.text = text;
        // A property is reached through accessor functions, so its place keeps the component and
        // the field description; a plain field needs just its type and address.
        if (f->isProperty()) {
            p.kind = Place::Kind::Property;
            p.component = c;
            p.field = f;
        } else {
            p.kind = Place::Kind::Memory;
            p.address = f->address(static_cast<void*>(c));
        }
        return ok(std::move(p));
    }
    if (const ComponentType* owner = c->type().namedValuesOwner()) {
        // The probe tells whether the name exists; its value is dropped, as readPlace and
        // writePlace ask the owner again by name.
        OpArg probe;
        if (owner->getNamed(*c, step.name, probe)) {
            Place p;
            p.kind = Place::Kind::Named;
            p.component = c;
            p.name = step.name;
            p.text = text;
            return ok(std::move(p));
        }
    }
    Place::Member member;
    if (objectMember(step.name, member) || TypeRegistry::get().find(step.name))
        return stepFromObject(&c->object(), step, from, text);
    return fail(c->typeName() + " has no field " + step.name);
}

// Takes one step from a place already reached. resolvePath has followed references beforehand, so
// Memory and Property here are values of their own: records, lists, vectors or plain data.
Resolved stepInto(const Place& at, const PathStep& step, const std::string& text) {
    const std::string what = step.kind == PathStep::Kind::Member ? "member " + step.name : "element [" + std::to_string(step.index) + "]";
    switch (at.kind) {
        case Place::Kind::Object: return stepFromObject(at.object, step, at.text, text);
        case Place::Kind::Component: return stepFromComponent(at.component, step, at.text, text);
        case Place::Kind::Memory: {
            const TypeDesc& t = *at.type;
            if (t.kind == ValueKind::Record && step.kind == PathStep::Kind::Member) {
                const FieldDesc* f = t.findField(step.name);
                // A property inside a record is refused: a Property place needs a Component as its
                // owner, and a record offers just an address.
                if (!f || f->isProperty()) return fail(at.text + " (" + t.name + ") has no field " + step.name);
                Place p;
                p.kind = Place::Kind::Memory;
                p.type = f->type;
                p.address = f->address(at.address);
                p.text = text;
                return ok(std::move(p));
            }
            if (t.kind == ValueKind::List) {
                if (step.kind == PathStep::Kind::Index) {
                    // The length is checked against the live list: with 3 elements, [2] passes and
                    // [3] is an error. The address found can go stale as soon as the list changes.
                    size_t n = t.listSize(at.address);
                    if (step.index >= n)
                        return fail(at.text + " has " + std::to_string(n) + " element" + (n == 1 ? "" : "s") +
                                    "; there is no [" + std::to_string(step.index) + "]");
                    Place p;
                    p.kind = Place::Kind::Memory;
                    p.type = t.element;
                    p.address = t.listAt(at.address, step.index);
                    p.text = text;
                    return ok(std::move(p));
                }
                if (step.name == "count") {
                    Place p;
                    p.kind = Place::Kind::ListCount;
                    p.type = &t;
                    p.address = at.address;
                    p.text = text;
                    return ok(std::move(p));
                }
            }
            if (!axisNames(t.kind).empty() && step.kind == PathStep::Kind::Member)
                return axisOf(at, t.kind, step.name, text);
            return fail(at.text + " is " + aType(t) + "; it has no " + what);
        }
        // A property's value has no lasting address, so records and lists inside one cannot be
        // stepped into; vectors can, through their axes.
        case Place::Kind::Property: {
            const TypeDesc& t = *at.type;
            if (!axisNames(t.kind).empty() && step.kind == PathStep::Kind::Member)
                return axisOf(at, t.kind, step.name, text);
            return fail(at.text + " is " + aType(t) + "; it has no " + what);
        }
        case Place::Kind::ObjectMember:
            if ((at.member == Place::Member::Position || at.member == Place::Member::Rotation) &&
                step.kind == PathStep::Kind::Member)
                return axisOf(at, ValueKind::Vec3, step.name, text);
            return fail(at.text + " has no " + what);
        case Place::Kind::Named:
        case Place::Kind::Axis:
        case Place::Kind::ListCount: return fail(at.text + " is a plain value; it has no " + what);
    }
    return fail("unreachable");
}

// Finds the starting place and tells the caller in firstStep how many steps it has used up: 1 when
// a static field was taken together with its type, otherwise 0.
Resolved resolveRoot(const MemberPath& path, Runtime& runtime, size_t& firstStep) {
    firstStep = 0;
    switch (path.root) {
        case MemberPath::Root::Object: {
            SceneObject* o = runtime.find(path.rootName);
            if (!o) return fail("no object at \"" + path.rootName + "\"");
            return ok(objectPlace(o, "@" + path.rootName));
        }
        case MemberPath::Root::Tag: {
            SceneObject* o = runtime.findWithTag(path.rootName);
            if (!o) return fail("no active object tagged \"" + path.rootName + "\"");
            return ok(objectPlace(o, "tag:" + path.rootName));
        }
        case MemberPath::Root::Type: break;
    }
    const ComponentType* type = TypeRegistry::get().find(path.rootName);
    // A real component type called sky would win, and sky#0 is not accepted as the scene's sky.
    if (!type && path.rootName == "sky" && !path.instance) {
        // The running scene's sky material, a reference like any component field.
        Place p;
        p.kind = Place::Kind::Memory;
        p.type = &componentRefDesc<SkyMaterial>();
        // The address of the scene's own reference is kept, not the material, so an empty sky
        // shows up as none when a step follows it, and a write can replace it.
        p.address = &runtime.scene().sky;
        p.text = "sky";
        return ok(std::move(p));
    }
    if (!type) return fail("no component type " + path.rootName);
    std::string text = path.rootName;
    if (path.instance) text += "#" + std::to_string(*path.instance);

    // Static fields are tried before live components are sought, since they have no owner; address
    // takes a null pointer for them.
    if (!path.steps.empty() && path.steps[0].kind == PathStep::Kind::Member) {
        const FieldDesc* f = type->findField(path.steps[0].name);
        if (f && f->isStatic) {
            firstStep = 1;
            Place p;
            p.kind = Place::Kind::Memory;
            p.type = f->type;
            p.address = f->address(nullptr);
            p.text = path.rootName + "." + f->name;
            return ok(std::move(p));
        }
    }

    // The test is isA, so components of derived types count too. The order in which forEachObject
    // visits objects, then the order on each object, decides what #k means.
    std::vector<Component*> live;
    runtime.forEachObject([&](SceneObject& o) {
        for (auto& c : o.components())
            if (c->type().isA(*type)) live.push_back(c.get());
    });
    if (path.instance) {
        if (*path.instance >= live.size())
            return fail("there " + std::string(live.size() == 1 ? "is " : "are ") + std::to_string(live.size()) +
                        " live " + type->name + (live.size() == 1 ? "" : " components") + "; there is no " + text);
        return ok(componentPlace(live[*path.instance], text));
    }
    if (live.empty()) return fail("no live " + type->name);
    // Without a number, an active object's component is preferred; if none is active, the first in
    // order is used, so a hidden dialog can still be examined.
    for (Component* c : live)
        if (c->object().activeInHierarchy()) return ok(componentPlace(c, text));
    return ok(componentPlace(live.front(), text));
}

Evaluation evaluation(Value v) {
    Evaluation e;
    e.status = Resolved::Status::Ok;
    e.value = std::move(v);
    return e;
}
Evaluation evaluationOf(const Resolved& r) {
    Evaluation e;
    e.status = r.status;
    e.message = r.message;
    return e;
}

}  // namespace

// Resolves without reading the final value: if the path ends on a reference, the place of the
// reference itself is returned, so a write can replace it. For gameManager.Dialogs[3].active the
// steps give a list, then its element 3; if that element is a reference, it is followed before
// .active is applied.
Resolved resolvePath(const MemberPath& path, Runtime& runtime) {
    try {
        size_t first = 0;
        Resolved cur = resolveRoot(path, runtime, first);
        std::string text = cur.place.text;
        for (size_t i = first; i < path.steps.size() && cur.status == Resolved::Status::Ok; ++i) {
            if (holdsReference(cur.place)) {
                cur = follow(cur.place);
                if (cur.status != Resolved::Status::Ok) break;
            }
            text += stepText(path.steps[i]);
            cur = stepInto(cur.place, path.steps[i], text);
        }
        return cur;
    } catch (const MissingReference& e) {
        // This handler comes before the general one so that a missing reference stays Empty, a
        // failed check, and does not become Error.
        return empty(path.text + ": " + e.what());
    } catch (const std::exception& e) {
        return fail(path.text + ": " + e.what());
    }
}

// Reads the game at the moment of the call, so the pointers in p must still be valid. Standard
// exceptions, such as those from a getter, become a status and a message.
Evaluation readPlace(const Place& p) {
    try {
        switch (p.kind) {
            case Place::Kind::Object: return evaluation(Value::ofObject(p.object));
            case Place::Kind::Component: return evaluation(Value::ofComponent(p.component));
            case Place::Kind::Memory: return evaluation(valueAt(*p.type, p.address));
            case Place::Kind::Property: {
                Value value;
                // The getter fills temporary storage of the property's type, and the conversion to
                // a Value happens inside the callback while that storage is at hand. A false
                // result means the type cannot be passed this way, which is reported as an error.
                bool passed = withPropertySlot(*p.type, [&](void* slot) {
                    p.field->get(static_cast<void*>(p.component), slot);
                    value = valueAt(*p.type, slot);
                });
                if (!passed) return evaluationOf(fail(p.text + " (" + aType(*p.type) + ") cannot be read by a script"));
                return evaluation(std::move(value));
            }
            case Place::Kind::Named: {
                OpArg arg;
                const ComponentType* owner = p.component->type().namedValuesOwner();
                if (!owner || !owner->getNamed(*p.component, p.name, arg))
                    return evaluationOf(fail(p.text + " is gone"));
                return evaluation(valueOfArg(arg));
            }
            case Place::Kind::ObjectMember: {
                SceneObject& o = *p.object;
                switch (p.member) {
                    case Place::Member::Name: return evaluation(Value::ofString(o.name()));
                    case Place::Member::Tag: return evaluation(Value::ofString(o.tag()));
                    case Place::Member::Active: return evaluation(Value::ofBool(o.activeSelf()));
                    case Place::Member::ActiveInHierarchy: return evaluation(Value::ofBool(o.activeInHierarchy()));
                    case Place::Member::Position: {
                        Vec3 v = o.position();
                        return evaluation(Value::ofVector({v.x, v.y, v.z}));
                    }
                    case Place::Member::Rotation: {
                        Vec3 v = o.rotation().eulerAngles();
                        return evaluation(Value::ofVector({v.x, v.y, v.z}, true));
                    }
                    case Place::Member::Parent: return evaluation(Value::ofObject(o.parent()));
                }
                break;
            }
            case Place::Kind::Axis: {
                // Reads the whole vector and picks one entry, so reading an axis of a property
                // runs its getter. at() throws if the index is out of range, and the handler below
                // turns that into an Error.
                Evaluation whole = readPlace(*p.whole);
                if (whole.status != Resolved::Status::Ok) return whole;
                return evaluation(Value::ofFloat(whole.value.axes.at(static_cast<size_t>(p.axis))));
            }
            case Place::Kind::ListCount:
                return evaluation(Value::ofInt(static_cast<int64_t>(p.type->listSize(p.address))));
        }
        return evaluationOf(fail("unreachable"));
    } catch (const MissingReference& e) {
        return evaluationOf(empty(p.text + ": " + e.what()));
    } catch (const std::exception& e) {
        return evaluationOf(fail(p.text + ": " + e.what()));
    }
}

Evaluation evaluatePath(const MemberPath& path, Runtime& runtime) {
    Resolved r = resolvePath(path, runtime);
    if (r.status != Resolved::Status::Ok) return evaluationOf(r);
    return readPlace(r.place);
}

Evaluation evaluateLiteral(const Literal& literal, Runtime& runtime) {
    if (literal.path) return evaluatePath(*literal.path, runtime);
    return evaluation(literal.value);
}

}  // namespace th
