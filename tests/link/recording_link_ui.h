/*
 * Takes the place of the window in link tests: what the engine shows ends up in public fields that
 * the test reads afterwards. Control also runs the other way, through answers and onWait, which a
 * test fills before it starts the engine. No call blocks, so a transfer full of pauses runs at
 * full speed.
 */
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/link_ui.h"

namespace veltra::link::testing {

// Records everything the engines show; waits are added up, not slept.
class RecordingLinkUi : public LinkUi {
 public:
  void showMessage(std::string_view text) override { messages.emplace_back(text); }
  bool confirm(std::string_view question) override {
    // Questions go into the same list as plain messages, in order of arrival, and the answer is
    // yes each time.
    messages.emplace_back(question);
    return true;
  }
  void AnadirTexto(std::string_view line) override {
    textos.emplace_back(line);
    // This copy survives clearTextos; Logged searches it for that reason.
    history.emplace_back(line);
  }
  void AnadirResumen(std::string_view line) override { resumen.emplace_back(line); }
  void clearTextos() override { textos.clear(); }
  void clearResumen() override { resumen.clear(); }
  void setStatus(std::string_view text) override { status = text; }
  void setCaption(std::string_view text) override { captions.emplace_back(text); }
  void setSearchCaption(std::string_view text) override { searchCaption = text; }
  void setProgress(int position, int maximum) override {
    progress = position;
    progressMax = maximum;
  }
  void showProgress(bool visible) override { progressShown = visible; }
  std::optional<std::string> inputBox(std::string_view title, std::string_view prompt,
                                      std::string_view initial) override {
    inputs.push_back({std::string(title), std::string(prompt), std::string(initial)});
    // The request is recorded before this check. With no scripted answer left, the box acts as if
    // cancelled.
    if (answers.empty()) return std::nullopt;
    std::string a = answers.front();
    answers.pop_front();
    return a;
  }
  void wait(std::chrono::milliseconds time) override {
    waited += time;
    // Runs after the time is added, so the hook sees the new total and can change state in
    // mid-operation.
    if (onWait) onWait();
  }
  void controlsEnabled(bool enabled) override { controls = enabled; }
  void closeWindow() override { ++closed; }

  // Whether a line went to the detailed log, cleared since or not.
  bool Logged(const std::string& line) const {
    for (const auto& t : history) {
      if (t == line) return true;
    }
    return false;
  }

  struct Input {
    std::string title, prompt, initial;
  };
  std::vector<std::string> messages, textos, history, resumen, captions;
  std::string status, searchCaption;
  int progress = 0, progressMax = 0;
  bool progressShown = false;
  std::vector<Input> inputs;
  std::deque<std::string> answers;
  std::chrono::milliseconds waited{0};
  std::function<void()> onWait;
  bool controls = true;
  int closed = 0;
};

}  // namespace veltra::link::testing
