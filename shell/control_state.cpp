/*
 * Carries the contents of a window's named controls, and if asked its position, to and from a
 * settings document. Each component joins a shared registry when it is built and leaves it when
 * destroyed; the static save and restore calls walk that registry, so they reach only windows that
 * exist at that moment. Saving and restoring look at the same list of controls and pick a branch
 * by widget class, so a key or section written by one must match what the other reads. Both rely
 * on object names staying the same between runs.
 */
#include "shell/control_state.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QWidget>
#include <exception>
#include <functional>
#include <map>
#include <vector>

#include "shell/qt_text.h"
#include "util/ini_file.h"
#include "util/strict_int.h"

namespace veltra::shell {

namespace {

// Holds plain pointers in construction order and owns none of them. The static sits inside the
// function, so it exists before the first component is added.
std::vector<TSvgEditIni*>& registry() {
  static std::vector<TSvgEditIni*> components;
  return components;
}

// Runs one control's step; a failure skips that control only.
void guarded(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

// The window's own controls in creation order: named, not Qt's inner parts, and not
// inside another top-level window.
std::vector<QWidget*> controlsOf(QWidget* window) {
  std::vector<QWidget*> controls;
  for (QWidget* child : window->findChildren<QWidget*>()) {
    const QString name = child->objectName();
    // A control without a name would have no key to be stored under. Names starting with "qt_" are
    // those Qt gives to parts inside its own widgets, such as the line edit of a spin box.
    if (name.isEmpty() || name.startsWith(QStringLiteral("qt_"))) continue;
    // findChildren goes down through every level, so it also returns a dialog parented to this
    // window and that dialog's contents. Their window() is the dialog, which drops them here. The
    // window passed in must itself be top-level, or this test would drop all its controls.
    if (child->window() != window) continue;
    controls.push_back(child);
  }
  return controls;
}

void clearSection(util::IniFile& ini, const std::string& section) {
  for (const auto& [key, value] : ini.entries(section)) ini.remove(section, key);
}

int intValue(const util::IniFile& ini, const std::string& section, const std::string& key,
             int fallback) {
  return util::intOr(ini.value(section, key), fallback);
}

// Lines of a memo or items of a list: "L0", "L1", ... until the first missing key.
QStringList readLines(const util::IniFile& ini, const std::string& section) {
  // Reading stops at the first gap: with L0, L1 and L3 present, the result is two lines.
  QStringList lines;
  for (int i = 0;; ++i) {
    const auto line = ini.find(section, "L" + std::to_string(i));
    if (!line) break;
    lines << qt(*line);
  }
  return lines;
}

void writeLines(util::IniFile& ini, const std::string& section, const QStringList& lines,
                int itemIndex) {
  // Old keys must go first. If five lines were stored and three are written now, a leftover L3 and
  // L4 would be read back as part of the new list.
  clearSection(ini, section);
  for (qsizetype i = 0; i < lines.size(); ++i)
    ini.set(section, "L" + std::to_string(i), utf8(lines[i]));
  // Written even for an empty list, so a list saved empty still leaves an entry in its section,
  // unlike one that was never saved.
  ini.set(section, "ItemIndex", std::to_string(itemIndex));
}

QString cellText(QTableView* grid, int row, int col) {
  return grid->model()->data(grid->model()->index(row, col), Qt::DisplayRole).toString();
}

// The column comes first here, while cellText takes the row first: column 2 of row 5 is "C2L5".
std::string cellKey(int col, int row) {
  return "C" + std::to_string(col) + "L" + std::to_string(row);
}

}  // namespace

// Centres a window once. The property is set on the first call, so a later showing leaves the
// window where the user moved it, and restore sets it too. With the parent frame's centre at (500,
// 400), a 300 by 200 window goes to (350, 300).
void placeOverParent(QWidget* window) {
  QWidget* parent = window->parentWidget();
  if (parent == nullptr || window->property(kPlacedProperty).toBool()) return;
  window->setProperty(kPlacedProperty, true);
  const QRect frame = parent->window()->frameGeometry();
  window->move(frame.center() - QPoint(window->width() / 2, window->height() / 2));
}

// The window becomes the QObject parent, so it deletes the component along with itself. The
// position in the registry matters, because a later component for the same window replaces an
// earlier one.
TSvgEditIni::TSvgEditIni(QWidget* owner) : QObject(owner), owner_(owner) {
  registry().push_back(this);
}

TSvgEditIni::~TSvgEditIni() {
  std::erase(registry(), this);
}

void TSvgEditIni::save(util::IniFile& ini) const {
  const std::string window = utf8(owner_->objectName());
  if (SauveFormPosition) {
    // In Qt x() and y() include the window frame while width() and height() leave it out. move()
    // and resize() in restore follow the same convention, so the four values go back unchanged.
    ini.set(window, "Left", std::to_string(owner_->x()));
    ini.set(window, "Top", std::to_string(owner_->y()));
    ini.set(window, "Width", std::to_string(owner_->width()));
    ini.set(window, "Height", std::to_string(owner_->height()));
  }
  for (QWidget* control : controlsOf(owner_)) {
    guarded([&] {
      const std::string name = utf8(control->objectName());
      // Lists, memos and grids need many keys, so each gets its own section, joined without a
      // separator: window "Main" and control "List" give "MainList".
      const std::string section = window + name;
      if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (SauveEdit) ini.set(window, name, utf8(edit->text()));
      } else if (auto* picker = qobject_cast<QDateTimeEdit*>(control)) {
        if (SauveDateTimePicker)
          ini.set(window, name, utf8(picker->dateTime().toString(Qt::ISODate)));
      } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        if (SauveCheckBox) ini.set(window, name, check->isChecked() ? "1" : "0");
      } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        if (SauveRadioButton) ini.set(window, name, radio->isChecked() ? "1" : "0");
      } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        if (SauveSpinEdit) ini.set(window, name, std::to_string(spin->value()));
      } else if (auto* slider = qobject_cast<QSlider*>(control)) {
        if (SauveTrackBar) ini.set(window, name, std::to_string(slider->value()));
      } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        if (SauveMemo) writeLines(ini, section, memo->toPlainText().split(QLatin1Char('\n')), 0);
      } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        // QTextBrowser derives from QTextEdit and so reaches this branch; it is excluded here and
        // in restore. Only plain text is kept, so formatting is lost.
        if (SauveRichEdit && !qobject_cast<QTextBrowser*>(control))
          writeLines(ini, section, rich->toPlainText().split(QLatin1Char('\n')), 0);
      } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // Returns from the lambda only; the loop goes on with the next control.
        if (!SauveComboBox) return;
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        writeLines(ini, section, items, combo->currentIndex());
      } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        if (!SauveListBox) return;
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
        writeLines(ini, section, items, list->currentRow());
      } else if (auto* grid = qobject_cast<QTableView*>(control)) {
        // QTableWidget derives from QTableView, so both kinds of grid are saved here through their
        // model.
        const int rows = grid->model()->rowCount();
        const int cols = grid->model()->columnCount();
        if (SauveStringGrid) {
          clearSection(ini, section);
          ini.set(section, "COLCOUNT", std::to_string(cols));
          ini.set(section, "ROWCOUNT", std::to_string(rows));
          ini.set(section, "COL", std::to_string(grid->currentIndex().column()));
          ini.set(section, "ROW", std::to_string(grid->currentIndex().row()));
          ini.set(section, "TAG", std::to_string(grid->property("tag").toInt()));
          for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
              const QString text = cellText(grid, r, c);
              // Trimming serves only the test: a text with spaces around it is stored whole, while
              // a cell holding nothing but spaces gets no key.
              if (!text.trimmed().isEmpty())
                ini.set(section, cellKey(c, r), utf8(text));
              else
                ini.remove(section, cellKey(c, r));
            }
          }
        }
        if (SauveStringGridColumnas) {
          const std::string columns = section + "Columnas";
          clearSection(ini, columns);
          ini.set(columns, "COLCOUNT", std::to_string(cols));
          for (int c = 0; c < cols; ++c) {
            // Qt reports width 0 for a hidden column, so -1 marks it as hidden explicitly; restore
            // hides a column for a value of zero or less.
            ini.set(columns, "Columnas" + std::to_string(c),
                    std::to_string(grid->isColumnHidden(c) ? -1 : grid->columnWidth(c)));
          }
        }
      }
    });
  }
}

