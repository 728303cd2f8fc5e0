/*
 * Fills a given tab widget with six pages and keeps pointers to them for showing, hiding and
 * clearing. The tab widget is the parent of this object and takes over the pages, so all are
 * destroyed with it. Pages are looked up by pointer at each use, so no tab number is fixed in the
 * code.
 */
#include "shell/compile_panes.h"

#include <QEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBrowser>

#include "util/text_encoding.h"

namespace veltra::shell {

CompilePanes::CompilePanes(QTabWidget* tabs) : QObject(tabs), tabs_(tabs) {
  // The order of these calls is the order of the tabs.
  compilador_ = makePane(QStringLiteral("Compilador"));
  ayuda_ = new QTextBrowser;
  ayuda_->setObjectName(QStringLiteral("VisorAyuda"));
  tabs_->addTab(ayuda_, QStringLiteral("Ayuda"));
  parser_ = makePane(QStringLiteral("Parser"));
  intermedio_ = makePane(QStringLiteral("Código intermedio"));
  final_ = makePane(QStringLiteral("Código Final"));
  detalles_ = new QTextBrowser;
  detalles_->setObjectName(QStringLiteral("VisorDetalles"));
  tabs_->addTab(detalles_, QStringLiteral("Detalles ejemplo"));
}

QPlainTextEdit* CompilePanes::makePane(const QString& name) {
  auto* pane = new QPlainTextEdit;
  pane->setObjectName(name);
  pane->setReadOnly(true);
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Courier New"), 10);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // QFontInfo describes the font really found. If Courier New is missing and its substitute is
  // proportional, the system's fixed font keeps columns aligned.
  if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  pane->setFont(font);
  // A scroll area gets its mouse events on the viewport, so a filter on the pane itself would miss
  // the double clicks.
  pane->viewport()->installEventFilter(this);
  tabs_->addTab(pane, name);
  return pane;
}

int CompilePanes::indexOf(QWidget* page) const {
  return tabs_->indexOf(page);
}

bool CompilePanes::eventFilter(QObject* watched, QEvent* event) {
  // A double click on any compiler pane empties "Compilador".
  if (event->type() == QEvent::MouseButtonDblClick) {
    compilador_->clear();
    // Returning true swallows the event, so the pane doesn't also select the word under the mouse.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

bool CompilePanes::detailTabsVisible() const {
  // "Parser" can speak for all three tabs because toggleDetailTabs switches them together.
  return tabs_->isTabVisible(indexOf(parser_));
}

void CompilePanes::toggleDetailTabs() {
  const bool visible = !detailTabsVisible();
  for (QWidget* page : {static_cast<QWidget*>(parser_), static_cast<QWidget*>(intermedio_),
                        static_cast<QWidget*>(final_)})
    tabs_->setTabVisible(indexOf(page), visible);
}

void CompilePanes::setDetallesVisible(bool visible) {
  tabs_->setTabVisible(indexOf(detalles_), visible);
}

void CompilePanes::showCompilador() {
  tabs_->setCurrentWidget(compilador_);
}
void CompilePanes::showAyuda() {
  tabs_->setCurrentWidget(ayuda_);
}
void CompilePanes::showDetalles() {
  tabs_->setCurrentWidget(detalles_);
}

void CompilePanes::clearAll() {
  // The two browsers keep their content.
  for (QPlainTextEdit* pane : {compilador_, parser_, intermedio_, final_}) pane->clear();
}

void CompilePanes::setLines(QPlainTextEdit* pane, const std::vector<std::string>& lines) {
  QStringList text;
  text.reserve(static_cast<qsizetype>(lines.size()));
  // The compiler's text is Windows-1252 while fromStdString expects UTF-8: "ó" is the single byte
  // F3 and has to become C3 B3 first.
  for (const std::string& line : lines) text << QString::fromStdString(util::cp1252ToUtf8(line));
  pane->setPlainText(text.join(QLatin1Char('\n')));
}

}  // namespace veltra::shell
