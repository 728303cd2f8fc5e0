// The programs themselves: k480sim with one controller, veltra-cli transferring the example.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/sim/sim_process.h"
#include "tests/support/temp_dir.h"

namespace veltra {
namespace {

// veltra-cli as a child, its output (both streams) on a pipe; the environment is the test's.
class VeltraCliProcess {
 public:
  explicit VeltraCliProcess(std::vector<std::string> args,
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
  ~VeltraCliProcess() {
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

CliResult VeltraCli(std::vector<std::string> args, const std::string& program = VELTRA_CLI_PATH) {
  VeltraCliProcess cli(std::move(args), program);
  const int code = cli.Wait();
  return {code, cli.output};
}

const std::string kExample = std::string(VELTRA_SOURCE_DIR) + "/resources/ejemplos/deposito/";

TEST(CliTransfer, ProgramsTheSimulatedControllerWithTheExample) {
  testing::TempDir dir;
  const auto tty = dir / "tty";
  const auto dump = dir / "dump.json";
  testing::SimProcess sim(
      {"--link", "rs", "--controller", "7", "--symlink", tty.string(), "--dump", dump.string()});
  ASSERT_EQ(sim.Line().rfind("PTY ", 0), 0u);
  setenv("DRIVERQ5_COM1", tty.c_str(), 1);
  const std::string& example = kExample;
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

TEST(CliTransfer, CtrlCEndsTheTransferCleanly) {
  testing::TempDir dir;
  const auto tty = dir / "tty";
  const auto dump = dir / "dump.json";
  testing::SimProcess sim({"--link", "rs", "--controller", "7", "--baud", "4800", "--symlink",
                           tty.string(), "--dump", dump.string()});
  ASSERT_EQ(sim.Line().rfind("PTY ", 0), 0u);
  setenv("DRIVERQ5_COM1", tty.c_str(), 1);
  VeltraCliProcess cli({"transfer", kExample + "deposito.bas", "--project",
                        kExample + "deposito.kvx", "--port", "1", "--link", "rs", "--code", "7"});
  ASSERT_TRUE(cli.ReadUntil("Bloque Posicion: 4000 - Reintento: 1\n")) << cli.output;
  cli.Notify(SIGINT);
  EXPECT_EQ(cli.Wait(), 1);
  EXPECT_NE(cli.output.find("Transferencia interrumpida\n"), std::string::npos) << cli.output;
  EXPECT_EQ(cli.output.find("Equipo programado"), std::string::npos);
  EXPECT_EQ(sim.Signal(SIGTERM), 0);
  // Neither end of programming nor reset: the controller stays in its boot loader.
  const std::string json = testing::TempDir::read(dump);
  EXPECT_NE(json.find("\"end_programming\": 0"), std::string::npos);
  EXPECT_NE(json.find("\"mode\": \"bios\""), std::string::npos);
}

// A copy of the program with no ../lib beside it: compiling needs no bus library; a command
// that talks to a line says the library is missing instead of finding no controller.
TEST(CliTransfer, OnlyTheLineCommandsLoadTheBusLibrary) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "bin");
  const std::string program = (dir / "bin" / "veltra-cli").string();
  std::filesystem::copy_file(VELTRA_CLI_PATH, program);
  const auto image = dir / "image.bin";
  const CliResult compiled = VeltraCli({"compile", kExample + "deposito.bas", "--project",
                                        kExample + "deposito.kvx", "--image", image.string()},
                                       program);
  EXPECT_EQ(compiled.code, 0) << compiled.out;
  EXPECT_GT(std::filesystem::file_size(image), 8u);

  const CliResult scan = VeltraCli({"scan", "--port", "1", "--link", "rs", "--settings",
                                    std::string(VELTRA_SOURCE_DIR) + "/resources/veltra.ini"},
                                   program);
  EXPECT_EQ(scan.code, 3) << scan.out;
  EXPECT_NE(scan.out.find("no se puede cargar la biblioteca de comunicaciones libDriverQ5.so"),
            std::string::npos)
      << scan.out;
}

}  // namespace
}  // namespace veltra
