#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <optional>

namespace veltra::testing {

// An input box answered from `answers`, in order; none left is a cancelled box.
inline std::function<std::optional<QString>(const QString&, const QString&, const QString&)>
ScriptedAnswers(std::deque<QString>& answers) {
  return [&answers](const QString&, const QString&, const QString&) -> std::optional<QString> {
    if (answers.empty()) return std::nullopt;
    QString a = answers.front();
    answers.pop_front();
    return a;
  };
}

}  // namespace veltra::testing
