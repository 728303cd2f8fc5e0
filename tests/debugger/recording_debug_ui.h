/*
 * Implements the debugger's UI interface without a window: each request is stored in a public
 * member for the test to inspect, and input comes from answers queued beforehand. Nothing waits
 * and no timer fires, so a test has to run the ticks itself.
 */
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "debugger/debug_ui.h"

namespace veltra::debugger::testing {

// Records what the engines show and keeps an editor's gutter: the glyph on each line.
class RecordingDebugUi : public DebugUi {
 public:
  void showMessage(std::string_view text) override { messages.emplace_back(text); }
  // Agrees to every question, so the code under test goes on as if the user had accepted.
  bool confirm(std::string_view) override { return true; }
  void processEvents() override {
    ++pumps;
    // Lets a test act in the middle of an operation that pumps events. Calling an empty
    // std::function would throw, hence the check.
    if (onPump) onPump();
  }
  void IrALinea(int linea) override { saltos.push_back(linea); }
  void PonerMarcaLinea(int linea, int glyph) override {
    marcas.emplace_back(linea, glyph);
    // A negative glyph means removal. It is still recorded in marcas, and erasing a line without a
    // glyph does nothing.
    if (glyph < 0) {
      gutter.erase(linea);
    } else {
      gutter[linea] = glyph;
    }
  }
  void repaintLine(int linea) override { repintadas.push_back(linea); }
  void setCaption(std::string_view text) override { caption = text; }
  void scheduleTick(std::chrono::milliseconds after) override { ticks.push_back(after); }
  void stopTimer() override { ++paradas; }
  void wait(std::chrono::milliseconds time) override { esperas.push_back(time); }
  std::optional<std::string> inputBox(std::string_view title, std::string_view prompt,
                                      std::string_view initial) override {
    preguntas.push_back({std::string(title), std::string(prompt), std::string(initial)});
    // With no answer queued the box counts as cancelled, which differs from an empty string given
    // as the answer.
    if (respuestas.empty()) return std::nullopt;
    std::string r = respuestas.front();
    respuestas.pop_front();
    return r;
  }

  std::vector<std::string> messages;
  std::vector<int> saltos;
  std::vector<std::pair<int, int>> marcas;
  std::map<int, int> gutter;
  std::vector<int> repintadas;
  std::string caption;
  std::vector<std::chrono::milliseconds> ticks;
  int paradas = 0;
  std::vector<std::chrono::milliseconds> esperas;
  struct Pregunta {
    std::string titulo, prompt, inicial;
  };
  std::vector<Pregunta> preguntas;
  std::deque<std::string> respuestas;
  int pumps = 0;
  std::function<void()> onPump;
};

}  // namespace veltra::debugger::testing
