/*
 * Writes a value to a place that path resolution found. writePlace branches on the kind of place:
 * component references, named values and object members have their own functions, while other
 * fields and properties are converted by writeAt. A single axis is the case that reads first: it
 * fetches the vector, changes one entry and writes the whole back through writePlace. Refusals
 * return false with a message that names the path, and standard exceptions thrown underneath end
 * up in that message too.
 */
#include "app/path_write.h"

#include "app/field_values.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

namespace {

// Returns false so that a caller can end with it, as in writeAt(...) || mismatch(...), which
// builds the message just when the conversion fails.
bool mismatch(const Place& p, const Value& v, std::string& error) {
    error = p.text + " takes " + takes(*p.type) + ", not " + formatValue(v);
    return false;
}

bool writeComponentRef(const Place& p, const Value& v, std::string& error) {
    const TypeDesc& t = *p.type;
    if (v.kind == Value::Kind::None) {
        t.clearRef(p.address);
        return true;
    }
    Component* c = nullptr;
    if (v.kind == Value::Kind::Component) {
        c = v.component;
    } else if (v.kind == Value::Kind::Object) {
        // An object may stand in for its component: the reference's type says which component to
        // take from it.
        const ComponentType* type = t.componentType();
        c = type ? v.object->getComponent(*type) : nullptr;
        if (!c) {
            error = formatValue(v) + " has no " + (type ? type->name : std::string("such component")) + " for " + p.text;
            return false;
        }
    } else {
        return mismatch(p, v, error);
    }
    if (!t.assignComponent(p.address, c)) return mismatch(p, v, error);
    return true;
}

bool writeNamed(const Place& p, const Value& v, std::string& error) {
    const ComponentType* owner = p.component->type().namedValuesOwner();
    OpArg current, arg;
    // The present value is fetched for its type alone, to tell whether a whole number should go in
    // as a float.
    if (owner) owner->getNamed(*p.component, p.name, current);
    int32_t i = 0;
    float f = 0;
    switch (v.kind) {
        case Value::Kind::Bool: arg = v.boolean; break;
        case Value::Kind::Int:
            // Writing 3 where a float is held sends 3.0f; otherwise it goes as an int32 if it
            // fits, and a number too big for that is refused.
            if (std::holds_alternative<float>(current) && toFloat(v, f)) arg = f;
            else if (toInt32(v, i)) arg = i;
            else return error = "the number " + formatValue(v) + " is out of range for " + p.text, false;
            break;
        case Value::Kind::Float:
            if (!toFloat(v, f)) return error = "the number " + formatValue(v) + " is out of range for " + p.text, false;
            arg = f;
            break;
        case Value::Kind::String:
        case Value::Kind::Word: arg = v.text; break;
        default: return error = p.text + " takes a number, true/false or a string, not " + formatValue(v), false;
    }
    if (!owner || !owner->setNamed(*p.component, p.name, arg)) {
        error = p.text + " cannot be set to " + formatValue(v);
        return false;
    }
    return true;
}

bool writeObjectMember(const Place& p, const Value& v, std::string& error) {
    SceneObject& o = *p.object;
    auto wrong = [&](const char* wants) {
        error = p.text + " takes " + wants + ", not " + formatValue(v);
        return false;
    };
    float a[3];
    switch (p.member) {
        case Place::Member::Name:
            if (v.kind != Value::Kind::String) return wrong("a quoted string");
            o.setName(v.text);
            return true;
        case Place::Member::Tag:
            if (v.kind != Value::Kind::String) return wrong("a quoted string");
            o.setTag(v.text);
            return true;
        case Place::Member::Active:
            if (v.kind != Value::Kind::Bool) return wrong("true or false");
            o.setActive(v.boolean);
            return true;
        case Place::Member::ActiveInHierarchy:
            error = p.text + " follows from the object's and its parents' active flags; set active instead";
            return false;
        case Place::Member::Position:
            if (!toAxes(v, 3, a)) return wrong("[x, y, z]");
            o.setPosition({a[0], a[1], a[2]});
            return true;
        case Place::Member::Rotation:
            if (!toAxes(v, 3, a)) return wrong("[x, y, z] in degrees");
            o.setRotation(Quat::euler({a[0], a[1], a[2]}));
            return true;
        case Place::Member::Parent: {
            SceneObject* parent = nullptr;
            // The value none passes a null parent on purpose, while a value that yields no object
            // is refused, so a wrong value cannot be mistaken for none.
            if (v.kind != Value::Kind::None) {
                parent = objectOf(v);
                if (!parent) return wrong("an object, as {PATH}, or none");
            }
            o.setParent(parent);
            // The parent is read back to learn whether the move took effect; a move that was not
            // carried out becomes an error.
            if (o.parent() != parent) {
                error = "cannot put @" + o.path() + " under " + formatValue(v);
                return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace

bool writePlace(const Place& p, const Value& v, std::string& error) {
    try {
        switch (p.kind) {
            case Place::Kind::Object:
            case Place::Kind::Component:
                error = p.text + " is " + (p.kind == Place::Kind::Object ? "an object" : "a component") +
                        "; set one of its members";
                return false;
            case Place::Kind::Memory: {
                if (p.type->kind == ValueKind::ComponentRef) return writeComponentRef(p, v, error);
                // References are handled above. Values that cannot be written in one piece are
                // refused with a hint, before writeAt is tried.
                if (!passesWhole(p.type->kind)) {
                    error = p.text + " is " + aType(*p.type) + "; set its elements or fields one by one";
                    return false;
                }
                return writeAt(*p.type, v, p.address) || mismatch(p, v, error);
            }
            case Place::Kind::Property: {
                if (!p.field->set) {
                    error = p.text + " is read-only";
                    return false;
                }
                // There are two separate outcomes: passed says whether the type can go through a
                // slot at all, converted whether v suited the type. The setter runs after a
                // successful conversion, so a mismatch leaves the property as it was.
                bool converted = false;
                bool passed = withPropertySlot(*p.type, [&](void* slot) {
                    converted = writeAt(*p.type, v, slot);
                    if (converted) p.field->set(static_cast<void*>(p.component), slot);
                });
                if (!passed) {
                    error = p.text + " (" + aType(*p.type) + ") cannot be written by a script";
                    return false;
                }
                return converted || mismatch(p, v, error);
            }
            case Place::Kind::Named: return writeNamed(p, v, error);
            case Place::Kind::ObjectMember: return writeObjectMember(p, v, error);
            case Place::Kind::Axis: {
                float f = 0;
                if (!toFloat(v, f)) {
                    error = p.text + " takes a number, not " + formatValue(v);
                    return false;
                }
                // Read, change one entry, write back: with position [1, 2, 3], setting y to 5
                // writes [1, 5, 3]. Going through the whole means a property's setter runs, and a
                // read-only property is refused by the nested call. For a rotation the entries are
                // Euler degrees, and the other two come from the current rotation.
                Evaluation whole = readPlace(*p.whole);
                if (whole.status != Resolved::Status::Ok) {
                    error = whole.message;
                    return false;
                }
                Value changed = whole.value;
                changed.axes.at(static_cast<size_t>(p.axis)) = f;
                return writePlace(*p.whole, changed, error);
            }
            case Place::Kind::ListCount:
                error = p.text + " is the length of a list; it cannot be set";
                return false;
        }
        return false;
    } catch (const std::exception& e) {
        error = p.text + ": " + e.what();
        return false;
    }
}

}  // namespace th
