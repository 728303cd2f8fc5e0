/*
 * Replaces the running process with veltra-cli-bus, found relative to the real path of this
 * executable, so the working directory and PATH play no part. If it is not found or execv fails,
 * the reason goes to err and the result is 3.
 */
#include "cli/bus_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

namespace veltra::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kBusProgram = "veltra-cli-bus";

fs::path FindBusProgram() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path folder = self.parent_path();
  for (const fs::path& candidate :
       {folder / kBusProgram, folder.parent_path() / "libexec" / kBusProgram}) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

int RunInBusProgram(char** argv, std::ostream& err) {
  const fs::path program = FindBusProgram();
  std::string reason = std::string("no se encuentra el programa ") + kBusProgram;
  if (!program.empty()) {
    ::execv(program.c_str(), argv);
    // Reached only when execv fails; on success it does not return.
    reason = "no se puede ejecutar " + program.string() + ": " + std::strerror(errno);
  }
  SayBusLibraryUnavailable(err, reason);
  return 3;
}

void SayBusLibraryUnavailable(std::ostream& err, std::string_view reason) {
  err << "veltra-cli: no se puede cargar la biblioteca de comunicaciones libDriverQ5.so: " << reason
      << std::endl;
}

}  // namespace veltra::cli
