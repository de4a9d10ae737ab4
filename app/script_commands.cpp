/*
 * Turns a script line into a checked command and carries it out on the running game. A table pairs
 * a command's opening words with a parse and a run function, and the entry that matches the most
 * words takes the line. Parsing sees nothing but the tokens and fills a command; running reads the
 * fields its partner filled, so the two must agree on them. A line that cannot be carried out ends
 * in the driver's error, while an expectation that does not hold is recorded as a check and the
 * line still counts as done. Input goes through the window when there is one.
 */
#include "app/script_commands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "app/path_write.h"
#include "app/script_ads.h"
#include "app/script_audio.h"
#include "app/autopilot_driver.h"
#include "app/device_autopilot.h"
#include "app/device_input.h"
#include "app/script_driver.h"
#include "app/window_backend.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/services/preference_store.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_toggle.h"

namespace th {

namespace {

using Command = ScriptCommand;

// A script may not ask for more than about three weeks of game time in one command.
constexpr int64_t kMaxFrames = 100'000'000;

// An empty result is worded as nothing plus its reason instead of a value. Callers turn away an
// Error status before they come here, because this function would format it like a value that was
// found.
std::string shown(const Evaluation& e) {
    return e.status == Resolved::Status::Empty ? "nothing (" + e.message + ")" : formatValue(e.value);
}

// The object a command acts on: the object at the path, or the object of the component there.
SceneObject* objectAt(const MemberPath& path, Runtime& runtime, std::string& problem) {
    Evaluation e = evaluatePath(path, runtime);
    // An empty path is a problem here, unlike in print and expect, which can report it: a command
    // that acts on an object has nothing to act on.
    if (e.status != Resolved::Status::Ok) {
        problem = e.message;
        return nullptr;
    }
    SceneObject* o = objectOf(e.value);
    if (!o) problem = path.text + " is " + formatValue(e.value) + ", not an object";
    return o;
}

// ----- scenes and time -----

bool parseScene(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 2) return usage("scene NAME", error);
    return nameOf(t[1], c.name, error);
}

bool runScene(ScriptDriver& d, const Command& c) {
    std::string problem;
    if (!d.runtime().loadSceneNow(c.name, problem)) {
        // As the game reports a load that fails; the current scene goes on, but the script cannot.
        logError("cannot load scene \"" + c.name + "\": " + problem);
        return d.error(c, "cannot load scene \"" + c.name + "\": " + problem);
    }
    // One frame runs straight after the load, so the script's next line meets the new scene after
    // that frame and not in the state the bare load left.
    d.runFrames(1);
    return true;
}

bool parseFrames(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 2) return usage("frames N", error);
    Literal l;
    if (!parseLiteral(t[1], l, error)) return false;
    // A path is refused even if it leads to a number, since the count has to be known at parse
    // time. Zero is allowed.
    if (l.path || l.value.kind != Value::Kind::Int || l.value.integer < 0 || l.value.integer > kMaxFrames)
        return usage("frames N with N a whole number from 0 to 100000000", error);
    c.frames = l.value.integer;
    return true;
}

bool parseWait(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 2) return usage("wait SECONDS", error);
    Literal l;
    if (!numberLiteral(t[1], l, error)) return false;
    double s = numberOf(l.value);
    // The ceiling is tested on the converted frame count and not on the seconds, so wait and
    // frames share one limit. The count is fixed here, which is why both commands can use the same
    // run function.
    if (s < 0 || ScriptDriver::framesFor(s) > kMaxFrames) return usage("wait SECONDS with SECONDS from 0 to a few weeks", error);
    c.frames = ScriptDriver::framesFor(s);
    return true;
}

bool runFrames(ScriptDriver& d, const Command& c) {
    d.runFrames(c.frames);
    return true;
}

// ----- the game's members -----

bool parseCall(const Tokens& t, Command& c, std::string& error) {
    if (t.size() < 2) return usage("call TARGET.OPERATION [ARG]", error);
    if (!parseMemberPath(t[1], c.path, error)) return false;
    // The line has to end in a member name, because that last step is taken as the operation to
    // call.
    if (c.path.steps.empty() || c.path.steps.back().kind != PathStep::Kind::Member)
        return usage("call TARGET.OPERATION [ARG]", error);
    c.name = c.path.steps.back().name;
    // The operation is cut off, so that what is left leads to the component: @Truck.Engine.Stop
    // gives the name Stop and the path @Truck.Engine.
    c.path.steps.pop_back();
    std::string suffix = "." + c.name;
    // The text is shortened along with the steps, so the messages in runCall quote the component's
    // path without the operation. The size test keeps a text that is nothing but the suffix from
    // becoming empty.
    if (c.path.text.size() > suffix.size() && c.path.text.ends_with(suffix))
        c.path.text.resize(c.path.text.size() - suffix.size());
    for (size_t i = 2; i < t.size(); ++i) {
        Literal arg;
        if (!parseLiteral(t[i], arg, error)) return false;
        auto k = arg.value.kind;
        // The kinds let through here are the ones the switch in runCall converts, where words and
        // quoted strings share the default case. A further kind accepted here needs its own case
        // there, or it would be passed on as text.
        if (arg.path || !(k == Value::Kind::Int || k == Value::Kind::Float || k == Value::Kind::String ||
                          k == Value::Kind::Word || k == Value::Kind::Bool)) {
            error = "an argument is an integer, a number, a bare word or a quoted string, not " + t[i];
            return false;
        }
        c.args.push_back(std::move(arg));
    }
    return true;
}

