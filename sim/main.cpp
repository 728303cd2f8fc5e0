// k480sim: simulated K480 controllers (and a KMX) on a pseudo-terminal.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/command_channel.h"
#include "sim/interpreter.h"
#include "sim/simulation.h"

namespace vs = veltra::sim;

namespace {

const char kUsage[] =
    "usage: k480sim [--link rs|qc5] [--controller CODE[:bios]]... [--zur CODE:T1,T2,T3,T4]...\n"
    "               [--symlink PATH] [--baud B] [--drop P] [--garble P] [--seed S] [--dump FILE]\n"
    "               [--speed INSTRUCTIONS_PER_SECOND] [--display]\n";

struct Options {
  vs::LinkKind link = vs::LinkKind::Rs;
  std::vector<vs::ControllerSpec> controllers;
  std::vector<vs::ZurSpec> zurs;
  std::string symlink;
  std::string dump;
  vs::LineOptions line;
  uint32_t speed = vs::Interpreter::kDefaultSpeed;
  bool display = false;
};

// Standard output carries command answers and, with --display, display lines from the
// simulation's thread: each line goes out whole.
std::mutex outputMutex;

void PrintLine(const std::string& line) {
  std::lock_guard lock(outputMutex);
  std::cout << line << std::endl;
}

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseProbability(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && out >= 0 && out <= 1;
}

// CODE:T1,T2,T3,T4 with a unit code 0..255 and four board types 0..7.
bool ParseZur(const std::string& text, vs::ZurSpec& spec) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || !ParseNumber(text.substr(0, colon), spec.code)) return false;
  std::string rest = text.substr(colon + 1);
  for (size_t s = 0; s < 4; ++s) {
    const size_t comma = rest.find(',');
    if ((comma == std::string::npos) != (s == 3)) return false;
    unsigned type = 0;
    if (!ParseNumber(rest.substr(0, comma), type) || type > 7) return false;
    spec.boards[s] = static_cast<uint8_t>(type);
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
  }
  return true;
}

std::optional<Options> ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    }
    if (arg == "--display") {
      o.display = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::cerr << "k480sim: " << arg << " needs a value\n";
      return std::nullopt;
    }
    const std::string value = argv[++i];
    bool ok = true;
    if (arg == "--link") {
      ok = value == "rs" || value == "qc5";
      o.link = value == "qc5" ? vs::LinkKind::Qc5 : vs::LinkKind::Rs;
    } else if (arg == "--controller") {
      vs::ControllerSpec spec;
      const size_t colon = value.find(':');
      ok = ParseNumber(value.substr(0, colon), spec.code) && spec.code < 1024 &&
           (colon == std::string::npos || value.substr(colon + 1) == "bios");
      spec.bios = colon != std::string::npos;
      o.controllers.push_back(spec);
    } else if (arg == "--zur") {
      ok = ParseZur(value, o.zurs.emplace_back());
    } else if (arg == "--symlink") {
      o.symlink = value;
    } else if (arg == "--dump") {
      o.dump = value;
    } else if (arg == "--baud") {
      ok = ParseNumber(value, o.line.baud);
    } else if (arg == "--speed") {
      ok = ParseNumber(value, o.speed) && o.speed > 0;
    } else if (arg == "--seed") {
      ok = ParseNumber(value, o.line.seed);
    } else if (arg == "--drop") {
      ok = ParseProbability(value, o.line.drop);
    } else if (arg == "--garble") {
      ok = ParseProbability(value, o.line.garble);
    } else {
      std::cerr << "k480sim: unknown option " << arg << "\n" << kUsage;
      return std::nullopt;
    }
    if (!ok) {
      std::cerr << "k480sim: bad value for " << arg << ": " << value << "\n";
      return std::nullopt;
    }
  }
  if (o.controllers.empty()) o.controllers.push_back({1, false});
  if (!o.zurs.empty() && o.link != vs::LinkKind::Qc5) {
    std::cerr << "k480sim: --zur needs --link qc5\n";
    return std::nullopt;
  }
  return o;
}

bool WriteDump(vs::Simulation& sim, const std::string& path) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << sim.DumpJson() << "\n";
    if (!out) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = ParseArgs(argc, argv);
  if (!options) return 2;

  // Signals are taken from a descriptor in the main loop; every thread inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGTERM, SIGINT, SIGUSR1}) sigaddset(&signals, s);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  const int sigfd = signalfd(-1, &signals, SFD_CLOEXEC);

  std::optional<vs::Simulation> sim;
  try {
    sim.emplace(options->link, options->controllers, options->line, options->zurs);
  } catch (const std::exception& e) {
    std::cerr << "k480sim: " << e.what() << "\n";
    return 1;
  }
  if (!options->symlink.empty()) {
    std::error_code ec;
    std::filesystem::remove(options->symlink, ec);
    std::filesystem::create_symlink(sim->SlavePath(), options->symlink, ec);
    if (ec)
      std::cerr << "k480sim: cannot link " << options->symlink << ": " << ec.message() << "\n";
  }
  sim->SetSpeed(options->speed);
  PrintLine("PTY " + sim->SlavePath());
  if (options->display) {
    sim->SetDisplayListener([](uint16_t code, const std::string& line0, const std::string& line1) {
      PrintLine("DISPLAY " + std::to_string(code) + " |" + line0 + "|" + line1 + "|");
    });
  }

  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {sigfd, POLLIN, 0}};
  std::string input;
  bool running = true;
  while (running) {
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents & POLLIN) {
      signalfd_siginfo info{};
      if (read(sigfd, &info, sizeof info) == sizeof info) {
        if (info.ssi_signo == SIGUSR1) {
          if (!options->dump.empty()) WriteDump(*sim, options->dump);
        } else {
          running = false;
        }
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[4096];
      const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) {
        fds[0].fd = -1;  // end of input does not stop the simulator
        continue;
      }
      input.append(buf, static_cast<size_t>(n));
      for (size_t nl; running && (nl = input.find('\n')) != std::string::npos;) {
        const std::string line = input.substr(0, nl);
        input.erase(0, nl + 1);
        const vs::CommandResult r = vs::RunCommand(*sim, line);
        if (r.dump) {
          PrintLine(options->dump.empty()            ? sim->DumpJson()
                    : WriteDump(*sim, options->dump) ? "OK"
                                                     : "ERR cannot write dump");
        } else if (!r.reply.empty()) {
          PrintLine(r.reply);
        }
        running = !r.quit;
      }
    }
  }
  if (!options->dump.empty()) WriteDump(*sim, options->dump);
  if (!options->symlink.empty()) {
    std::error_code ec;
    std::filesystem::remove(options->symlink, ec);
  }
  return 0;
}
