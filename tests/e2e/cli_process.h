#pragma once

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

// A program (veltra-cli unless another path is given) as a child, its output (both
// streams) on a pipe; the environment is the test's.
class ChildProgram {
 public:
  explicit ChildProgram(std::vector<std::string> args,
                        const std::string& program = VELTRA_CLI_PATH) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(out[0]);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
  }
  ~ChildProgram() {
    if (out_ >= 0) close(out_);
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Reads until the text has come (true) or the output ends; an empty text reads it all.
  bool ReadUntil(const std::string& text) {
    char buffer[4096];
    while (text.empty() || output.find(text) == std::string::npos) {
      const ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) return text.empty();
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
  std::string output;

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool waited_ = false;
};

struct CliResult {
  int code = -1;
  std::string out;
};

inline CliResult VeltraCli(std::vector<std::string> args,
                           const std::string& program = VELTRA_CLI_PATH) {
  ChildProgram cli(std::move(args), program);
  const int code = cli.Wait();
  return {code, cli.output};
}

}  // namespace veltra::testing