bool runCall(ScriptDriver& d, const Command& c) {
    Evaluation target = evaluatePath(c.path, d.runtime());
    if (target.status != Resolved::Status::Ok) return d.error(c, target.message);
    // A bare object gets its own message because the usual slip is to leave out the component's
    // type; the message builds the corrected form from the path and the operation.
    if (target.value.kind == Value::Kind::Object)
        return d.error(c, c.path.text + " is an object; name one of its components, as in " + c.path.text +
                              ".TypeName." + c.name);
    if (target.value.kind != Value::Kind::Component)
        return d.error(c, c.path.text + " is " + formatValue(target.value) + ", not a component");
    Component& component = *target.value.component;
    std::vector<OpArg> args;
    for (size_t i = 0; i < c.args.size(); ++i) {
        const Value& v = c.args[i].value;
        OpArg given;
        switch (v.kind) {
            case Value::Kind::Bool: given = v.boolean; break;
            case Value::Kind::Int:
                // Script integers are 64 bits wide and an operation's argument is 32, so
                // 2147483648 is refused here instead of being cut down by the cast below.
                if (v.integer < INT32_MIN || v.integer > INT32_MAX)
                    return d.error(c, "the argument " + formatValue(v) + " is out of range");
                given = static_cast<int32_t>(v.integer);
                break;
            case Value::Kind::Float: given = static_cast<float>(v.number); break;
            default: given = v.text; break;
        }
        args.push_back(std::move(given));
    }
    PreparedCall call;
    CallError problem;
    // A wrong operation name or an argument that does not fit is a mistake in the script and stops
    // here, before the operation has run. The arguments are moved away and must not be read
    // afterwards.
    if (!prepareCall(component.type(), c.name, std::move(args), call, problem)) return d.error(c, problem.message);
    // As a binding calls it: a failure inside is logged and ends only this call.
    runGuarded(component, "script call " + call.op->name, [&] { call.run(component); });
    return true;
}

bool parseSet(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 3) return usage("set PATH VALUE", error);
    return parseMemberPath(t[1], c.path, error) && parseLiteral(t[2], c.value, error);
}

bool runSet(ScriptDriver& d, const Command& c) {
    // The place is resolved before the value, so when both are wrong the place's message is the
    // one reported. The value may itself be a path and is read at this moment, not at parse time.
    // An empty result on either side is an error, and nothing is written.
    Resolved at = resolvePath(c.path, d.runtime());
    if (at.status != Resolved::Status::Ok) return d.error(c, at.message);
    Evaluation value = evaluateLiteral(c.value, d.runtime());
    if (value.status != Resolved::Status::Ok) return d.error(c, value.message);
    std::string problem;
    if (!writePlace(at.place, value.value, problem)) return d.error(c, problem);
    return true;
}

bool parsePrint(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 2) return usage("print PATH", error);
    return parseMemberPath(t[1], c.path, error);
}

bool runPrint(ScriptDriver& d, const Command& c) {
    Evaluation e = evaluatePath(c.path, d.runtime());
    // A path that leads to nothing is still printed, with its reason; an Error status alone stops
    // the line.
    if (e.status == Resolved::Status::Error) return d.error(c, e.message);
    d.out() << c.path.text << " = " << shown(e) << "\n";
    return true;
}

// ----- checks -----

bool parseExpect(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 4) return usage("expect PATH OP VALUE", error);
    return parseMemberPath(t[1], c.path, error) && compareOp(t[2], c.op, error) && parseLiteral(t[3], c.value, error);
}

bool runExpect(ScriptDriver& d, const Command& c) {
    Evaluation found = evaluatePath(c.path, d.runtime());
    if (found.status == Resolved::Status::Error) return d.error(c, found.message);
    Evaluation expected = evaluateLiteral(c.value, d.runtime());
    if (expected.status == Resolved::Status::Error) return d.error(c, expected.message);
    std::string expectedShown = expectedText(c.op, shown(expected));
    // A side that is empty has no value to compare, so the check fails whatever the operator, !=
    // included. The line itself was carried out, hence the true.
    if (found.status != Resolved::Status::Ok || expected.status != Resolved::Status::Ok) {
        d.check(c, false, expectedShown, shown(found));
        return true;
    }
    bool result = false;
    std::string problem;
    // Two outcomes are kept apart here: a false return means the two values could not be compared
    // at all, a mistake in the script, while a false result is an ordinary failed check.
    if (!compareValues(found.value, c.op, expected.value, result, problem)) return d.error(c, problem);
    d.check(c, result, expectedShown, shown(found));
    return true;
}

