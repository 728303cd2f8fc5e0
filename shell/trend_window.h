#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <optional>

// The project's tables have a member named "slots", which Qt defines as a keyword.
#pragma push_macro("slots")
#undef slots
#include "debugger/trend_history.h"
#pragma pop_macro("slots")

class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QPushButton;
class QSpinBox;
class QValueAxis;

namespace veltra::shell {

// The live trend plot: one line per watched numeric variable against the PC's time over the
// last minutes, with pause, and the plot saved as PNG or its samples as the watch CSV.
class TFTendencia : public QWidget {
  Q_OBJECT

 public:
  TFTendencia(const debugger::TrendHistory& history, QWidget* parent = nullptr);

  // Redraws from the history unless paused.
  void refresh();
  bool paused() const;
  void setPaused(bool paused);
  void setMinutes(int minutes);

  bool savePng(const QString& file);
  bool saveCsv(const QString& file);

  // The series of a variable; null when it has none yet.
  QLineSeries* series(const QString& name) const;
  QChartView* view() const { return view_; }

  // Test hook for the save dialogs: the file chosen, nullopt when cancelled.
  std::function<std::optional<QString>(const QString& filter)> askSaveFile;
  // Messages of a failed save.
  std::function<void(const QString&)> showError;

 private:
  void redraw();

  const debugger::TrendHistory& history_;
  QChart* chart_;
  QChartView* view_;
  QDateTimeAxis* axisX_;
  QValueAxis* axisY_;
  QPushButton* pause_;
  QSpinBox* minutes_;
  std::map<QString, QLineSeries*> series_;
};

}  // namespace veltra::shell
