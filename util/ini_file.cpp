/*
 * Parses INI text into sections of lines, answers lookups and edits by name, and writes the lines
 * back. Each line keeps its raw text beside its parsed key and value: lookups use the parsed parts
 * and toBytes the raw text alone, so set must update both. Key lookups go through a per-section
 * index built on demand, and set and remove must drop it with changed() because they can move
 * lines.
 */
#include "util/ini_file.h"

#include <algorithm>

#include "util/atomic_write.h"
#include "util/text_encoding.h"

namespace veltra::util {

namespace {

// Letters outside A to Z stay as they are, so É and é count as different.
char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = lowerAscii(c);
  return lower;
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerAscii(x) == lowerAscii(y);
         });
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

IniFile IniFile::fromBytes(std::string_view bytes) {
  IniFile ini;
  const std::string text = decodeFileText(bytes);
  const size_t firstBreak = text.find('\n');
  // The first line break decides for the whole document, so a file with mixed endings is written
  // back with one kind.
  ini.eol_ = (firstBreak != std::string::npos && firstBreak > 0 && text[firstBreak - 1] == '\r')
                 ? "\r\n"
                 : "\n";
  if (firstBreak == std::string::npos) ini.eol_ = "\r\n";

  size_t start = 0;
  // A break at the very end adds no empty line: "a\n" gives one line. A last line without a break
  // gets one in toBytes.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view raw(text.data() + start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    start = end + 1;

    const std::string_view trimmed = trimBlanks(raw);
    // Text after the bracket survives in header: "[ Main ] x" is named Main. A line with no
    // closing bracket falls through and is kept as an ordinary line.
    if (trimmed.size() >= 2 && trimmed.front() == '[') {
      const size_t close = trimmed.find(']');
      if (close != std::string_view::npos) {
        Section section;
        section.name = std::string(trimBlanks(trimmed.substr(1, close - 1)));
        section.hasHeader = true;
        section.header = std::string(raw);
        ini.sections_.push_back(std::move(section));
        continue;
      }
    }
    Line line;
    line.text = std::string(raw);
    // The first equals sign splits, so "a=b=c" has key a and value b=c. Only a leading semicolon
    // marks a comment; a line that starts with # and holds = becomes an entry.
    const size_t eq = raw.find('=');
    if (eq != std::string_view::npos && !trimmed.empty() && trimmed.front() != ';') {
      const std::string_view key = trimBlanks(raw.substr(0, eq));
      if (!key.empty()) {
        line.isEntry = true;
        line.key = std::string(key);
        line.value = std::string(trimBlanks(raw.substr(eq + 1)));
      }
    }
    // back() exists from the start, since sections_ begins with one headerless section that takes
    // the lines above the first header.
    ini.sections_.back().lines.push_back(std::move(line));
  }
  return ini;
}

std::string IniFile::toBytes() const {
  std::string text;
  for (const Section& section : sections_) {
    if (section.hasHeader) text += section.header + eol_;
    for (const Line& line : section.lines) text += line.text + eol_;
  }
  return utf8ToCp1252(text);
}

// out is replaced only on Ok; otherwise it keeps its former content.
IniFile::LoadStatus IniFile::load(const std::filesystem::path& path, IniFile& out) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return LoadStatus::Missing;
  const std::optional<std::string> bytes = readWholeFile(path);
  if (!bytes) return LoadStatus::Unreadable;
  out = fromBytes(*bytes);
  return LoadStatus::Ok;
}

std::optional<std::string> IniFile::save(const std::filesystem::path& path) const {
  return writeFileAtomically(path, toBytes());
}

const IniFile::Section* IniFile::findSection(std::string_view name) const {
  for (const Section& section : sections_) {
    // The headerless first section has an empty name and must not answer a lookup for one.
    if (section.hasHeader && equalsIgnoringCase(section.name, name)) return &section;
  }
  return nullptr;
}

IniFile::Section* IniFile::findSection(std::string_view name) {
  return const_cast<Section*>(std::as_const(*this).findSection(name));
}

// emplace keeps the first of equal keys. The index holds positions in lines, so an insertion or
// removal can make it stale. It is filled inside a const method, so lookups from several threads
// need a lock.
const IniFile::Line* IniFile::Section::entry(std::string_view key) const {
  if (!indexed) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].isEntry) firstEntry.emplace(lowerCase(lines[i].key), i);
    }
    indexed = true;
  }
  const auto it = firstEntry.find(lowerCase(key));
  return it == firstEntry.end() ? nullptr : &lines[it->second];
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
  const Section* s = findSection(section);
  if (s == nullptr) return std::nullopt;
  if (const Line* line = s->entry(key)) return line->value;
  return std::nullopt;
}

std::string IniFile::value(std::string_view section, std::string_view key) const {
  const Section* s = findSection(section);
  const Line* line = s == nullptr ? nullptr : s->entry(key);
  return line == nullptr ? std::string() : line->value;
}

bool IniFile::hasSection(std::string_view section) const {
  return findSection(section) != nullptr;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = findSection(section);
  if (s == nullptr) {
    Section added;
    added.name = std::string(section);
    added.hasHeader = true;
    added.header = "[" + added.name + "]";
    sections_.push_back(std::move(added));
    s = &sections_.back();
  }
  // A line break inside a value would start a new line, and so a new key, on disk.
  std::string written(value);
  std::replace(written.begin(), written.end(), '\r', ' ');
  std::replace(written.begin(), written.end(), '\n', ' ');
  const std::string storedValue(trimBlanks(written));
  s->changed();
  size_t insertAt = 0;
  for (size_t i = 0; i < s->lines.size(); ++i) {
    Line& line = s->lines[i];
    if (!line.isEntry) continue;
    if (equalsIgnoringCase(line.key, key)) {
      line.value = storedValue;
      // The key keeps the spelling it had in the file, and the text keeps the value's outer
      // blanks: " 5" is written as "k= 5" and reads back as 5.
      line.text = line.key + "=" + written;
      return;
    }
    // Just past the last entry, so a new key goes above trailing blank lines and comments; it
    // stays 0, right under the header, when there is no entry.
    insertAt = i + 1;
  }
  Line line;
  line.isEntry = true;
  line.key = std::string(key);
  line.value = storedValue;
  line.text = line.key + "=" + written;
  s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
}

bool IniFile::remove(std::string_view section, std::string_view key) {
  Section* s = findSection(section);
  if (s == nullptr) return false;
  const auto it = std::find_if(s->lines.begin(), s->lines.end(), [&](const Line& line) {
    return line.isEntry && equalsIgnoringCase(line.key, key);
  });
  if (it == s->lines.end()) return false;
  // A later duplicate, if there is one, now becomes the key that lookups find.
  s->lines.erase(it);
  s->changed();
  return true;
}

std::vector<std::string> IniFile::sectionNames() const {
  std::vector<std::string> names;
  for (const Section& section : sections_) {
    if (section.hasHeader) names.push_back(section.name);
  }
  return names;
}

std::vector<std::pair<std::string, std::string>> IniFile::entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> result;
  if (const Section* s = findSection(section)) {
    for (const Line& line : s->lines) {
      if (line.isEntry) result.emplace_back(line.key, line.value);
    }
  }
  return result;
}

}  // namespace veltra::util