// A float key reads 0 as an integer and an integer key reads 0 as a float: the kind it holds, read.
Value storedValue(const PreferenceStore& prefs, const std::string& key, bool preferFloat) {
    float f = prefs.getFloat(key);
    int32_t i = prefs.getInt(key);
    // With a float preferred, the key counts as an integer if the float reads 0 and the integer
    // does not: a stored 3 reads f = 0 and i = 3 and gives the integer 3, while a stored 0.0 reads
    // 0 twice and gives the float 0. With no preference, a zero float is shown as the integer 0.
    bool isFloat = preferFloat ? !(f == 0 && i != 0) : f != 0;
    return isFloat ? Value::ofFloat(f) : Value::ofInt(i);
}

bool parseExpectPref(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 5) return usage("expect pref \"KEY\" OP VALUE", error);
    return nameOf(t[2], c.name, error) && compareOp(t[3], c.op, error, false) && numberLiteral(t[4], c.value, error);
}

bool runExpectPref(ScriptDriver& d, const Command& c) {
    std::string expected = expectedText(c.op, formatValue(c.value.value));
    // A missing key is settled before the store's getters are asked and fails with any operator,
    // so != does not pass just because nothing was saved.
    if (!d.prefs().hasKey(c.name)) {
        d.check(c, false, expected, "no saved key");
        return true;
    }
    // The kind of the expected number decides how an ambiguous zero is read, so the two sides of
    // the comparison have the same kind where the store allows it.
    Value found = storedValue(d.prefs(), c.name, c.value.value.kind == Value::Kind::Float);
    bool result = false;
    std::string problem;
    if (!compareValues(found, c.op, c.value.value, result, problem)) return d.error(c, problem);
    d.check(c, result, expected, formatValue(found));
    return true;
}

bool parseExpectNoPref(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 3) return usage("expect nopref \"KEY\"", error);
    return nameOf(t[2], c.name, error);
}

bool runExpectNoPref(ScriptDriver& d, const Command& c) {
    const bool present = d.prefs().hasKey(c.name);
    // The saved value goes into the report when the key is there, to show what was written. With
    // no expected number to go by, no float is preferred.
    d.check(c, !present, "no saved key", present ? formatValue(storedValue(d.prefs(), c.name, false)) : "");
    return true;
}

bool parseExpectScene(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 3) return usage("expect scene NAME", error);
    return nameOf(t[2], c.name, error);
}

bool runExpectScene(ScriptDriver& d, const Command& c) {
    d.check(c, d.runtime().sceneName() == c.name, c.name, d.runtime().sceneName());
    return true;
}

// Shared by the checks on a single number. The entry's own words fill the first two tokens, so the
// operator is the third and the value the fourth; the form passed in serves the usage message
// alone.
bool parseNumberCheck(const Tokens& t, Command& c, std::string& error, const char* form) {
    if (t.size() != 4) return usage(form, error);
    return compareOp(t[2], c.op, error, false) && numberLiteral(t[3], c.value, error);
}

// The driver's numbers are compared as floats even when they are whole, so timescale == 1 sets the
// float 1 against the script's integer 1.
bool checkNumber(ScriptDriver& d, const Command& c, double number) { return checkFound(d, c, Value::ofFloat(number)); }

bool parseExpectTimeScale(const Tokens& t, Command& c, std::string& error) {
    return parseNumberCheck(t, c, error, "expect timescale OP VALUE");
}

bool runExpectTimeScale(ScriptDriver& d, const Command& c) { return checkNumber(d, c, d.runtime().clock().timeScale()); }

bool parseExpectVolume(const Tokens& t, Command& c, std::string& error) {
    return parseNumberCheck(t, c, error, "expect volume OP VALUE");
}

bool runExpectVolume(ScriptDriver& d, const Command& c) { return checkNumber(d, c, d.runtime().listenerVolume()); }

bool parseLogCheck(const Tokens& t, Command& c, std::string& error, const char* form) {
    if (t.size() != 3) return usage(form, error);
    return nameOf(t[2], c.name, error);
}

// The first log line since the driver's start that holds the command's text.
std::optional<LogLine> logLineWith(ScriptDriver& d, const Command& c) {
    // Each check searches again from the driver's start, so a line logged long before still counts
    // and the order of lines is not tested. The match may lie anywhere in the line and is
    // case-sensitive.
    for (LogLine& l : Log::get().since(d.logStart()))
        if (l.text.find(c.name) != std::string::npos) return std::move(l);
    return std::nullopt;
}

bool parseExpectLog(const Tokens& t, Command& c, std::string& error) {
    return parseLogCheck(t, c, error, "expect log \"TEXT\"");
}

bool runExpectLog(ScriptDriver& d, const Command& c) {
    d.check(c, logLineWith(d, c).has_value(), "a log line containing " + formatValue(Value::ofString(c.name)),
            "no such line");
    return true;
}

bool parseExpectNoLog(const Tokens& t, Command& c, std::string& error) {
    return parseLogCheck(t, c, error, "expect nolog \"TEXT\"");
}

