#pragma once
// Time for waits, double clicks and auto-repeat. Tests replace it with FakeClock
// and never sleep.

#include <cstdint>

namespace vd {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a monotonic scale with an arbitrary origin.
  virtual int64_t NowMs() const = 0;
  // Blocks until NowMs() >= deadlineMs (used only where no input may be read).
  virtual void SleepUntilMs(int64_t deadlineMs) = 0;
  // The calendar year of the local date, which places two-digit years.
  virtual int CurrentYear() const = 0;
};

class SystemClock final : public Clock {
 public:
  int64_t NowMs() const override;
  void SleepUntilMs(int64_t deadlineMs) override;
  int CurrentYear() const override;
};

class FakeClock final : public Clock {
 public:
  explicit FakeClock(int64_t startMs = 0) : nowMs_(startMs) {}
  int64_t NowMs() const override { return nowMs_; }
  void SleepUntilMs(int64_t deadlineMs) override { AdvanceTo(deadlineMs); }
  int CurrentYear() const override { return year_; }
  void SetYear(int year) { year_ = year; }
  void AdvanceTo(int64_t ms) {
    if (ms > nowMs_) nowMs_ = ms;
  }

 private:
  int64_t nowMs_;
  int year_ = 2025;
};

// The BIOS timer ticks about 18.2 times a second (65536 / 3600 per second).
constexpr int64_t TicksAtMs(int64_t ms) {
  return ms * 1092 / 60000;
}
// First millisecond at which the tick count reaches `ticks`.
constexpr int64_t MsAtTick(int64_t ticks) {
  return (ticks * 60000 + 1091) / 1092;
}

}  // namespace vd
