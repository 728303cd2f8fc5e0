#pragma once

#include <iosfwd>
#include <string_view>

namespace veltra::cli {

// Progress on the console: a bar redrawn in place on a terminal, otherwise a line each time
// another ten per cent is done ("10%", "20%"...), so a log stays readable. It never goes back
// until it is restarted.
class Progress {
 public:
  Progress(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}
  ~Progress() { Clear(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Starts anew: the next step is shown whatever it is.
  void Restart() { lastPercent_ = -1; }
  void Show(long position, long maximum);
  // Takes the bar off the line, before anything else is written; the next step draws it again.
  void Clear();

 private:
  std::ostream& out_;
  bool terminal_;
  bool barDrawn_ = false;
  int lastPercent_ = -1;
};

}  // namespace veltra::cli
