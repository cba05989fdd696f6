#pragma once
// How an xterm shows each CP437 code, and back: the harness reads Unicode cells
// from the terminal and compares them with the CP437 texts the programs write.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vd::e2e {

// Code 0 is shown as a blank.
char32_t Cp437ToUnicode(uint8_t code);
// The CP437 code of a glyph; a few look-alikes a backend may choose are accepted.
std::optional<uint8_t> UnicodeToCp437(char32_t glyph);

void AppendUtf8(std::string& out, char32_t glyph);
// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace vd::e2e
