/*
 * Gives a record's parameters and alias value semantics although both sit behind pointers: a copy
 * clones the data, so two records never share it.
 */
#include "compiler/operand.h"

#include <ostream>

namespace veltra::compiler {

namespace {

template <typename T>
std::unique_ptr<T> copyOf(const std::unique_ptr<T>& value) {
  // Null stays null, so copying a record without parameters or alias allocates nothing for them.
  return value ? std::make_unique<T>(*value) : nullptr;
}

}  // namespace

ListaParametros::ListaParametros(const ListaParametros& other) : list_(copyOf(other.list_)) {}

ListaParametros& ListaParametros::operator=(const ListaParametros& other) {
  if (this != &other) list_ = copyOf(other.list_);
  return *this;
}

void ListaParametros::push_back(TParametro parametro) {
  // The vector is created by the first parameter.
  if (!list_) list_ = std::make_unique<std::vector<TParametro>>();
  list_->push_back(std::move(parametro));
}

TextoAlias::TextoAlias(const TextoAlias& other) : text_(copyOf(other.text_)) {}

TextoAlias& TextoAlias::operator=(const TextoAlias& other) {
  if (this != &other) text_ = copyOf(other.text_);
  return *this;
}

TextoAlias& TextoAlias::operator=(std::string text) {
  // An empty text is stored as null, because empty() looks only at the pointer.
  text_ = text.empty() ? nullptr : std::make_unique<std::string>(std::move(text));
  return *this;
}

std::ostream& operator<<(std::ostream& out, const TextoAlias& alias) {
  return out << alias.view();
}

}  // namespace veltra::compiler
