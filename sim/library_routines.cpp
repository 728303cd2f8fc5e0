// The built-in routines, numbered as CALL_LIB calls them.
#include "sim/library_routines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veltra::sim {
namespace {

// These values index kNames and select the cases of Call, so a new routine goes at the end of both
// lists and raises Library::kCount; one put in the middle would renumber the routines after it.
enum Routine {
  kAbs,
  kMilisegundosTranscurridos,
  kGetMilisegundos,
  kReset,
  kArrancaTimer,
  kParaTimer,
  kTimerCumplido,
  kResetTimer,
  kGetHora,
  kGetMinutos,
  kGetSegundos,
  kGetDia,
  kGetMes,
  kGetAnio,
  kGetDiaSemana,
  kSetHora,
  kSetMinutos,
  kSetSegundos,
  kSetDia,
  kSetMes,
  kSetAnio,
  kSetDiaSemana,
  kEstaDentroDeHorario,
  kHoraIni,
  kHoraFin,
  kMinIni,
  kMinFin,
  kInputHoraIni,
  kInputHoraFin,
  kInputMinIni,
  kInputMinFin,
  kInputDias,
  kDias,
  kDesHabilitaZur,
  kEstadoZur,
  kHabilitaZur,
  kPause,
  kTemperaturaKTY,
  kCls,
  kInput,
  kTemperaturaDisplay,
  kInicioEdicion,
  kEnEdicion,
  kValorEditado,
  kPeek,
  kPoke,
  kBeep,
  kValorContadorTimer,
  kHistorico,
  kHumedad,
  kLuminosidad,
  kTension,
  kIntensidad,
  kInicioPrograma,
};

// In Routine order. A list shorter than kCount still compiles and leaves null pointers at its end,
// which Name would return for valid numbers.
const char* const kNames[Library::kCount] = {
    "ABS",
    "MilisegundosTranscurridos",
    "GetMilisegundos",
    "Reset",
    "ArrancaTimer",
    "ParaTimer",
    "TimerCumplido",
    "ResetTimer",
    "GetHora",
    "GetMinutos",
    "GetSegundos",
    "GetDia",
    "GetMes",
    "GetAnio",
    "GetDiaSemana",
    "SetHora",
    "SetMinutos",
    "SetSegundos",
    "SetDia",
    "SetMes",
    "SetAnio",
    "SetDiaSemana",
    "EstaDentroDeHorario",
    "HoraIni",
    "HoraFin",
    "MinIni",
    "MinFin",
    "InputHoraIni",
    "InputHoraFin",
    "InputMinIni",
    "InputMinFin",
    "InputDias",
    "Dias",
    "DesHabilitaZur",
    "EstadoZur",
    "HabilitaZur",
    "Pause",
    "TemperaturaKTY",
    "Cls",
    "Input",
    "TemperaturaDisplay",
    "InicioEdicion",
    "EnEdicion",
    "ValorEditado",
    "PEEK",
    "POKE",
    "Beep",
    "ValorContadorTimer",
    "Historico",
    "Humedad",
    "Luminosidad",
    "Tension",
    "Intensidad",
    "InicioPrograma",
};

// Analog readings are 11 bits, as a ZUR analog input delivers them.
constexpr float kAnalogFull = 2047.0f;
// 46 is the character '.', so FeedEditor can append it to the typed text unchanged, as it does the
// digits.
constexpr uint8_t kKeyEnter = 13, kKeyUp = 11, kKeyDown = 12, kKeyPoint = 46;

// Linear, a tenth of a degree per count from -50: a raw 700 gives 20 and a full 2047 gives 154.7.
float Kty(float raw) {
  return raw * 0.1f - 50.0f;
}

std::string FormatReal(float v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  char text[48];
  // The largest float has 39 digits before the point; with sign, point, two decimals and
  // terminator that is 44 characters, so 48 hold any finite value.
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The point stops the loop above from eating zeros of the whole part: "100.00" becomes "100."
  // and then "100", while "2.50" ends as "2.5".
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A small negative such as -0.001 prints as "-0.00" and is stripped to "-0".
  return s == "-0" ? "0" : s;
}

// The routine that sets the schedule field an Input* routine asks for.
int SetterOf(int inputRoutine) {
  switch (inputRoutine) {
    case kInputHoraIni:
      return kHoraIni;
    case kInputHoraFin:
      return kHoraFin;
    case kInputMinIni:
      return kMinIni;
    case kInputMinFin:
      return kMinFin;
    default:
      return kDias;
  }
}

// The schedule field a setter routine changes, and the largest value the field takes.
uint8_t& ScheduleFieldOf(ImageSchedule& s, int setter) {
  // The result refers into the schedule itself, so writing through it changes the schedule. Any
  // setter other than the four named here selects the day mask, as in the limit and prompt
  // functions below.
  switch (setter) {
    case kHoraIni:
      return s.startHour;
    case kHoraFin:
      return s.endHour;
    case kMinIni:
      return s.startMinute;
    case kMinFin:
      return s.endMinute;
    default:
      return s.days;
  }
}

// The limit is inclusive, and the smallest value is 0 for every field.
int32_t ScheduleFieldLimit(int setter) {
  switch (setter) {
    case kHoraIni:
    case kHoraFin:
      return 23;
    case kMinIni:
    case kMinFin:
      return 59;
    default:
      return 127;  // the day mask, bit 0 Sunday .. bit 6 Saturday
  }
}

const char* ScheduleFieldPrompt(int setter) {
  switch (setter) {
    case kHoraIni:
      return "HORA INICIO";
    case kHoraFin:
      return "HORA FIN";
    case kMinIni:
      return "MINUTO INICIO";
    case kMinFin:
      return "MINUTO FIN";
    default:
      return "DIAS (MASCARA)";
  }
}

// A display text from `column` to the end of its line, blanks after it.
std::string Padded(std::string text, int column) {
  // A column off the display leaves no room and gives an empty text. Otherwise resize both cuts a
  // long text and pads a short one, so a shorter value wipes the rest of the one shown before it.
  const int room = column >= 0 && column < Display::kColumns ? Display::kColumns - column : 0;
  text.resize(static_cast<size_t>(room), ' ');
  return text;
}

}  // namespace

