#pragma once
// The game's diagnostic log: information and error lines, written to stderr and kept in a ring
// that scripts and tests can read back.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace th {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    std::size_t serial;  // counts every line ever logged, so readers can ask "since line N"
};

class Log {
public:
    static Log& get();

    void info(std::string_view text);
    void error(std::string_view text);

    // Lines with serial >= since, oldest first.
    std::vector<LogLine> since(std::size_t since) const;
    std::size_t nextSerial() const { return next_; }

    void setEcho(bool echo) { echo_ = echo; }
    bool echo() const { return echo_; }
    void clear();

private:
    void add(LogLevel level, std::string_view text);

    std::deque<LogLine> ring_;
    std::size_t next_ = 0;
    bool echo_ = true;
    static constexpr std::size_t capacity = 100000;
};

inline void logInfo(std::string_view text) { Log::get().info(text); }
inline void logError(std::string_view text) { Log::get().error(text); }

}  // namespace th
