#pragma once
// ColorScheme: the attributes of every screen, chosen once at start-up from
// DisplayType. Slots 1 to 14 are shared by the three programs; the document
// program adds one attribute ahead of them (slot 0) and one after them (slot 15).

#include <array>
#include <cstddef>

namespace vd {

// Fixed attributes outside the scheme.
constexpr int kStatusLineAttribute = 112;
constexpr int kLoadingWindowAttribute = 112;
constexpr int kPlainAttribute = 7;  // 7 on 0: the screen colour a program leaves behind

// The slots with one meaning in all three programs.
namespace slot {
inline constexpr int kTitleBanner = 9;
inline constexpr int kMessageBox = 10;   // message boxes, alerts, confirmations
inline constexpr int kAlertButton = 11;  // the focused button of those
inline constexpr int kBackdrop = 14;     // screen colour and backdrop
}  // namespace slot

struct ColorScheme {
  std::array<int, 16> slots{};
  // 0 monochrome, 1 colour: the interview and document screens test it.
  int colorFlag = 0;

  // Pre: 0 <= slot <= 15.
  int operator[](int slot) const { return slots[static_cast<size_t>(slot)]; }
};

// Any DisplayType other than 1 gives the monochrome set, so that no screen is
// ever drawn in attribute 0 (black on black).
ColorScheme MainColorScheme(int displayType);
ColorScheme InterviewColorScheme(int displayType);
ColorScheme DocumentColorScheme(int displayType);

}  // namespace vd
