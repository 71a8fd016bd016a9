/*
 * Runs a throwaway cupsd for a test and lets the test see what reached its printers. The
 * constructor makes a temporary folder, writes the configuration, backend and PPDs into it, then
 * forks the scheduler and waits until its socket accepts a connection. Queues are added and
 * watched by running the ordinary CUPS commands with an environment that names that socket. The
 * backend leaves each job it keeps in the folder's out directory, where the job readers find it.
 * Failures in setting up or in compiling a PPD collect in problem_, which ready() and addQueue()
 * report, so a test should check ready() first.
 */
#include "support/private_cupsd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace cdinsert::test {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Bounds both the scheduler's start and the wait for a queue to begin printing.
constexpr std::chrono::milliseconds kStartWait{5000};
// How long the scheduler has to act on SIGTERM before the destructor goes on to kill().
constexpr std::chrono::milliseconds kStopWait{5000};

// CUPS runs a backend without arguments to list devices, and otherwise with job id, user, title,
// copies, options and perhaps a file; without the file the job comes on standard input. The output
// folder is found from the script's own place, bin/backend. A job is written under a dotted name
// and then renamed, so a reader sees it whole or not at all, and its options and title are already
// there by then. The stalling cases use exec, so the sleep takes over the backend's process and no
// shell is left waiting on it.
constexpr const char* kBackend = R"SH(#!/bin/sh
# The test's backend: the device URI says what it does with a job.
[ $# -eq 0 ] && { echo 'direct fake "Unknown" "cdinsert test backend"'; exit 0; }
out="$(dirname "$0")/../../out"
case "${DEVICE_URI#fake:/}" in
take|slow)
  [ "${DEVICE_URI#fake:/}" = slow ] && sleep 2
  printf '%s\n' "$5" > "$out/$PRINTER.options"
  printf '%s\n' "$3" > "$out/$PRINTER.title"
  if [ $# -ge 6 ]; then cat "$6"; else cat; fi > "$out/.$PRINTER" && mv "$out/.$PRINTER" "$out/$PRINTER"
  exit 0 ;;
paper)
  echo "STATE: +media-empty-error" >&2
  echo "ERROR: Out of paper" >&2
  exec sleep 30 ;;
offline)
  echo "STATE: +offline-report" >&2
  echo "INFO: The printer is not answering" >&2
  exec sleep 30 ;;
ioerror)
  echo "ERROR: Unable to write print data: Input/output error" >&2
  exit 1 ;;
stop)
  echo "ERROR: The printer stopped" >&2
  exit 4 ;;
esac
exit 1
)SH";

// A printer that takes PDF: the scheduler's own pdftopdf prepares the job
// for the page size asked for, and the backend gets the PDF. Its margins
// are wide enough that a job scaled to fit them would come out smaller.
constexpr const char* kPdfPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "CDTEST.PPD"
*Manufacturer: "cdinsert"
*Product: "(cdinsert test printer)"
*ModelName: "cdinsert test PDF printer"
*ShortNickName: "cdinsert test PDF printer"
*NickName: "cdinsert test PDF printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "18 36 594 756"
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
)PPD";

// The temporary stream is closed at the end of its statement, so the text is on file before the
// mode changes. The explicit chmod makes the mode independent of the umask.
void writeText(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path) << text;
  chmod(path.c_str(), mode);
}

// A file that does not exist reads as an empty string.
std::string readText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

// Errors are kept in problem_ rather than thrown. If no folder could be made, folder_ stays empty
// and daemon_ unset, and the destructor then has nothing to undo.
PrivateCupsd::PrivateCupsd() {
  std::string pattern = fs::temp_directory_path().string() + "/cdinsert-cupsd-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data())) {
    problem_ = std::string("mkdtemp: ") + std::strerror(errno);
    return;
  }
  folder_ = pattern;
  socket_ = folder_ + "/cups.sock";
  writeFiles();
  start();
}

