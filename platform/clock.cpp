/*
 * Supplies milliseconds from the steady clock, which wall-clock changes do not move, and sleeps
 * only when the deadline lies ahead.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace vd {

int64_t SystemClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepUntilMs(int64_t deadlineMs) {
  const int64_t now = NowMs();
  if (deadlineMs > now) std::this_thread::sleep_for(std::chrono::milliseconds(deadlineMs - now));
}

}  // namespace vd
