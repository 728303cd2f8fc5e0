#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/display.h"
#include "sim/program_image_reader.h"
#include "sim/real_time_clock.h"
#include "sim/value.h"
#include "sim/zur_points.h"

namespace veltra::sim {

// What a routine call may act on besides the library's own state.
struct RoutineContext {
  RealTimeClock& clock;
  std::span<uint8_t> eeprom;
  int64_t uptimeMs;  // the controller's running time, for timers and milliseconds
};

// The controller's library of built-in routines, called by number (CALL_LIB), with the
// state they keep: timers, schedules, display, keypad and editing, ZUR polling, messages.
// Timers and schedules are numbered from 0, as the program's constants for them are; ZUR
// units are named by their bus code.
class Library {
 public:
  static constexpr int kCount = 54;
  static constexpr int kPeekPokeSize = 800;  // EEPROM bytes 0..799
  static constexpr size_t kLogSize = 64;     // messages and history entries kept

  // The routine's name; nullptr for a number out of the table.
  static const char* Name(int number);

  // A program (re)starts: timers stopped at 0, schedules and ZUR rows from the image.
  void Start(const ProgramImage& image);
  // Runs routine `number`; missing arguments read as 0. An unknown number returns 0.
  Value Call(int number, std::span<const Value> args, const RoutineContext& context);

  // Requests the last call left for the interpreter: a pause in milliseconds, a restart.
  std::optional<int64_t> TakePause();
  bool TakeRestart();

  // PRINT and EnviaSms items as text: string constants by number, integers in decimal,
  // reals with at most two decimals.
  std::string Format(const Value& v) const;
  void SendSms(uint32_t phone, const std::string& text);

  Display& display() { return display_; }
  Keypad& keypad() { return keypad_; }
  ZurPoints& zur() { return zur_; }
  const std::deque<std::string>& messages() const { return messages_; }
  const std::deque<std::string>& history() const { return history_; }
  int beeps() const { return beeps_; }
  // The running program's schedules, as the program and the operator left them.
  const std::vector<ImageSchedule>& schedules() const { return schedules_; }
  // The raw reading of the display board's own temperature sensor (0..2047).
  void SetDisplaySensor(uint16_t raw) { displaySensor_ = raw; }

 private:
  struct Timer {
    uint16_t count = 0;  // seconds, from the image
    bool running = false;
    bool started = false;
    int64_t elapsedMs = 0;  // up to the last stop
    int64_t since = 0;      // uptime when it last started running
  };
  struct Edit {
    bool active = false;
    int line = 0, column = 0;
    std::string text;
    float value = 0;
    std::optional<size_t> schedule;  // an Input* edit stores into this schedule's field
    int setter = 0;                  // the routine that sets that field
  };

  Timer* TimerAt(const Value& n);
  ImageSchedule* ScheduleAt(const Value& n);
  int64_t Elapsed(const Timer& t, int64_t now) const;
  bool InSchedule(const ImageSchedule& s, const ClockFields& now) const;
  Value SetClockField(RealTimeClock& clock, int routine, int32_t value);
  Value SetScheduleField(int routine, std::span<const Value> args);
  Value StartScheduleEdit(int routine, const Value& n);
  void StartEdit(int line, int column, float value);
  void ShowEdit();
  void EndEdit();
  void FeedEditor();
  void Log(std::deque<std::string>& log, std::string line);

  std::vector<Timer> timers_;
  std::vector<ImageSchedule> schedules_;
  std::vector<std::string> strings_;
  Display display_;
  Keypad keypad_;
  Edit edit_;
  ZurPoints zur_;
  std::deque<std::string> messages_;
  std::deque<std::string> history_;
  int beeps_ = 0;
  uint16_t displaySensor_ = 700;  // 20 °C
  bool firstPass_ = true;
  std::optional<int64_t> pause_;
  bool restart_ = false;
};

}  // namespace veltra::sim