bool runExpectNoLog(ScriptDriver& d, const Command& c) {
    std::optional<LogLine> hit = logLineWith(d, c);
    // A failure quotes the first line that matched, so the report shows what was logged and not
    // just that something was.
    d.check(c, !hit, "no log line containing " + formatValue(Value::ofString(c.name)),
            hit ? formatValue(Value::ofString(hit->text)) : "");
    return true;
}

// ----- saved keys -----

const char* const kPrefForms = "pref int \"KEY\" VALUE, pref float \"KEY\" VALUE or pref clear";

// Catches a pref line whose second word is missing or unknown and answers it with the list of
// forms. It fails for every line, which is why its table entry can have no run function.
bool parsePrefForms(const Tokens&, Command&, std::string& error) { return usage(kPrefForms, error); }

bool parsePrefInt(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 4) return usage(kPrefForms, error);
    if (!nameOf(t[2], c.name, error) || !numberLiteral(t[3], c.value, error)) return false;
    // A number with a fraction is refused instead of rounded, and the range test makes the 32-bit
    // cast in runPrefInt exact: 2147483647 passes and 2147483648 does not.
    if (c.value.value.kind != Value::Kind::Int || c.value.value.integer < INT32_MIN || c.value.value.integer > INT32_MAX) {
        error = "pref int takes a 32-bit whole number, not " + t[3];
        return false;
    }
    return true;
}

bool runPrefInt(ScriptDriver& d, const Command& c) {
    d.prefs().setInt(c.name, static_cast<int32_t>(c.value.value.integer));
    return true;
}

bool parsePrefFloat(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 4) return usage(kPrefForms, error);
    if (!nameOf(t[2], c.name, error) || !numberLiteral(t[3], c.value, error)) return false;
    // The bound lies just under the largest float, so the cast in runPrefFloat stays finite for
    // either sign. Whole numbers are welcome here: a value of 2 is saved as 2.0.
    if (std::fabs(numberOf(c.value.value)) > 3.4e38) {
        error = "the number " + t[3] + " is out of range for a float";
        return false;
    }
    return true;
}

bool runPrefFloat(ScriptDriver& d, const Command& c) {
    d.prefs().setFloat(c.name, static_cast<float>(numberOf(c.value.value)));
    return true;
}

bool parsePrefClear(const Tokens& t, Command&, std::string& error) {
    return t.size() == 2 || usage(kPrefForms, error);
}

bool runPrefClear(ScriptDriver& d, const Command&) {
    d.prefs().clear();
    return true;
}

// ----- input -----

bool parseKey(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 3 || (t[2] != "down" && t[2] != "up")) return usage("key NAME down or key NAME up", error);
    // The key's name is not compared with a list here, unlike the names of pad buttons and axes.
    c.down = t[2] == "down";
    return nameOf(t[1], c.name, error);
}

// In the window a key goes the keyboard's way, bindings and shortcuts included (Escape pauses a
// level); headless it is held or let go as the game reads it, nothing more.
bool runKey(ScriptDriver& d, const Command& c) {
    if (WindowBackend* window = d.window()) {
        window->injectKey(c.name, c.down);
        return true;
    }
    if (c.down)
        d.runtime().input().keyDown(c.name);
    else
        d.runtime().input().keyUp(c.name);
    return true;
}

// `drive THROTTLE STEER [BRAKE]`: the controls from the next physics step on, until the next `drive`;
// `drive 0 0` lets go, so the keys and the on-screen controls drive again. `drive auto` hands the truck
// to the autopilot until the next `drive` line; `drive keys` and `drive pad` let the autopilot drive
// through the arrow keys or a connected pad's triggers and stick instead (app/device_autopilot.h).
bool parseDrive(const Tokens& t, Command& c, std::string& error) {
    const char* form = "drive THROTTLE STEER [BRAKE], drive auto, drive keys or drive pad";
    // The word forms are recognised before any number is read and leave their word in the name.
    // The numeric form leaves the name empty, and runDrive tells the forms apart by that.
    if (t.size() >= 2 && (t[1] == "auto" || t[1] == "keys" || t[1] == "pad")) {
        if (t.size() != 2) return usage(form, error);
        c.name = t[1];
        return true;
    }
    if (t.size() != 3 && t.size() != 4) return usage(form, error);
    struct Axis {
        const char* name;
        double min, max;
    } axes[] = {{"throttle", -1, 1}, {"steer", -1, 1}, {"brake", 0, 1}};
    for (size_t i = 1; i < t.size(); ++i) {
        Literal l;
        if (!numberLiteral(t[i], l, error)) return false;
        // Tokens 1 to 3 map to axes 0 to 2, and the token count tested above keeps the index
        // inside the array.
        const Axis& a = axes[i - 1];
        const double v = numberOf(l.value);
        // Written as "not inside the range" so that a value that is not a number is refused too.
        // For example, drive 1 0 -0.5 stops at the third token, because a brake starts at 0 while
        // throttle and steer start at -1.
        if (!(v >= a.min && v <= a.max)) {
            error = std::string(a.name) + " is from " + (a.min < 0 ? "-1" : "0") + " to 1, not " + t[i];
            return false;
        }
        c.args.push_back(l);
    }
    return true;
}