PrivateCupsd::~PrivateCupsd() {
  if (daemon_) {
    daemon_->signal(SIGTERM);
    // A process halted by pause() keeps SIGTERM pending and acts on it only once continued, so
    // SIGCONT has to follow.
    resume();
    const auto deadline = Clock::now() + kStopWait;
    while (!daemon_->reap() && Clock::now() < deadline) {
      // Sleeps until the exit descriptor becomes readable or the time is up; the loop then tries
      // reap() again.
      pollfd fd{daemon_->exitFd(), POLLIN, 0};
      poll(&fd, 1, millisecondsUntil(deadline));
    }
    daemon_->kill();
  }
  std::error_code ignored;
  // The folder goes last, since the scheduler uses it while it runs. The error_code form keeps a
  // failed removal from throwing out of the destructor.
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

void PrivateCupsd::writeFiles() {
  // Open to the scheduler's own user, which runs the backend when we are root.
  chmod(folder_.c_str(), 0755);
  // create_directory makes one level only, so /bin must come before /bin/backend.
  for (const char* sub : {"/bin", "/bin/backend", "/spool", "/cache", "/state", "/tmp", "/log"})
    fs::create_directory(folder_ + sub);
  fs::create_directory(folder_ + "/out");
  // Writable by everyone, because under root the backend runs as another user and must create its
  // files here.
  chmod((folder_ + "/out").c_str(), 0777);
  // ServerBin points at this folder's bin, so the system's filters and helper programs are linked
  // in, while the backend directory holds just the test's own.
  fs::create_directory_symlink("/usr/lib/cups/filter", folder_ + "/bin/filter");
  fs::create_directory_symlink("/usr/lib/cups/daemon", folder_ + "/bin/daemon");
  writeText(folder_ + "/bin/backend/fake", kBackend, 0755);
  writeText(folder_ + "/pdf.ppd", kPdfPpd);
  std::string writer = kPdfPpd;
  // Each pattern starts with the asterisk, which keeps *NickName from matching inside
  // *ShortNickName. The position found is just past the opening quote, and the text up to the
  // closing quote is replaced.
  for (const std::string_view name : {"*ShortNickName: \"", "*NickName: \"", "*ModelName: \""}) {
    const std::size_t at = writer.find(name) + name.size();
    writer.replace(at, writer.find('"', at) - at, "Generic CUPS-PDF Printer (w/ options)");
  }
  writeText(folder_ + "/pdf-writer.ppd", writer);
  writeText(folder_ + "/cupsd.conf",
            "Listen " + socket_ +
                "\nLogLevel info\nAccessLogLevel all\nBrowsing No\nBrowseLocalProtocols none\n"
                "DefaultAuthType None\nWebInterface No\nDefaultShared No\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
  std::string files = "ServerRoot " + folder_ + "\nServerBin " + folder_ +
                      "/bin\nDataDir /usr/share/cups\nRequestRoot " + folder_ +
                      "/spool\nCacheDir " + folder_ + "/cache\nStateDir " + folder_ +
                      "/state\nTempDir " + folder_ + "/tmp\nErrorLog " + folder_ +
                      "/log/error_log\nAccessLog " + folder_ + "/log/access_log\nPageLog " +
                      folder_ + "/log/page_log\nPrintcap /dev/null\n";
  // Only root can switch to another user, so these lines are left out for an ordinary one.
  if (getuid() == 0) files += "User lp\nGroup lp\nSystemGroup root\n";
  writeText(folder_ + "/cups-files.conf", files);
}

void PrivateCupsd::start() {
  // Built before the fork, so this work is not done in the child, where a lock held by another
  // thread of the test would never be released. With -f cupsd stays in the foreground, and the
  // forked pid remains the scheduler's.
  ExecImage image(
      {CUPSD_PROGRAM, "-f", "-c", folder_ + "/cupsd.conf", "-s", folder_ + "/cups-files.conf"},
      environment(), folder_);
  const pid_t pid = fork();
  if (pid < 0) {
    problem_ = std::string("fork: ") + std::strerror(errno);
    return;
  }
  if (pid == 0) {
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    // The copies made by dup2 do not inherit close-on-exec, so they survive the exec while devNull
    // itself is closed.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(devNull, fd);
    // A process group of its own keeps a Ctrl-C typed at the test's terminal from reaching the
    // scheduler.
    setpgid(0, 0);
    image.exec();
  }
  daemon_.emplace(pid);
  const auto deadline = Clock::now() + kStartWait;
  while (!answers()) {
    // An early exit ends the wait at once instead of using up the full five seconds. After a
    // time-out daemon_ stays set, so the destructor still stops the process.
    if (daemon_->reap() || Clock::now() >= deadline) {
      problem_ = "cupsd did not start (" + describeStatus(daemon_->status()) + "): " + errorLog();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Connecting succeeds as soon as the scheduler listens, and fails while the socket file does not
// exist yet. No request is sent.
bool PrivateCupsd::answers() const {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

testing::AssertionResult PrivateCupsd::ready() const {
  if (problem_.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << problem_;
}

std::vector<std::string> PrivateCupsd::environment() const {
  // The client's own settings (client.conf, lpoptions) come from here too,
  // never from the machine's.
  return {"CUPS_SERVER=" + socket_, "CUPS_SERVERROOT=" + folder_, "HOME=" + folder_};
}

// The sample-ppd folder marks the compilation as done, so ppdc runs for the first sample driver
// asked for and its output serves both of them. When ppdc fails a path is still returned, so the
// caller must look at problem_ before using it.
std::string PrivateCupsd::ppdFor(QueueDriver driver) {
  switch (driver) {
    case QueueDriver::kRaw:
      return "";
    case QueueDriver::kPdf:
      return folder_ + "/pdf.ppd";
    case QueueDriver::kPdfWriter:
      return folder_ + "/pdf-writer.ppd";
    case QueueDriver::kPostScript:
    case QueueDriver::kEpson9Pin:
      break;
  }
  const std::string folder = folder_ + "/sample-ppd";
  if (!fs::exists(folder)) {
    const CapturedRun made = runWithoutTerminal(
        {PPDC_PROGRAM, "-d", folder, "/usr/share/cups/drv/sample.drv"}, environment());
    if (!made.status || *made.status != 0) problem_ = "ppdc: " + made.err;
  }
  return folder + (driver == QueueDriver::kEpson9Pin ? "/epson9.ppd" : "/generic.ppd");
}

testing::AssertionResult PrivateCupsd::addQueue(const std::string& name,
                                                const std::string& behaviour, QueueDriver driver) {
  // lpadmin reads -E after -p as "enable the queue and accept jobs"; before -p it would ask for
  // encryption instead.
  std::vector<std::string> args{"-p", name, "-E", "-v", "fake:/" + behaviour};
  const std::string ppd = ppdFor(driver);
  // Has to come after ppdFor(), which may set problem_. An earlier failure to start is reported
  // here too.
  if (!problem_.empty()) return testing::AssertionFailure() << problem_;
  if (!ppd.empty()) args.insert(args.end(), {"-P", ppd});
  const CapturedRun run = client("lpadmin", args);
  if (run.status && WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == 0)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "lpadmin " << describeStatus(run.status) << ": " << run.err;
}

// Clients can still connect to a stopped scheduler, since the kernel queues their connections, but
// they get no answer until resume().
void PrivateCupsd::pause() const {
  if (daemon_) daemon_->signal(SIGSTOP);
}

void PrivateCupsd::resume() const {
  if (daemon_) daemon_->signal(SIGCONT);
}

CapturedRun PrivateCupsd::client(const std::string& command,
                                 const std::vector<std::string>& args) const {
  std::vector<std::string> argv{std::string(CUPS_CLIENT_FOLDER) + "/" + command};
  // Administrative commands such as lpadmin are often installed in /usr/sbin rather than beside
  // lpstat.
  if (!fs::exists(argv.front())) argv.front() = "/usr/sbin/" + command;
  argv.insert(argv.end(), args.begin(), args.end());
  return runWithoutTerminal(argv, environment());
}

std::string PrivateCupsd::pendingJobs(const std::string& queue) const {
  // lpstat applies -W to the options after it, so it must precede -o.
  return client("lpstat", {"-W", "not-completed", "-o", queue}).out;
}

// Runs lpstat again about every 20 ms and looks for its words "now printing". The last output goes
// into the failure message.
testing::AssertionResult PrivateCupsd::waitUntilPrinting(const std::string& queue) const {
  const auto deadline = Clock::now() + kStartWait;
  std::string state;
  while (Clock::now() < deadline) {
    state = client("lpstat", {"-p", queue}).out;
    if (state.find("now printing") != std::string::npos) return testing::AssertionSuccess();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return testing::AssertionFailure() << "queue " << queue << " is not printing: " << state;
}

// Empty until the backend has written the file, so wait for jobFile(queue) to appear first.
std::string PrivateCupsd::jobOptions(const std::string& queue) const {
  return readText(jobFile(queue) + ".options");
}

std::string PrivateCupsd::jobTitle(const std::string& queue) const {
  return readText(jobFile(queue) + ".title");
}

std::string PrivateCupsd::errorLog() const {
  return readText(folder_ + "/log/error_log");
}

std::string PrivateCupsd::accessLog() const {
  return readText(folder_ + "/log/access_log");
}

}  // namespace cdinsert::test
