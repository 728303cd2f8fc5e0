/*
 * Replaces and reads files as a whole. A write goes to a temporary file in the target's folder, is
 * flushed to disk and then renamed over the target, so a reader that opens the target gets the old
 * content or the new, not a mix. Failures come back as text, and a failed write removes its
 * temporary file.
 */
#include "util/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace veltra::util {

namespace fs = std::filesystem;

namespace {

std::string errnoText(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// One call may take only part of the content, say 4 of 10 bytes; the loop goes on with the other
// 6.
bool writeAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// umask can only be read by setting it, so it is put back at once; a mask of 022 gives 0644.
mode_t modeForNewFile() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::optional<std::string> writeFileAtomically(const fs::path& target, std::string_view content) {
  std::error_code ec;
  fs::path real = target;
  // Renaming over a link would replace the link and leave its destination unchanged.
  if (fs::is_symlink(target, ec)) {
    real = fs::weakly_canonical(target, ec);
    if (ec) real = target;
  }

  struct stat existing {};
  const bool exists = ::stat(real.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return real.string() + ": no es un fichero";
  // Like an in-place write, refuse files the user made read-only.
  if (exists && ::access(real.c_str(), W_OK) != 0) return errnoText(real.string());

  fs::path dir = real.parent_path();
  if (dir.empty()) dir = ".";
  std::string pattern = (dir / ("." + real.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return errnoText(pattern);

  const mode_t mode = exists ? (existing.st_mode & 07777) : modeForNewFile();
  // The flush must come before the rename, or a crash could leave the target's name on incomplete
  // content.
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
  std::optional<std::string> error;
  // Taken before close and unlink, which may overwrite errno.
  if (!ok) error = errnoText(pattern);
  if (::close(fd) != 0 && !error) error = errnoText(pattern);
  if (!error && ::rename(pattern.c_str(), real.c_str()) != 0) error = errnoText(real.string());
  if (error) ::unlink(pattern.c_str());
  return error;
}

std::optional<std::string> readWholeFile(const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read at the size the file has, then whatever it has grown by.
  const std::uintmax_t size = fs::file_size(path, ec);
  std::string content(ec ? 0 : static_cast<size_t>(size), '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  content.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  char more[4096];
  // A short last block fails the read but still has a count; the next read then counts 0 and ends
  // the loop.
  while (in.read(more, sizeof more) || in.gcount() > 0) {
    content.append(more, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  return content;
}

}  // namespace veltra::util
