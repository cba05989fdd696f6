#include "toolkit/keytext.h"

namespace vd {

std::string KeyText(int code) {
  if (code == 0) return {};
  if (code < 0) return std::string{'\0', static_cast<char>(-code)};
  return std::string(1, static_cast<char>(code));
}

}  // namespace vd