// The hands the device autopilot drives with: the window's own event handling, else the devices.
// A pad's event, in the window through the virtual pad SDL reports like a real one, headless straight to
// the devices; false with the reason when the window cannot take it.
bool sendPad(WindowBackend* window, DeviceInput& devices, const PadEvent& e, std::string& problem) {
    if (window) return window->injectPad(e, problem);
    switch (e.kind) {
        case PadEvent::Kind::Connect: devices.padConnected("Script pad"); break;
        case PadEvent::Kind::Disconnect: devices.padDisconnected(); break;
        case PadEvent::Kind::Button: devices.padButton(e.part, e.down); break;
        case PadEvent::Kind::Axis: devices.padAxis(e.part, e.value); break;
    }
    return true;
}

// The functions keep copies of the window and device pointers, so they must not be used after
// either is gone. Without a window they use the devices directly, so a caller has to make sure
// there are devices first, as runDrive does.
DeviceHands handsFor(ScriptDriver& d) {
    WindowBackend* window = d.window();
    DeviceInput* devices = d.devices();
    DeviceHands hands;
    hands.key = [window, devices](const std::string& key, bool down) {
        if (window) window->injectKey(key, down);
        else if (down) devices->keyDown(key);
        else devices->keyUp(key);
    };
    auto padEvent = [window, devices](PadEvent e) {
        std::string problem;
        // These functions return nothing to the autopilot, so an event the window refuses is
        // logged and the drive goes on.
        if (!sendPad(window, *devices, e, problem)) logError("drive pad: " + problem);
    };
    hands.padAxis = [padEvent](const std::string& axis, float value) { padEvent({PadEvent::Kind::Axis, axis, false, value}); };
    hands.padButton = [padEvent](const std::string& button, bool down) { padEvent({PadEvent::Kind::Button, button, down, 0}); };
    return hands;
}

bool runDrive(ScriptDriver& d, const Command& c) {
    DrivingInput& driving = d.runtime().driving();
    // Both autopilots are dropped before the new form is looked at, so two drivers do not steer at
    // once. A line that fails further down has therefore already switched them off.
    driving.setAutopilot({});
    d.setDeviceAutopilot(nullptr);
    if (c.name == "auto") {
        // Controls held by an earlier line such as drive 1 0 are let go before the autopilot takes
        // over.
        driving.releaseScript();
        engageAutopilot(d.runtime());
        return true;
    }
    if (c.name == "keys" || c.name == "pad") {
        driving.releaseScript();
        // The devices are tested before the pad, since the pad question is put to them. Keys need
        // the devices as well, because the autopilot's hands send to them when there is no window.
        if (!d.devices()) return d.error(c, "this run has no device input");
        if (c.name == "pad" && !d.devices()->padPresent()) return d.error(c, "no game pad is connected (pad connect)");
        d.setDeviceAutopilot(std::make_unique<DeviceAutopilot>(
            d.runtime(), c.name == "keys" ? DeviceAutopilot::Through::Keys : DeviceAutopilot::Through::Pad, handsFor(d)));
        return true;
    }
    DrivingControls held;
    held.throttle = static_cast<float>(numberOf(c.args[0].value));
    held.steer = static_cast<float>(numberOf(c.args[1].value));
    // The parser stored two or three numbers, so the first two can be read without a test. A
    // missing brake keeps the default of the controls.
    if (c.args.size() > 2) held.brake = static_cast<float>(numberOf(c.args[2].value));
    // Zeros mean letting go, not holding the truck at zero: after drive 0 0 the player's own input
    // counts again, whereas drive 0 0 0.5 still holds the controls, brake included.
    if (held.throttle == 0 && held.steer == 0 && held.brake == 0)
        driving.releaseScript();
    else
        driving.holdScript(held);
    return true;
}

bool parseTap(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 2) return usage("tap @path", error);
    return parseMemberPath(t[1], c.path, error);
}

bool runTap(ScriptDriver& d, const Command& c) {
    std::string problem;
    SceneObject* o = objectAt(c.path, d.runtime(), problem);
    if (!o) return d.error(c, problem);
    // A toggle is pressed like a button: the press flips it.
    Button* button = o->getComponent<Button>();
    // A toggle is looked for when there is no button, so an object with both is pressed as a
    // button.
    Toggle* toggle = button ? nullptr : o->getComponent<Toggle>();
    if (!button && !toggle) return d.error(c, "no Button or Toggle on @" + o->path());
    // A press that is refused is a note and not an error, so the script goes on. The reasons below
    // are tried in order: a control that is both hidden and disabled is reported as hidden.
    if (button ? button->press() : toggle->press()) return true;
    const bool enabled = button ? button->enabled() : toggle->enabled();
    const char* why = !o->activeInHierarchy() ? "is hidden" : !enabled ? "is disabled" : "is not interactable";
    d.note(c, std::string(button ? "the button @" : "the toggle @") + o->path() + " " + why + "; nothing was pressed");
    return true;
}

bool parseMove(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 4 || t[2] != "to") return usage("move PATH to PATH", error);
    return parseMemberPath(t[1], c.path, error) && parseMemberPath(t[3], c.other, error);
}

