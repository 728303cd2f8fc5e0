// The programs themselves: k480sim with one controller, veltra-cli transferring the example.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/sim/sim_process.h"
#include "tests/support/temp_dir.h"

namespace veltra {
namespace {

struct CliResult {
  int code = -1;
  std::string out;
};

// veltra-cli with its output on a pipe; the environment is the test's.
CliResult VeltraCli(std::vector<std::string> args) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    std::vector<char*> argv{const_cast<char*>(VELTRA_CLI_PATH)};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(VELTRA_CLI_PATH, argv.data());
    _exit(127);
  }
  close(out[1]);
  CliResult r;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) r.out.append(buffer, size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(CliTransfer, ProgramsTheSimulatedControllerWithTheExample) {
  testing::TempDir dir;
  const auto tty = dir / "tty";
  const auto dump = dir / "dump.json";
  testing::SimProcess sim(
      {"--link", "rs", "--controller", "7", "--symlink", tty.string(), "--dump", dump.string()});
  ASSERT_EQ(sim.Line().rfind("PTY ", 0), 0u);
  setenv("DRIVERQ5_COM1", tty.c_str(), 1);
  const std::string example = std::string(VELTRA_SOURCE_DIR) + "/resources/ejemplos/deposito/";
  const auto image = dir / "image.bin";
  const CliResult compiled = VeltraCli({"compile", example + "deposito.bas", "--project",
                                        example + "deposito.kvx", "--image", image.string()});
  ASSERT_EQ(compiled.code, 0) << compiled.out;

  const CliResult r =
      VeltraCli({"transfer", example + "deposito.bas", "--project", example + "deposito.kvx",
                 "--port", "1", "--link", "rs", "--code", "7"});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("\nEquipo programado\n"), std::string::npos) << r.out;

  std::string hex;
  char two[3];
  for (unsigned char c : testing::TempDir::read(image)) {
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  ASSERT_GT(hex.size(), 8u);
  EXPECT_EQ(sim.Signal(SIGTERM), 0);
  const std::string json = testing::TempDir::read(dump);
  EXPECT_NE(json.find("\"flash\": \"" + hex), std::string::npos);
  EXPECT_NE(json.find("\"mode\": \"firmware\""), std::string::npos);
}

}  // namespace
}  // namespace veltra
