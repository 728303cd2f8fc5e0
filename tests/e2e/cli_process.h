#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#ifndef VELTRA_CLI_PATH
#define VELTRA_CLI_PATH "veltra-cli"
#endif

namespace veltra::testing {

// A program (veltra-cli unless another path is given) as a child, its standard output and
// error on pipes; the environment is the test's. `output` holds both as they came, `out` and
// `err` each one.
class ChildProgram {
 public:
  explicit ChildProgram(std::vector<std::string> args,
                        const std::string& program = VELTRA_CLI_PATH) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      close(out[0]);
      close(err[0]);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    fds_[0] = out[0];
    fds_[1] = err[0];
  }
  ~ChildProgram() {
    for (int fd : fds_) {
      if (fd >= 0) close(fd);
    }
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // Reads until the text has come on either stream (true) or both end; an empty text reads
  // everything.
  bool ReadUntil(const std::string& text) {
    while (text.empty() || output.find(text) == std::string::npos) {
      if (!ReadSome()) return text.empty();
    }
    return true;
  }
  // Waits for more of the output; false once both streams have ended.
  bool ReadSome() {
    if (fds_[0] < 0 && fds_[1] < 0) return false;
    pollfd p[2] = {{fds_[0], POLLIN, 0}, {fds_[1], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) return false;
    for (int i = 0; i < 2; ++i) {
      if (fds_[i] < 0 || (p[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds_[i], buffer, sizeof buffer);
      if (n <= 0) {
        close(fds_[i]);
        fds_[i] = -1;
        continue;
      }
      (i == 0 ? out : err).append(buffer, static_cast<size_t>(n));
      output.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }
  void Notify(int sig) { kill(pid_, sig); }
  // The rest of the output, then the exit code.
  int Wait() {
    ReadUntil({});
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string output, out, err;

 private:
  pid_t pid_ = -1;
  int fds_[2] = {-1, -1};
  bool waited_ = false;
};

struct CliResult {
  int code = -1;
  std::string output, out, err;
};

inline CliResult VeltraCli(std::vector<std::string> args,
                           const std::string& program = VELTRA_CLI_PATH) {
  ChildProgram cli(std::move(args), program);
  const int code = cli.Wait();
  return {code, cli.output, cli.out, cli.err};
}

}  // namespace veltra::testing
