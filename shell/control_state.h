#pragma once

#include <QObject>
#include <filesystem>

class QWidget;

namespace veltra::util {
class IniFile;
}

namespace veltra::shell {

// Set on a window whose position came from the settings file.
inline constexpr char kPlacedProperty[] = "veltraPlaced";

// Puts a window that has no place of its own yet in the middle of its parent window.
void placeOverParent(QWidget* window);

// TSvgEditIni: keeps the state of a window's controls between runs in the settings file.
// Controls are found among the window's own child widgets (not those of other windows it
// parents) by their object names; each kind is saved only when its flag is on. Sections
// and keys: the window's name for its position and single values; window + control for
// lists and grid cells; window + grid + "Columnas" for column widths.
class TSvgEditIni : public QObject {
  Q_OBJECT

 public:
  explicit TSvgEditIni(QWidget* owner);
  ~TSvgEditIni() override;

  bool SauveEdit = true;
  bool SauveDateTimePicker = true;
  bool SauveCheckBox = true;
  bool SauveRadioButton = true;
  bool SauveSpinEdit = true;
  bool SauveMemo = false;
  bool SauveRichEdit = false;
  bool SauveComboBox = false;
  bool SauveListBox = false;
  bool SauveStringGrid = false;
  bool SauveStringGridColumnas = false;
  bool SauveTrackBar = false;
  bool SauveFormPosition = false;

  QWidget* owner() const { return owner_; }

  // This window's controls into and out of a settings document; one control that fails
  // never stops the others.
  void save(util::IniFile& ini) const;
  void restore(const util::IniFile& ini) const;

  // Every window that carries a component (the last one it carries counts), through the
  // settings file. A missing file restores nothing; a file that cannot be written keeps
  // what it had.
  static void saveAll(const std::filesystem::path& file);
  static void restoreAll(const std::filesystem::path& file);

 private:
  QWidget* owner_;
};

}  // namespace veltra::shell
