#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veltra::util {

// An INI document that keeps what it does not understand: sections and keys stay in file
// order, comments, blank lines and lines without "=" are written back as they were.
// Section and key names compare ignoring ASCII case; values read back trimmed; of two
// equal keys (or sections) the first one counts. Text is UTF-8 in memory, Windows-1252
// on disk.
class IniFile {
 public:
  enum class LoadStatus { Ok, Missing, Unreadable };

  IniFile() = default;

  // Parses file bytes (Windows-1252, or UTF-8 as decodeFileText decides). Never fails.
  static IniFile fromBytes(std::string_view bytes);
  // The document as file bytes, Windows-1252, with the line ending it was read with
  // (CRLF for a new document).
  std::string toBytes() const;

  static LoadStatus load(const std::filesystem::path& path, IniFile& out);
  // Whole-file save through a temporary file renamed over the target.
  std::optional<std::string> save(const std::filesystem::path& path) const;

  std::optional<std::string> find(std::string_view section, std::string_view key) const;
  // The value, or an empty text when the key is absent.
  std::string value(std::string_view section, std::string_view key) const;
  bool hasSection(std::string_view section) const;

  // Replaces the first equal key in place, or appends the key after the last key of its
  // section, or appends the section at the end of the document.
  void set(std::string_view section, std::string_view key, std::string_view value);
  // Removes the first equal key; false when there was none.
  bool remove(std::string_view section, std::string_view key);

  std::vector<std::string> sectionNames() const;
  // Keys and trimmed values of a section, in file order (duplicates included).
  std::vector<std::pair<std::string, std::string>> entries(std::string_view section) const;

 private:
  struct Line {
    std::string text;  // the line as read or written, without its line ending
    bool isEntry = false;
    std::string key;    // trimmed, for entries
    std::string value;  // trimmed, for entries
  };
  struct Section {
    std::string name;
    bool hasHeader = false;  // false only for the lines before the first section
    std::string header;
    std::vector<Line> lines;
    // Lower-case key to its first entry in lines, built at the first lookup after a change:
    // a project file is read a key at a time, hundreds of keys.
    mutable std::unordered_map<std::string, size_t> firstEntry;
    mutable bool indexed = false;

    const Line* entry(std::string_view key) const;
    void changed() {
      firstEntry.clear();
      indexed = false;
    }
  };

  const Section* findSection(std::string_view name) const;
  Section* findSection(std::string_view name);

  std::vector<Section> sections_{Section{}};
  std::string eol_ = "\r\n";
};

bool equalsIgnoringCase(std::string_view a, std::string_view b);
std::string_view trimBlanks(std::string_view text);

}  // namespace veltra::util
