/*
 * Builds a frameless, always-on-top dialog: two pictures painted in code, a heading, a notice, a
 * link and a version line, stacked in one panel. The constructor does all the building; the
 * version label starts empty and gets its text through versionLabel().
 */
#include "shell/about_box.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>

namespace veltra::shell {

namespace {

// The controller front: a dark case with a display and two status lights.
QPixmap controllerPicture() {
  QPixmap picture(96, 96);
  // A new pixmap has undefined pixels, so it is filled before painting; white blends into the
  // panel behind it.
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0x30, 0x3a, 0x48));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(8, 10, 80, 76, 8, 8);
  p.setBrush(QColor(0x7c, 0xd3, 0x8e));
  p.drawRect(18, 20, 60, 24);
  p.setPen(QColor(0x20, 0x40, 0x20));
  p.setFont(QFont(QStringLiteral("Monospace"), 9, QFont::Bold));
  p.drawText(QRect(18, 20, 60, 24), Qt::AlignCenter, QStringLiteral("K480"));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x3c, 0xc8, 0x3c));
  p.drawEllipse(22, 58, 10, 10);
  p.setBrush(QColor(0xe0, 0x40, 0x30));
  p.drawEllipse(40, 58, 10, 10);
  return picture;
}

// Source lines beside a gear: the compiler.
QPixmap compilerPicture() {
  QPixmap picture(96, 96);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x20, 0x50, 0xc0), 4, Qt::SolidLine, Qt::RoundCap));
  // The remainders stagger the ends so the strokes look like indented code: i = 1 runs from x 18
  // to 52 at y 30, i = 4 from 10 to 52 at y 72.
  for (int i = 0; i < 5; ++i)
    p.drawLine(10 + (i % 2) * 8, 16 + i * 14, 58 - (i % 3) * 6, 16 + i * 14);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x90, 0x90, 0x90));
  p.drawEllipse(QPoint(72, 66), 18, 18);
  // A smaller white disc over the grey one makes the hole of the gear.
  p.setBrush(Qt::white);
  p.drawEllipse(QPoint(72, 66), 7, 7);
  return picture;
}

}  // namespace

AboutBox::AboutBox(const QString& webAddress, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog),
      version_(new QLabel(this)) {
  setObjectName(QStringLiteral("AboutBox"));
  // The object names limit each colour to one widget; a rule without them would reach the child
  // labels too.
  setStyleSheet(
      QStringLiteral("#AboutBox { background: black; } "
                     "#AboutPanel { background: white; }"));
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("AboutPanel"));

  auto* pictures = new QHBoxLayout;
  auto* first = new QLabel(panel);
  first->setPixmap(controllerPicture());
  auto* second = new QLabel(panel);
  second->setPixmap(compilerPicture());
  pictures->addWidget(first);
  pictures->addStretch(1);
  pictures->addWidget(second);

  auto* heading = new QLabel(QStringLiteral("COMPILADOR \"Veltra \""), panel);
  QFont big = heading->font();
  big.setPointSize(big.pointSize() + 8);
  big.setBold(true);
  heading->setFont(big);
  heading->setAlignment(Qt::AlignCenter);

  auto* notice =
      new QLabel(QStringLiteral("Entorno de desarrollo BASIC para los reguladores K480.\n"
                                "© Norbex Control. Todos los derechos reservados."),
                 panel);
  notice->setAlignment(Qt::AlignCenter);

  // Escaping keeps a character such as an ampersand in the address from being read as HTML. The
  // one argument fills both places, target and visible text.
  auto* web =
      new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(webAddress.toHtmlEscaped()), panel);
  web->setAlignment(Qt::AlignCenter);
  web->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  connect(web, &QLabel::linkActivated, this,
          [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });

  version_->setAlignment(Qt::AlignCenter);
  // The label was created before the panel existed, with the dialog as parent; here it moves to
  // the panel that shows it.
  version_->setParent(panel);

  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(24, 18, 24, 18);
  inner->addLayout(pictures);
  inner->addWidget(heading);
  inner->addWidget(notice);
  inner->addWidget(web);
  inner->addWidget(version_);

  auto* outer = new QVBoxLayout(this);
  // These margins leave the dialog's black background uncovered, which is what draws the border;
  // the panel gets 468 by 328 pixels.
  outer->setContentsMargins(6, 6, 6, 6);
  outer->addWidget(panel);
  setFixedSize(480, 340);
}

// Plain labels and frames pass on presses they don't handle, so a click on a picture or text ends
// up here as well.
void AboutBox::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  close();
}

}  // namespace veltra::shell
