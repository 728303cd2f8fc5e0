// k480sim: simulated K480 controllers (and a KMX) on a pseudo-terminal.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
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
#include "sim/sim_options.h"
#include "sim/simulation.h"

namespace vs = veltra::sim;

namespace {

// Standard output carries command answers and, with --display, display lines from the
// simulation's thread: each line goes out whole.
std::mutex outputMutex;

// std::endl also flushes, so a program reading through a pipe gets each line at once.
void PrintLine(const std::string& line) {
  std::lock_guard lock(outputMutex);
  std::cout << line << std::endl;
}

// Writes a neighbouring temporary file and renames it over the target, so a reader finds either
// the old dump or the whole new one, and a failed write leaves the old one in place.
bool WriteDump(vs::Simulation& sim, const std::string& path) {
  const std::string tmp = path + ".tmp";
  bool written = false;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << sim.DumpJson() << "\n";
    // Flushing here brings write errors to light before the rename; the end of the block then
    // closes the file.
    written = static_cast<bool>(out.flush());
  }
  if (written && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
  std::cerr << "k480sim: cannot write the dump " << path << ": " << std::strerror(errno) << "\n";
  return false;
}

// The link is removed at exit only while it still points at this terminal.
void RemoveOwnSymlink(const std::string& path, const std::string& target) {
  std::error_code ec;
  // symlink_status looks at the link itself, so the test works even if the terminal it names is
  // gone. The error code overloads report failures without throwing.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)) &&
      std::filesystem::read_symlink(path, ec) == target) {
    std::filesystem::remove(path, ec);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const vs::ParsedOptions parsed = vs::ParseSimOptions(argc, argv, std::cout, std::cerr);
  if (!parsed.options) return parsed.exitCode;
  const vs::SimOptions* options = &*parsed.options;

  // Signals are taken from a descriptor in the main loop; every thread inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGTERM, SIGINT, SIGUSR1}) sigaddset(&signals, s);
  // Has to come before the Simulation is built: a thread started with these signals unblocked
  // could receive one, and its default action would end the process without the final dump and
  // link removal.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a closed pipe then fails with an error instead of ending the process.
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
    // Checked at start: absent or a symbolic link, which is replaced.
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(options->symlink, ec))) {
      // Only a symbolic link is removed. Should a regular file stand here, create_symlink fails on
      // it and the program exits with 2, the file untouched.
      std::filesystem::remove(options->symlink, ec);
    }
    std::filesystem::create_symlink(sim->SlavePath(), options->symlink, ec);
    if (ec) {
      std::cerr << "k480sim: cannot link " << options->symlink << ": " << ec.message() << "\n";
      return 2;
    }
  }
  sim->SetSpeed(options->speed);
  // Printed after the link is made, so whoever waits for this line can open either path.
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
    // A failed poll, such as one interrupted by a signal, is simply tried again.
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
        // poll skips negative descriptors; otherwise the closed input would wake the loop without
        // end.
        fds[0].fd = -1;  // end of input does not stop the simulator
        continue;
      }
      input.append(buf, static_cast<size_t>(n));
      // One read may bring several commands or part of one; an unfinished line waits in input for
      // the next read. Testing running drops the lines left after a quit command or a stop signal.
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
  // Needs sim alive for the path to compare with, so it runs before main returns and destroys it.
  if (!options->symlink.empty()) RemoveOwnSymlink(options->symlink, sim->SlavePath());
  return 0;
}
