#pragma once

#include <Qsci/qsciprinter.h>

#include <QString>

class QsciScintilla;
class QWidget;

namespace veltra::shell {

// Printing of editor windows: the printer keeps the set-up chosen in "Configurar
// Impresora", and every page carries the title (the project file path) at its head.
class DocumentPrinter : public QsciPrinter {
 public:
  DocumentPrinter();

  // The printer set-up dialog.
  void setup(QWidget* parent);
  // The print dialog, then the editor's text; false when cancelled.
  bool print(QWidget* parent, QsciScintilla* editor, const QString& title);

  void formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) override;

 private:
  QString title_;
};

}  // namespace veltra::shell