const char* Library::Name(int number) {
  return number >= 0 && number < kCount ? kNames[number] : nullptr;
}

// Display contents, waiting keys, messages, history and the beep count are not reset here and
// carry over into the restarted program.
void Library::Start(const ProgramImage& image) {
  timers_.assign(image.timers.size(), {});
  for (size_t i = 0; i < image.timers.size(); ++i) timers_[i].count = image.timers[i];
  schedules_ = image.schedules;
  strings_ = image.strings;
  zur_.Start(image.zurs);
  // An edit still running is dropped without storing its number.
  edit_ = {};
  firstPass_ = true;
  pause_.reset();
  restart_ = false;
}

// Reading the request clears it, so one Pause call is reported once.
std::optional<int64_t> Library::TakePause() {
  auto p = pause_;
  pause_.reset();
  return p;
}

bool Library::TakeRestart() {
  const bool r = restart_;
  restart_ = false;
  return r;
}

std::string Library::Format(const Value& v) const {
  switch (v.kind) {
    case Value::Kind::kText:
      // A text number past the string table gives an empty text.
      return v.address < strings_.size() ? strings_[v.address] : std::string();
    case Value::Kind::kReal:
      return FormatReal(v.real);
    default:
      return std::to_string(v.AsInteger());
  }
}

// The oldest entry goes before the new one is added, so a log holds at most kLogSize lines.
void Library::Log(std::deque<std::string>& log, std::string line) {
  if (log.size() >= kLogSize) log.pop_front();
  log.push_back(std::move(line));
}

void Library::SendSms(uint32_t phone, const std::string& text) {
  Log(messages_, std::to_string(phone) + " " + text);
}

// Gives nullptr for a negative number or one past the image's timers, and callers must test for
// it. The pointer goes straight into timers_, so it must not be kept across Start.
Library::Timer* Library::TimerAt(const Value& n) {
  const int32_t i = n.AsInteger();
  return i >= 0 && i < static_cast<int32_t>(timers_.size()) ? &timers_[i] : nullptr;
}

ImageSchedule* Library::ScheduleAt(const Value& n) {
  const int32_t i = n.AsInteger();
  return i >= 0 && i < static_cast<int32_t>(schedules_.size()) ? &schedules_[i] : nullptr;
}

// Time stored at the last stop plus the current run: a timer started at uptime 5000 has 2500 ms at
// 7500.
int64_t Library::Elapsed(const Timer& t, int64_t now) const {
  return t.elapsedMs + (t.running ? now - t.since : 0);
}

bool Library::InSchedule(const ImageSchedule& s, const ClockFields& now) const {
  // Day mask: bit 0 Sunday .. bit 6 Saturday; the weekday of the clock is 1 for Sunday.
  if ((s.days & (1 << (now.weekday - 1))) == 0) return false;
  // Times are compared as minutes of the day, the start included and the end not; seconds play no
  // part.
  const int minute = now.hour * 60 + now.minute;
  const int start = s.startHour * 60 + s.startMinute;
  const int end = s.endHour * 60 + s.endMinute;
  if (start == end) return true;  // the whole day
  if (start < end) return minute >= start && minute < end;
  // For 22:00 to 06:00 start is 1320 and end 360: 23:30 (1410) passes the first test, 05:59 (359)
  // the second, and 06:00 neither. The day bit tested above is that of the current day, also after
  // midnight.
  return minute >= start || minute < end;  // across midnight
}

