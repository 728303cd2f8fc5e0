#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "busdriver/serial_types.h"

namespace veltra::busdriver {

// Owns the device descriptor and the receive thread, which sleeps in poll() on the
// device and a wake-up pipe, so it costs nothing while the line is quiet.
class TCommThread {
 public:
  using TReceiveNotify = std::function<void(uint32_t NReceived)>;
  using TLineEventNotify = std::function<void(uint32_t EventMask, uint32_t ModemStatus)>;

  // Opens the device exclusively and prepares it; check HandleValid() afterwards.
  explicit TCommThread(std::string APort);
  ~TCommThread();
  TCommThread(const TCommThread&) = delete;
  TCommThread& operator=(const TCommThread&) = delete;

  bool HandleValid() const { return hCom >= 0; }
  // The open failed because another program holds the device.
  bool Busy() const { return busy_; }
  const std::string& LastErrorText() const { return errorText_; }

  bool SetCommPars(uint32_t ABaudRate, uint8_t AByteSize, TParity AParity, TStopBit NStopBits);
  void ClearComm();
  void SetRts(bool on);

  void SetCallbacks(TReceiveNotify onReceive, TLineEventNotify onLine);
  void Start();
  // Detaches the callbacks and asks the thread to stop; Join() waits for it.
  void SignalTerminate();
  void Join();

  size_t ReadComm(uint8_t* buf, size_t CharsToRead);
  uint32_t WriteComm(const uint8_t* buf, uint32_t ByteCount);

 private:
  void Execute();
  void EventHandlerMio(uint32_t eventMask, uint32_t modemStatus);
  int QueuedBytes() const;
  bool ReadModemStatus(uint32_t& status) const;

  std::string QuePuerto;
  int hCom = -1;
  int wake_[2] = {-1, -1};
  std::string errorText_;
  bool busy_ = false;
  std::thread thread_;
  std::mutex callbacks_;
  TReceiveNotify FOnReceive;
  TLineEventNotify FLineEvent;
};

}  // namespace veltra::busdriver
