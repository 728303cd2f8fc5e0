#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace veltra::shell {

// The engines' texts are UTF-8; these are the windows' two crossings of that boundary.
inline QString qt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string utf8(const QString& text) {
  return text.toUtf8().toStdString();
}

}  // namespace veltra::shell