bool runMove(ScriptDriver& d, const Command& c) {
    std::string problem;
    SceneObject* moved = objectAt(c.path, d.runtime(), problem);
    if (!moved) return d.error(c, problem);
    SceneObject* to = objectAt(c.other, d.runtime(), problem);
    if (!to) return d.error(c, problem);
    // Both objects have been found by now, so a bad second path leaves the first object where it
    // was. Position and rotation are the two things copied.
    moved->setPosition(to->position());
    moved->setRotation(to->rotation());
    return true;
}

// A screen coordinate in pixels; generous bounds, as a window edition's screen can be large.
bool pixelOf(const std::string& token, float& out, std::string& error) {
    Literal l;
    if (!numberLiteral(token, l, error)) return false;
    double v = numberOf(l.value);
    // The bound applies to either sign, so a point outside the screen such as -20 is accepted. The
    // negated test also turns away a value that is not a number.
    if (!(std::fabs(v) <= 1e6)) {
        error = "a screen position is within a million pixels, not " + token;
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool parsePointer(const Tokens& t, Command& c, std::string& error) {
    const char* form = "pointer down X Y, pointer move X Y or pointer up X Y";
    // A lift needs its position here, unlike a finger's: pointer up takes X and Y, touch up just
    // the id.
    if (t.size() != 4 || (t[1] != "down" && t[1] != "move" && t[1] != "up")) return usage(form, error);
    c.name = t[1];
    return pixelOf(t[2], c.point.x, error) && pixelOf(t[3], c.point.y, error);
}

// Pointer, touch and click lines queue their events for the next frame that runs, as the window
// edition's input arrives between frames. Their positions are window pixels: in the window they go
// through its own event handling; headless the window is the layout's screen. A press or a lift that
// cannot happen is a mistake in the script.
bool runPointer(ScriptDriver& d, const Command& c) {
    Input& input = d.runtime().input();
    // The parser let three words through, so what is neither down nor up is a move. Drag stands
    // for a move whether or not the pointer is held.
    const PointerEventType type = c.name == "down" ? PointerEventType::Press
                                  : c.name == "up" ? PointerEventType::Release
                                                   : PointerEventType::Drag;
    // Down and up depend on whether the pointer is held; a move is accepted either way.
    if (type == PointerEventType::Press && input.pointerHeld()) return d.error(c, "the pointer is already down");
    if (type == PointerEventType::Release && !input.pointerHeld()) return d.error(c, "the pointer is not down");
    if (WindowBackend* window = d.window()) {
        window->injectPointer(type, c.point);
        return true;
    }
    if (type == PointerEventType::Press) input.pointerDown(c.point);
    else if (type == PointerEventType::Release) input.pointerUp(c.point);
    else input.pointerMove(c.point);
    return true;
}

bool parseClick(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 3) return usage("click X Y", error);
    return pixelOf(t[1], c.point.x, error) && pixelOf(t[2], c.point.y, error);
}

// The pointer goes there, presses and lets go: whatever the player sees drawn on top at that pixel
// takes the click.
bool runClick(ScriptDriver& d, const Command& c) {
    Input& input = d.runtime().input();
    // During an earlier pointer down, the press below would be a second one and the release would
    // end that hold, so the script has to lift the pointer first.
    if (input.pointerHeld()) return d.error(c, "the pointer is already down (pointer up first)");
    if (WindowBackend* window = d.window()) {
        // The move comes first so that the pointer is at the pixel when the press arrives. No
        // frame runs between the three events.
        window->injectPointer(PointerEventType::Drag, c.point);
        window->injectPointer(PointerEventType::Press, c.point);
        window->injectPointer(PointerEventType::Release, c.point);
        return true;
    }
    input.pointerMove(c.point);
    input.pointerDown(c.point);
    input.pointerUp(c.point);
    return true;
}

bool parseTouch(const Tokens& t, Command& c, std::string& error) {
    const char* form = "touch down ID X Y, touch move ID X Y or touch up ID";
    if (t.size() < 3 || (t[1] != "down" && t[1] != "move" && t[1] != "up")) return usage(form, error);
    // A lift is three tokens long and the other two forms five, because a lift carries no
    // position.
    if (t.size() != (t[1] == "up" ? 3u : 5u)) return usage(form, error);
    c.name = t[1];
    Literal id;
    if (!parseLiteral(t[2], id, error)) return false;
    // The upper bound makes the cast to the 32-bit finger id exact. Zero is a valid id.
    if (id.path || id.value.kind != Value::Kind::Int || id.value.integer < 0 || id.value.integer > INT32_MAX) {
        error = "a finger's id is a whole number from 0, not " + t[2];
        return false;
    }
    c.finger = static_cast<int32_t>(id.value.integer);
    // No position is read for a lift, so the command's point means nothing then and runTouch does
    // not pass it on.
    if (c.name == "up") return true;
    return pixelOf(t[3], c.point.x, error) && pixelOf(t[4], c.point.y, error);
}

bool runTouch(ScriptDriver& d, const Command& c) {
    Input& input = d.runtime().input();
    const auto& touches = input.touches();
    // A touch marked as ended can still be in the list. It does not count as down, so a script may
    // put the same finger down again, and may not move or lift it.
    auto finger = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == c.finger && !t.ended; });
    const bool down = finger != touches.end();
    const std::string which = "finger " + std::to_string(c.finger);
    if (c.name == "down" && down) return d.error(c, which + " is already down");
    if (c.name != "down" && !down) return d.error(c, which + " is not down");
    if (WindowBackend* window = d.window()) {
        const PointerEventType type = c.name == "down" ? PointerEventType::Press
                                      : c.name == "up" ? PointerEventType::Release
                                                       : PointerEventType::Drag;
        // A lift happens where the finger is.
        window->injectTouch(type, c.finger, c.name == "up" ? Vec2{-1, -1} : c.point);
        return true;
    }
    if (c.name == "down")
        input.touchDown(c.finger, c.point);
    else if (c.name == "move")
        input.touchMove(c.finger, c.point);
    else
        input.touchUp(c.finger);
    return true;
}

