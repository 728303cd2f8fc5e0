#pragma once

#include <QDialog>

class QLabel;

namespace veltra::shell {

// TAboutBoxForm: a white panel in a 6-pixel black border; the splash at start-up and the
// "Acerca de" box. A click on the web address opens it; a click elsewhere closes the box.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  AboutBox(const QString& webAddress, QWidget* parent = nullptr);
  QLabel* versionLabel() const { return version_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QLabel* version_;
};

// The version text: appended to the main window's caption, shown trimmed here.
inline const QString kVersionText = QStringLiteral("          Versión 1.76 Beta release");

}  // namespace veltra::shell
