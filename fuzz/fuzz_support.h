#pragma once
// What every fuzz target needs once before its first input: the game's types registered and the log
// kept quiet, so a run prints only what libFuzzer reports.
#include <cstddef>
#include <cstdint>
#include <string>

namespace th::fuzz {

void prepare();
inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace th::fuzz
