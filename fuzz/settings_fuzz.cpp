#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vd::SettingsResult result = vd::ParsePlatformSettings(text, "/start");
  // Exactly one of settings and error, and an error always names its line.
  if (result.settings.has_value() == !result.error.empty()) abort();
  if (!result.error.empty() && result.error.rfind("VERDANO.INI line ", 0) != 0) abort();
  if (result.settings &&
      (result.settings->passwordKey.empty() || !result.settings->drives.HostRoot('C')))
    abort();
  return 0;
}
