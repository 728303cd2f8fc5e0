// The installed tree: cmake --install into a temporary prefix, then the installed programs
// run from there on their own RUNPATHs, with the shipped files from PREFIX/share/veltra.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/cli_process.h"
#include "tests/sim/sim_process.h"
#include "tests/support/temp_dir.h"

namespace veltra {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::TempDir;
using testing::VeltraCli;

// DT_RUNPATH and DT_RPATH strings of a 64-bit ELF file.
std::vector<std::string> RunPaths(const fs::path& file) {
  // The whole file is held in memory and each structure is copied out with memcpy, since an offset
  // into these bytes need not be aligned for the ELF types.
  const std::string bytes = TempDir::read(file);
  std::vector<std::string> paths;
  // A file too short to hold the header gives an empty list, so the copy below stays within the
  // bytes read.
  if (bytes.size() < sizeof(Elf64_Ehdr)) return paths;
  Elf64_Ehdr eh;
  std::memcpy(&eh, bytes.data(), sizeof eh);
  for (int i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr dyn;
    std::memcpy(&dyn, bytes.data() + eh.e_shoff + i * sizeof(Elf64_Shdr), sizeof dyn);
    if (dyn.sh_type != SHT_DYNAMIC) continue;
    Elf64_Shdr str;
    // The dynamic section's sh_link is the index of its string table. Run path entries hold
    // offsets into that table: value 5 with the table at 1000 is the text from byte 1005 up to its
    // NUL.
    std::memcpy(&str, bytes.data() + eh.e_shoff + dyn.sh_link * sizeof(Elf64_Shdr), sizeof str);
    for (size_t off = 0; off + sizeof(Elf64_Dyn) <= dyn.sh_size; off += sizeof(Elf64_Dyn)) {
      Elf64_Dyn d;
      std::memcpy(&d, bytes.data() + dyn.sh_offset + off, sizeof d);
      if (d.d_tag == DT_RUNPATH || d.d_tag == DT_RPATH) {
        paths.emplace_back(bytes.data() + str.sh_offset + d.d_un.d_val);
      }
    }
  }
  return paths;
}

// The tests share one installed tree, made once before the first of them, so a test must leave it
// as it found it and write its own output elsewhere.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new TempDir;
    const CliResult r = VeltraCli(
        {"--install", VELTRA_BUILD_DIR, "--prefix", prefix_->path().string()}, CMAKE_COMMAND_PATH);
    ASSERT_EQ(r.code, 0) << r.output;
  }
  static void TearDownTestSuite() { delete prefix_; }
  static fs::path P(const std::string& rest) { return prefix_->path() / rest; }

  static TempDir* prefix_;
};
TempDir* Installed::prefix_ = nullptr;

TEST_F(Installed, LaysOutProgramsLibraryAndSharedFiles) {
  for (const char* file :
       {"bin/veltra-cli", "libexec/veltra-cli-bus", "bin/k480sim", "lib/libDriverQ5.so",
        "share/veltra/veltra.ini", "share/veltra/veltra.dci", "share/veltra/NOVEDADES.TXT",
        "share/veltra/help", "share/veltra/ejemplos/deposito/deposito.kvx"}) {
    EXPECT_TRUE(fs::exists(P(file))) << file;
  }
  EXPECT_FALSE(fs::exists(P("bin/veltra.ini"))) << "settings ship in share/veltra";
}

TEST_F(Installed, EveryRunPathIsRelativeToTheProgram) {
  for (const auto& folder : {P("bin"), P("lib"), P("libexec")}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      for (const std::string& path : RunPaths(entry.path())) {
        // rfind with position 0 matches at the start or not at all: "$ORIGIN/../lib" gives 0,
        // while an absolute build folder gives npos and fails.
        EXPECT_EQ(path.rfind("$ORIGIN", 0), 0u) << entry.path() << ": " << path;
      }
    }
  }
  // The loop also passes for a file with no run path, so this program is checked for exactly one.
  // From libexec it leads to PREFIX/lib, where libDriverQ5.so is installed.
  EXPECT_EQ(RunPaths(P("libexec/veltra-cli-bus")), std::vector<std::string>{"$ORIGIN/../lib"});
}

TEST_F(Installed, TheInstalledCliCompilesTheShippedExampleAndScansTheInstalledSimulator) {
  // The trailing slash lets the file names be appended directly below.
  const std::string example = P("share/veltra/ejemplos/deposito/").string();
  TempDir work;
  const CliResult help = VeltraCli({"--help"}, P("bin/veltra-cli").c_str());
  EXPECT_EQ(help.code, 0) << help.output;
  const CliResult compiled =
      VeltraCli({"compile", example + "deposito.bas", "--project", example + "deposito.kvx",
                 "--image", (work / "image.bin").string()},
                P("bin/veltra-cli").c_str());
  EXPECT_EQ(compiled.code, 0) << compiled.output;
  EXPECT_GT(fs::file_size(work / "image.bin"), 8u);

  // The simulator and the scan must name the same port and link, and code 3 must lie within the
  // scanned range 1 to 4.
  testing::SimOnPort sim(9, {"--link", "rs", "--controller", "3"}, P("bin/k480sim").c_str());
  ASSERT_TRUE(sim.started()) << sim.first();
  const CliResult scan =
      VeltraCli({"scan", "--port", "9", "--link", "rs", "--from", "1", "--to", "4"},
                P("bin/veltra-cli").c_str());
  EXPECT_EQ(scan.code, 0) << scan.output;
  EXPECT_NE(scan.out.find("Detectado Regulador - código: 3"), std::string::npos) << scan.output;
}

}  // namespace
}  // namespace veltra
