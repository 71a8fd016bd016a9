#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>

#include "support/program_run.h"

namespace cdinsert::test {
namespace {

using namespace std::chrono_literals;

// Far more than the program needs to start and end, far less than a busy loop
// would burn in the seconds it is given.
constexpr std::chrono::microseconds kMostCpuTime = 300ms;

// Processor time used by the children this process has waited for.
std::chrono::microseconds reapedChildrenCpuTime() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto micros = [](const timeval& t) {
    return std::chrono::seconds{t.tv_sec} + std::chrono::microseconds{t.tv_usec};
  };
  return micros(usage.ru_utime) + micros(usage.ru_stime);
}

struct HangupPoint {
  const char* name;
  std::function<testing::AssertionResult(ProgramRun&)> reach;
  std::chrono::milliseconds endsWithin;
};

void PrintTo(const HangupPoint& p, std::ostream* out) {
  *out << p.name;
}

class ClosedTerminal : public testing::TestWithParam<HangupPoint> {};

// The window goes away: the run ends as after a break, status 0, without
// spinning on a terminal that reads nothing but end of file.
TEST_P(ClosedTerminal, EndsTheRunWithoutSpinning) {
  const HangupPoint& p = GetParam();
  std::chrono::microseconds cpuBefore = reapedChildrenCpuTime();
  ProgramRun run;
  ASSERT_TRUE(p.reach(run));
  run.terminal.closeMaster();
  std::optional<int> status = run.terminal.waitExit(p.endsWithin);
  ASSERT_TRUE(status.has_value()) << "still running " << p.endsWithin.count() << " ms after";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);
  EXPECT_LT(reapedChildrenCpuTime() - cpuBefore, kMostCpuTime);
  EXPECT_EQ(run.printer.connections(), 0);
}

testing::AssertionResult titleBeingTyped(ProgramRun& r) {
  testing::AssertionResult ok = r.answerQuality("y");
  return ok ? r.typeTitle("Tit") : ok;
}

// During the intro the pause runs out first.
INSTANTIATE_TEST_SUITE_P(
    Hangup, ClosedTerminal,
    testing::Values(HangupPoint{"WhileTheTitleEditorWaits", titleBeingTyped, 2000ms},
                    HangupPoint{"DuringTheIntroPause",
                                [](ProgramRun& r) { return r.waitForIntro(); }, 4000ms}),
    CaseName());

}  // namespace
}  // namespace cdinsert::test
