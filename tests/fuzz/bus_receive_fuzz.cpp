// Bytes from the line into the bus library's receive path: the test plays the device on a
// pseudo-terminal and answers each request the library sends with the next answer of the
// input, in one or two pieces. The library's own code runs as in production: receive
// thread, receive buffer, RS and Modbus checks, answer lengths, the KMX status area, ZUR
// answers, and the raw exchange of PedirCommLibreRs; the serial component is driven in
// each receive mode too.
#include <fuzzer/FuzzedDataProvider.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "busdriver/checksums.h"
#include "busdriver/library.h"
#include "busdriver/line_lending.h"
#include "busdriver/serial_port.h"
#include "busdriver/zur.h"

namespace bd = veltra::busdriver;

namespace {

using namespace std::chrono_literals;

constexpr uint8_t kPort = 2;
constexpr auto kAnswerTime = 20ms;

struct Line {
  int master = -1;
  int slave = -1;
  std::string path;
  Line() {
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) std::abort();
    path = name;
  }
};

// The library's port, and one for the serial component on its own.
Line& line() {
  static Line l = [] {
    Line bus;
    setenv(("DRIVERQ5_COM" + std::to_string(kPort)).c_str(), bus.path.c_str(), 1);
    return bus;
  }();
  return l;
}
Line& componentLine() {
  static Line l;
  return l;
}

bd::Library& library() {
  static bd::Library* lib = [] {
    line();
    auto* l = new bd::Library();  // lives for the whole run, as in a host process
    bd::TKMX& k = l->Kmx(l->Bloquear(), kPort);
    k.answerTimeout = kAnswerTime;
    k.kmxCommandTime = 0ms;
    return l;
  }();
  return *lib;
}

// One answer: its bytes, where to cut it in two writes, and the check to append.
struct Answer {
  std::vector<uint8_t> bytes;
  size_t cut = 0;
};

enum class Check { None, RsSum, ModbusCrc };

Answer TakeAnswer(FuzzedDataProvider& in, Check check) {
  Answer a;
  a.bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 40));
  if (in.ConsumeBool()) {
    if (check == Check::RsSum) a.bytes.push_back(bd::SumaControl(a.bytes.data(), a.bytes.size()));
    if (check == Check::ModbusCrc) {
      const uint16_t crc = bd::CrcModbus(a.bytes.data(), a.bytes.size());
      a.bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
      a.bytes.push_back(static_cast<uint8_t>(crc >> 8));
    }
  }
  a.cut = in.ConsumeIntegralInRange<size_t>(0, a.bytes.size());
  return a;
}

void WriteAll(int fd, const uint8_t* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w <= 0) return;
    data += w;
    n -= static_cast<size_t>(w);
  }
}