// Reads the whole clock, changes one field and writes everything back. A value out of range
// returns before Set, so the clock is left alone; the result is 0 either way, so the program
// cannot tell.
Value Library::SetClockField(RealTimeClock& clock, int routine, int32_t v) {
  ClockFields f = clock.Now();
  const auto in = [&](int lo, int hi) { return v >= lo && v <= hi; };
  switch (routine) {
    case kSetHora:
      if (!in(0, 23)) return Value::Integer(0);
      f.hour = static_cast<uint8_t>(v);
      break;
    case kSetMinutos:
      if (!in(0, 59)) return Value::Integer(0);
      f.minute = static_cast<uint8_t>(v);
      break;
    case kSetSegundos:
      if (!in(0, 59)) return Value::Integer(0);
      f.second = static_cast<uint8_t>(v);
      break;
    case kSetDia:
      if (!in(1, 31)) return Value::Integer(0);
      f.day = static_cast<uint8_t>(v);
      break;
    case kSetMes:
      if (!in(1, 12)) return Value::Integer(0);
      f.month = static_cast<uint8_t>(v);
      break;
    case kSetAnio:
      // Two-digit years mean 2000 to 2099: 24 becomes 2024 and is kept as 124. The range 1900 to
      // 2155 is what one byte counted from 1900 can hold.
      if (in(0, 99)) v += 2000;
      if (!in(1900, 2155)) return Value::Integer(0);
      f.year = static_cast<uint8_t>(v - 1900);
      break;
    default:  // the day of the week follows from the date
      return Value::Integer(0);
  }
  clock.Set(f);
  return Value::Integer(0);
}

// HoraIni, HoraFin, MinIni, MinFin and Dias set a field of a schedule (a value out of its
// range changes nothing) and return the field.
Value Library::SetScheduleField(int routine, std::span<const Value> args) {
  // Call passes its padded array of three, so args[1] exists even when the program gave one
  // argument; it then counts as 0.
  ImageSchedule* s = ScheduleAt(args[0]);
  if (s == nullptr) return Value::Integer(0);
  uint8_t& field = ScheduleFieldOf(*s, routine);
  const int32_t v = args[1].AsInteger();
  if (v >= 0 && v <= ScheduleFieldLimit(routine)) field = static_cast<uint8_t>(v);
  // Since a refused value leaves the field as it was, passing -1 reads the field without changing
  // it.
  return Value::Integer(field);
}

// The Input* routines ask the operator for a schedule field: its name on line 0, the
// current value edited on line 1 with the keys of InicioEdicion; enter stores the number.
Value Library::StartScheduleEdit(int routine, const Value& n) {
  ImageSchedule* s = ScheduleAt(n);
  if (s == nullptr) return Value::Integer(0);
  const int setter = SetterOf(routine);
  const uint8_t current = ScheduleFieldOf(*s, setter);
  display_.Write(0, 0, Padded(ScheduleFieldPrompt(setter), 0));
  StartEdit(1, 0, current);
  // Must follow StartEdit, which replaces the whole of edit_ and so clears the schedule and the
  // setter. ScheduleAt has already refused negative numbers, so the cast keeps the value.
  edit_.schedule = static_cast<size_t>(n.AsInteger());
  edit_.setter = setter;
  // Returns at once with the old value. Keys are taken only when the program calls EnEdicion or
  // ValorEditado, so it has to keep calling one of them until the edit ends.
  return Value::Integer(current);
}

void Library::StartEdit(int line, int column, float value) {
  // Replaces an edit still running without storing its value. The empty text makes ShowEdit show
  // the starting value until a digit is typed.
  edit_ = {true, line, column, "", value, std::nullopt, 0};
  ShowEdit();
}

void Library::ShowEdit() {
  // Typed text is shown as it stands, so an unfinished "1." keeps its point on the display.
  const std::string shown = edit_.text.empty() ? FormatReal(edit_.value) : edit_.text;
  display_.Write(edit_.line, edit_.column, Padded(shown, edit_.column));
}

