#include "app/script_driver.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/member_path.h"
#include "app/prefs_access.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/ad_sdk/simulated_ad_network.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_toggle.h"

namespace th {

namespace {

// A script may not ask for more than about three weeks of game time in one command.
constexpr int64_t kMaxFrames = 100'000'000;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Cuts the comment off a line and splits the rest into tokens. Quoted strings, [vectors] and {paths}
// stay whole, spaces and all.
bool splitLine(std::string_view raw, std::string& text, std::vector<std::string>& tokens, std::string& error) {
    tokens.clear();
    std::string current;
    bool quoted = false, inToken = false;
    int depth = 0;
    size_t end = raw.size();
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (quoted) {
            current += c;
            if (c == '\\' && i + 1 < raw.size()) {
                current += raw[++i];
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (c == '#' && !inToken && depth == 0) {
            end = i;
            break;
        }
        if (isSpace(c) && depth == 0) {
            if (inToken) tokens.push_back(std::move(current));
            current.clear();
            inToken = false;
            continue;
        }
        inToken = true;
        current += c;
        if (c == '"') quoted = true;
        else if (c == '[' || c == '{') ++depth;
        else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    if (quoted) {
        error = "a quoted string has no closing quote";
        return false;
    }
    if (inToken) tokens.push_back(std::move(current));
    std::string_view kept = raw.substr(0, end);
    while (!kept.empty() && isSpace(kept.front())) kept.remove_prefix(1);
    while (!kept.empty() && isSpace(kept.back())) kept.remove_suffix(1);
    text = std::string(kept);
    return true;
}

// A scene name, a key or a text: a quoted string or a bare token.
bool nameOf(const std::string& token, std::string& out, std::string& error) {
    if (!token.empty() && token.front() == '"') {
        Literal l;
        if (!parseLiteral(token, l, error)) return false;
        out = l.value.text;
        return true;
    }
    out = token;
    return true;
}

bool isNumber(const Value& v) { return v.kind == Value::Kind::Int || v.kind == Value::Kind::Float; }
double numberOf(const Value& v) { return v.kind == Value::Kind::Int ? static_cast<double>(v.integer) : v.number; }

std::string expectedText(CompareOp op, const std::string& value) {
    return op == CompareOp::Equal ? value : std::string(compareOpText(op)) + " " + value;
}

std::string shown(const Evaluation& e) {
    return e.status == Resolved::Status::Empty ? "nothing (" + e.message + ")" : formatValue(e.value);
}

}  // namespace

struct ScriptDriver::Command {
    enum class Kind {
        Scene, Frames, Call, Set, Expect, ExpectPref, ExpectNoPref, ExpectScene, ExpectTimeScale, ExpectVolume,
        ExpectLog, ExpectNoLog, Print, PrefInt, PrefFloat, PrefClear, Key, Tap, Move, Ads, ExpectAds, PrintAds,
        Pointer, Touch
    };
    Kind kind = Kind::Frames;
    int line = 0;
    std::string text;
    std::string name;  // scene, key, saved key, log text, operation, ads action or ads field
    MemberPath path, other;
    CompareOp op = CompareOp::Equal;
    Literal value;
    std::vector<Literal> args;
    int64_t frames = 0;
    bool down = false;
    Vec2 point;          // pointer and touch: screen pixels
    int32_t finger = 0;  // touch: the finger's id
};

namespace {

using Command = ScriptDriver::Command;
using Kind = Command::Kind;

bool usage(const char* form, std::string& error) {
    error = std::string("expected ") + form;
    return false;
}

bool numberLiteral(const std::string& token, Literal& out, std::string& error) {
    if (!parseLiteral(token, out, error)) return false;
    if (out.path || !isNumber(out.value)) {
        error = "expected a number, found " + token;
        return false;
    }
    return true;
}

bool compareOp(const std::string& token, CompareOp& op, std::string& error, bool allowContains = true) {
    if (!parseCompareOp(token, op) || (!allowContains && op == CompareOp::Contains)) {
        error = "\"" + token + "\" is not a comparison (== != < <= > >=" + (allowContains ? " contains)" : ")");
        return false;
    }
    return true;
}

bool notAvailable(const std::string& what, std::string& error) {
    error = what + " is not available in this build";
    return false;
}

// ----- the pointer and the touch screen -----

// A screen coordinate in pixels; generous bounds, as a window edition's screen can be large.
bool pixelOf(const std::string& token, float& out, std::string& error) {
    Literal l;
    if (!numberLiteral(token, l, error)) return false;
    double v = numberOf(l.value);
    if (!(std::fabs(v) <= 1e6)) {
        error = "a screen position is within a million pixels, not " + token;
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool parsePointer(const std::vector<std::string>& t, Command& c, std::string& error) {
    const char* form = "pointer down X Y, pointer move X Y or pointer up X Y";
    if (t.size() != 4 || (t[1] != "down" && t[1] != "move" && t[1] != "up")) return usage(form, error);
    c.kind = Kind::Pointer;
    c.name = t[1];
    return pixelOf(t[2], c.point.x, error) && pixelOf(t[3], c.point.y, error);
}

bool parseTouch(const std::vector<std::string>& t, Command& c, std::string& error) {
    const char* form = "touch down ID X Y, touch move ID X Y or touch up ID";
    if (t.size() < 3 || (t[1] != "down" && t[1] != "move" && t[1] != "up")) return usage(form, error);
    if (t.size() != (t[1] == "up" ? 3u : 5u)) return usage(form, error);
    c.kind = Kind::Touch;
    c.name = t[1];
    Literal id;
    if (!parseLiteral(t[2], id, error)) return false;
    if (id.path || id.value.kind != Value::Kind::Int || id.value.integer < 0 || id.value.integer > INT32_MAX) {
        error = "a finger's id is a whole number from 0, not " + t[2];
        return false;
    }
    c.finger = static_cast<int32_t>(id.value.integer);
    if (c.name == "up") return true;
    return pixelOf(t[3], c.point.x, error) && pixelOf(t[4], c.point.y, error);
}

// ----- the simulated ad network -----

struct AdsAction {
    const char* words;
    void (*apply)(SimulatedAdNetwork&);
    bool deliver;  // the player's doing on a showing ad: its events reach the game at once
};

const AdsAction kAdsActions[] = {
    {"online", [](SimulatedAdNetwork& a) { a.setOnline(true); }, false},
    {"offline", [](SimulatedAdNetwork& a) { a.setOnline(false); }, false},
    {"fill on", [](SimulatedAdNetwork& a) { a.setFill(true); }, false},
    {"fill off", [](SimulatedAdNetwork& a) { a.setFill(false); }, false},
    {"failshow", [](SimulatedAdNetwork& a) { a.failNextShow(); }, false},
    {"reward", [](SimulatedAdNetwork& a) { a.rewardShowing(); }, true},
    {"close", [](SimulatedAdNetwork& a) { a.closeShowing(); }, true},
    {"latereward", [](SimulatedAdNetwork& a) { a.rewardAfterClose(); }, true},
};

const AdsAction* findAdsAction(std::string_view words) {
    for (const AdsAction& a : kAdsActions)
        if (words == a.words) return &a;
    return nullptr;
}

enum class AdsFieldKind { Count, Flag, Word };

struct AdsField {
    const char* name;
    AdsFieldKind kind;
    std::vector<std::string> words;  // a Word field's values
};

const std::vector<AdsField>& adsFields() {
    static const std::vector<AdsField> fields = {
        {"banner", AdsFieldKind::Word, {"visible", "hidden"}},
        {"interstitials", AdsFieldKind::Count, {}},
        {"rewardeds", AdsFieldKind::Count, {}},
        {"loads", AdsFieldKind::Count, {}},
        {"lastRequest", AdsFieldKind::Word, {"npa", "personalised", "none"}},
        {"initializations", AdsFieldKind::Count, {}},
        {"showing", AdsFieldKind::Count, {}},
        {"mediationConsent", AdsFieldKind::Word, {"none", "true", "false"}},
        {"online", AdsFieldKind::Flag, {}},
        {"fill", AdsFieldKind::Flag, {}},
    };
    return fields;
}

const AdsField* findAdsField(std::string_view name) {
    for (const AdsField& f : adsFields())
        if (name == f.name) return &f;
    return nullptr;
}

std::string joined(const std::vector<std::string>& words, const char* last) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i)
        out += (i == 0 ? "" : i + 1 == words.size() ? std::string(" ") + last + " " : ", ") + words[i];
    return out;
}

// `ads.FIELD` as written after expect or print.
bool adsFieldOf(const std::string& token, Command& c, const AdsField*& field, std::string& error) {
    if (!token.starts_with("ads.")) {
        error = "expected ads.FIELD";
        return false;
    }
    c.name = token.substr(4);
    field = findAdsField(c.name);
    if (field) return true;
    std::vector<std::string> names;
    for (const AdsField& f : adsFields()) names.push_back(f.name);
    error = "the ad network has no field \"" + c.name + "\" (it has " + joined(names, "and") + ")";
    return false;
}

bool parseExpectAds(const std::vector<std::string>& t, Command& c, std::string& error) {
    if (t.size() != 4) return usage("expect ads.FIELD OP VALUE", error);
    const AdsField* field = nullptr;
    if (!adsFieldOf(t[1], c, field, error)) return false;
    c.kind = Kind::ExpectAds;
    if (field->kind == AdsFieldKind::Count) {
        if (!compareOp(t[2], c.op, error, false) || !numberLiteral(t[3], c.value, error)) return false;
        if (c.value.value.kind == Value::Kind::Int) return true;
        error = "ads." + c.name + " is a whole number, not " + t[3];
        return false;
    }
    if (!compareOp(t[2], c.op, error, false)) return false;
    if (c.op != CompareOp::Equal && c.op != CompareOp::NotEqual) {
        error = "ads." + c.name + " compares only by == and !=";
        return false;
    }
    if (field->kind == AdsFieldKind::Flag) {
        if (t[3] != "true" && t[3] != "false") {
            error = "ads." + c.name + " is true or false, not " + t[3];
            return false;
        }
        c.value.value = Value::ofBool(t[3] == "true");
        return true;
    }
    if (std::find(field->words.begin(), field->words.end(), t[3]) == field->words.end()) {
        error = "ads." + c.name + " is " + joined(field->words, "or") + ", not " + t[3];
        return false;
    }
    c.value.value = Value::ofWord(t[3]);
    return true;
}

Value adsValue(const SimulatedAdNetwork& ads, const std::string& field) {
    if (field == "banner") return Value::ofWord(ads.bannerVisible() ? "visible" : "hidden");
    if (field == "interstitials") return Value::ofInt(ads.interstitialsShown());
    if (field == "rewardeds") return Value::ofInt(ads.rewardedsShown());
    if (field == "loads") return Value::ofInt(ads.loads());
    if (field == "initializations") return Value::ofInt(ads.initializations());
    if (field == "showing") return Value::ofInt(ads.showing());
    if (field == "online") return Value::ofBool(ads.online());
    if (field == "fill") return Value::ofBool(ads.fill());
    if (field == "mediationConsent") {
        std::optional<bool> consent = ads.mediationConsent();
        return Value::ofWord(!consent ? "none" : *consent ? "true" : "false");
    }
    // lastRequest: a request that asks for non-personalised ads carries the extra npa = 1.
    if (ads.requests().empty()) return Value::ofWord("none");
    const auto& extras = ads.requests().back().request.extras;
    auto npa = extras.find("npa");
    return Value::ofWord(npa != extras.end() && npa->second == "1" ? "npa" : "personalised");
}

bool parseAds(const std::vector<std::string>& t, Command& c, std::string& error) {
    std::string words = t.size() == 2 ? t[1] : t.size() == 3 ? t[1] + " " + t[2] : "";
    if (!findAdsAction(words)) {
        std::vector<std::string> forms;
        for (const AdsAction& a : kAdsActions) forms.push_back(std::string("ads ") + a.words);
        error = "expected " + joined(forms, "or");
        return false;
    }
    c.kind = Kind::Ads;
    c.name = words;
    return true;
}

bool isAdsLine(const std::vector<std::string>& t) {
    auto isAds = [](const std::string& s) { return s == "ads" || s.starts_with("ads."); };
    return t[0] == "ads" || ((t[0] == "expect" || t[0] == "print") && t.size() > 1 && isAds(t[1]));
}

bool parseCommand(const std::vector<std::string>& t, Command& c, std::string& error, bool haveAds) {
    if (isAdsLine(t)) {
        if (!haveAds) {
            error = "there is no simulated ad network in this run";
            return false;
        }
        if (t[0] == "ads") return parseAds(t, c, error);
        if (t[0] == "expect") return parseExpectAds(t, c, error);
        if (t.size() != 2) return usage("print ads.FIELD", error);
        const AdsField* field = nullptr;
        c.kind = Kind::PrintAds;
        return adsFieldOf(t[1], c, field, error);
    }

    const std::string& verb = t[0];
    const size_t n = t.size();
    if (verb == "scene") {
        if (n != 2) return usage("scene NAME", error);
        c.kind = Kind::Scene;
        return nameOf(t[1], c.name, error);
    }
    if (verb == "frames") {
        if (n != 2) return usage("frames N", error);
        Literal l;
        if (!parseLiteral(t[1], l, error)) return false;
        if (l.path || l.value.kind != Value::Kind::Int || l.value.integer < 0 || l.value.integer > kMaxFrames)
            return usage("frames N with N a whole number from 0 to 100000000", error);
        c.kind = Kind::Frames;
        c.frames = l.value.integer;
        return true;
    }
    if (verb == "wait") {
        if (n != 2) return usage("wait SECONDS", error);
        Literal l;
        if (!numberLiteral(t[1], l, error)) return false;
        double s = numberOf(l.value);
        if (s < 0 || ScriptDriver::framesFor(s) > kMaxFrames) return usage("wait SECONDS with SECONDS from 0 to a few weeks", error);
        c.kind = Kind::Frames;
        c.frames = ScriptDriver::framesFor(s);
        return true;
    }
    if (verb == "call") {
        if (n < 2) return usage("call TARGET.OPERATION [ARG]", error);
        if (!parseMemberPath(t[1], c.path, error)) return false;
        if (c.path.steps.empty() || c.path.steps.back().kind != PathStep::Kind::Member)
            return usage("call TARGET.OPERATION [ARG]", error);
        c.kind = Kind::Call;
        c.name = c.path.steps.back().name;
        c.path.steps.pop_back();
        std::string suffix = "." + c.name;
        if (c.path.text.size() > suffix.size() && c.path.text.ends_with(suffix))
            c.path.text.resize(c.path.text.size() - suffix.size());
        for (size_t i = 2; i < n; ++i) {
            Literal arg;
            if (!parseLiteral(t[i], arg, error)) return false;
            auto k = arg.value.kind;
            if (arg.path || !(k == Value::Kind::Int || k == Value::Kind::Float || k == Value::Kind::String ||
                              k == Value::Kind::Word || k == Value::Kind::Bool)) {
                error = "an argument is an integer, a number, a bare word or a quoted string, not " + t[i];
                return false;
            }
            c.args.push_back(std::move(arg));
        }
        return true;
    }
    if (verb == "set") {
        if (n != 3) return usage("set PATH VALUE", error);
        c.kind = Kind::Set;
        return parseMemberPath(t[1], c.path, error) && parseLiteral(t[2], c.value, error);
    }
    if (verb == "print") {
        if (n != 2) return usage("print PATH", error);
        c.kind = Kind::Print;
        return parseMemberPath(t[1], c.path, error);
    }
    if (verb == "expect") {
        if (n < 2) return usage("expect PATH OP VALUE", error);
        const std::string& what = t[1];
        if (what == "pref") {
            if (n != 5) return usage("expect pref \"KEY\" OP VALUE", error);
            c.kind = Kind::ExpectPref;
            return nameOf(t[2], c.name, error) && compareOp(t[3], c.op, error, false) &&
                   numberLiteral(t[4], c.value, error);
        }
        if (what == "nopref") {
            if (n != 3) return usage("expect nopref \"KEY\"", error);
            c.kind = Kind::ExpectNoPref;
            return nameOf(t[2], c.name, error);
        }
        if (what == "scene") {
            if (n != 3) return usage("expect scene NAME", error);
            c.kind = Kind::ExpectScene;
            return nameOf(t[2], c.name, error);
        }
        if (what == "timescale" || what == "volume") {
            if (n != 4) return usage(what == "volume" ? "expect volume OP VALUE" : "expect timescale OP VALUE", error);
            c.kind = what == "volume" ? Kind::ExpectVolume : Kind::ExpectTimeScale;
            return compareOp(t[2], c.op, error, false) && numberLiteral(t[3], c.value, error);
        }
        if (what == "log" || what == "nolog") {
            if (n != 3) return usage(what == "log" ? "expect log \"TEXT\"" : "expect nolog \"TEXT\"", error);
            c.kind = what == "log" ? Kind::ExpectLog : Kind::ExpectNoLog;
            return nameOf(t[2], c.name, error);
        }
        if (n != 4) return usage("expect PATH OP VALUE", error);
        c.kind = Kind::Expect;
        return parseMemberPath(t[1], c.path, error) && compareOp(t[2], c.op, error) &&
               parseLiteral(t[3], c.value, error);
    }
    if (verb == "pref") {
        if (n == 2 && t[1] == "clear") {
            c.kind = Kind::PrefClear;
            return true;
        }
        if (n != 4 || (t[1] != "int" && t[1] != "float"))
            return usage("pref int \"KEY\" VALUE, pref float \"KEY\" VALUE or pref clear", error);
        c.kind = t[1] == "int" ? Kind::PrefInt : Kind::PrefFloat;
        if (!nameOf(t[2], c.name, error) || !numberLiteral(t[3], c.value, error)) return false;
        if (c.kind == Kind::PrefInt && (c.value.value.kind != Value::Kind::Int || c.value.value.integer < INT32_MIN ||
                                        c.value.value.integer > INT32_MAX)) {
            error = "pref int takes a 32-bit whole number, not " + t[3];
            return false;
        }
        if (c.kind == Kind::PrefFloat && std::fabs(numberOf(c.value.value)) > 3.4e38) {
            error = "the number " + t[3] + " is out of range for a float";
            return false;
        }
        return true;
    }
    if (verb == "key") {
        if (n != 3 || (t[2] != "down" && t[2] != "up")) return usage("key NAME down or key NAME up", error);
        c.kind = Kind::Key;
        c.down = t[2] == "down";
        return nameOf(t[1], c.name, error);
    }
    if (verb == "tap") {
        if (n != 2) return usage("tap @path", error);
        c.kind = Kind::Tap;
        return parseMemberPath(t[1], c.path, error);
    }
    if (verb == "move") {
        if (n != 4 || t[2] != "to") return usage("move PATH to PATH", error);
        c.kind = Kind::Move;
        return parseMemberPath(t[1], c.path, error) && parseMemberPath(t[3], c.other, error);
    }
    if (verb == "pointer") return parsePointer(t, c, error);
    if (verb == "touch") return parseTouch(t, c, error);
    if (verb == "drive" || verb == "screenshot") return notAvailable(verb, error);
    error = "unknown command \"" + verb + "\"";
    return false;
}

}  // namespace

int64_t ScriptDriver::framesFor(double seconds) {
    if (!(seconds > 0)) return 0;
    if (seconds > 1e15) return INT64_MAX;
    // A hair below the product, so that 7 s of 1/60 s frames are 420 frames and not 421.
    return static_cast<int64_t>(std::ceil(seconds * 60.0 - 1e-9));
}

ScriptDriver::ScriptDriver(Runtime& runtime, PrefsAccess& prefs, std::ostream& out)
    : runtime_(runtime), prefs_(prefs), out_(out), logStart_(Log::get().nextSerial()) {}

int ScriptDriver::runFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        outcome_ = {};
        outcome_.broken = true;
        out_ << path << ": error: cannot read the script\n";
        summary();
        return outcome_.exitCode();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return run(text.str(), path);
}

int ScriptDriver::run(std::string_view script, const std::string& file) {
    outcome_ = {};
    file_ = file;
    std::vector<Command> commands;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= script.size()) {
        size_t newline = script.find('\n', start);
        std::string_view raw = script.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        start = newline == std::string_view::npos ? script.size() + 1 : newline + 1;
        ++lineNumber;
        Command c;
        c.line = lineNumber;
        std::vector<std::string> tokens;
        std::string problem;
        if (!splitLine(raw, c.text, tokens, problem)) {
            error(c, problem);
            continue;
        }
        if (tokens.empty()) continue;
        if (!parseCommand(tokens, c, problem, ads_ != nullptr)) {
            error(c, problem);
            continue;
        }
        commands.push_back(std::move(c));
    }
    if (!outcome_.broken)
        for (const Command& c : commands)
            if (!execute(c)) break;
    summary();
    return outcome_.exitCode();
}

bool ScriptDriver::error(const Command& c, const std::string& message) {
    out_ << file_ << ":" << c.line << ": error: " << message << "\n";
    outcome_.broken = true;
    return false;
}

void ScriptDriver::note(const Command& c, const std::string& message) {
    out_ << file_ << ":" << c.line << ": note: " << message << "\n";
}

void ScriptDriver::check(const Command& c, bool passed, const std::string& expected, const std::string& found) {
    if (passed) {
        ++outcome_.passed;
        return;
    }
    ++outcome_.failed;
    out_ << file_ << ":" << c.line << ": expect failed: " << c.text << ": expected " << expected << ", found " << found
         << "\n";
}

void ScriptDriver::summary() {
    out_ << outcome_.passed << " passed, " << outcome_.failed << " failed\n";
    out_.flush();
}

void ScriptDriver::runFrames(int64_t n) {
    for (int64_t i = 0; i < n; ++i) runtime_.frame();
}

bool ScriptDriver::execute(const Command& c) {
    switch (c.kind) {
        case Kind::Scene: return runScene(c);
        case Kind::Frames: runFrames(c.frames); return true;
        case Kind::Call: return runCall(c);
        case Kind::Set: return runSet(c);
        case Kind::Expect: return runExpect(c);
        case Kind::ExpectPref:
        case Kind::ExpectNoPref: return runExpectPref(c);
        case Kind::ExpectScene:
            check(c, runtime_.sceneName() == c.name, c.name, runtime_.sceneName());
            return true;
        case Kind::ExpectTimeScale:
        case Kind::ExpectVolume: {
            Value found = Value::ofFloat(c.kind == Kind::ExpectVolume ? runtime_.listenerVolume()
                                                                      : runtime_.clock().timeScale());
            bool result = false;
            std::string problem;
            if (!compareValues(found, c.op, c.value.value, result, problem)) return error(c, problem);
            check(c, result, expectedText(c.op, formatValue(c.value.value)), formatValue(found));
            return true;
        }
        case Kind::ExpectLog:
        case Kind::ExpectNoLog: {
            const LogLine* hit = nullptr;
            auto lines = Log::get().since(logStart_);
            for (const LogLine& l : lines)
                if (l.text.find(c.name) != std::string::npos) {
                    hit = &l;
                    break;
                }
            std::string quoted = formatValue(Value::ofString(c.name));
            if (c.kind == Kind::ExpectLog)
                check(c, hit != nullptr, "a log line containing " + quoted, "no such line");
            else
                check(c, hit == nullptr, "no log line containing " + quoted,
                      hit ? formatValue(Value::ofString(hit->text)) : "");
            return true;
        }
        case Kind::Print: {
            Evaluation e = evaluatePath(c.path, runtime_);
            if (e.status == Resolved::Status::Error) return error(c, e.message);
            out_ << c.path.text << " = " << shown(e) << "\n";
            return true;
        }
        case Kind::PrefInt: prefs_.setInt(c.name, static_cast<int32_t>(c.value.value.integer)); return true;
        case Kind::PrefFloat: prefs_.setFloat(c.name, static_cast<float>(numberOf(c.value.value))); return true;
        case Kind::PrefClear: prefs_.clear(); return true;
        case Kind::Key:
            if (c.down)
                runtime_.input().keyDown(c.name);
            else
                runtime_.input().keyUp(c.name);
            return true;
        case Kind::Pointer: return runPointer(c);
        case Kind::Touch: return runTouch(c);
        case Kind::Tap: return runTap(c);
        case Kind::Move: return runMove(c);
        case Kind::Ads: return runAds(c);
        case Kind::ExpectAds: return runExpectAds(c);
        case Kind::PrintAds:
            out_ << "ads." << c.name << " = " << formatValue(adsValue(*ads_, c.name)) << "\n";
            return true;
    }
    return error(c, "unknown command");
}

bool ScriptDriver::runScene(const Command& c) {
    std::string problem;
    if (!runtime_.loadSceneNow(c.name, problem)) {
        // As the game reports a load that fails; the current scene goes on, but the script cannot.
        logError("cannot load scene \"" + c.name + "\": " + problem);
        return error(c, "cannot load scene \"" + c.name + "\": " + problem);
    }
    runFrames(1);
    return true;
}

bool ScriptDriver::runExpect(const Command& c) {
    Evaluation found = evaluatePath(c.path, runtime_);
    if (found.status == Resolved::Status::Error) return error(c, found.message);
    Evaluation expected = evaluateLiteral(c.value, runtime_);
    if (expected.status == Resolved::Status::Error) return error(c, expected.message);
    std::string expectedShown = expectedText(c.op, shown(expected));
    if (found.status != Resolved::Status::Ok || expected.status != Resolved::Status::Ok) {
        check(c, false, expectedShown, shown(found));
        return true;
    }
    bool result = false;
    std::string problem;
    if (!compareValues(found.value, c.op, expected.value, result, problem)) return error(c, problem);
    check(c, result, expectedShown, shown(found));
    return true;
}

bool ScriptDriver::runAds(const Command& c) {
    const AdsAction& action = *findAdsAction(c.name);
    action.apply(*ads_);
    // The events of what the player did reach the game's handlers, on this thread, before the next
    // line and the next frame: every run sees them at the same point.
    if (action.deliver) ads_->deliverEvents();
    return true;
}

bool ScriptDriver::runExpectAds(const Command& c) {
    Value found = adsValue(*ads_, c.name);
    bool result = false;
    if (found.kind == Value::Kind::Word) {
        result = (found.text == c.value.value.text) == (c.op == CompareOp::Equal);
    } else {
        std::string problem;
        if (!compareValues(found, c.op, c.value.value, result, problem)) return error(c, problem);
    }
    check(c, result, expectedText(c.op, formatValue(c.value.value)), formatValue(found));
    return true;
}

bool ScriptDriver::runExpectPref(const Command& c) {
    const bool present = prefs_.hasKey(c.name);
    // A float key reads 0 as an integer and an integer key reads 0 as a float: read the kind it holds.
    auto stored = [&](bool preferFloat) {
        float f = prefs_.getFloat(c.name);
        int32_t i = prefs_.getInt(c.name);
        bool isFloat = preferFloat ? !(f == 0 && i != 0) : f != 0;
        return isFloat ? Value::ofFloat(f) : Value::ofInt(i);
    };
    if (c.kind == Kind::ExpectNoPref) {
        check(c, !present, "no saved key", present ? formatValue(stored(false)) : "");
        return true;
    }
    std::string expected = expectedText(c.op, formatValue(c.value.value));
    if (!present) {
        check(c, false, expected, "no saved key");
        return true;
    }
    Value found = stored(c.value.value.kind == Value::Kind::Float);
    bool result = false;
    std::string problem;
    if (!compareValues(found, c.op, c.value.value, result, problem)) return error(c, problem);
    check(c, result, expected, formatValue(found));
    return true;
}

bool ScriptDriver::runCall(const Command& c) {
    Evaluation target = evaluatePath(c.path, runtime_);
    if (target.status != Resolved::Status::Ok) return error(c, target.message);
    if (target.value.kind == Value::Kind::Object)
        return error(c, c.path.text + " is an object; name one of its components, as in " + c.path.text +
                            ".TypeName." + c.name);
    if (target.value.kind != Value::Kind::Component)
        return error(c, c.path.text + " is " + formatValue(target.value) + ", not a component");
    Component& component = *target.value.component;
    std::vector<OpArg> args;
    for (size_t i = 0; i < c.args.size(); ++i) {
        const Value& v = c.args[i].value;
        OpArg given;
        switch (v.kind) {
            case Value::Kind::Bool: given = v.boolean; break;
            case Value::Kind::Int:
                if (v.integer < INT32_MIN || v.integer > INT32_MAX)
                    return error(c, "the argument " + formatValue(v) + " is out of range");
                given = static_cast<int32_t>(v.integer);
                break;
            case Value::Kind::Float: given = static_cast<float>(v.number); break;
            default: given = v.text; break;
        }
        args.push_back(std::move(given));
    }
    PreparedCall call;
    CallError problem;
    if (!prepareCall(component.type(), c.name, std::move(args), call, problem)) return error(c, problem.message);
    // As a binding calls it: a failure inside is logged and ends only this call.
    runGuarded(component, "script call " + call.op->name, [&] { call.run(component); });
    return true;
}

bool ScriptDriver::runSet(const Command& c) {
    Resolved at = resolvePath(c.path, runtime_);
    if (at.status != Resolved::Status::Ok) return error(c, at.message);
    Evaluation value = evaluateLiteral(c.value, runtime_);
    if (value.status != Resolved::Status::Ok) return error(c, value.message);
    std::string problem;
    if (!writePlace(at.place, value.value, problem)) return error(c, problem);
    return true;
}

namespace {
// The object a command acts on: the object at the path, or the object of the component there.
SceneObject* objectAt(const MemberPath& path, Runtime& runtime, std::string& problem) {
    Evaluation e = evaluatePath(path, runtime);
    if (e.status != Resolved::Status::Ok) {
        problem = e.message;
        return nullptr;
    }
    SceneObject* o = objectOf(e.value);
    if (!o) problem = path.text + " is " + formatValue(e.value) + ", not an object";
    return o;
}
}  // namespace

bool ScriptDriver::runTap(const Command& c) {
    std::string problem;
    SceneObject* o = objectAt(c.path, runtime_, problem);
    if (!o) return error(c, problem);
    // A toggle is pressed like a button: the press flips it.
    Button* button = o->getComponent<Button>();
    Toggle* toggle = button ? nullptr : o->getComponent<Toggle>();
    if (!button && !toggle) return error(c, "no Button or Toggle on @" + o->path());
    if (button ? button->press() : toggle->press()) return true;
    const bool enabled = button ? button->enabled() : toggle->enabled();
    const char* why = !o->activeInHierarchy() ? "is hidden" : !enabled ? "is disabled" : "is not interactable";
    note(c, std::string(button ? "the button @" : "the toggle @") + o->path() + " " + why + "; nothing was pressed");
    return true;
}

// Pointer and touch lines queue their events for the next frame that runs, as the window edition's
// input arrives between frames. A press or a lift that cannot happen is a mistake in the script.
bool ScriptDriver::runPointer(const Command& c) {
    Input& input = runtime_.input();
    if (c.name == "down") {
        if (input.pointerHeld()) return error(c, "the pointer is already down");
        input.pointerDown(c.point);
    } else if (c.name == "up") {
        if (!input.pointerHeld()) return error(c, "the pointer is not down");
        input.pointerUp(c.point);
    } else {
        input.pointerMove(c.point);
    }
    return true;
}

bool ScriptDriver::runTouch(const Command& c) {
    Input& input = runtime_.input();
    const auto& touches = input.touches();
    const bool down = std::any_of(touches.begin(), touches.end(),
                                  [&](const Touch& t) { return t.fingerId == c.finger && !t.ended; });
    const std::string finger = "finger " + std::to_string(c.finger);
    if (c.name == "down") {
        if (down) return error(c, finger + " is already down");
        input.touchDown(c.finger, c.point);
        return true;
    }
    if (!down) return error(c, finger + " is not down");
    if (c.name == "move")
        input.touchMove(c.finger, c.point);
    else
        input.touchUp(c.finger);
    return true;
}

bool ScriptDriver::runMove(const Command& c) {
    std::string problem;
    SceneObject* moved = objectAt(c.path, runtime_, problem);
    if (!moved) return error(c, problem);
    SceneObject* to = objectAt(c.other, runtime_, problem);
    if (!to) return error(c, problem);
    moved->setPosition(to->position());
    moved->setRotation(to->rotation());
    return true;
}

}  // namespace th
