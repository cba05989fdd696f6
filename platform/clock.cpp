/*
 * Waits run on the steady clock, so changing the system time moves no deadline; only the year
 * comes from the local date.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace vd {

int64_t SystemClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepUntilMs(int64_t deadlineMs) {
  const int64_t now = NowMs();
  // At 1000 with deadline 1250 this sleeps 250 ms; a deadline already reached returns at once.
  if (deadlineMs > now) std::this_thread::sleep_for(std::chrono::milliseconds(deadlineMs - now));
}

int SystemClock::CurrentYear() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 2000;
  // tm_year counts from 1900, so 125 gives 2025.
  return local.tm_year + 1900;
}

}  // namespace vd
