/*
 * Opens a serial device, runs a TCommThread on it and passes received data and line events to the
 * user's handlers. openClose_ serialises Open and Close, lock_ guards the settings, handlers,
 * buffer and ComThread, and deliver_ keeps a send and a delivery apart. Where both are needed,
 * deliver_ is taken before lock_. Handlers are copied under lock_ and called after its release, so
 * they may use the setters.
 */
#include "busdriver/serial_port.h"

#include <charconv>
#include <vector>

namespace veltra::busdriver {

TThreadComPort::~TThreadComPort() {
  Close();
}

void TThreadComPort::Open() {
  std::lock_guard oc(openClose_);
  if (FOpen) return;
  std::string port;
  uint32_t baud;
  uint8_t bits;
  TParity parity;
  TStopBit stop;
  {
    std::lock_guard lock(lock_);
    port = FPortID;
    baud = FBaud;
    bits = FDataBits;
    parity = FParity;
    stop = FStopBits;
  }
  // The thread object stays local until it has passed every check, so a throw destroys it and
  // leaves the component closed.
  auto thread = std::make_unique<TCommThread>(port);
  if (thread->Busy()) {
    throw EComBusy("TThreadComPort : cannot open " + port + "\r" + thread->LastErrorText());
  }
  if (!thread->HandleValid()) {
    throw EComError("TThreadComPort : cannot open " + port + "\r" + thread->LastErrorText());
  }
  if (!thread->SetCommPars(baud, bits, parity, stop)) {
    throw EComError("TThreadComPort : cannot open " + port + "\rline settings refused");
  }
  thread->SetCallbacks([this](uint32_t n) { ReceiveNotify(n); },
                       [this](uint32_t mask, uint32_t modem) { EventNotify(mask, modem); });
  TNotifyEvent onOpen;
  {
    std::lock_guard lock(lock_);
    ComThread = std::move(thread);
    onOpen = FOnPortOpen;
  }
  // Set before Start, with ComThread already in place, because ReceiveNotify drops data that
  // arrives while either is missing.
  FOpen = true;
  ComThread->Start();
  // openClose_ is still held here, so the handler must not call Open or Close.
  if (onOpen) onOpen(*this);
}

void TThreadComPort::Close() {
  std::lock_guard oc(openClose_);
  if (!FOpen) return;
  FOpen = false;
  std::unique_ptr<TCommThread> thread;
  TNotifyEvent onClose;
  {
    std::lock_guard lock(lock_);
    // Moved out under lock_ but joined without it: a ReceiveNotify in progress may need lock_ to
    // finish, and then finds ComThread null and returns.
    thread = std::move(ComThread);
    onClose = FOnPortClose;
  }
  thread->SignalTerminate();
  thread->Join();
  thread.reset();
  if (onClose) onClose(*this);
}

void TThreadComPort::SendData(const uint8_t* buf, uint8_t tam) {
  std::lock_guard d(deliver_);
  std::lock_guard lock(lock_);
  if (!FOpen || !ComThread) return;
  // Leftover bytes are dropped before the request goes out, so its answer starts on an empty
  // buffer.
  RxBuf_.Clear();
  ComThread->WriteComm(buf, tam);
}

void TThreadComPort::SetRTS(bool Status) {
  std::lock_guard lock(lock_);
  if (FOpen && ComThread) ComThread->SetRts(Status);
}

void TThreadComPort::ReceiveNotify(uint32_t NReceived) {
  if (NReceived == 0) return;
  std::lock_guard d(deliver_);
  std::vector<uint8_t> chunk(NReceived);
  std::string message;
  TReceiveProc callback;
  {
    std::lock_guard lock(lock_);
    if (!ComThread) return;
    // The chunk is cut to the count ReadComm returns. Reading comes before the callback test, so
    // with no callback set the bytes are consumed and dropped.
    chunk.resize(ComThread->ReadComm(chunk.data(), chunk.size()));
    if (!FOpen || !FReceiveCallBack || chunk.empty()) return;
    callback = FReceiveCallBack;
    auto delivered = RxBuf_.Append({reinterpret_cast<const char*>(chunk.data()), chunk.size()});
    if (!delivered) return;
    message = std::move(*delivered);
  }
  // deliver_ is still held, so the callback must not call SendData, which locks the same mutex.
  callback(*this, message);
}

void TThreadComPort::EventNotify(uint32_t EventMask, uint32_t ModemStatus) {
  TStatusChanged cts, dsr, rlsd, ring;
  TNotifyEvent error;
  {
    std::lock_guard lock(lock_);
    cts = FOnCTSChanged;
    dsr = FOnDSRChanged;
    rlsd = FOnRLSDChanged;
    ring = FOnRingChanged;
    error = FOnError;
  }
  // Each handler gets True when its line is off.
  if ((EventMask & kEvCts) && cts) cts(!(ModemStatus & kMsCtsOn));
  if ((EventMask & kEvDsr) && dsr) dsr(!(ModemStatus & kMsDsrOn));
  if ((EventMask & kEvRlsd) && rlsd) rlsd(!(ModemStatus & kMsRlsdOn));
  if ((EventMask & kEvRing) && ring) ring(!(ModemStatus & kMsRingOn));
  if ((EventMask & kEvErr) && error) error(*this);
}

std::string TThreadComPort::NextToken(std::string& s, char Separator) {
  const size_t p = s.find(Separator);
  std::string token;
  if (p == std::string::npos) {
    token = s;
    s.clear();
  } else {
    token = s.substr(0, p);
    s.erase(0, p + 1);
  }
  return token;
}

void TThreadComPort::SetTerminator(const std::string& TermStr) {
  // "#13#10" loses its first character and then splits into 13 and 10, which gives CR LF.
  std::string rest = TermStr.empty() ? TermStr : TermStr.substr(1);
  std::string term;
  while (!rest.empty()) {
    const std::string token = NextToken(rest, '#');
    int code = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), code);
    // An empty token, as in "##13", a non-number or text after the digits restores CR LF before
    // the throw.
    if (token.empty() || ec != std::errc() || end != token.data() + token.size()) {
      Locked([&] { RxBuf_.terminator = "\r\n"; });
      throw EComError(
          "Illegal terminator string.\rformat : #<asciicode>#<asciicode>#<...>\rexample: #13#10");
    }
    // A code is cut to its low byte, so 269 becomes 13.
    term.push_back(static_cast<char>(code & 0xFF));
  }
  Locked([&] { RxBuf_.terminator = term; });
  if (term.empty()) throw EComError("Terminator string cannot be empty!");
}

std::string TThreadComPort::GetTerminator() const {
  std::string out;
  // Reading the bytes as unsigned char prints codes above 127 as positive numbers, in the form
  // SetTerminator accepts.
  for (unsigned char c : Locked([&] { return RxBuf_.terminator; })) out += "#" + std::to_string(c);
  return out;
}

}  // namespace veltra::busdriver