// An edit of a schedule field ends by storing its number, when the field takes it.
void Library::EndEdit() {
  edit_.active = false;
  // An edit begun by InicioEdicion has no schedule; its result just stays in edit_.value for
  // ValorEditado.
  if (!edit_.schedule || *edit_.schedule >= schedules_.size()) return;
  const float v = edit_.value;
  // Compared with the limit plus one because the cast drops the fraction: for an hour 23.7 is
  // stored as 23, while 24 is refused and the field keeps its value.
  if (v >= 0 && v < static_cast<float>(ScheduleFieldLimit(edit_.setter) + 1)) {
    ScheduleFieldOf(schedules_[*edit_.schedule], edit_.setter) = static_cast<uint8_t>(v);
  }
}

// Keys typed while an edit runs: digits and the point build the number (the first key
// replaces the value shown), up and down add or take 1, enter ends the edit.
void Library::FeedEditor() {
  // Enter clears active and ends the loop, so keys typed after it stay in the keypad for Input.
  while (edit_.active) {
    const auto key = keypad_.Take();
    if (!key) break;
    if ((*key >= '0' && *key <= '9') || *key == kKeyPoint) {
      if (edit_.text.size() < Display::kColumns) edit_.text += static_cast<char>(*key);
      // The whole text is parsed again at each key, and strtof stops at a second point: "1.2.3"
      // counts as 1.2.
      edit_.value = std::strtof(edit_.text.c_str(), nullptr);
    } else if (*key == kKeyUp || *key == kKeyDown) {
      edit_.value += *key == kKeyUp ? 1.0f : -1.0f;
      // With the text cleared the display shows the value, and the next digit starts a new number:
      // 12, up, 5 gives 13 and then 5.
      edit_.text.clear();
    } else if (*key == kKeyEnter) {
      EndEdit();
    }
    ShowEdit();
  }
}

