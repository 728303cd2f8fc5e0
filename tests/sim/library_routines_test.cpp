// The controller's built-in routines, called by number as CALL_LIB calls them.
#include "sim/library_routines.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace veltra::sim {
namespace {

// Keys of the keypad as the program's constants name them.
constexpr char kUp = 11, kDown = 12, kEnter = 13;

// Looks the number up by name, so the tests do not depend on the numbering. An unknown name
// records a failure and returns -1; ASSERT_ macros cannot be used in a function that returns a
// value.
int Number(std::string_view name) {
  for (int i = 0; i < Library::kCount; ++i)
    if (name == Library::Name(i)) return i;
  ADD_FAILURE() << "no routine " << name;
  return -1;
}

// A display line: the text, blanks up to the last column.
std::string Line(std::string text) {
  // resize also cuts a text longer than the display, so expected texts must fit in the columns.
  text.resize(Display::kColumns, ' ');
  return text;
}

Value I(int32_t v) {
  return Value::Integer(v);
}

// Holds what the routines work on besides the library itself: clock, EEPROM and time. Time moves
// only when a test changes nowMs_, so timers can be checked to the millisecond without waiting.
class SimLibrary : public ::testing::Test {
 protected:
  SimLibrary() { Restart(); }

  // The program (re)starts: timer 0 counts 3 s; schedule 0 runs from 22:00 to 06:30,
  // Monday to Friday.
  void Restart() {
    // Only the library starts afresh. clock_, eeprom_ and nowMs_ keep their values, while timers,
    // schedules and an edit left open by the previous case go back to their initial state.
    ProgramImage image;
    image.timers = {3};
    // The days are a bit mask: 62 = 2 + 4 + 8 + 16 + 32 sets bits 1 to 5 and leaves the weekend's
    // bits 0 and 6 clear.
    image.schedules = {ImageSchedule{
        .endMinute = 30, .endHour = 6, .startMinute = 0, .startHour = 22, .days = 62}};
    library_.Start(image);
    library_.display().Clear();
  }
  Value Call(std::string_view name, std::vector<Value> args = {}) {
    // The surroundings are handed over again at every call, so a change to nowMs_ counts from the
    // next call on.
    return library_.Call(Number(name), args, {clock_, eeprom_, nowMs_});
  }
  int32_t Int(std::string_view name, std::vector<Value> args = {}) {
    return Call(name, std::move(args)).AsInteger();
  }
  void Press(std::string_view keys) {
    // A key that is not taken fails the test, but ASSERT_ returns only from Press; the calling
    // test goes on.
    for (char k : keys) ASSERT_TRUE(library_.keypad().Press(static_cast<uint8_t>(k)));
  }
  const std::string& DisplayLine(int line) { return library_.display().lines()[line]; }
  const ImageSchedule& Schedule() { return library_.schedules().at(0); }

