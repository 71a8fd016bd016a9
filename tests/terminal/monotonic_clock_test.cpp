#include "terminal/monotonic_clock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <span>
#include <thread>

namespace cdinsert::terminal {
namespace {

timespec at(time_t seconds, long nanoseconds) {
  timespec time{};
  time.tv_sec = seconds;
  time.tv_nsec = nanoseconds;
  return time;
}

TEST(MonotonicClock, TickIsTheFloorOfSecondsTimesTheRate) {
  const struct {
    timespec time;
    int64_t tick;
  } cases[] = {
      {at(0, 0), 0},        {at(0, 54925493), 0},  // one tick is 54.92549322 ms
      {at(0, 54925494), 1}, {at(1, 0), 18},
      {at(3600, 0), 65543}, {at(1000000007, 999999999), 18206482079},  // some thirty years up
  };
  for (const auto& c : cases)
    EXPECT_EQ(MonotonicClock::tickAt(c.time), c.tick) << c.time.tv_sec << "." << c.time.tv_nsec;
}

TEST(MonotonicClock, TickStartIsTheFirstNanosecondOfTheTick) {
  for (const int64_t tick : {1LL, 17LL, 18LL, 19LL, 36LL, 1193180LL, 18206482079LL}) {
    const timespec start = MonotonicClock::tickStart(tick);
    EXPECT_EQ(MonotonicClock::tickAt(start), tick);
    timespec before = start;
    if (before.tv_nsec == 0) {
      --before.tv_sec;
      before.tv_nsec = 999999999;
    } else {
      --before.tv_nsec;
    }
    EXPECT_EQ(MonotonicClock::tickAt(before), tick - 1) << tick;
  }
}

// 36 tick changes: between 35 and 36 whole ticks, 1.92 to 1.98 s.
TEST(MonotonicClock, ThirtySixWaitsLastAboutTwoSeconds) {
  MonotonicClock clock;
  const auto start = std::chrono::steady_clock::now();
  const int64_t firstTick = MonotonicClock::now();
  for (int i = 0; i < 36; ++i) clock.waitForTickChange();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(MonotonicClock::now() - firstTick, 36);
  EXPECT_GE(elapsed.count(), 1.90);
  EXPECT_LE(elapsed.count(), 2.20);
}

// A pipe that something keeps writing to, as a terminal being typed on.
class BusyInterrupt : public WaitInterrupt {
 public:
  explicit BusyInterrupt(bool breakAfterFirst) : breakAfterFirst_(breakAfterFirst) {
    if (pipe(fds_.data()) != 0) ADD_FAILURE() << "pipe";
  }
  ~BusyInterrupt() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  void type() { ASSERT_EQ(write(fds_[1], "k", 1), 1); }
  std::span<const int> wakeFds() const override { return {fds_.data(), 1}; }
  bool breakRequested() override {
    ++looks;
    // After a break the input is left unread: the descriptor stays readable.
    if (breakAfterFirst_ && looks > 1) return true;
    char byte;
    EXPECT_EQ(read(fds_[0], &byte, 1), 1);
    return breakAfterFirst_;
  }
  int looks = 0;

 private:
  bool breakAfterFirst_;
  std::array<int, 2> fds_{};
};

// Watching the terminal changes nothing in the counting: each wait lasts
// until the tick changes, whatever arrives meanwhile, and what arrives is
// taken at once. A break that leaves the terminal readable is looked at once
// a tick, not in a spin.
TEST(MonotonicClock, WatchedWaitsTakeWhatArrivesAndStillCountTicks) {
  for (const bool breakAfterFirst : {false, true}) {
    BusyInterrupt interrupt(breakAfterFirst);
    MonotonicClock clock;
    clock.watch(interrupt);
    const int64_t firstTick = MonotonicClock::now();
    std::thread typist([&] {
      for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds{15});
        interrupt.type();
      }
    });
    for (int i = 1; i <= 8; ++i) {
      const int64_t before = MonotonicClock::now();
      clock.waitForTickChange();
      EXPECT_GT(MonotonicClock::now(), before);
    }
    typist.join();
    EXPECT_GE(MonotonicClock::now() - firstTick, 8);
    if (breakAfterFirst) {
      EXPECT_LE(interrupt.looks, 10);
    } else {
      EXPECT_GE(interrupt.looks, 5);
    }
  }
}

}  // namespace
}  // namespace cdinsert::terminal
