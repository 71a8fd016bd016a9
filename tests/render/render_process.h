#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace cdinsert::test {

// A fresh folder under the system's temporary folder, removed with all it
// holds at the end of the scope.
struct TempFolder {
  TempFolder();
  ~TempFolder();
  std::string path;
};

// cdinsert-render running as a child, fed through a pipe on its standard
// input, as cdinsert's virtual printer port feeds it. Standard output and
// standard error go to files in `folder`.
class RenderProcess {
 public:
  // `environment` changes this process's own: "NAME=value" sets a variable,
  // "NAME" removes it.
  RenderProcess(const std::string& folder, const std::vector<std::string>& args,
                const std::vector<std::string>& environment = {"LC_ALL=C"});
  ~RenderProcess();

  void write(std::string_view bytes);
  // Waits until the child has read everything written so far.
  void waitUntilRead();
  void signal(int number);
  void closeInput();
  // The exit status, or -1 when the child did not end within a minute or
  // was killed by a signal. The input stays open until closeInput.
  int wait();
  // After wait(): the child's peak resident memory, in KiB.
  long peakKib() const { return peakKib_; }

  std::string standardOutput() const;
  // Standard error, line by line.
  std::vector<std::string> errorLines() const;

 private:
  std::string folder_;
  pid_t pid_ = -1;
  int input_ = -1;
  long peakKib_ = 0;
};

// Runs cdinsert-render on `stream` and waits for it to end; the status.
int runRender(const std::string& folder, const std::vector<std::string>& args,
              std::string_view stream, const std::vector<std::string>& environment = {"LC_ALL=C"});

// The whole of a file; empty when it does not exist.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// Runs a shell command line; its standard output.
std::string commandOutput(const std::string& commandLine);

}  // namespace cdinsert::test
