/*
 * Plots the samples of a TrendHistory as one line per name over a span of minutes, with controls
 * for pausing and saving. An unpaused refresh, resuming and changing the minutes all lead to
 * redraw, which reads the history afresh and creates a series the first time a name appears. The
 * history is held by reference, so it must outlive the window. File names come from askSaveFile
 * and failed saves go to showError; both get default dialogs here and can be replaced after
 * construction.
 */
#include "shell/trend_window.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace veltra::shell {

namespace {

// Milliseconds since the clock's epoch, which the date axis reads as the Unix epoch; fractions are
// cut off.
qint64 msecs(debugger::TrendHistory::Reloj::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

TFTendencia::TFTendencia(const debugger::TrendHistory& history, QWidget* parent)
    : QWidget(parent, Qt::Window), history_(history) {
  setObjectName(QStringLiteral("FTendencia"));
  setWindowTitle(QStringLiteral("Tendencia de variables"));
  askSaveFile = [this](const QString& filter) -> std::optional<QString> {
    const QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("Guardar"), QString(), filter);
    if (file.isEmpty()) return std::nullopt;
    return file;
  };
  showError = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };

  chart_ = new QChart;
  chart_->legend()->setAlignment(Qt::AlignBottom);
  axisX_ = new QDateTimeAxis;
  axisX_->setFormat(QStringLiteral("HH:mm:ss"));
  axisX_->setTitleText(QStringLiteral("Hora PC"));
  axisY_ = new QValueAxis;
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisY_, Qt::AlignLeft);
  // The view takes ownership of the chart, and the chart of its axes and series, so none of them
  // is deleted here.
  view_ = new QChartView(chart_);
  view_->setObjectName(QStringLiteral("GraficaTendencia"));
  view_->setRenderHint(QPainter::Antialiasing);

  pause_ = new QPushButton(QStringLiteral("Pausa"));
  pause_->setObjectName(QStringLiteral("BtnPausa"));
  pause_->setCheckable(true);
  connect(pause_, &QPushButton::toggled, this, [this](bool on) {
    pause_->setText(on ? QStringLiteral("Reanudar") : QStringLiteral("Pausa"));
    // Samples that arrived during the pause show up at once on resuming.
    if (!on) redraw();
  });
  minutes_ = new QSpinBox;
  minutes_->setObjectName(QStringLiteral("Minutos"));
  minutes_->setRange(1, 60);
  minutes_->setValue(5);
  minutes_->setSuffix(QStringLiteral(" min"));
  // Connected after setValue so that the initial 5 does not trigger a redraw; later changes redraw
  // even while paused.
  connect(minutes_, &QSpinBox::valueChanged, this, [this] { redraw(); });
  auto* png = new QPushButton(QStringLiteral("Guardar PNG"));
  png->setObjectName(QStringLiteral("BtnGuardarPng"));
  connect(png, &QPushButton::clicked, this, [this] {
    if (const auto file = askSaveFile(QStringLiteral("Imagen PNG (*.png)"))) savePng(*file);
  });
  auto* csv = new QPushButton(QStringLiteral("Guardar CSV"));
  csv->setObjectName(QStringLiteral("BtnGuardarCsv"));
  connect(csv, &QPushButton::clicked, this, [this] {
    if (const auto file = askSaveFile(QStringLiteral("CSV (*.csv)"))) saveCsv(*file);
  });

  auto* bar = new QHBoxLayout;
  bar->addWidget(pause_);
  bar->addWidget(new QLabel(QStringLiteral("Últimos")));
  bar->addWidget(minutes_);
  bar->addStretch(1);
  bar->addWidget(png);
  bar->addWidget(csv);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(view_, 1);
  resize(760, 420);
  redraw();
}

bool TFTendencia::paused() const {
  return pause_->isChecked();
}

void TFTendencia::setPaused(bool paused) {
  pause_->setChecked(paused);
}

void TFTendencia::setMinutes(int minutes) {
  // The spin box clamps to its range, so 90 becomes 60, and its signal does the redraw; an
  // unchanged value redraws nothing.
  minutes_->setValue(minutes);
}

QLineSeries* TFTendencia::series(const QString& name) const {
  const auto it = series_.find(name);
  return it == series_.end() ? nullptr : it->second;
}

void TFTendencia::refresh() {
  if (!paused()) redraw();
}

void TFTendencia::redraw() {
  using Reloj = debugger::TrendHistory::Reloj;
  // The span ends at the newest sample rather than the present time, so the plot stays put when
  // sampling stops; with no samples it ends now.
  const Reloj::time_point fin =
      history_.muestras().empty() ? Reloj::now() : history_.muestras().back().hora;
  const Reloj::time_point desde = fin - std::chrono::minutes(minutes_->value());
  double minimo = HUGE_VAL;
  double maximo = -HUGE_VAL;
  for (const std::string& nombre : history_.Nombres()) {
    const QString name = QString::fromStdString(nombre);
    // A new name gets a null entry, and the reference lets the series created below go straight
    // into the map.
    QLineSeries*& s = series_[name];
    if (s == nullptr) {
      s = new QLineSeries;
      s->setName(name);
      chart_->addSeries(s);
      // Axes can be attached only once the series belongs to the chart.
      s->attachAxis(axisX_);
      s->attachAxis(axisY_);
    }
    QList<QPointF> points;
    for (const auto& [hora, valor] : history_.Serie(nombre, desde)) {
      points.append(QPointF(static_cast<qreal>(msecs(hora)), valor));
      minimo = std::min(minimo, valor);
      maximo = std::max(maximo, valor);
    }
    s->replace(points);
  }
  axisX_->setRange(QDateTime::fromMSecsSinceEpoch(msecs(desde)),
                   QDateTime::fromMSecsSinceEpoch(msecs(fin)));
  // Limits still inverted mean that no point fell in the span, so a plain 0 to 1 stands in.
  if (minimo > maximo) {
    minimo = 0;
    maximo = 1;
  }
  // Values from 0 to 100 give an axis from -5 to 105; a constant 7 would leave it no height, so it
  // gets 6 to 8.
  const double margen = maximo > minimo ? (maximo - minimo) * 0.05 : 1;
  axisY_->setRange(minimo - margen, maximo + margen);
}

bool TFTendencia::savePng(const QString& file) {
  if (view_->grab().save(file, "PNG")) return true;
  showError(QStringLiteral("Error en Fichero: ") + file);
  return false;
}

bool TFTendencia::saveCsv(const QString& file) {
  // The span chosen in minutes_ is not passed on to the export.
  if (history_.EscribirCsv(file.toStdString())) return true;
  showError(QStringLiteral("Error en Fichero: ") + file);
  return false;
}

}  // namespace veltra::shell
