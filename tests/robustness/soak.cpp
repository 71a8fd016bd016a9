// Many complete runs through the pseudo-terminal and the printer emulator,
// each with a random valid dialogue, several at a time. Every run must print
// exactly its insert and end cleanly, and the whole soak must leave no
// descriptor, child process or temporary file behind.
//
// usage: cdinsert_soak [--runs=N] [--jobs=N] [--seed=N] [--first=N] [gtest flags]
// Run i draws its dialogue from (seed, i), so --first=i --runs=1 repeats it.
#include <dirent.h>
#include <iconv.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/byte_diff.h"
#include "support/insert_stream.h"
#include "support/program_run.h"

namespace cdinsert::test {
namespace {

struct SoakOptions {
  unsigned runs = 1000;
  unsigned jobs = 16;
  unsigned seed = 1;
  unsigned first = 0;
};

SoakOptions options;

// One dialogue's answers; the title and cover lines in code page 437.
struct Dialogue {
  std::string nlq;
  std::string title;
  std::string count;
  std::vector<std::string> lines;
};

// What a user can type into a field: printable ASCII and the characters of
// code page 437 from 128 up.
std::string randomText(std::mt19937& rng, size_t longest) {
  std::uniform_int_distribution<size_t> length(0, longest);
  std::uniform_int_distribution<int> byte(32, 254);
  std::string text(length(rng), ' ');
  for (char& c : text) {
    int b = byte(rng);
    c = static_cast<char>(b >= 127 ? b + 1 : b);
  }
  return text;
}

Dialogue randomDialogue(unsigned run) {
  static const std::pair<const char*, size_t> kCounts[] = {{"-1", 0},  {"0", 0}, {"1", 1},
                                                           {"1.5", 1}, {"2", 2}, {"3", 2}};
  std::seed_seq seed{options.seed, run};
  std::mt19937 rng(seed);
  Dialogue d;
  d.nlq = std::bernoulli_distribution(0.5)(rng) ? "y" : "n";
  d.title = randomText(rng, 44);
  const auto& [count, lines] = kCounts[std::uniform_int_distribution<size_t>(0, 5)(rng)];
  d.count = count;
  for (size_t k = 0; k < lines; ++k) d.lines.push_back(randomText(rng, 22));
  return d;
}

// As a UTF-8 terminal sends the characters, by the C library's own table.
std::string utf8FromCp437(std::string_view bytes) {
  iconv_t convert = iconv_open("UTF-8", "CP437");
  if (convert == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open CP437");
  std::string in(bytes);
  std::string out(bytes.size() * 4, '\0');
  char* from = in.data();
  char* to = out.data();
  size_t left = in.size();
  size_t room = out.size();
  size_t done = iconv(convert, &from, &left, &to, &room);
  iconv_close(convert);
  if (done == static_cast<size_t>(-1)) throw std::runtime_error("iconv CP437");
  out.resize(out.size() - room);
  return out;
}

// Bytes outside printable ASCII as \xNN, for failure messages.
std::string escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, c >= 32 && c < 127 && c != '\\' ? "%c" : "\\x%02x", c);
    out += hex;
  }
  return out;
}

std::string describe(const Dialogue& d) {
  std::string out = "nlq " + d.nlq + ", title \"" + escaped(d.title) + "\", count " + d.count;
  for (const std::string& line : d.lines) out += ", line \"" + escaped(line) + "\"";
  return out;
}

testing::AssertionResult completeRun(const Dialogue& d) {
  ProgramRun run;
  testing::AssertionResult ok = run.answerQuality(d.nlq);
  if (ok) ok = run.enterTitle(utf8FromCp437(d.title));
  if (ok) ok = run.answerCount(d.count);
  for (size_t k = 0; ok && k < d.lines.size(); ++k) {
    ok = run.enterCoverLine(static_cast<int>(k + 1), utf8FromCp437(d.lines[k]));
  }
  if (ok) ok = run.endsCleanly();
  if (ok) ok = sameBytes(expectedInsert(d.nlq, d.title, d.lines).bytes, run.printer.bytes());
  return ok;
}

// What a run could leave behind in this process and the temporary folder.
struct Leftovers {
  size_t descriptors = 0;
  std::vector<std::string> children;
  std::vector<std::string> temporaryFiles;
  bool operator==(const Leftovers&) const = default;
};

// Processes whose parent is this one, zombies included.
std::vector<std::string> childProcesses() {
  std::vector<std::string> children;
  const std::string parent = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    std::string state, ppid;
    std::istringstream(line.substr(line.rfind(')') + 1)) >> state >> ppid;
    if (ppid == parent) children.push_back(line);
  }
  return children;
}

Leftovers leftovers() {
  Leftovers now;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)fd;
    ++now.descriptors;
  }
  now.children = childProcesses();
  for (const auto& file :
       std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
    now.temporaryFiles.push_back(file.path().string());
  }
  return now;
}

void PrintTo(const Leftovers& l, std::ostream* out) {
  *out << l.descriptors << " descriptors, " << l.children.size() << " children, "
       << l.temporaryFiles.size() << " temporary files";
  for (const std::string& c : l.children) *out << "\n  child " << c;
  for (const std::string& f : l.temporaryFiles) *out << "\n  file " << f;
}

TEST(Soak, RandomDialoguesPrintExactlyAndLeaveNothingBehind) {
  const Leftovers before = leftovers();
  const auto started = std::chrono::steady_clock::now();
  std::atomic<unsigned> next{options.first};
  std::atomic<unsigned> failed{0};
  std::mutex reporting;
  auto work = [&] {
    for (unsigned i; (i = next++) < options.first + options.runs;) {
      Dialogue d = randomDialogue(i);
      testing::AssertionResult ok = completeRun(d);
      if (ok) continue;
      ++failed;
      std::lock_guard lock(reporting);
      ADD_FAILURE() << "run " << i << " (" << describe(d) << "): " << ok.message();
    }
  };
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < std::max(1u, options.jobs); ++j) workers.emplace_back(work);
  for (std::thread& w : workers) w.join();
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
  std::printf("soak: %u runs, %u failed, %u at a time, %.1f s\n", options.runs, failed.load(),
              options.jobs, wall.count());
  EXPECT_EQ(leftovers(), before);
}

bool parseFlag(std::string_view arg, std::string_view name, unsigned& value) {
  if (!arg.starts_with(name)) return false;
  std::string digits(arg.substr(name.size()));
  char* end = nullptr;
  unsigned long parsed = std::strtoul(digits.c_str(), &end, 10);
  if (digits.empty() || *end != '\0') return false;
  value = static_cast<unsigned>(parsed);
  return true;
}

bool parseOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!parseFlag(arg, "--runs=", options.runs) && !parseFlag(arg, "--jobs=", options.jobs) &&
        !parseFlag(arg, "--seed=", options.seed) && !parseFlag(arg, "--first=", options.first)) {
      std::fprintf(stderr, "cdinsert_soak: unknown argument %s\n", argv[i]);
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace cdinsert::test

// The runs' printer sockets go to a temporary folder of the soak's own, so
// that what others do in the shared one does not count as left behind.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!cdinsert::test::parseOptions(argc, argv)) return 2;
  std::string folder = (std::filesystem::temp_directory_path() / "cdinsert-soak-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("cdinsert_soak: mkdtemp");
    return 1;
  }
  setenv("TMPDIR", folder.c_str(), 1);
  int status = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return status;
}
