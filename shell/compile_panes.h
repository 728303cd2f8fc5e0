#pragma once

#include <QObject>
#include <string>
#include <vector>

class QPlainTextEdit;
class QTabWidget;
class QTextBrowser;

namespace veltra::shell {

// The bottom tab set: the four compiler panes ("Compilador", "Parser", "Código
// intermedio", "Código Final") with fixed-pitch fonts and both scroll bars, and the two
// browsers "Ayuda" and "Detalles ejemplo".
class CompilePanes : public QObject {
  Q_OBJECT

 public:
  explicit CompilePanes(QTabWidget* tabs);

  QTabWidget* tabs() const { return tabs_; }
  QPlainTextEdit* compilador() const { return compilador_; }
  QPlainTextEdit* parser() const { return parser_; }
  QPlainTextEdit* intermedio() const { return intermedio_; }
  QPlainTextEdit* final() const { return final_; }
  QTextBrowser* ayuda() const { return ayuda_; }
  QTextBrowser* detalles() const { return detalles_; }

  // F7: shows or hides "Parser", "Código intermedio" and "Código Final" together.
  void toggleDetailTabs();
  bool detailTabsVisible() const;
  void setDetallesVisible(bool visible);

  void showCompilador();
  void showAyuda();
  void showDetalles();
  void clearAll();
  // Sets a pane to the lines (single-byte compiler text).
  static void setLines(QPlainTextEdit* pane, const std::vector<std::string>& lines);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPlainTextEdit* makePane(const QString& name);
  int indexOf(QWidget* page) const;

  QTabWidget* tabs_;
  QPlainTextEdit* compilador_;
  QTextBrowser* ayuda_;
  QPlainTextEdit* parser_;
  QPlainTextEdit* intermedio_;
  QPlainTextEdit* final_;
  QTextBrowser* detalles_;
};

}  // namespace veltra::shell