  RealTimeClock clock_;
  std::array<uint8_t, 2048> eeprom_{};
  int64_t nowMs_ = 0;
  Library library_;
};

TEST_F(SimLibrary, AnEditShowsItsValueTakesTheKeysAndHandsBackTheNumber) {
  struct Case {
    float start;
    const char* startShown;
    std::string keys;
    bool ended;
    const char* shown;
    float edited;
  };
  // In the third case 3 goes to 4, 5 and back to 4. In the fourth the 9 replaces 2.5 and the up
  // key makes it 10. The fractions used are exact in binary, so the results can be compared with
  // EXPECT_EQ.
  const Case cases[] = {
      {7, "7", {kEnter}, true, "7", 7},                             // enter alone keeps the value
      {7, "7", std::string("12.5") + kEnter, true, "12.5", 12.5f},  // the first digit replaces it
      {3, "3", {kUp, kUp, kDown, kEnter}, true, "4", 4},
      {2.5f, "2.5", {'9', kUp, kEnter}, true, "10", 10},
      {7, "7", "35", false, "35", 35},  // no enter: still editing
  };
  for (const Case& k : cases) {
    Restart();
    // The first two arguments are line and column, hence the four blanks before each expected
    // text. The value can be read back at once, before any key.
    Call("InicioEdicion", {I(1), I(4), Value::Real(k.start)});
    EXPECT_EQ(DisplayLine(1), Line(std::string("    ") + k.startShown)) << k.keys;
    EXPECT_EQ(Call("ValorEditado").AsReal(), k.start) << k.keys;
    Press(k.keys);
    EXPECT_EQ(Int("EnEdicion"), k.ended ? 0 : 1) << k.keys;
    EXPECT_EQ(Call("ValorEditado").AsReal(), k.edited) << k.keys;
    EXPECT_EQ(DisplayLine(1), Line(std::string("    ") + k.shown)) << k.keys;
    // While an edit runs it takes the keys; afterwards Input() reads them.
    Press("1");
    // Getting '1' also proves that the edit used up all its own keys, since an earlier one left
    // over would come out first. During an edit Input() returns 0, meaning no key.
    EXPECT_EQ(Int("Input"), k.ended ? '1' : 0) << k.keys;
  }
}

TEST_F(SimLibrary, InputRoutinesAskForAScheduleFieldAndStoreWhatIsTyped) {
  struct Case {
    const char* routine;
    // A pointer to member lets one loop check whichever field the routine should change.
    uint8_t ImageSchedule::*field;
    int current;
    const char* prompt;
    std::string keys;
    int stored;
  };
  // A typed value is stored only if it is in range after its fraction is dropped: 12.9 becomes 12,
  // while hour 24, minute 60 and mask 128 leave the field as it was. The edit ends in those cases
  // too, without asking again.
  const Case cases[] = {
      {"InputHoraIni", &ImageSchedule::startHour, 22, "HORA INICIO", std::string("7") + kEnter, 7},
      {"InputHoraFin", &ImageSchedule::endHour, 6, "HORA FIN", std::string("24") + kEnter, 6},
      {"InputMinIni", &ImageSchedule::startMinute, 0, "MINUTO INICIO", std::string("12.9") + kEnter,
       12},
      {"InputMinFin", &ImageSchedule::endMinute, 30, "MINUTO FIN", {kDown, kEnter}, 29},
      {"InputMinFin", &ImageSchedule::endMinute, 30, "MINUTO FIN", std::string("60") + kEnter, 30},
      {"InputDias", &ImageSchedule::days, 62, "DIAS (MASCARA)", std::string("127") + kEnter, 127},
      {"InputDias", &ImageSchedule::days, 62, "DIAS (MASCARA)", std::string("128") + kEnter, 62},
      {"InputHoraIni", &ImageSchedule::startHour, 22, "HORA INICIO", "9", 22},  // no enter yet
  };
  for (const Case& k : cases) {
    Restart();
    // The routine returns the current value at once and does not wait for keys. The new value
    // reaches the schedule later, when Enter is pressed.
    EXPECT_EQ(Int(k.routine, {I(0)}), k.current) << k.routine << " " << k.keys;
    EXPECT_EQ(DisplayLine(0), Line(k.prompt)) << k.routine;
    EXPECT_EQ(DisplayLine(1), Line(std::to_string(k.current))) << k.routine;
    Press(k.keys);
    const bool ended = k.keys.back() == kEnter;
    EXPECT_EQ(Int("EnEdicion"), ended ? 0 : 1) << k.routine << " " << k.keys;
    // Without Enter the field must still hold its old value, although a digit was typed.
    EXPECT_EQ(Schedule().*k.field, k.stored) << k.routine << " " << k.keys;
  }
  // A schedule the program does not have: nothing is asked.
  Restart();
  // The image has a single schedule, so index 1 is the first that does not exist.
  EXPECT_EQ(Int("InputHoraIni", {I(1)}), 0);
  EXPECT_EQ(Int("EnEdicion"), 0);
  EXPECT_EQ(DisplayLine(0), Line(""));
}

TEST_F(SimLibrary, ScheduleSettersTakeValuesInRangeAndReturnTheField) {
  struct Case {
    const char* routine;
    int32_t value;
    int32_t result;
  };
  // Hours go from 0 to 23, minutes from 0 to 59 and masks from 0 to 127. A refused value returns
  // the field unchanged, so HoraIni with 24 gives the 22 of the image. Restarting before each case
  // keeps an accepted value from leaking into the next.
  for (const Case& k : {Case{"HoraIni", 23, 23}, Case{"HoraIni", 24, 22}, Case{"HoraFin", -1, 6},
                        Case{"MinIni", 59, 59}, Case{"MinFin", 60, 30}, Case{"Dias", 0, 0},
                        Case{"Dias", 128, 62}}) {
    Restart();
    EXPECT_EQ(Int(k.routine, {I(0), I(k.value)}), k.result) << k.routine << " " << k.value;
  }
  EXPECT_EQ(Int("HoraIni", {I(3), I(5)}), 0);  // no schedule 3
}

TEST_F(SimLibrary, PeekReadsTwoOrFourBytesLowFirstAndOneOtherwise) {
  const uint8_t stored[] = {0x78, 0x56, 0x34, 0x12};
  std::copy(std::begin(stored), std::end(stored), eeprom_.begin() + 10);
  // The fill runs on past 799, the last address a program can reach. A read that strayed over the
  // limit would then return 0xFF bytes instead of the expected 0.
  std::fill(eeprom_.begin() + 796, eeprom_.begin() + 804, 0xFF);
  struct Case {
    int32_t address;
    int32_t size;
    int32_t value;
  };
  // From address 10 the bytes 78 56 give 0x5678, low byte first. Sizes 0, 3 and 8 read one byte.
  // Four bytes of 0xFF fill the whole integer and give -1, while two give 65535 because they are
  // not sign-extended.
  for (const Case& k :
       {Case{10, 1, 0x78}, Case{10, 2, 0x5678}, Case{10, 4, 0x12345678}, Case{10, 0, 0x78},
        Case{10, 3, 0x78}, Case{11, 8, 0x56}, Case{796, 4, -1}, Case{798, 2, 0xFFFF},
        Case{799, 1, 0xFF}, Case{799, 2, 0},  // would run past 799
        Case{800, 1, 0}, Case{-1, 1, 0}}) {
    EXPECT_EQ(Int("PEEK", {I(k.address), I(k.size)}), k.value) << k.address << " " << k.size;
  }
}

TEST_F(SimLibrary, PokeWritesOnlyTheLowByte) {
  struct Case {
    int32_t address;
    Value value;
    uint8_t stored;
  };
  // 300 is 256 + 44 and 65543 is 65536 + 7, so 44 and 7 remain. A real number loses its fraction
  // first: 12.7 is stored as 12.
  for (const Case& k :
       {Case{5, I(300), 44}, Case{5, I(255), 255}, Case{5, I(-1), 255}, Case{5, I(65543), 7},
        Case{5, Value::Real(12.7f), 12}, Case{799, I(9), 9}}) {
    Call("POKE", {I(k.address), k.value});
    EXPECT_EQ(eeprom_[k.address], k.stored) << k.address;
  }
  // The sum covers all 2048 bytes, not just the 800 within reach, so a 9 written over a zero
  // anywhere would change it.
  const auto sum = [&] { return std::accumulate(eeprom_.begin(), eeprom_.end(), 0); };
  const int before = sum();
  Call("POKE", {I(800), I(9)});
  Call("POKE", {I(-1), I(9)});
  EXPECT_EQ(sum(), before);  // outside 0..799 nothing is written
}

TEST_F(SimLibrary, TimersStartOnlyWhenStoppedKeepTheirCountAndReset) {
  struct Step {
    int64_t atMs;
    const char* routine;
    // An empty result differs from an expected 0: the step is run for its effect and its return
    // value is not checked.
    std::optional<int32_t> result;  // none: called as a statement
  };
  // clang-format off
  const Step steps[] = {
      {0, "TimerCumplido", 0},           // never started
      {0, "ArrancaTimer", {}},
      {2000, "ValorContadorTimer", 2},
      {2500, "ArrancaTimer", {}},        // running: goes on
      {3000, "TimerCumplido", 1},
      {3000, "ParaTimer", {}},
      {9000, "ValorContadorTimer", 3},   // stopped: the count stays
      {9000, "TimerCumplido", 1},
      {9000, "ArrancaTimer", {}},        // stopped: starts again from 0
      {10000, "ValorContadorTimer", 1},
      {10000, "TimerCumplido", 0},
      {11500, "ResetTimer", {}},         // running: back to 0 and on
      {13600, "ValorContadorTimer", 2},
      {13600, "ParaTimer", {}},
      {14000, "ResetTimer", {}},         // stopped: back to 0, still stopped
      {20000, "ValorContadorTimer", 0},
      {20000, "TimerCumplido", 0},
  };
  // clang-format on
  for (const Step& s : steps) {
    nowMs_ = s.atMs;
    const int32_t result = Int(s.routine, {I(0)});
    if (s.result) {
      EXPECT_EQ(result, *s.result) << s.routine << " at " << s.atMs;
    }
  }
  // A timer the program does not have.
  Call("ArrancaTimer", {I(1)});
  // A minute is far beyond the 3 s of timer 0, so a timer 1 created by mistake would show a count.
  nowMs_ += 60000;
  EXPECT_EQ(Int("TimerCumplido", {I(1)}), 0);
  EXPECT_EQ(Int("ValorContadorTimer", {I(1)}), 0);
}

TEST_F(SimLibrary, MillisecondsCountControllerTimeAcrossTheWrap) {
  // The start lies 256 ms before the 32-bit counter wraps, so t0 is -256 as a signed integer.
  // After 0x200 ms the low 32 bits are 0x100, and only a subtraction modulo 2^32 gives 0x200
  // again.
  nowMs_ = 0xFFFFFF00LL;
  const int32_t t0 = Int("GetMilisegundos");
  nowMs_ += 0x200;
  EXPECT_EQ(Int("MilisegundosTranscurridos", {I(t0)}), 0x200);
}

TEST_F(SimLibrary, InicioProgramaIsOneOnlyAtTheFirstCallAfterAStart) {
  // The fixture's constructor has already started the program. The call itself uses up the 1, so a
  // program has to keep the result if it needs it twice.
  EXPECT_EQ(Int("InicioPrograma"), 1);
  EXPECT_EQ(Int("InicioPrograma"), 0);
  EXPECT_EQ(Int("InicioPrograma"), 0);
  Restart();
  EXPECT_EQ(Int("InicioPrograma"), 1);
}

TEST_F(SimLibrary, ClockSettersIgnoreValuesOutOfRangeAndTheWeekdayFollowsTheDate) {
  ASSERT_TRUE(clock_.SetIso("2024-04-30T10:20:30"));  // a Tuesday
  EXPECT_EQ(Int("GetDiaSemana"), 3);
  struct Step {
    const char* routine;
    int32_t value;
    const char* clock;
    int weekday;  // 1 Sunday .. 7 Saturday
  };
  // Each step works on the date left by the one before. Year 25 is taken as 2025, 1899 is refused
  // and 2155 is accepted. Setting the weekday changes nothing, because it is worked out from the
  // date. Day 31 in April is not refused but carried over to May 1st.
  for (const Step& s : {Step{"SetDiaSemana", 1, "2024-04-30T10:20:30", 3},
                        Step{"SetHora", 24, "2024-04-30T10:20:30", 3},
                        Step{"SetHora", 23, "2024-04-30T23:20:30", 3},
                        Step{"SetMinutos", 60, "2024-04-30T23:20:30", 3},
                        Step{"SetSegundos", 0, "2024-04-30T23:20:00", 3},
                        Step{"SetAnio", 25, "2025-04-30T23:20:00", 4},
                        Step{"SetAnio", 1899, "2025-04-30T23:20:00", 4},
                        Step{"SetMes", 13, "2025-04-30T23:20:00", 4},
                        Step{"SetDia", 31, "2025-05-01T23:20:00", 5},  // no April 31st
                        Step{"SetMes", 2, "2025-02-01T23:20:00", 7},
                        Step{"SetAnio", 2155, "2155-02-01T23:20:00", 7}}) {
    Call(s.routine, {I(s.value)});
    EXPECT_EQ(clock_.Iso(), s.clock) << s.routine << " " << s.value;
    EXPECT_EQ(Int("GetDiaSemana"), s.weekday) << s.routine << " " << s.value;
  }
  EXPECT_EQ(Int("GetAnio"), 2155);
}

TEST_F(SimLibrary, SensorReadingsConvertToTheirUnits) {
  struct Case {
    const char* routine;
    float raw;
    float value;
  };
  // Readings run from 0 to 2047, and the full reading gives the top of each unit's scale. The two
  // temperature cases fit a tenth of a degree per count from -50: 700 / 10 - 50 = 20.
  for (const Case& k :
       {Case{"Tension", 0, 0}, Case{"Tension", 2047, 10}, Case{"Intensidad", 2047, 20},
        Case{"Luminosidad", 2047, 1000}, Case{"Humedad", 2047, 100}, Case{"Humedad", 0, 0},
        Case{"TemperaturaKTY", 0, -50}, Case{"TemperaturaKTY", 700, 20}}) {
    // The scaling is done in floating point, so a small tolerance is allowed instead of exact
    // equality.
    EXPECT_NEAR(Call(k.routine, {Value::Real(k.raw)}).AsReal(), k.value, 1e-3)
        << k.routine << " " << k.raw;
  }
}

}  // namespace
}  // namespace veltra::sim
