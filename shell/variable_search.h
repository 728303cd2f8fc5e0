#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

namespace veltra::shell {

// TFBusca, "Busqueda de variables": a search field over the sorted list of declared
// names; the chosen name goes into the active source editor.
class TFBusca : public QWidget {
  Q_OBJECT

 public:
  explicit TFBusca(QWidget* parent = nullptr);

  QLineEdit* edit() const { return edit_; }
  QListWidget* lista() const { return lista_; }
  QString elegido() const { return elegido_; }

  // The list's new content (sorted already).
  void rellenar(const std::vector<std::string>& nombres);

  // Puts the chosen name into the active editor.
  std::function<void(const QString&)> insertar;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buscar(const QString& texto);
  void elegir(int row);
  void insertarElegido();

  QLineEdit* edit_;
  QListWidget* lista_;
  QString elegido_;
};

}  // namespace veltra::shell
