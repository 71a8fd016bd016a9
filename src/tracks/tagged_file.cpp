/*
 * Reads tags and audio length through function pointers looked up in a module that is loaded at
 * run time. A path is first opened and checked to be a regular file; the descriptor then goes to
 * the module, whose answer is copied into a TaggedFile before the module releases it. For a file
 * that cannot be opened readTaggedFile throws and audioLength returns nothing; both throw when the
 * module they need cannot be loaded.
 */
#include "tracks/tagged_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <new>

#include "errors/refusal.h"
#include "os/message_text.h"
#include "os/program_module.h"
#include "os/unique_fd.h"
#include "tags_abi/module_entry.h"
#include "tracks/input_text.h"

namespace cdinsert::tracks {

namespace {

// The loaded module's entry points.
struct TagsModule {
  tags_abi::KnowsExtensionEntry knowsExtension = nullptr;
  tags_abi::ReadEntry read = nullptr;
  tags_abi::ReleaseEntry release = nullptr;
  os::Outcome loaded;
};

TagsModule loadModule() {
  const os::ProgramModule loaded =
      os::loadProgramModule(tags_abi::kModuleName, "the TagLib module");
  if (!loaded.loaded.ok()) return {nullptr, nullptr, nullptr, loaded.loaded};
  TagsModule module{
      reinterpret_cast<tags_abi::KnowsExtensionEntry>(
          os::moduleEntry(loaded, tags_abi::kKnowsExtensionSymbol)),
      reinterpret_cast<tags_abi::ReadEntry>(os::moduleEntry(loaded, tags_abi::kReadSymbol)),
      reinterpret_cast<tags_abi::ReleaseEntry>(os::moduleEntry(loaded, tags_abi::kReleaseSymbol)),
      {}};
  // One missing symbol fails the whole module, so no caller meets a null entry point.
  if (!module.knowsExtension || !module.read || !module.release)
    module.loaded =
        os::Outcome::failed("the TagLib module " + loaded.path + " lacks its entry points");
  return module;
}

// Loaded once, on first use; a module that cannot be loaded refuses every use.
const TagsModule& tagsModule() {
  // loadModule returns its failure instead of throwing it: a static whose initializer throws would
  // be initialized again on the next call.
  static const TagsModule module = loadModule();
  if (!module.loaded.ok()) throw errors::Refusal(module.loaded.reason());
  return module;
}

// What the module answers: -1 is memory run out.
int answered(int answer) {
  if (answer < 0) throw std::bad_alloc();
  return answer;
}

struct OpenedFile {
  os::UniqueFd fd;
  std::string problem;  // "" when opened
};

// `path` opened for reading when it is a regular file; a FIFO or a device is
// not read from, so nothing blocks on one.
OpenedFile openRegularFile(const std::string& path) {
  // O_NONBLOCK lets the open of a FIFO return without waiting for a writer. The fstat below then
  // asks about the open descriptor, not the path, which could name another file by then.
  os::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return {{}, os::errorText(errno)};
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return {{}, os::errorText(errno)};
  if (!S_ISREG(status.st_mode)) return {{}, "not a regular file"};
  return {std::move(fd), ""};
}

std::string textOf(const CdinsertTagText& text) {
  return {text.bytes, text.length};
}

// The tags the module read from the file open on `fd`, which it closes.
std::optional<TaggedFile> readOpenedFile(os::UniqueFd fd, const std::string& path) {
  // Fetched before fd.release(): if this throws, `fd` still owns the descriptor.
  const TagsModule& module = tagsModule();
  CdinsertTags tags{};
  if (answered(module.read(fd.release(), path.c_str(), &tags)) == 0) return std::nullopt;
  const auto release = [&module](CdinsertTags* read) { module.release(read); };
  // Made only after a positive answer, and destroyed on return, when `file` already has its own
  // copies of the texts.
  const std::unique_ptr<CdinsertTags, decltype(release)> held(&tags, release);
  TaggedFile file{
      textOf(tags.title), textOf(tags.performer), textOf(tags.album), textOf(tags.albumPerformer),
      tags.discNumber,    tags.trackNumber,       std::nullopt,       textOf(tags.cueSheet)};
  // An answer of 0 or less leaves the length unset.
  if (tags.milliseconds > 0) file.milliseconds = tags.milliseconds;
  return file;
}

}  // namespace

bool isAudioFileName(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "cd.1/track" has no extension, and the module
  // is not asked.
  if (dot == path.npos || path.find('/', dot) != path.npos) return false;
  const std::string_view extension = path.substr(dot + 1);
  return answered(tagsModule().knowsExtension(extension.data(), extension.size())) == 1;
}

std::optional<TaggedFile> readTaggedFile(const std::string& path) {
  OpenedFile opened = openRegularFile(path);
  if (!opened.problem.empty()) throw errors::Refusal(shownName(path) + ": " + opened.problem);
  return readOpenedFile(std::move(opened.fd), path);
}

std::optional<std::int64_t> audioLength(const std::string& path) {
  OpenedFile opened = openRegularFile(path);
  if (!opened.problem.empty() || !isAudioFileName(path)) return std::nullopt;
  const std::optional<TaggedFile> file = readOpenedFile(std::move(opened.fd), path);
  return file ? file->milliseconds : std::nullopt;
}

}  // namespace cdinsert::tracks