// ----- a game pad and a tilt sensor -----

bool knownPadButton(const std::string& name) {
    // The spellings are those of SDL's game controller names and must match exactly, in lower
    // case. A misspelt button is then reported when the line is parsed.
    static const char* const buttons[] = {"a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
                                          "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright", "misc1"};
    return std::any_of(std::begin(buttons), std::end(buttons), [&](const char* b) { return name == b; });
}

bool knownPadAxis(const std::string& name) {
    return name == "leftx" || name == "lefty" || name == "rightx" || name == "righty" || name == "lefttrigger" ||
           name == "righttrigger";
}

bool parsePad(const Tokens& t, Command& c, std::string& error) {
    const char* form = "pad connect, pad disconnect, pad button NAME down|up or pad axis NAME VALUE";
    if (t.size() == 2 && (t[1] == "connect" || t[1] == "disconnect")) {
        c.name = t[1];
        return true;
    }
    if (t.size() != 4 || (t[1] != "button" && t[1] != "axis")) return usage(form, error);
    c.name = t[1];
    c.part = t[2];
    if (c.name == "button") {
        // The name is tested before down or up, so a line with both wrong reports the unknown
        // button.
        if (!knownPadButton(c.part)) {
            error = "no pad button \"" + c.part + "\" (a, b, x, y, back, start, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright, ...)";
            return false;
        }
        if (t[3] != "down" && t[3] != "up") return usage(form, error);
        c.down = t[3] == "down";
        return true;
    }
    if (!knownPadAxis(c.part)) {
        error = "no pad axis \"" + c.part + "\" (leftx, lefty, rightx, righty, lefttrigger, righttrigger)";
        return false;
    }
    Literal l;
    if (!numberLiteral(t[3], l, error)) return false;
    const double v = numberOf(l.value);
    // The axis name settles the range: pad axis leftx -0.5 is accepted, while pad axis lefttrigger
    // -0.5 is refused, because a trigger rests at 0 and moves one way.
    const bool trigger = c.part.ends_with("trigger");
    if (!(v >= (trigger ? 0.0 : -1.0) && v <= 1.0)) {
        error = std::string("a pad ") + (trigger ? "trigger reads 0 to 1" : "stick reads -1 to 1") + ", not " + t[3];
        return false;
    }
    c.amount = static_cast<float>(v);
    return true;
}

// In the window the pad is a virtual one the window's devices report like a real pad; headless the
// events go to the same device handling directly.
bool runPad(ScriptDriver& d, const Command& c) {
    DeviceInput* devices = d.devices();
    if (!devices) return d.error(c, "this run has no device input");
    PadEvent e;
    // The parser let four words through, so the last case is the axis. Fields that a form does not
    // use keep the command's defaults; sending an event headless reads just those its kind needs.
    e.kind = c.name == "connect"      ? PadEvent::Kind::Connect
             : c.name == "disconnect" ? PadEvent::Kind::Disconnect
             : c.name == "button"     ? PadEvent::Kind::Button
                                      : PadEvent::Kind::Axis;
    e.part = c.part;
    e.down = c.down;
    e.value = c.amount;
    // Presence is asked of the devices in both editions. Every event but connect needs a pad, and
    // connect needs there to be none, so one pad at a time is modelled.
    if (e.kind != PadEvent::Kind::Connect && !devices->padPresent()) return d.error(c, "no game pad is connected (pad connect)");
    if (e.kind == PadEvent::Kind::Connect && devices->padPresent()) return d.error(c, "a game pad is already connected");
    std::string problem;
    // The error is reached when sending fails, and then quotes the window's reason; headless
    // sending has no failing path.
    return sendPad(d.window(), *devices, e, problem) || d.error(c, problem);
}

bool parseTilt(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 2) return usage("tilt DEGREES or tilt none", error);
    // The word none is kept in the name. A number leaves the name empty, and runTilt decides by
    // that whether there is a sensor.
    if (t[1] == "none") {
        c.name = "none";
        return true;
    }
    Literal l;
    if (!numberLiteral(t[1], l, error)) return false;
    const double v = numberOf(l.value);
    if (!(std::fabs(v) <= 90)) {
        error = "a tilt is -90 to 90 degrees, not " + t[1];
        return false;
    }
    c.amount = static_cast<float>(v);
    return true;
}

