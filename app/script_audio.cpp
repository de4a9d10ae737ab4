/*
 * Lets a script check or print how loud a mix group is or what note it holds. A parse function
 * splits a token such as audio.SFX.level into a group and a measure and refuses a bad name before
 * the script acts on it. The matching run function reads the number through one shared helper,
 * then compares it with the script's value or writes it to the driver's output. Both need an audio
 * output that can measure itself.
 */
#include "app/script_audio.h"

#include <ostream>

#include "app/script_driver.h"
#include "platform/audio/audio_output.h"

namespace th {

namespace {

using Command = ScriptCommand;

// `audio.GROUP.MEASURE`: the group in c.name, the measure in c.path.text.
bool audioMeasureOf(const std::string& token, Command& c, std::string& error) {
    const std::string form = "audio.GROUP.level or audio.GROUP.frequency, GROUP one of Music, SFX and master";
    if (!token.starts_with("audio.")) {
        error = "expected " + form;
        return false;
    }
    const std::string rest = token.substr(6);
    // The first dot splits the token: audio.SFX.level leaves SFX.level, so the group is SFX and
    // the measure level. Later dots stay in the measure, so audio.SFX.level.x is refused as the
    // measure level.x.
    const size_t dot = rest.find('.');
    MixGroup group;
    if (dot == std::string::npos || !mixGroupNamed(rest.substr(0, dot), group)) {
        error = "expected " + form + ", not " + token;
        return false;
    }
    const std::string measure = rest.substr(dot + 1);
    if (measure != "level" && measure != "frequency") {
        error = "the mix measures level and frequency, not " + measure;
        return false;
    }
    c.name = rest.substr(0, dot);
    c.path.text = measure;
    return true;
}

// The measure, or an error when the run has no mix in memory to listen to.
bool measured(ScriptDriver& d, const Command& c, double& out) {
    AudioOutput* audio = d.audio();
    if (!audio || !audio->measures())
        return d.error(c, "the sound mix is measured in memory only: a headless run, or a window without a sound card");
    MixGroup group = MixGroup::Master;
    // The parser put this name through the same lookup before storing it, so the result is not
    // tested again.
    mixGroupNamed(c.name, group);
    out = c.path.text == "level" ? audio->level(group) : audio->frequency(group);
    return true;
}

}  // namespace

bool parseExpectAudio(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 4) return usage("expect audio.GROUP.level OP VALUE", error);
    return audioMeasureOf(t[1], c, error) && compareOp(t[2], c.op, error, false) && numberLiteral(t[3], c.value, error);
}

bool runExpectAudio(ScriptDriver& d, const Command& c) {
    double value = 0;
    return measured(d, c, value) && checkFound(d, c, Value::ofFloat(value));
}

bool parsePrintAudio(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 2) return usage("print audio.GROUP.level", error);
    return audioMeasureOf(t[1], c, error);
}

bool runPrintAudio(ScriptDriver& d, const Command& c) {
    double value = 0;
    if (!measured(d, c, value)) return false;
    d.out() << "audio." << c.name << "." << c.path.text << " = " << formatValue(Value::ofFloat(value)) << "\n";
    return true;
}

}  // namespace th
