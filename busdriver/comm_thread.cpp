/*
 * Owns one serial device: the constructor opens and locks it, and a background thread waits in
 * poll for input, line errors or a stop request and reports the first two through callbacks. The
 * thread reads no data itself; the receive callback gets a byte count and the bytes are fetched
 * with ReadComm. Stopping runs through a pipe: SignalTerminate writes to it, Join waits, and only
 * then does the destructor close the descriptors. After a failed open hCom is negative and
 * errorText_ holds the reason.
 */
#include "busdriver/comm_thread.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace veltra::busdriver {
namespace {

// One notification never reads more than this; the rest comes with the next wake-up.
constexpr int kMaxChunk = 4096;
constexpr int kWriteStallMs = 500;

bool BaudConstant(uint32_t baud, speed_t& out) {
  static const struct {
    uint32_t rate;
    speed_t code;
  } kRates[] = {{1200, B1200},   {2400, B2400},     {4800, B4800},
                {9600, B9600},   {19200, B19200},   {38400, B38400},
                {57600, B57600}, {115200, B115200}, {230400, B230400}};
  for (const auto& r : kRates) {
    if (r.rate == baud) {
      out = r.code;
      return true;
    }
  }
  return false;
}

}  // namespace

TCommThread::TCommThread(std::string APort) : QuePuerto(std::move(APort)) {
  // O_NONBLOCK keeps the open from waiting for a carrier and makes later reads and writes return
  // at once.
  hCom = ::open(QuePuerto.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (hCom < 0) {
    // Another user's exclusive open refuses everyone but root.
    busy_ = errno == EBUSY;
    errorText_ = std::strerror(errno);
    return;
  }
  // One user per device: TIOCEXCL does not stop root, an advisory lock stops every process
  // that opens ports through this library. A device that cannot be locked at all is used.
  if (::flock(hCom, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    busy_ = true;
    errorText_ = std::strerror(errno);
    ::close(hCom);
    hCom = -1;
    return;
  }
  termios tio{};
  if (::ioctl(hCom, TIOCEXCL) != 0 || ::tcgetattr(hCom, &tio) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0) {
    errorText_ = std::strerror(errno);
    ::close(hCom);
    hCom = -1;
    return;
  }
  // Until Open applies the real settings: 9600 8E1, raw, no flow control.
  ::cfmakeraw(&tio);
  tio.c_cflag =
      (tio.c_cflag & ~(CSIZE | CSTOPB | PARODD | CRTSCTS)) | CS8 | PARENB | CLOCAL | CREAD;
  // cfmakeraw clears IXON but not IXOFF, IXANY or INPCK.
  tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
  ::cfsetspeed(&tio, B9600);
  ::tcsetattr(hCom, TCSANOW, &tio);
  ClearComm();
}

// The thread polls hCom and the pipe, so it must have ended before either is closed.
TCommThread::~TCommThread() {
  SignalTerminate();
  Join();
  if (hCom >= 0) ::close(hCom);
  for (int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
}

bool TCommThread::SetCommPars(uint32_t ABaudRate, uint8_t AByteSize, TParity AParity,
                              TStopBit NStopBits) {
  termios tio{};
  speed_t speed{};
  if (!HandleValid() || !BaudConstant(ABaudRate, speed) || ::tcgetattr(hCom, &tio) != 0) {
    return false;
  }
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
  tio.c_cflag |= CLOCAL | CREAD;
  switch (AByteSize) {
    case 5:
      tio.c_cflag |= CS5;
      break;
    case 6:
      tio.c_cflag |= CS6;
      break;
    case 7:
      tio.c_cflag |= CS7;
      break;
    default:
      tio.c_cflag |= CS8;
      break;
  }
  switch (AParity) {
    case ptODD:
      tio.c_cflag |= PARENB | PARODD;
      break;
    case ptEVEN:
      tio.c_cflag |= PARENB;
      break;
    case ptMARK:
      // CMSPAR makes the parity bit constant: with PARODD it is 1 (mark), without it 0 (space).
      tio.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case ptSPACE:
      tio.c_cflag |= PARENB | CMSPAR;
      break;
    case ptNONE:
      break;
  }
  // termios knows one or two stop bits; one and a half is closest to two.
  if (NStopBits != sbONE) tio.c_cflag |= CSTOPB;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
  // With both at 0 a read returns at once with whatever is there, even nothing.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::cfsetspeed(&tio, speed);
  return ::tcsetattr(hCom, TCSANOW, &tio) == 0;
}

void TCommThread::ClearComm() {
  if (!HandleValid()) return;
  ::tcflush(hCom, TCIOFLUSH);
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(hCom, TIOCMBIC, &lines);  // pseudo-terminals have no modem lines; that is fine
}

void TCommThread::SetRts(bool on) {
  if (!HandleValid()) return;
  int line = TIOCM_RTS;
  ::ioctl(hCom, on ? TIOCMBIS : TIOCMBIC, &line);
}

// The same mutex is held while a callback runs, so once this returns to another thread no old
// callback is still running.
void TCommThread::SetCallbacks(TReceiveNotify onReceive, TLineEventNotify onLine) {
  std::lock_guard lock(callbacks_);
  FOnReceive = std::move(onReceive);
  FLineEvent = std::move(onLine);
}

void TCommThread::Start() {
  if (HandleValid() && !thread_.joinable()) thread_ = std::thread([this] { Execute(); });
}

void TCommThread::SignalTerminate() {
  // Callbacks go first, so an event that arrives before the thread sees the stop byte is reported
  // to nobody.
  SetCallbacks(nullptr, nullptr);
  if (wake_[1] >= 0) {
    const char stop = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_[1], &stop, 1);
  }
}

void TCommThread::Join() {
  // A thread cannot join itself, so a call made from inside a callback returns without waiting.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

int TCommThread::QueuedBytes() const {
  int n = 0;
  if (::ioctl(hCom, FIONREAD, &n) != 0) return 0;
  return n;
}

bool TCommThread::ReadModemStatus(uint32_t& status) const {
  int lines = 0;
  if (::ioctl(hCom, TIOCMGET, &lines) != 0) return false;
  status = 0;
  if (lines & TIOCM_CTS) status |= kMsCtsOn;
  if (lines & TIOCM_DSR) status |= kMsDsrOn;
  if (lines & TIOCM_RI) status |= kMsRingOn;
  if (lines & TIOCM_CD) status |= kMsRlsdOn;
  return true;
}

void TCommThread::Execute() {
  pollfd fds[2] = {{hCom, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  uint32_t modem = 0;
  const bool hasModemLines = ReadModemStatus(modem);
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Stop is tested before the data, so pending input does not delay it. The pipe is not drained:
    // a thread started after this would end at once.
    if (fds[1].revents != 0) return;
    const short ev = fds[0].revents;
    uint32_t mask = 0;
    if (ev & POLLIN) {
      if (QueuedBytes() > 0) {
        mask |= kEvRxChar;
      } else {
        mask |= kEvErr;  // readable with nothing queued: the other end is gone
      }
    }
    if (ev & (POLLERR | POLLHUP | POLLNVAL)) mask |= kEvErr;
    if (mask & kEvErr) {
      // A dead line would wake us forever; from now on only the stop request counts.
      if (!(mask & kEvRxChar)) fds[0].fd = -1;
    }
    uint32_t now = modem;
    if (hasModemLines && ReadModemStatus(now)) {
      // Only lines that differ leave a bit: CTS going from off to on, or back, sets kMsCtsOn here
      // and raises kEvCts.
      const uint32_t changed = now ^ modem;
      if (changed & kMsCtsOn) mask |= kEvCts;
      if (changed & kMsDsrOn) mask |= kEvDsr;
      if (changed & kMsRlsdOn) mask |= kEvRlsd;
      if (changed & kMsRingOn) mask |= kEvRing;
      modem = now;
    }
    EventHandlerMio(mask, modem);
  }
}

void TCommThread::EventHandlerMio(uint32_t eventMask, uint32_t modemStatus) {
  std::lock_guard lock(callbacks_);
  if (eventMask & kEvRxChar) {
    // With 10000 bytes queued the callback is told 4096. It has to read them: poll reports input
    // as long as bytes remain, so an unread queue would wake the thread again and again.
    if (FOnReceive) FOnReceive(static_cast<uint32_t>(std::min(QueuedBytes(), kMaxChunk)));
    eventMask &= ~kEvRxChar;
  }
  if (eventMask != 0 && FLineEvent) FLineEvent(eventMask, modemStatus);
}

size_t TCommThread::ReadComm(uint8_t* buf, size_t CharsToRead) {
  if (!HandleValid() || CharsToRead == 0) return 0;
  const ssize_t n = ::read(hCom, buf, CharsToRead);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

uint32_t TCommThread::WriteComm(const uint8_t* buf, uint32_t ByteCount) {
  if (!HandleValid()) return 0;
  uint32_t done = 0;
  // The deadline covers the whole write, not each stall; the result may therefore be less than
  // ByteCount.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteStallMs);
  while (done < ByteCount) {
    const ssize_t n = ::write(hCom, buf + done, ByteCount - done);
    if (n > 0) {
      done += static_cast<uint32_t>(n);
      continue;
    }
    // EAGAIN means a full output buffer, which the poll below waits out until there is space or
    // the deadline passes.
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd out{hCom, POLLOUT, 0};
    ::poll(&out, 1, static_cast<int>(left.count()));
  }
  return done;
}

}  // namespace veltra::busdriver