Value Library::Call(int number, std::span<const Value> given, const RoutineContext& c) {
  // Missing arguments keep the default Value and those past the third are ignored, so the cases
  // below can index args without checking the count.
  std::array<Value, 3> args{};
  for (size_t i = 0; i < given.size() && i < args.size(); ++i) args[i] = given[i];
  const int64_t now = c.uptimeMs;
  // Keeps the low 32 bits, so a millisecond count turns negative once it passes 2147483647, after
  // about 24.8 days.
  const auto integer = [](int64_t v) { return Value::Integer(static_cast<int32_t>(v)); };
  switch (number) {
    case kAbs:
      return args[0].IsReal()          ? Value::Real(std::fabs(args[0].real))
             : args[0].AsInteger() < 0 ? Negate(args[0])
                                       : Value::Integer(args[0].AsInteger());
    case kMilisegundosTranscurridos:
      // Unsigned subtraction stays right when the 32-bit count wraps: from 4294967290, which the
      // program holds as -6, to a count of 10 gives 16.
      return integer(static_cast<uint32_t>(now) - static_cast<uint32_t>(args[0].AsInteger()));
    case kGetMilisegundos:
      return integer(static_cast<uint32_t>(now));
    case kReset:
      // Only leaves a request; the restart happens when the interpreter collects it with
      // TakeRestart.
      restart_ = true;
      return Value::Integer(0);
    case kArrancaTimer:
      if (Timer* t = TimerAt(args[0]); t != nullptr && !t->running) {
        // A stopped timer starts again from 0; a running one goes on.
        *t = {t->count, true, true, 0, now};
      }
      return Value::Integer(0);
    case kParaTimer:
      if (Timer* t = TimerAt(args[0]); t != nullptr && t->running) {
        // Must come before running is cleared, because Elapsed counts the current run only while
        // the timer is running.
        t->elapsedMs = Elapsed(*t, now);
        t->running = false;
      }
      return Value::Integer(0);
    case kResetTimer:
      if (Timer* t = TimerAt(args[0])) {
        // Both fields are set so that a running timer goes on from 0 and a stopped one stays
        // stopped at 0.
        t->elapsedMs = 0;
        t->since = now;
      }
      return Value::Integer(0);
    case kTimerCumplido: {
      const Timer* t = TimerAt(args[0]);
      // Requiring started keeps a timer with count 0 from reading as done before its first start.
      // A count of 5 is reached at 5000 ms and still holds if the timer is stopped after that.
      return Value::Integer(t != nullptr && t->started && Elapsed(*t, now) >= t->count * 1000LL);
    }
    case kValorContadorTimer: {
      const Timer* t = TimerAt(args[0]);
      return integer(t == nullptr ? 0 : Elapsed(*t, now) / 1000);
    }
    case kGetHora:
      return Value::Integer(c.clock.Now().hour);
    case kGetMinutos:
      return Value::Integer(c.clock.Now().minute);
    case kGetSegundos:
      return Value::Integer(c.clock.Now().second);
    case kGetDia:
      return Value::Integer(c.clock.Now().day);
    case kGetMes:
      return Value::Integer(c.clock.Now().month);
    case kGetAnio:
      return Value::Integer(c.clock.Now().year + 1900);
    case kGetDiaSemana:
      return Value::Integer(c.clock.Now().weekday);
    case kSetHora:
    case kSetMinutos:
    case kSetSegundos:
    case kSetDia:
    case kSetMes:
    case kSetAnio:
    case kSetDiaSemana:
      return SetClockField(c.clock, number, args[0].AsInteger());
    case kEstaDentroDeHorario: {
      const ImageSchedule* s = ScheduleAt(args[0]);
      return Value::Integer(s != nullptr && InSchedule(*s, c.clock.Now()));
    }
    case kHoraIni:
    case kHoraFin:
    case kMinIni:
    case kMinFin:
    case kDias:
      return SetScheduleField(number, args);
    case kInputHoraIni:
    case kInputHoraFin:
    case kInputMinIni:
    case kInputMinFin:
    case kInputDias:
      return StartScheduleEdit(number, args[0]);
    case kDesHabilitaZur:
    case kHabilitaZur:
      zur_.SetEnabled(args[0].AsInteger(), number == kHabilitaZur);
      return Value::Integer(0);
    case kEstadoZur:
      return Value::Integer(zur_.StatusOf(args[0].AsInteger()));
    case kPause:
      // A negative pause becomes 0, which still leaves a request for TakePause.
      pause_ = std::max<int64_t>(0, args[0].AsInteger());
      return Value::Integer(0);
    case kTemperaturaKTY:
      return Value::Real(Kty(args[0].AsReal()));
    case kTemperaturaDisplay:
      return Value::Real(Kty(displaySensor_));
    case kHumedad:
      // This and the next three scale linearly to full scales of 100, 1000, 10 and 20: a raw 1024
      // gives about 50.02 here.
      return Value::Real(args[0].AsReal() * 100.0f / kAnalogFull);
    case kLuminosidad:
      return Value::Real(args[0].AsReal() * 1000.0f / kAnalogFull);
    case kTension:
      return Value::Real(args[0].AsReal() * 10.0f / kAnalogFull);
    case kIntensidad:
      return Value::Real(args[0].AsReal() * 20.0f / kAnalogFull);
    case kCls:
      display_.Clear();
      return Value::Integer(0);
    case kInput: {
      if (edit_.active) return Value::Integer(0);  // the editor takes the keys
      const auto key = keypad_.Take();
      // 0 stands for no key waiting.
      return Value::Integer(key.value_or(0));
    }
    case kInicioEdicion:
      StartEdit(args[0].AsInteger(), args[1].AsInteger(), args[2].AsReal());
      return Value::Integer(0);
    case kEnEdicion:
      FeedEditor();
      return Value::Integer(edit_.active);
    case kValorEditado:
      FeedEditor();
      return Value::Real(edit_.value);
    case kPeek: {
      // Peek(address, bytes): 2 or 4 bytes read low byte first, anything else one byte.
      const int64_t address = args[0].AsInteger();
      const int32_t size =
          args[1].AsInteger() == 2 || args[1].AsInteger() == 4 ? args[1].AsInteger() : 1;
      // The 64-bit address keeps the sum from overflowing. Four bytes at 796 are the last that
      // fit; at 797 the result is 0. Only kPeekPokeSize is checked, so the context's eeprom must
      // span at least 800 bytes.
      if (address < 0 || address + size > kPeekPokeSize) return Value::Integer(0);
      uint32_t v = 0;
      // Bytes 0x34 and 0x12 give 0x1234, which is 4660.
      for (int k = 0; k < size; ++k) v |= uint32_t{c.eeprom[address + k]} << (8 * k);
      return integer(v);
    }
    case kPoke: {
      const int64_t address = args[0].AsInteger();
      if (address >= 0 && address < kPeekPokeSize) {
        // Stores the low 8 bits only, so 300 is written as 44.
        c.eeprom[address] = static_cast<uint8_t>(args[1].AsInteger());
      }
      return Value::Integer(0);
    }
    case kBeep:
      ++beeps_;
      return Value::Integer(0);
    case kHistorico:
      Log(history_, c.clock.Iso() + " " + Format(args[0]) + " " + Format(args[1]));
      return Value::Integer(0);
    case kInicioPrograma: {
      // True for the first call after Start only; a second call in the same pass already gets 0.
      const bool first = firstPass_;
      firstPass_ = false;
      return Value::Integer(first);
    }
    default:
      return Value::Integer(0);
  }
}

}  // namespace veltra::sim
