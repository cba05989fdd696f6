#pragma once
// The one character table: screen cells and texts hold CP437 codes, the terminal
// speaks Unicode. Every conversion between the two goes through here.

#include <cstdint>
#include <string>
#include <string_view>

namespace vd {

// The code point CP437 code `code` stands for; 0x00-0x1F and 0x7F are the
// display glyphs (smiley, hearts, arrows, house), 0 is U+0000.
char32_t Cp437ToUnicode(uint8_t code);

// What the screen shows for a code: the table's glyph, a blank for 0.
char32_t Cp437Glyph(uint8_t code);

// The CP437 code of a code point, -1 when CP437 has no such character.
int UnicodeToCp437(char32_t codePoint);

// The plain form that a typographic character is typed as, where CP437 has
// none of its own: curly quotes and apostrophes, dashes, the ellipsis ("..."),
// non-breaking and other fixed-width spaces. Empty for every other character.
std::string_view PlainTypedForm(char32_t codePoint);

// Appends the UTF-8 form of a code point (invalid ones as U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);

// Appends a CP437 text written to a file or printer as UTF-8: bytes below 128
// (line ends, printer control codes) stay as they are, the others become their
// characters. One character stays one character, whatever its bytes.
void AppendCp437TextAsUtf8(std::string& out, std::string_view text);

// A CP437 text as UTF-8 for the terminal's normal screen.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace vd
