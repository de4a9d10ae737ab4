/*
 * Reads a script in full, then runs it against the runtime and counts its checks. run() cuts the
 * text into lines, has splitLine and readCommand turn each into a ScriptCommand, and calls the
 * commands' own run functions in order only when no line was refused. Those functions report back
 * through error, note and check, which share file_ and outcome_, so run() sets both before it
 * reads the first line.
 */
#include "app/script_driver.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/device_autopilot.h"
#include "app/script_commands.h"
#include "app/script_line.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace th {

std::string expectedText(CompareOp op, const std::string& value) {
    return op == CompareOp::Equal ? value : std::string(compareOpText(op)) + " " + value;
}

// Values that cannot be compared break the script and stop it; a comparison that comes out false
// is only counted by check(), and the run goes on.
bool checkFound(ScriptDriver& d, const ScriptCommand& c, const Value& found) {
    bool result = false;
    std::string problem;
    if (!compareValues(found, c.op, c.value.value, result, problem)) return d.error(c, problem);
    d.check(c, result, expectedText(c.op, formatValue(c.value.value)), formatValue(found));
    return true;
}

int64_t ScriptDriver::framesFor(double seconds) {
    // Written as a negated test so that NaN, which fails every comparison, also gives 0 frames.
    if (!(seconds > 0)) return 0;
    // Keeps the conversion below within int64_t: 1e15 seconds make 6e16 frames, which still fits,
    // and infinity stops here.
    if (seconds > 1e15) return INT64_MAX;
    // A hair below the product, so that 7 s of 1/60 s frames are 420 frames and not 421.
    return static_cast<int64_t>(std::ceil(seconds * 60.0 - 1e-9));
}

ScriptDriver::ScriptDriver(Runtime& runtime, PreferenceStore& prefs, std::ostream& out)
    : runtime_(runtime), prefs_(prefs), out_(out), logStart_(Log::get().nextSerial()) {}

int ScriptDriver::runFile(const std::string& path) {
    // A script is a few kilobytes: one far past that is refused before it is read.
    constexpr std::uintmax_t kMaxBytes = 16u << 20;
    std::error_code ec;
    // On failure file_size returns the largest uintmax_t, which is over the limit too, so the
    // message below goes by ec, not by size.
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (!in || ec || size > kMaxBytes) {
        outcome_ = {};
        outcome_.broken = true;
        out_ << path << ": error: "
             << (in && !ec ? "the script is larger than " + std::to_string(kMaxBytes) + " bytes" : "cannot read the script")
             << "\n";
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
    std::vector<ScriptCommand> commands;
    int lineNumber = 0;
    size_t start = 0;
    // A script that ends in a newline gets one more pass with an empty line, which yields no
    // tokens. After the last line start becomes size + 1, which ends the loop.
    while (start <= script.size()) {
        size_t newline = script.find('\n', start);
        std::string_view raw = script.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        start = newline == std::string_view::npos ? script.size() + 1 : newline + 1;
        ++lineNumber;
        ScriptCommand c;
        c.line = lineNumber;
        Tokens tokens;
        std::string problem;
        if (!splitLine(raw, c.text, tokens, problem)) {
            // Reading goes on, so one run reports every refused line; error() has set broken,
            // which keeps the commands from running.
            error(c, problem);
            continue;
        }
        if (tokens.empty()) continue;
        if (!readCommand(tokens, c, problem)) {
            error(c, problem);
            continue;
        }
        commands.push_back(std::move(c));
    }
    if (!outcome_.broken)
        for (const ScriptCommand& c : commands)
            if (!c.entry->run(*this, c)) break;
    summary();
    return outcome_.exitCode();
}

bool ScriptDriver::error(const ScriptCommand& c, const std::string& message) {
    out_ << file_ << ":" << c.line << ": error: " << message << "\n";
    outcome_.broken = true;
    return false;
}

void ScriptDriver::note(const ScriptCommand& c, const std::string& message) {
    out_ << file_ << ":" << c.line << ": note: " << message << "\n";
}

void ScriptDriver::check(const ScriptCommand& c, bool passed, const std::string& expected, const std::string& found) {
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

// Defined here because unique_ptr needs the complete DeviceAutopilot to delete it, and the header
// only declares that class.
ScriptDriver::~ScriptDriver() = default;

void ScriptDriver::setDeviceAutopilot(std::unique_ptr<DeviceAutopilot> pilot) {
    // Must come before the assignment, which destroys the old pilot.
    if (deviceAutopilot_) deviceAutopilot_->release();
    deviceAutopilot_ = std::move(pilot);
}

void ScriptDriver::runFrames(int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        if (deviceAutopilot_) deviceAutopilot_->beforeFrame();
        runtime_.frame();
    }
}

bool ScriptDriver::readCommand(const Tokens& tokens, ScriptCommand& c, std::string& problem) const {
    c.entry = findCommand(tokens);
    if (!c.entry) {
        problem = "unknown command \"" + tokens[0] + "\"";
        return false;
    }
    if (c.entry->needsAds && !ads_) {
        problem = "there is no simulated ad network in this run";
        return false;
    }
    return c.entry->parse(tokens, c, problem);
}

}  // namespace th