// A tilt sensor that reads DEGREES to the right from now on; `tilt none` takes it away.
bool runTilt(ScriptDriver& d, const Command& c) {
    DeviceInput* devices = d.devices();
    if (!devices) return d.error(c, "this run has no device input");
    // The sensor is announced before its reading is sent. A tilt of 0 is a sensor held level,
    // which is not the same as tilt none, where no reading follows.
    devices->tiltSensorPresent(c.name != "none");
    if (c.name != "none") devices->tilt(c.amount);
    return true;
}

// ----- the window edition -----

bool parseScreenshot(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 2) return usage("screenshot FILE", error);
    return nameOf(t[1], c.name, error);
}

// The frame as it stands, drawn again and saved; the folder is made when it is missing.
bool runScreenshot(ScriptDriver& d, const Command& c) {
    WindowBackend* window = d.window();
    if (!window) return d.error(c, "screenshot needs the window edition: run without --headless, with a display");
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(c.name).parent_path();
    // The error code keeps a folder that cannot be made from throwing, and it is not looked at:
    // saving into that folder is the step that reports a problem. A bare file name has no parent
    // and skips this.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::string problem;
    if (!window->saveScreenshot(c.name, problem)) return d.error(c, problem);
    return true;
}

// Every command of the language. Within one first word the longest words match first, so the order
// here is for readers: `expect pref ...` is read by its own entry, not by `expect PATH OP VALUE`.
const CommandEntry kCommands[] = {
    {"scene", parseScene, runScene},
    {"frames", parseFrames, runFrames},
    {"wait", parseWait, runFrames},
    {"call", parseCall, runCall},
    {"set", parseSet, runSet},
    {"print", parsePrint, runPrint},
    {"expect", parseExpect, runExpect},
    {"expect pref", parseExpectPref, runExpectPref},
    {"expect nopref", parseExpectNoPref, runExpectNoPref},
    {"expect scene", parseExpectScene, runExpectScene},
    {"expect timescale", parseExpectTimeScale, runExpectTimeScale},
    {"expect volume", parseExpectVolume, runExpectVolume},
    {"expect log", parseExpectLog, runExpectLog},
    {"expect nolog", parseExpectNoLog, runExpectNoLog},
    {"pref", parsePrefForms, nullptr},
    {"pref int", parsePrefInt, runPrefInt},
    {"pref float", parsePrefFloat, runPrefFloat},
    {"pref clear", parsePrefClear, runPrefClear},
    {"key", parseKey, runKey},
    {"tap", parseTap, runTap},
    {"move", parseMove, runMove},
    {"pointer", parsePointer, runPointer},
    {"touch", parseTouch, runTouch},
    {"click", parseClick, runClick},
    {"pad", parsePad, runPad},
    {"tilt", parseTilt, runTilt},
    {"ads", parseAds, runAds, true},
    {"expect ads.", parseExpectAds, runExpectAds, true},
    {"print ads.", parsePrintAds, runPrintAds, true},
    {"expect audio.", parseExpectAudio, runExpectAudio},
    {"print audio.", parsePrintAudio, runPrintAudio},
    {"drive", parseDrive, runDrive},
    {"screenshot", parseScreenshot, runScreenshot},
};

bool wordMatches(std::string_view word, const std::string& token) {
    // A table word that ends in a dot is a prefix: "ads." matches ads.fill and also plain ads, so
    // an unfinished line reaches that entry's parser and its own message. A token such as adsfill
    // does not match.
    if (!word.ends_with('.')) return token == word;
    return token == word.substr(0, word.size() - 1) || token.starts_with(word);
}

// How many words of the entry the line starts with: all of them, or 0.
size_t matchLength(const CommandEntry& entry, const Tokens& t) {
    size_t n = 0;
    std::string_view rest = entry.words;
    while (!rest.empty()) {
        size_t space = rest.find(' ');
        std::string_view word = rest.substr(0, space);
        // One word that differs, or a line that ends too soon, rejects the whole entry. The entry
        // "expect pref" gives 2 for a line that starts expect pref and 0 for one that starts
        // expect scene.
        if (n >= t.size() || !wordMatches(word, t[n])) return 0;
        ++n;
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return n;
}

}  // namespace

// Gives null when no entry matches, as for an empty line or an unknown first word. Otherwise the
// result points into the constant table, so it stays valid and is not the caller's to free.
const CommandEntry* findCommand(const Tokens& tokens) {
    const CommandEntry* best = nullptr;
    size_t bestLength = 0;
    for (const CommandEntry& entry : kCommands) {
        size_t n = matchLength(entry, tokens);
        // The longest match wins wherever it stands in the table: for a line that starts pref int,
        // "pref" scores 1 and "pref int" scores 2, while pref with an unknown second word falls
        // back to "pref". On equal lengths the earlier entry would be kept.
        if (n > bestLength) best = &entry, bestLength = n;
    }
    return best;
}

}  // namespace th
