#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace veltra::testing {

// Which of the child's standard streams go to pipes; the rest are the test's own.
struct ChildPipes {
  bool input = false;
  bool error = true;
};

// A program run as a child with its standard output (and, as asked, input and error) on pipes.
// `output` holds output and error as they came, `out` and `err` each one.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, std::vector<std::string> args, ChildPipes pipes) {
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    // Close-on-exec, so that later children do not hold this one's pipes open.
    if ((pipes.input && pipe2(in, O_CLOEXEC) != 0) || pipe2(out, O_CLOEXEC) != 0 ||
        (pipes.error && pipe2(err, O_CLOEXEC) != 0)) {
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        if (fd >= 0) close(fd);
      }
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      if (pipes.input) dup2(in[0], 0);
      dup2(out[1], 1);
      if (pipes.error) dup2(err[1], 2);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    for (int fd : {in[0], out[1], err[1]}) {
      if (fd >= 0) close(fd);
    }
    in_ = in[1];
    fds_[0] = out[0];
    fds_[1] = err[0];
  }
  ~ChildProcess() {
    for (int fd : {in_, fds_[0], fds_[1]}) {
      if (fd >= 0) close(fd);
    }
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // One line of its standard output, waiting at most five seconds for each byte.
  std::string Line() {
    std::string line;
    char c;
    for (;;) {
      pollfd p{fds_[0], POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0 || read(fds_[0], &c, 1) != 1) return line;
      if (c == '\n') return line;
      line += c;
    }
  }
  // Reads until the text has come on either stream (true) or both end; an empty text reads
  // everything.
  bool ReadUntil(const std::string& text) {
    while (text.empty() || output.find(text) == std::string::npos) {
      if (!ReadSome()) return text.empty();
    }
    return true;
  }
  // Waits for more of the output; false once its streams have ended.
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
  void Say(const std::string& text) {
    [[maybe_unused]] ssize_t n = write(in_, text.data(), text.size());
  }
  void CloseInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }
  void Notify(int sig) { kill(pid_, sig); }
  int Signal(int sig) {
    kill(pid_, sig);
    return Wait();
  }
  // The rest of the output, then the exit code (-1 when a signal ended it).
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
  int in_ = -1;
  int fds_[2] = {-1, -1};
  bool waited_ = false;
};

}  // namespace veltra::testing
