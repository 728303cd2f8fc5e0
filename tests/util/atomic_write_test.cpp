/*
 * Checks the atomic file write on real files in a temporary directory: what it replaces, what it
 * preserves and how it fails. The function's result is true on an error, so success is asserted
 * with ASSERT_FALSE.
 */
#include "util/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace veltra::util {
namespace {

TEST(AtomicWrite, ReplacesContentAndKeepsPermissions) {
  testing::TempDir dir;
  // The old text is longer than the new one, so any leftover tail would show in the comparison.
  const auto file = dir.write("a.ini", "old content that is longer");
  ::chmod(file.c_str(), 0640);
  ASSERT_FALSE(writeFileAtomically(file, "new"));
  EXPECT_EQ(testing::TempDir::read(file), "new");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(AtomicWrite, WritesThroughASymlink) {
  testing::TempDir dir;
  const auto real = dir.write("real.ini", "x");
  std::filesystem::create_symlink(real, dir / "link.ini");
  ASSERT_FALSE(writeFileAtomically(dir / "link.ini", "y"));
  // Replacing the link itself would leave real.ini with its old content.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_EQ(testing::TempDir::read(real), "y");
}

TEST(AtomicWrite, ReportsAMissingFolder) {
  testing::TempDir dir;
  EXPECT_TRUE(writeFileAtomically(dir / "no" / "such.ini", "x"));
  EXPECT_TRUE(writeFileAtomically(dir.path(), "x"));  // a directory is no file
}

}  // namespace
}  // namespace veltra::util
