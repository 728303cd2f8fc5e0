#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "busdriver/comm_thread.h"
#include "busdriver/receive_buffer.h"
#include "busdriver/serial_types.h"

namespace veltra::busdriver {

// A general-purpose serial component: opens a device, writes frames and hands what
// arrives to its receive callback in one of three receive modes.
class TThreadComPort {
  mutable std::mutex lock_;
  template <typename F>
  auto Locked(F f) const {
    std::lock_guard lock(lock_);
    return f();
  }

 public:
  using TReceiveProc = std::function<void(TThreadComPort& Sender, const std::string& Data)>;
  using TStatusChanged = std::function<void(bool Status)>;
  using TNotifyEvent = std::function<void(TThreadComPort& Sender)>;

  TThreadComPort() = default;
  ~TThreadComPort();
  TThreadComPort(const TThreadComPort&) = delete;
  TThreadComPort& operator=(const TThreadComPort&) = delete;

  void Open();  // throws EComError
  void Close();
  bool IsOpen() const { return FOpen.load(); }

  void SendData(const uint8_t* buf, uint8_t tam);
  void SetRTS(bool Status);

  void SetTerminator(const std::string& TermStr);  // throws EComError
  std::string GetTerminator() const;
  static std::string NextToken(std::string& s, char Separator);

  // The two callbacks Open hands to the receive thread.
  void ReceiveNotify(uint32_t NReceived);
  void EventNotify(uint32_t EventMask, uint32_t ModemStatus);

  void SetPort(const std::string& v) {
    Locked([&] { FPortID = v; });
  }
  std::string Port() const {
    return Locked([&] { return FPortID; });
  }
  void SetBaud(uint32_t v) {
    Locked([&] { FBaud = v; });
  }
  void SetDataBits(uint8_t v) {
    Locked([&] { FDataBits = v; });
  }
  void SetParity(TParity v) {
    Locked([&] { FParity = v; });
  }
  void SetStopBits(TStopBit v) {
    Locked([&] { FStopBits = v; });
  }
  void SetReceiveMode(TReceiveMode v) {
    Locked([&] { RxBuf_.mode = v; });
  }
  void SetMinTamanioRX(uint8_t v) {
    Locked([&] { RxBuf_.minTamanio = v; });
  }
  void SetReceiveCallBack(TReceiveProc cb) {
    Locked([&] { FReceiveCallBack = std::move(cb); });
  }
  void SetOnError(TNotifyEvent cb) {
    Locked([&] { FOnError = std::move(cb); });
  }
  void SetOnPortOpen(TNotifyEvent cb) {
    Locked([&] { FOnPortOpen = std::move(cb); });
  }
  void SetOnPortClose(TNotifyEvent cb) {
    Locked([&] { FOnPortClose = std::move(cb); });
  }
  void SetOnCTSChanged(TStatusChanged cb) {
    Locked([&] { FOnCTSChanged = std::move(cb); });
  }
  void SetOnDSRChanged(TStatusChanged cb) {
    Locked([&] { FOnDSRChanged = std::move(cb); });
  }
  void SetOnRingChanged(TStatusChanged cb) {
    Locked([&] { FOnRingChanged = std::move(cb); });
  }
  void SetOnRLSDChanged(TStatusChanged cb) {
    Locked([&] { FOnRLSDChanged = std::move(cb); });
  }
  std::string RxBuf() const {
    return Locked([&] { return RxBuf_.contents(); });
  }

 private:
  std::string FPortID = "COM1";
  uint32_t FBaud = 115200;
  uint8_t FDataBits = 8;
  TParity FParity = ptNONE;
  TStopBit FStopBits = sbONE;
  std::unique_ptr<TCommThread> ComThread;
  std::atomic<bool> FOpen{false};
  TReceiveProc FReceiveCallBack;
  TStatusChanged FOnCTSChanged, FOnDSRChanged, FOnRingChanged, FOnRLSDChanged;
  TNotifyEvent FOnError, FOnPortOpen, FOnPortClose;
  // RxBuf with FReceiveMode, FMinTamanioRX and FTerminator.
  ReceiveBuffer RxBuf_;
  // Held by a delivery from start to end and by SendData, so a late delivery never
  // mixes with the next request's answer.
  std::mutex deliver_;
  std::mutex openClose_;
};

}  // namespace veltra::busdriver
