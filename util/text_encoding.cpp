/*
 * Converts text between UTF-8 and Windows-1252 and decides which of them file bytes are in. The
 * converters copy runs of ASCII whole, found by asciiRun, and handle other characters one at a
 * time, with decodeUtf8 and appendUtf8 on the UTF-8 side and the kHighControls table on the other.
 * Malformed UTF-8 does not stop a conversion: it becomes question marks, while isValidUtf8 reports
 * it.
 */
#include "util/text_encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace veltra::util {

namespace {

// Code points of bytes 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each branch writes the shortest form: 0xF3 becomes 0xC0 | 3 = 0xC3, then 0x80 | 0x33 = 0xB3.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at bytes[i]; returns its length, 0 when malformed.
size_t decodeUtf8(std::string_view bytes, size_t i, char32_t& cp) {
  // Needs i < bytes.size(). The lead byte gives the length, and min is the smallest code point
  // that needs that length.
  const auto b0 = static_cast<uint8_t>(bytes[i]);
  size_t len;
  char32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > bytes.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<uint8_t>(bytes[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past the end of Unicode: C0 AF decodes to 0x2F,
  // below the minimum 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// How many ASCII bytes follow from a position on. They read the same in every encoding
// here, and most texts hold nothing else: a run is copied in one piece.
size_t asciiRun(std::string_view text, size_t from) {
  size_t i = from;
  // Eight bytes at a time while no high bit is set in them.
  for (uint64_t word = 0; i + sizeof word <= text.size(); i += sizeof word) {
    // memcpy reads the word at any alignment. The mask tests the top bit of all eight bytes, and
    // the byte loop below finds the exact end.
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word & 0x8080808080808080ull) != 0) break;
  }
  while (i < text.size() && static_cast<uint8_t>(text[i]) < 0x80) ++i;
  return i - from;
}

// Returns -1 when no byte stands for cp. The position in the table gives the byte: 0x20AC at index
// 0 is 0x80.
int cp1252ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (size_t k = 0; k < kHighControls.size(); ++k) {
    if (kHighControls[k] == cp) return static_cast<int>(0x80 + k);
  }
  return -1;
}

}  // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (const size_t run = asciiRun(bytes, i); run != 0) {
      out.append(bytes.substr(i, run));
      // The loop's own ++i steps over the last byte of the run.
      i += run - 1;
      continue;
    }
    const auto b = static_cast<uint8_t>(bytes[i]);
    // asciiRun returned 0, so b is at least 0x80 and the table index stays within 0 to 31.
    if (b < 0xA0) {
      appendUtf8(out, kHighControls[b - 0x80]);
    } else {
      appendUtf8(out, b);
    }
  }
  return out;
}

std::string utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (const size_t run = asciiRun(text, i); run != 0) {
      out.append(text.substr(i, run));
      i += run;
      continue;
    }
    char32_t cp = 0;
    const size_t len = decodeUtf8(text, i, cp);
    if (len == 0) {
      out.push_back('?');
      // Advancing a single byte lets decoding resume at the next valid character; C0 AF gives two
      // question marks.
      ++i;
      continue;
    }
    const int b = cp1252ByteOf(cp);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
    i += len;
  }
  return out;
}

bool isValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    i += asciiRun(bytes, i);
    if (i == bytes.size()) break;
    char32_t cp = 0;
    const size_t len = decodeUtf8(bytes, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

namespace {

std::string_view withoutByteOrderMark(std::string_view bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
  return bytes;
}

}  // namespace

std::string decodeFileText(std::string_view bytes) {
  bytes = withoutByteOrderMark(bytes);
  // Windows-1252 bytes that happen to form valid UTF-8 are taken as UTF-8; plain ASCII reads the
  // same in both.
  if (isValidUtf8(bytes)) return std::string(bytes);
  return cp1252ToUtf8(bytes);
}

std::string decodeFileTextToCp1252(std::string_view bytes) {
  bytes = withoutByteOrderMark(bytes);
  // Windows-1252 read as UTF-8 and written back gives the same bytes.
  if (isValidUtf8(bytes)) return utf8ToCp1252(bytes);
  return std::string(bytes);
}

size_t displayWidth(std::string_view utf8) {
  size_t width = 0;
  for (char c : utf8) {
    // Continuation bytes are skipped, so C3 B3 counts once. A combining mark or a wide character
    // also counts as one.
    if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++width;
  }
  return width;
}

}  // namespace veltra::util