void TSvgEditIni::restore(const util::IniFile& ini) const {
  const std::string window = utf8(owner_->objectName());
  if (SauveFormPosition) {
    const char* keys[] = {"Left", "Top", "Width", "Height"};
    for (const char* key : keys) {
      guarded([&] {
        // A missing key leaves that side of the geometry alone. One key is enough to mark the
        // window as placed, even Width by itself, and placeOverParent will then not centre it.
        if (!ini.find(window, key)) return;
        owner_->setProperty(kPlacedProperty, true);
        const int value = intValue(ini, window, key, 100);
        const std::string_view which = key;
        if (which == "Left") owner_->move(value, owner_->y());
        if (which == "Top") owner_->move(owner_->x(), value);
        if (which == "Width") owner_->resize(value, owner_->height());
        if (which == "Height") owner_->resize(owner_->width(), value);
      });
    }
  }
  for (QWidget* control : controlsOf(owner_)) {
    guarded([&] {
      const std::string name = utf8(control->objectName());
      const std::string section = window + name;
      // Serves the kinds that store a single value; lists, memos and grids look in their own
      // section instead.
      const std::optional<std::string> value = ini.find(window, name);
      if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (SauveEdit && value) edit->setText(qt(*value));
      } else if (auto* picker = qobject_cast<QDateTimeEdit*>(control)) {
        if (!SauveDateTimePicker || !value) return;
        const QDateTime when = QDateTime::fromString(qt(*value), Qt::ISODate);
        if (when.isValid()) picker->setDateTime(when);
      } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // Push buttons also match this cast, but get false and stay untouched. The order of radio
        // buttons in a group doesn't matter: Qt ignores unchecking the checked one of an exclusive
        // group, and checking the one saved as "1" releases the others.
        const bool wanted = qobject_cast<QCheckBox*>(control)      ? SauveCheckBox
                            : qobject_cast<QRadioButton*>(control) ? SauveRadioButton
                                                                   : false;
        // Any number but 0 checks the button, and so does a value that can't be read as a number,
        // through the fallback of 1.
        if (wanted && value) button->setChecked(util::intOr(*value, 1) != 0);
      } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        // Qt clamps the value to the control's range: 500 in a box with a maximum of 100 becomes
        // 100.
        if (SauveSpinEdit && value) spin->setValue(util::intOr(*value, 0));
      } else if (auto* slider = qobject_cast<QSlider*>(control)) {
        if (SauveTrackBar && value) slider->setValue(util::intOr(*value, 0));
      } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        // Without a saved section the memo keeps the text it already has.
        if (SauveMemo && ini.hasSection(section))
          memo->setPlainText(readLines(ini, section).join(QLatin1Char('\n')));
      } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        if (SauveRichEdit && !qobject_cast<QTextBrowser*>(control) && ini.hasSection(section))
          rich->setPlainText(readLines(ini, section).join(QLatin1Char('\n')));
      } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (!SauveComboBox || !ini.hasSection(section)) return;
        combo->clear();
        combo->addItems(readLines(ini, section));
        const int index = intValue(ini, section, "ItemIndex", 0);
        // An index past the end is skipped, for example 4 with three items. A saved -1 passes the
        // test and leaves nothing selected.
        if (index < combo->count()) combo->setCurrentIndex(index);
      } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        if (!SauveListBox || !ini.hasSection(section)) return;
        list->clear();
        list->addItems(readLines(ini, section));
        const int index = intValue(ini, section, "ItemIndex", 0);
        if (index < list->count()) list->setCurrentRow(index);
      } else if (auto* grid = qobject_cast<QTableView*>(control)) {
        auto* widget = qobject_cast<QTableWidget*>(control);
        if (SauveStringGrid && ini.find(section, "COLCOUNT")) {
          QAbstractItemModel* model = grid->model();
          // Only a QTableWidget can be resized from here. Another model keeps its own size, and
          // just the cells it has are filled.
          if (widget != nullptr) {
            widget->setColumnCount(intValue(ini, section, "COLCOUNT", widget->columnCount()));
            widget->setRowCount(intValue(ini, section, "ROWCOUNT", widget->rowCount()));
          }
          const QModelIndex current = grid->currentIndex();
          const int row = intValue(ini, section, "ROW", current.row());
          const int col = intValue(ini, section, "COL", current.column());
          grid->setProperty("tag", intValue(ini, section, "TAG", grid->property("tag").toInt()));
          for (int r = 0; r < model->rowCount(); ++r) {
            for (int c = 0; c < model->columnCount(); ++c) {
              const QString text = qt(ini.value(section, cellKey(c, r)));
              if (widget != nullptr) {
                // Blank cells are saved without a key, so an existing item must be overwritten
                // even with empty text, or its earlier contents would stay. A new item is made
                // only when there is text, and the table takes ownership of it.
                if (QTableWidgetItem* item = widget->item(r, c))
                  item->setText(text);
                else if (!text.isEmpty())
                  widget->setItem(r, c, new QTableWidgetItem(text));
              } else {
                model->setData(model->index(r, c), text, Qt::EditRole);
              }
            }
          }
          grid->setCurrentIndex(model->index(row, col));
        }
        const std::string columns = section + "Columnas";
        // Widths have their own flag and section, so they can be restored without the cell
        // contents.
        if (SauveStringGridColumnas && ini.find(columns, "COLCOUNT")) {
          const int count = intValue(ini, columns, "COLCOUNT", grid->model()->columnCount());
          if (widget != nullptr && count >= 0) widget->setColumnCount(count);
          // Guards against a saved count larger than the grid: 8 saved columns on a model with 5
          // give 5 passes. A negative count gives none.
          const int shown = std::min(count, grid->model()->columnCount());
          for (int c = 0; c < shown; ++c) {
            const auto width = ini.find(columns, "Columnas" + std::to_string(c));
            if (!width) continue;
            // An unreadable width falls back to the current one, which is 0 for a hidden column,
            // so that column stays hidden.
            const int w = util::intOr(*width, grid->columnWidth(c));
            grid->setColumnHidden(c, w <= 0);
            if (w > 0) grid->setColumnWidth(c, w);
          }
        }
      }
    });
  }
}

