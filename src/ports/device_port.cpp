#include "ports/device_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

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

// For the default devices, also how to print without one.
std::string noPrinterReason(const std::vector<std::string>& devices) {
  std::string reason = "no printer at ";
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (i > 0) reason += " or ";
    reason += devices[i];
  }
  if (devices.size() > 1)
    reason +=
        "; to print anyway, use the virtual printer (CDINSERT_PRINTER=pdf:insert.pdf for the "
        "dialogue, -o insert.pdf on the command line) or a CUPS queue (cdinsert --printers)";
  return reason;
}

std::string lineStatusReason(uint8_t status) {
  if (status == kStatusOutOfPaper) return "printer reports paper out";
  if (status == kStatusIoError) return "printer reports an error";
  return "printer is off line";
}

// Why a file of this kind is no printer device; done for a character device.
os::Outcome checkCharacterDevice(const struct stat& info) {
  const auto no = [](const char* reason) { return os::Outcome::failed(reason); };
  if (S_ISREG(info.st_mode))
    return no("is a regular file: use file:PATH to write the stream to a file");
  if (S_ISDIR(info.st_mode)) return no("is a directory");
  if (S_ISFIFO(info.st_mode)) return no("is a FIFO: use file:PATH to write the stream to it");
  if (S_ISSOCK(info.st_mode)) return no("is a socket: use unix:PATH for a printer emulator");
  if (S_ISBLK(info.st_mode)) return no("is a block device, not a printer");
  if (!S_ISCHR(info.st_mode)) return no("is not a character device");
  return {};
}

// Why the file at a path that could not be opened is no printer device, as
// far as its kind tells; done when it cannot be looked at either.
os::Outcome checkPrinterDeviceAt(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) < 0) return {};
  return checkCharacterDevice(info);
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
  const os::Outcome written = writeByte(device_.get(), byte, byteWait(), writer_);
  if (written.error() == ENOSPC) return fail(kStatusOutOfPaper, written.reason());
  if (!written.ok()) return failWait(written, "printer not ready");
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
      if (const os::Outcome checked = checkPrinterDevice(fd); !checked.ok())
        return fail(kStatusIoError, checked.reason());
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
    if (const os::Outcome checked = checkPrinterDeviceAt(*chosen); !checked.ok())
      return fail(kStatusIoError, checked.reason());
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

os::Outcome checkPrinterDevice(int fd) {
  struct stat info;
  if (fstat(fd, &info) < 0) return os::Outcome::systemError(errno);
  if (os::Outcome checked = checkCharacterDevice(info); !checked.ok()) return checked;
  if (isatty(fd)) return os::Outcome::failed("is a terminal");
  return {};
}

}  // namespace cdinsert::ports
