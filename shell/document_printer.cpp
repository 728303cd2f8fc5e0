/*
 * Prints an editor's text with a title and page number at the head of each page; both dialogs work
 * on this same printer object, so keep it alive for the set-up to last.
 */
#include "shell/document_printer.h"

#include <Qsci/qsciscintilla.h>

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>

namespace veltra::shell {

DocumentPrinter::DocumentPrinter() {
  setWrapMode(QsciScintilla::WrapWord);
}

void DocumentPrinter::setup(QWidget* parent) {
  QPageSetupDialog dialog(this, parent);
  dialog.exec();
}

bool DocumentPrinter::print(QWidget* parent, QsciScintilla* editor, const QString& title) {
  QPrintDialog dialog(this, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Must be set before printing starts, since formatPage reads it for each page.
  title_ = title;
  return printRange(editor) >= 0;
}

// The area shrinks even when nothing is drawn, so measuring and drawing passes break pages alike.
// A font 15 units high reserves 30.
void DocumentPrinter::formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) {
  const int height = painter.fontMetrics().height() * 2;
  if (drawing) {
    painter.drawText(area.left(), area.top(), area.width(), height, Qt::AlignLeft | Qt::AlignTop,
                     title_);
    painter.drawText(area.left(), area.top(), area.width(), height, Qt::AlignRight | Qt::AlignTop,
                     QString::number(pagenr));
  }
  area.setTop(area.top() + height);
}

}  // namespace veltra::shell
