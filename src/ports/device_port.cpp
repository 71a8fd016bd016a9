#include "ports/device_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "os/message_text.h"

namespace cdinsert::ports {

namespace {

std::string nameFor(const std::vector<std::string>& devices) {
  return devices.size() == 1 ? devices.front() : "default";
}

// Only a path that surely leads nowhere is no printer: one that cannot be
// looked at (a folder the user may not search) is tried, and tells why.
bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::string noPrinterReason(const std::vector<std::string>& devices) {
  std::string reason = "no printer at ";
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (i > 0) reason += " or ";
    reason += devices[i];
  }
  return reason;
}

std::string lineStatusReason(uint8_t status) {
  if (status == kStatusOutOfPaper) return "printer reports paper out";
  if (status == kStatusIoError) return "printer reports an error";
  return "printer is off line";
}

// Why a file of this kind is no printer device, or "" for a character device.
std::string notACharacterDevice(const struct stat& info) {
  if (S_ISREG(info.st_mode))
    return "is a regular file: use file:PATH to write the stream to a file";
  if (S_ISDIR(info.st_mode)) return "is a directory";
  if (S_ISFIFO(info.st_mode)) return "is a FIFO: use file:PATH to write the stream to it";
  if (S_ISSOCK(info.st_mode)) return "is a socket: use unix:PATH for a printer emulator";
  if (S_ISBLK(info.st_mode)) return "is a block device, not a printer";
  if (!S_ISCHR(info.st_mode)) return "is not a character device";
  return "";
}

// Why the file at a path that could not be opened is no printer device, as
// far as its kind tells; "" when it cannot be looked at either.
std::string notAPrinterDeviceAt(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) < 0) return "";
  return notACharacterDevice(info);
}

}  // namespace

std::vector<std::string> defaultPrinterDevices() {
  return {"/dev/usb/lp0", "/dev/lp0"};
}

DevicePort::DevicePort(std::vector<std::string> devices, std::chrono::milliseconds timeOut,
                       Check check)
    : PortBase(nameFor(devices), timeOut), devices_(std::move(devices)), check_(check) {}

void DevicePort::release(bool) {
  device_.reset();
}

uint8_t DevicePort::deliver(uint8_t byte) {
  if (!device_.valid()) {
    if (const uint8_t status = openDevice(); status != kStatusReady) return status;
  }
  const int result = writeByte(device_.get(), byte, byteWait(), writer_);
  if (result == ENOSPC) return failWithError(kStatusOutOfPaper, result);
  if (result != 0) return failWait(result, "printer not ready");
  return lineStatus();
}

uint8_t DevicePort::openDevice() {
  const std::string* chosen = nullptr;
  for (const std::string& device : devices_) {
    if (exists(device)) {
      chosen = &device;
      break;
    }
  }
  if (chosen == nullptr) return fail(kStatusTimeOut, noPrinterReason(devices_));
  rename(*chosen);
  int fd;
  do {
    fd = ::open(chosen->c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    os::UniqueFd opened(fd);
    if (check_ == Check::kPrinterDevice) {
      if (const std::string problem = notAPrinterDevice(fd); !problem.empty())
        return fail(kStatusIoError, problem);
    }
    device_ = std::move(opened);
    // One system call a byte while the program ignores the signals a write
    // could raise, as it does for its runs.
    writer_ = pipeWriter();
    return kStatusReady;
  }
  const int error = errno;
  // A FIFO without a reader, and a socket, fail as a device with nothing
  // behind it does; only the path can tell them apart.
  if (error == ENXIO && check_ == Check::kPrinterDevice) {
    if (const std::string problem = notAPrinterDeviceAt(*chosen); !problem.empty())
      return fail(kStatusIoError, problem);
  }
  const bool absent = error == ENOENT || error == ENXIO || error == ENODEV;
  return failWithError(absent ? kStatusTimeOut : kStatusIoError, error);
}

uint8_t DevicePort::lineStatus() {
  if (!lineStatusOffered_) return kStatusReady;
  int bits = 0;
  if (ioctl(device_.get(), LPGETSTATUS, &bits) < 0) {
    if (errno != ENOTTY && errno != EINVAL) return failWithError(kStatusIoError, errno);
    lineStatusOffered_ = false;
    return kStatusReady;
  }
  const uint8_t status = statusFromLineBits(bits);
  if (status == kStatusReady) return status;
  return fail(status, lineStatusReason(status));
}

uint8_t statusFromLineBits(int bits) {
  if (bits & LP_POUTPA) return kStatusOutOfPaper;
  if (!(bits & LP_PERRORP)) return kStatusIoError;
  if (!(bits & LP_PSELECD)) return kStatusTimeOut;
  return kStatusReady;
}

std::string notAPrinterDevice(int fd) {
  struct stat info;
  if (fstat(fd, &info) < 0) return os::errorText(errno);
  if (std::string problem = notACharacterDevice(info); !problem.empty()) return problem;
  if (isatty(fd)) return "is a terminal";
  return "";
}

}  // namespace cdinsert::ports