namespace {

// The component of each window that counts: the last one it carries.
std::vector<const TSvgEditIni*> componentsByWindow() {
  // The map keeps the last component per window, the vector the order in which windows first
  // appear. Components A1, B1, A2 on windows A and B give A2, B1. Walking the map itself would
  // follow pointer values instead.
  std::map<QWidget*, const TSvgEditIni*> last;
  std::vector<QWidget*> order;
  for (const TSvgEditIni* component : registry()) {
    if (!last.count(component->owner())) order.push_back(component->owner());
    last[component->owner()] = component;
  }
  std::vector<const TSvgEditIni*> result;
  for (QWidget* window : order) result.push_back(last[window]);
  return result;
}

}  // namespace

void TSvgEditIni::saveAll(const std::filesystem::path& file) {
  util::IniFile ini;
  // The existing file is loaded first so that entries not belonging to these windows survive the
  // rewrite. If it can't be read, nothing is saved, since writing would replace its contents.
  if (util::IniFile::load(file, ini) == util::IniFile::LoadStatus::Unreadable) return;
  for (const TSvgEditIni* component : componentsByWindow()) component->save(ini);
  ini.save(file);
}

void TSvgEditIni::restoreAll(const std::filesystem::path& file) {
  util::IniFile ini;
  // Call this after the windows and their components are built; one created later isn't in the
  // registry yet and gets nothing.
  if (util::IniFile::load(file, ini) != util::IniFile::LoadStatus::Ok) return;
  for (const TSvgEditIni* component : componentsByWindow()) component->restore(ini);
}

}  // namespace veltra::shell
