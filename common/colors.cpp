/*
 * Picks one of two attribute tables by display type, then lets the interview and document variants
 * override single slots.
 */
#include "common/colors.h"

namespace vd {
namespace {

// Indexed by slot; an attribute is background * 16 + foreground, so 112 is 0 on 7. Slots 0 and 15
// stay 0 until DocumentColorScheme fills them.
constexpr std::array<int, 16> kMonochrome = {0,   112, 7,   7, 112, 112, 7, 7,
                                             112, 112, 112, 7, 7,   112, 7, 0};
constexpr std::array<int, 16> kColour = {0,  31, 112, 48, 15, 112, 15, 95,
                                         15, 30, 79,  15, 48, 15,  7,  0};

bool IsColour(int displayType) {
  return displayType == 1;
}

}  // namespace

// Leaves colorFlag at 0 even for colour; the other two schemes set it themselves.
ColorScheme MainColorScheme(int displayType) {
  ColorScheme scheme;
  scheme.slots = IsColour(displayType) ? kColour : kMonochrome;
  return scheme;
}

ColorScheme InterviewColorScheme(int displayType) {
  ColorScheme scheme = MainColorScheme(displayType);
  if (IsColour(displayType)) {
    scheme.slots[1] = 23;
    scheme.slots[2] = 15;
  }
  scheme.colorFlag = IsColour(displayType) ? 1 : 0;
  return scheme;
}

ColorScheme DocumentColorScheme(int displayType) {
  ColorScheme scheme = MainColorScheme(displayType);
  if (IsColour(displayType)) scheme.slots[2] = 15;
  scheme.slots[0] = IsColour(displayType) ? 23 : 7;
  scheme.slots[15] = 112;
  scheme.colorFlag = IsColour(displayType) ? 1 : 0;
  return scheme;
}

}  // namespace vd
