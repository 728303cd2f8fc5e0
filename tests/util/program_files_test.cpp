/*
 * Checks how the settings file of an installed program is located, tested for writability and
 * copied for the user. Each test builds a small tree in its own TempDir and, where the user's
 * folder matters, points XDG_CONFIG_HOME or HOME into it through ScopedEnv. The writability check
 * is passed in as a lambda, so the read-only path runs without touching permissions; only the last
 * test changes them on a real folder.
 */
#include "util/program_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace veltra::util {
namespace {

namespace fs = std::filesystem;
using veltra::testing::TempDir;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // Keeps only the name pointer, so the name must outlive the object, as a literal does. The old
  // value is copied before Set runs, because setenv may invalidate what getenv returned; nullopt
  // stands for an unset variable and unsets it again.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& v) {
    if (v) {
      setenv(name_, v->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProgramFiles, ShippedFilesBesideTheProgramOrInShareVeltra) {
  TempDir dir;
  fs::create_directories(dir / "build/bin");
  dir.write("build/bin/veltra.ini", "[Main]\n");
  EXPECT_EQ(shippedFilesFolder(dir / "build/bin", "veltra.ini"), dir / "build/bin");

  fs::create_directories(dir / "usr/bin");
  fs::create_directories(dir / "usr/share/veltra");
  dir.write("usr/share/veltra/veltra.ini", "[Main]\n");
  EXPECT_EQ(shippedFilesFolder(dir / "usr/bin", "veltra.ini"), dir / "usr/share/veltra");

  fs::create_directories(dir / "bare/bin");
  // Neither place holds the file, so the program folder comes back.
  EXPECT_EQ(shippedFilesFolder(dir / "bare/bin", "veltra.ini"), dir / "bare/bin");
}

TEST(ProgramFiles, AWritableSettingsFileIsUsedInPlace) {
  TempDir dir;
  const fs::path shipped = dir.write("veltra.ini", "[Main]\n");
  ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "config").string());
  EXPECT_EQ(usableSettingsFile(shipped, [](const fs::path&) { return true; }), shipped);
  EXPECT_FALSE(fs::exists(dir / "config"));
}

TEST(ProgramFiles, AReadOnlySettingsFileIsCopiedOnceIntoTheUsersConfigFolder) {
  TempDir dir;
  const fs::path shipped = dir.write("veltra.ini", "[Main]\r\nayuda=help/\r\n");
  ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "config").string());
  const auto readOnly = [](const fs::path&) { return false; };

  const fs::path copy = usableSettingsFile(shipped, readOnly);
  EXPECT_EQ(copy, dir / "config/veltra/veltra.ini");
  EXPECT_EQ(TempDir::read(copy), "[Main]\r\nayuda=help/\r\n");
  EXPECT_TRUE(canReplaceInPlace(copy));

  // The user's changes stay: the copy is made only once.
  dir.write("config/veltra/veltra.ini", "[Main]\r\nayuda=mine/\r\n");
  EXPECT_EQ(usableSettingsFile(shipped, readOnly), copy);
  EXPECT_EQ(TempDir::read(copy), "[Main]\r\nayuda=mine/\r\n");
}

TEST(ProgramFiles, WithoutXdgConfigHomeTheCopyGoesUnderHomeDotConfig) {
  TempDir dir;
  const fs::path shipped = dir.write("veltra.ini", "x=1\n");
  // No leading slash, so the lookup moves on to HOME.
  ScopedEnv xdg("XDG_CONFIG_HOME", "relative/is/ignored");
  ScopedEnv home("HOME", (dir / "home").string());
  EXPECT_EQ(usableSettingsFile(shipped, [](const fs::path&) { return false; }),
            dir / "home/.config/veltra/veltra.ini");
}

TEST(ProgramFiles, AMissingSettingsFileOrAFailedCopyKeepsTheShippedPath) {
  TempDir dir;
  const auto readOnly = [](const fs::path&) { return false; };
  ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "config").string());
  EXPECT_EQ(usableSettingsFile(dir / "absent.ini", readOnly), dir / "absent.ini");

  const fs::path shipped = dir.write("veltra.ini", "x=1\n");
  // With a plain file named config, the folder config/veltra cannot be created and the copy fails.
  dir.write("config", "a file where the folder should be");
  EXPECT_EQ(usableSettingsFile(shipped, readOnly), shipped);
}

TEST(ProgramFiles, AFileInAReadOnlyFolderCannotBeReplacedInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  TempDir dir;
  fs::create_directories(dir / "ro");
  const fs::path file = dir.write("ro/veltra.ini", "x=1\n");
  EXPECT_TRUE(canReplaceInPlace(file));
  // Read and search stay allowed, so the file is still found, but no entry can be added or
  // renamed.
  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(canReplaceInPlace(file));
  // Without write permission the folder's entries could not be deleted afterwards.
  fs::permissions(dir / "ro", fs::perms::owner_all);
}

}  // namespace
}  // namespace veltra::util
