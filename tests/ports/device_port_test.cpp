#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>

#include "ports/descriptor_io.h"
#include "ports/device_port.h"
#include "ports/port_fixtures.h"

namespace cdinsert::ports {
namespace {

using namespace std::chrono_literals;
using Devices = std::vector<std::string>;

// A stand-in device: the path the port writes to, and the end the test
// reads what arrived from.
struct StandIn {
  std::string path;
  os::UniqueFd reader;
  // Once the last slave descriptor closes, reading the master fails with EIO on Linux, so this one
  // outlives the port's own.
  os::UniqueFd keepOpen;  // the pty's own side, which must stay open
};

// The reader is opened here, before any port exists: a non-blocking open for writing fails with
// ENXIO while a FIFO has no reader. O_NONBLOCK lets this open return without waiting for a writer.
StandIn fifoStandIn(const test::ScratchDir& dir) {
  const std::string path = dir.path("lp");
  mkfifo(path.c_str(), 0600);
  return {path, os::UniqueFd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), {}};
}

// The port writes to the slave's path and the test reads from the master. Raw mode turns off
// output processing, which would otherwise turn a newline into carriage return and newline and
// spoil the byte comparison.
StandIn ptyStandIn(const test::ScratchDir&) {
  int master = -1, slave = -1;
  termios raw{};
  cfmakeraw(&raw);
  openpty(&master, &slave, nullptr, &raw, nullptr);
  return {ttyname(slave), os::UniqueFd(master), os::UniqueFd(slave)};
}

// What arrives at the non-blocking `fd`, until `expected` bytes have or the
// stand-in has nothing more for a while.
std::string drain(int fd, size_t expected) {
  std::string got;
  char byte;
  pollfd entry{fd, POLLIN, 0};
  while (got.size() < expected && poll(&entry, 1, 10'000) > 0 && read(fd, &byte, 1) == 1)
    got.push_back(byte);
  return got;
}

// Lets the port write to a FIFO or a terminal, which it refuses by default.
constexpr auto kStandIn = DevicePort::Check::kStandInAllowed;

TEST(DevicePort, ADeviceWithoutLineStatusStillPrints) {
  const std::pair<const char*, StandIn (*)(const test::ScratchDir&)> cases[] = {
      {"FIFO", fifoStandIn}, {"pseudo-terminal", ptyStandIn}};
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    test::ScratchDir dir;
    StandIn device = make(dir);
    ASSERT_TRUE(device.reader.valid());
    ASSERT_TRUE(makeNonBlocking(device.reader.get()).ok());
    const auto before = test::openDescriptors();
    DevicePort port(Devices{device.path}, kPortTimeOut, kStandIn);
    const std::string bytes = test::everyByte();
    for (const char byte : bytes) ASSERT_EQ(port.sendByte(byte), kStatusReady);
    EXPECT_EQ(drain(device.reader.get(), bytes.size()), bytes);
    EXPECT_EQ(test::inheritableSince(before), std::set<int>{});
    port.finish();
    EXPECT_EQ(test::openDescriptors(), before);
    EXPECT_EQ(port.name(), device.path);
  }
}

// The first path is missing and is passed over. Until a byte is sent the port is called "default";
// after that it has the name of the device it opened.
TEST(DevicePort, TheDefaultIsTheFirstDeviceThatExists) {
  test::ScratchDir dir;
  StandIn device = fifoStandIn(dir);
  DevicePort port(Devices{dir.path("usb-lp0"), device.path}, kPortTimeOut, kStandIn);
  EXPECT_EQ(port.name(), "default");
  EXPECT_EQ(port.sendByte('A'), kStatusReady);
  EXPECT_EQ(port.name(), device.path);
  EXPECT_EQ(drain(device.reader.get(), 1), "A");
}

// The status tells absent from unusable: a missing path is a time-out, a path of the wrong kind an
// I/O error. The advice about other ways to print comes with a list of several devices, not with a
// single named one.
struct FailingDevice {
  const char* name;
  Devices devices;
  uint8_t status;
  std::string reason;
};

TEST(DevicePort, AFailureIsReportedAndStays) {
  test::ScratchDir dir;
  mkfifo(dir.path("unread").c_str(), 0600);
  // A socket opens with ENXIO too: an emulator's, given without unix:.
  os::UniqueFd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The copy stops one short of the array and the struct is zeroed, so the path stays terminated.
  // bind then creates the socket's entry in the folder.
  dir.path("emulator").copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const FailingDevice cases[] = {
      {"no such device", {dir.path("lp9")}, kStatusTimeOut, "no printer at " + dir.path("lp9")},
      {"no default device",
       {dir.path("a"), dir.path("b")},
       kStatusTimeOut,
       "no printer at " + dir.path("a") + " or " + dir.path("b") +
           "; to print anyway, use the virtual printer (CDINSERT_PRINTER=pdf:insert.pdf for the "
           "dialogue, -o insert.pdf on the command line) or a CUPS queue (cdinsert --printers)"},
      {"a FIFO nobody reads",
       {dir.path("unread")},
       kStatusIoError,
       "is a FIFO: use file:PATH to write the stream to it"},
      {"a socket",
       {dir.path("emulator")},
       kStatusIoError,
       "is a socket: use unix:PATH for a printer emulator"},
      {"not writable", {dir.path("")}, kStatusIoError, "Is a directory"},
      {"paper end", {"/dev/full"}, kStatusOutOfPaper, "No space left on device"},
  };
  for (const auto& failing : cases) {
    SCOPED_TRACE(failing.name);
    DevicePort port(failing.devices);
    EXPECT_EQ(port.sendByte('A'), failing.status);
    // The second byte must repeat the first one's status, and the reason must still be the
    // original one afterwards.
    EXPECT_EQ(port.sendByte('B'), failing.status);
    EXPECT_EQ(port.failureReason(), failing.reason);
  }
}

// A device node with no driver behind it (nothing plugged in) opens with
// ENXIO, as a FIFO without a reader does; it is an absent printer.
TEST(DevicePort, ADeviceWithNothingBehindItIsAbsent) {
  test::ScratchDir dir;
  const std::string path = dir.path("lp7");
  // Character major 0 is never given to a driver.
  if (mknod(path.c_str(), S_IFCHR | 0600, makedev(0, 0)) != 0)
    GTEST_SKIP() << "cannot make a device node here";
  // The reason is the plain system text, not "no printer at", because the path itself exists.
  DevicePort port(Devices{path});
  EXPECT_EQ(port.sendByte('A'), kStatusTimeOut);
  EXPECT_EQ(port.failureReason(), "No such device or address");
}

// A path that is no printer device is refused before a byte is written: a
// user's file would be overwritten in place, a terminal would show the stream.
TEST(DevicePort, OnlyACharacterDeviceThatIsNoTerminalIsWrittenTo) {
  test::ScratchDir dir;
  const std::string file = dir.path("notes.txt");
  std::ofstream(file) << "keep me";
  StandIn fifo = fifoStandIn(dir);
  StandIn terminal = ptyStandIn(dir);
  const std::pair<std::string, std::string> cases[] = {
      {file, "is a regular file: use file:PATH to write the stream to a file"},
      {terminal.path, "is a terminal"},
      {fifo.path, "is a FIFO: use file:PATH to write the stream to it"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    DevicePort port(Devices{path});
    EXPECT_EQ(port.sendByte('A'), kStatusIoError);
    EXPECT_EQ(port.failureReason(), reason);
  }
  EXPECT_EQ(test::readFile(file), "keep me");
  for (const int reader : {terminal.reader.get(), fifo.reader.get()}) {
    // The test still holds the terminal's slave open, so a blocking read of its master would hang.
    // With nothing sent, the read gives -1 when no data is waiting or 0 when the FIFO has no
    // writer, and both pass.
    ASSERT_TRUE(makeNonBlocking(reader).ok());
    char byte;
    EXPECT_LE(read(reader, &byte, 1), 0) << "a byte reached the stand-in";
  }
  // The counterpart: a character device that is no terminal passes the default check.
  DevicePort null(Devices{"/dev/null"});
  EXPECT_EQ(null.sendByte('A'), kStatusReady) << null.failureReason();
}

TEST(DevicePort, ADeviceThatNeverTakesAByteTimesOut) {
  test::ScratchDir dir;
  StandIn device = fifoStandIn(dir);
  os::UniqueFd filler(open(device.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  const char block[4096] = {};
  // Fills the FIFO through a second writer until nothing more fits. The reader stays open but
  // takes nothing, so the port can open the device and then finds no room for its byte.
  while (write(filler.get(), block, sizeof block) > 0) {
  }
  DevicePort port(Devices{device.path}, 200ms, kStandIn);
  EXPECT_EQ(port.sendByte('A'), kStatusTimeOut);
  EXPECT_EQ(port.failureReason(), "printer not ready within 200 ms");
}

TEST(DevicePort, ADeviceThatGoesAwayIsAnIoErrorNotASignal) {
  test::ScratchDir dir;
  StandIn device = fifoStandIn(dir);
  DevicePort port(Devices{device.path}, kPortTimeOut, kStandIn);
  ASSERT_EQ(port.sendByte('A'), kStatusReady);
  // Closes the only reader after one good byte. The next write meets a broken pipe, whose SIGPIPE
  // would end the test if it were delivered with its default action.
  device.reader.reset();
  EXPECT_EQ(port.sendByte('B'), kStatusIoError);
  EXPECT_EQ(port.failureReason(), "Broken pipe");
}

// Opens a device that belongs to root alone, as an unprivileged user: in a
// child that gives up root when the test runs as root.
TEST(DevicePort, PermissionDeniedIsAnIoError) {
  test::ScratchDir dir;
  const std::string path = dir.path("lp0");
  os::UniqueFd(open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
  chmod(path.c_str(), 0);
  // mkdtemp makes the folder 0700. Opening it to others lets the child reach the file after giving
  // up root, so that the refusal comes from the file's own mode.
  chmod(dir.path("").c_str(), 0755);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
    DevicePort port(Devices{path});
    const bool denied =
        port.sendByte('A') == kStatusIoError && port.failureReason() == "Permission denied";
    // _exit skips destructors, so the child does not remove the scratch folder the parent still
    // uses, and it does not carry on with the remaining tests.
    _exit(denied ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not denied as expected, 2: could not give up root";
}

// Bit 0x20 decides first, whatever the others say: 0x38 is out of paper although 0x18 alone is
// ready. Next, a clear 0x08 is an error, so 0x00 and 0x10 both are. Last, 0x08 without 0x10 is off
// line, a time-out. The two top bits play no part, as 0xD8 shows.
TEST(StatusFromLineBits, PaperEndThenErrorThenOffLine) {
  const std::pair<int, uint8_t> cases[] = {
      {0x18, kStatusReady},      {0xD8, kStatusReady},      {0x38, kStatusOutOfPaper},
      {0x20, kStatusOutOfPaper}, {0x30, kStatusOutOfPaper}, {0x10, kStatusIoError},
      {0x00, kStatusIoError},    {0x08, kStatusTimeOut},
  };
  for (const auto& [bits, status] : cases) EXPECT_EQ(statusFromLineBits(bits), status) << bits;
}

}  // namespace
}  // namespace cdinsert::ports
