#pragma once
// What the port tests share: a scratch folder, the process's open
// descriptors, and file contents.
#include <set>
#include <string>

namespace cdinsert::test {

// A fresh folder, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string path(const std::string& name) const { return path_ + "/" + name; }
  bool empty() const;

 private:
  std::string path_;
};

std::set<int> openDescriptors();
// The descriptors open now that were not in `before` and lack FD_CLOEXEC.
std::set<int> inheritableSince(const std::set<int>& before);

std::string readFile(const std::string& path);
void writeExecutable(const std::string& path, const std::string& text);
// Every byte value once, 0x00 to 0xFF.
std::string everyByte();

}  // namespace cdinsert::test
