#pragma once
// Text helpers of the script language: character classes, quoted strings, numbers as printed, lists
// of words in messages.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace th {

inline bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
inline bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Without the spaces at either end.
std::string_view trimmed(std::string_view text);

// A quoted name or string starting at text[pos] == '"', its escapes \n \t \" \\ undone; pos ends past
// the closing quote. False with a message for an unknown escape or a missing closing quote.
bool readQuoted(std::string_view text, size_t& pos, std::string& out, std::string& error);

// The text in quotes as a script writes it: readQuoted reads it back. Other control characters are
// spelled \xNN, so that a value printed stays on its line.
std::string quoted(std::string_view text);

// Whole numbers without a point ("3", "-0" as "0"), others with 7 significant digits ("0.1", "1e+20").
std::string formatNumber(double value);

// "a", "a or b", "a, b or c": `last` joins the last two.
std::string joinWords(const std::vector<std::string>& words, std::string_view last);

}  // namespace th
