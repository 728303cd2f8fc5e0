#pragma once

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "link/controller_link.h"
#include "link/settings.h"
#include "tests/link/fake_bus.h"
#include "tests/link/recording_link_ui.h"
#include "tests/support/recording_ui.h"
#include "tests/support/temp_dir.h"

namespace veltra::link::testing {

// The settings file with the shipped "parametros" and the given link type and retries.
std::string Parametros(bool rs, int reintentos, int primero = 1, int ultimo = 10, int codigo = 1);

// A local date and time, its day of week filled in; and the same as a clock instant.
std::tm Fecha(int year, int month, int day, int hour, int minute = 0, int second = 0);
std::chrono::system_clock::time_point Instante(std::tm fecha);

// A communications state on a settings file of its own with Parametros(...).
struct LinkSettings {
  explicit LinkSettings(bool rs, int reintentos = 3, int primero = 1, int ultimo = 10);

  veltra::testing::TempDir dir;
  veltra::testing::RecordingUi settingsUi;
  std::unique_ptr<Utiles> utiles;
  std::unique_ptr<Comunicaciones> com;
};

// An image of the given bytes at the address of the state's image.
void SetImage(Comunicaciones& com, uint32_t inicio, const std::vector<uint8_t>& bytes);

// A communications state on a settings file, a scripted line and a recording window.
class LinkFixture : public LinkSettings {
 public:
  explicit LinkFixture(bool rs, int reintentos = 3, int primero = 1, int ultimo = 10);

  // An image of the given bytes at the address.
  void SetImage(uint32_t inicio, const std::vector<uint8_t>& bytes);
  // Image bytes that differ from a blank flash.
  static std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1);

  FakeBus bus;
  RecordingLinkUi ui;
  std::unique_ptr<ControllerLink> link;
};

}  // namespace veltra::link::testing
