/*
 * Both levels go through add, which echoes the line to stderr if asked and appends it, with a
 * serial number, to a ring that drops its oldest line when full.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace th {

Log& Log::get() {
    static Log log;
    return log;
}

void Log::info(std::string_view text) { add(LogLevel::Info, text); }
void Log::error(std::string_view text) { add(LogLevel::Error, text); }

void Log::add(LogLevel level, std::string_view text) {
    if (echo_) {
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "", static_cast<int>(text.size()),
                     text.data());
    }
    ring_.push_back(LogLine{level, std::string(text), next_++});
    if (ring_.size() > capacity) ring_.pop_front();
}

std::vector<LogLine> Log::since(std::size_t since) const {
    std::vector<LogLine> out;
    for (const auto& line : ring_)
        if (line.serial >= since) out.push_back(line);
    return out;
}

// The serial count runs on, so a serial noted before a clear still works with since.
void Log::clear() { ring_.clear(); }

}  // namespace th