// Runs the library call on its own thread and answers each request it sends with the next
// answer; an exhausted list leaves the line silent.
template <typename Call>
void Serve(const std::vector<Answer>& answers, Call call) {
  const int done = ::eventfd(0, EFD_CLOEXEC);
  std::thread caller([&] {
    call();
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(done, &one, sizeof one);
  });
  size_t next = 0;
  std::array<uint8_t, 512> request{};
  for (;;) {
    pollfd fds[2] = {{line().master, POLLIN, 0}, {done, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents & POLLIN) {
      if (::read(line().master, request.data(), request.size()) > 0 && next < answers.size()) {
        const Answer& a = answers[next++];
        WriteAll(line().master, a.bytes.data(), a.cut);
        WriteAll(line().master, a.bytes.data() + a.cut, a.bytes.size() - a.cut);
      }
    }
    if (fds[1].revents & POLLIN) break;
  }
  caller.join();
  ::close(done);
}

void Drain(const Line& l) {
  std::array<uint8_t, 512> junk{};
  pollfd fd{l.master, POLLIN, 0};
  while (::poll(&fd, 1, 0) > 0 && ::read(l.master, junk.data(), junk.size()) > 0) {
  }
}

bd::TKMX& Bind(bool rs) {
  bd::TKMX& k = library().Kmx(library().Bloquear(), kPort);
  if (!k.Enlazar(rs)) std::abort();
  return k;
}

// The serial component on its own, in one receive mode with a terminator or a minimum size
// from the input; the pieces arrive with the line otherwise quiet.
void Component(FuzzedDataProvider& in) {
  bd::TThreadComPort port;
  const Line& l = componentLine();
  port.SetPort(l.path);
  port.SetReceiveMode(static_cast<bd::TReceiveMode>(in.ConsumeIntegralInRange<int>(0, 2)));
  port.SetMinTamanioRX(in.ConsumeIntegral<uint8_t>());
  try {
    port.SetTerminator(in.ConsumeRandomLengthString(12));
  } catch (const bd::EComError&) {
  }
  std::mutex m;
  std::condition_variable cv;
  size_t delivered = 0;
  port.SetReceiveCallBack([&](bd::TThreadComPort&, const std::string& data) {
    std::lock_guard lock(m);
    delivered += data.size();
    cv.notify_all();
  });
  try {
    port.Open();
  } catch (const bd::EComError&) {
    return;
  }
  const uint8_t hello = 0;
  port.SendData(&hello, 1);
  Drain(l);
  size_t sent = 0;
  while (in.remaining_bytes() > 0) {
    const auto piece = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(1, 300));
    WriteAll(l.master, piece.data(), piece.size());
    sent += piece.size();
  }
  std::unique_lock lock(m);
  cv.wait_for(lock, 5ms, [&] { return delivered >= sent; });
  lock.unlock();
  port.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  bd::Library& lib = library();
  const int op = in.ConsumeIntegralInRange<int>(0, 7);
  const uint16_t codigo = in.ConsumeIntegralInRange<uint16_t>(0, 1023);
  const uint8_t bloque = in.ConsumeIntegral<uint8_t>();
  const uint16_t inicio = in.ConsumeIntegral<uint16_t>();
  const uint16_t tamano = in.ConsumeIntegralInRange<uint16_t>(0, bd::MaxTamanioPaquete);
  std::array<uint8_t, 256> buffer{};
  // The call's own parameters come first, then the answers to its requests.
  const int tamnyo = in.ConsumeIntegralInRange<int>(0, 250);
  bd::TDatosZUR z;
  z.Puerto = kPort;
  z.Codigo = static_cast<uint8_t>(codigo);
  for (auto& t : z.Tipos) t = static_cast<bd::TPlacas>(in.ConsumeIntegralInRange<int>(0, 7));
  const uint8_t tamTx = in.ConsumeIntegralInRange<uint8_t>(0, 20);
  const uint8_t tamRx = in.ConsumeIntegral<uint8_t>();
  if (op == 7) {
    Component(in);
    return 0;
  }
  const bool rs = op <= 1 || op == 6;
  std::vector<Answer> answers;
  for (int k = 0; k < 3 && in.remaining_bytes() > 0; ++k) {
    answers.push_back(TakeAnswer(in, rs ? Check::RsSum : Check::ModbusCrc));
  }
  Drain(line());
  Serve(answers, [&] {
    switch (op) {
      case 0:
        Bind(true).LeerMemoriaReguladorViaRS(codigo, bloque, inicio, tamano, buffer.data());
        break;
      case 1:
        Bind(true).EscribirMemoriaReguladorViaRS(codigo, bloque, inicio, tamano, buffer.data());
        break;
      case 2:
        Bind(false).LeerMemoriaReguladorViaKMX(codigo, bloque, inicio, tamano, buffer.data());
        break;
      case 3:
        Bind(false).EscribirMemoriaReguladorViaKMX(codigo, bloque, inicio, tamano, buffer.data());
        break;
      case 4: {
        int exito = 0, leidos = 0;
        bd::buffDatos datos{};
        Bind(false).LeeModBusRtu(0x64, inicio, tamnyo, 1, exito, leidos, datos);
        break;
      }
      case 5: {
        const auto lock = lib.Bloquear();
        bd::HazZur(lib, z);
        (void)bd::EstadoZur(z);
        break;
      }
      default:
        bd::PedirCommLibreRs(lib, kPort, tamTx, tamRx, static_cast<uint32_t>(kAnswerTime.count()),
                             buffer.data());
        break;
    }
  });
  return 0;
}
