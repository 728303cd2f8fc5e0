#pragma once

#include <string>
#include <string_view>

namespace veltra::util {

// Files on disk are Windows-1252; inside the program text is UTF-8.

// Every byte maps to one code point (the five bytes Windows-1252 leaves undefined map to
// the C1 control of the same value), so decoding then encoding gives back the same bytes.
std::string cp1252ToUtf8(std::string_view bytes);

// Code points Windows-1252 cannot hold, and malformed UTF-8, become '?'.
std::string utf8ToCp1252(std::string_view text);

bool isValidUtf8(std::string_view bytes);

// How text files are read: valid UTF-8 that holds non-ASCII bytes is taken as UTF-8
// (files made with other Linux tools), anything else as Windows-1252. A UTF-8 byte order
// mark is dropped.
std::string decodeFileText(std::string_view bytes);

// The same reading, to Windows-1252 in one step: utf8ToCp1252(decodeFileText(bytes)).
std::string decodeFileTextToCp1252(std::string_view bytes);

// Number of code points, for aligning UTF-8 text in columns.
size_t displayWidth(std::string_view utf8);

}  // namespace veltra::util
