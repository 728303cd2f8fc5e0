#include "busdriver/receive_buffer.h"

#include <algorithm>

namespace veltra::busdriver {

std::optional<std::string> ReceiveBuffer::Append(std::string_view data) {
  switch (mode) {
    case rmRAW:
      return std::string(data);
    case rmTERM: {
      rx_.append(data);
      const size_t p = terminator.empty() ? std::string::npos : rx_.find(terminator);
      if (p == std::string::npos) {
        if (rx_.size() > kMaxBytes) rx_.erase(0, rx_.size() - kMaxBytes);
        return std::nullopt;
      }
      // One message per notification; the rest waits for the next one.
      std::string message = rx_.substr(0, p + terminator.size());
      rx_.erase(0, p + terminator.size());
      return message;
    }
    case rmCount:
      // Kept until the next send, so each later notification delivers it all again.
      rx_.append(data.substr(0, kMaxBytes - std::min(kMaxBytes, rx_.size())));
      if (rx_.size() < minTamanio) return std::nullopt;
      return rx_;
  }
  return std::nullopt;
}

}  // namespace veltra::busdriver
