/*
 * Checks the INI reader and writer mostly in memory, going from bytes to an IniFile and back, so
 * that lookups and the exact written text can both be compared. Edits must leave the other lines,
 * their order and their spelling alone. The last tests add random input and real files.
 */
#include "util/ini_file.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/temp_dir.h"

namespace veltra::util {
namespace {

TEST(IniFile, ReadsNamesIgnoringCaseAndValuesTrimmed) {
  const IniFile ini =
      IniFile::fromBytes("[CONFIG]\r\nCodigo =  3 \r\n\tTipo=RS\r\n[basic]\r\nF1=demo.bas\r\n");
  EXPECT_EQ(ini.value("config", "CODIGO"), "3");
  EXPECT_EQ(ini.value("Config", "tipo"), "RS");
  EXPECT_EQ(ini.value("BASIC", "f1"), "demo.bas");
  EXPECT_EQ(ini.value("BASIC", "F2"), "");
  // value() gives an empty string for a missing key; find() is what shows that the key is absent.
  EXPECT_FALSE(ini.find("BASIC", "F2"));
  EXPECT_FALSE(ini.find("NOPE", "F1"));
}

TEST(IniFile, SetReplacesInPlaceAppendsToSectionAndAddsSectionsAtTheEnd) {
  IniFile ini = IniFile::fromBytes("; head comment\n[A]\nx=1\ny=2\n\n; about B\n[B]\nz=3\n");
  ini.set("a", "X", "10");  // replace in place, keep the key's spelling
  ini.set("A", "w", "4");   // new key after the last key of A
  ini.set("C", "k", "v");   // new section at the end
  EXPECT_EQ(ini.toBytes(),
            "; head comment\n[A]\nx=10\ny=2\nw=4\n\n; about B\n[B]\nz=3\n[C]\nk=v\n");
}

TEST(IniFile, KeepsUnknownLinesAndKeysOnWrite) {
  const std::string text =
      "junk line\nkey=before any section\n[S]\nno equals sign\n=empty key\nk=v\n[Other]\nq=1\n";
  IniFile ini = IniFile::fromBytes(text);
  EXPECT_EQ(ini.toBytes(), text);
  EXPECT_EQ(ini.value("S", "k"), "v");
  EXPECT_EQ(ini.value("", "key"), "");  // keys before any section belong to no section
}

TEST(IniFile, FirstOfDuplicateKeysAndSectionsWins) {
  IniFile ini = IniFile::fromBytes("[S]\nk=first\nk=second\n[s]\nk=third\nj=other\n");
  EXPECT_EQ(ini.value("S", "k"), "first");
  // The second section is not merged into the first, so its j stays out of reach, though it is
  // still written back.
  EXPECT_EQ(ini.value("S", "j"), "");
  ini.set("S", "k", "new");
  EXPECT_EQ(ini.toBytes(), "[S]\nk=new\nk=second\n[s]\nk=third\nj=other\n");
}

TEST(IniFile, KeepsTheLineEndingItWasReadWith) {
  EXPECT_EQ(IniFile::fromBytes("[S]\r\nk=v\r\n").toBytes(), "[S]\r\nk=v\r\n");
  // A last line without a line break gains one on writing, in the style of the rest. A file
  // started from nothing uses CRLF.
  EXPECT_EQ(IniFile::fromBytes("[S]\nk=v").toBytes(), "[S]\nk=v\n");
  IniFile fresh;
  fresh.set("S", "k", "v");
  EXPECT_EQ(fresh.toBytes(), "[S]\r\nk=v\r\n");
}

TEST(IniFile, ReadsWindows1252AndUtf8AndWritesWindows1252) {
  // F3 followed by a plain letter is not valid UTF-8, so it is read as Windows-1252. The pair C3
  // B3 below is valid UTF-8 and is written back as the single byte F3.
  const IniFile latin = IniFile::fromBytes("[S]\nd=nivel del dep\xF3sito\n");
  EXPECT_EQ(latin.value("S", "d"), "nivel del depósito");
  const IniFile utf8 = IniFile::fromBytes("[S]\nd=nivel del dep\xC3\xB3sito\n");
  EXPECT_EQ(utf8.value("S", "d"), "nivel del depósito");
  EXPECT_EQ(utf8.toBytes(), "[S]\nd=nivel del dep\xF3sito\n");
}

TEST(IniFile, ALineBreakInAValueCannotAddKeys) {
  IniFile ini;
  // CR and LF each become one space, so two stand before [Evil] and one after it.
  ini.set("S", "d", "one\r\n[Evil]\nk=v");
  const IniFile back = IniFile::fromBytes(ini.toBytes());
  EXPECT_FALSE(back.hasSection("Evil"));
  EXPECT_EQ(back.value("S", "d"), "one  [Evil] k=v");
}

TEST(IniFile, RemoveDeletesTheFirstEqualKey) {
  IniFile ini = IniFile::fromBytes("[MRUFiles]\nMRUFile1=a\nMRUFile2=b\n");
  EXPECT_TRUE(ini.remove("mrufiles", "mrufile1"));
  EXPECT_FALSE(ini.remove("mrufiles", "mrufile1"));
  EXPECT_EQ(ini.toBytes(), "[MRUFiles]\nMRUFile2=b\n");
}

TEST(IniFile, SurvivesGarbageAndVeryLongLines) {
  // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
  std::mt19937 rng(1234);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(static_cast<size_t>(rng() % 4096), '\0');
    for (char& c : bytes) c = static_cast<char>(rng() % 256);
    // Every third round ends with a well-formed section, so set() also meets a key that may
    // already exist after the garbage.
    if (round % 3 == 0) bytes += "\n[S]\nk=v\n";
    IniFile ini = IniFile::fromBytes(bytes);
    ini.set("S", "k", "w");
    const IniFile again = IniFile::fromBytes(ini.toBytes());
    EXPECT_EQ(again.value("S", "k"), "w");
  }
  // A value of 1,048,576 characters must come back at full length.
  const std::string longValue(1 << 20, 'x');
  IniFile ini = IniFile::fromBytes("[S]\nk=" + longValue + "\n[" + std::string(100000, '[') + "\n");
  EXPECT_EQ(ini.value("S", "k").size(), longValue.size());
}

TEST(IniFile, LoadAndSaveOnDisk) {
  testing::TempDir dir;
  IniFile ini;
  EXPECT_EQ(IniFile::load(dir / "missing.ini", ini), IniFile::LoadStatus::Missing);
  // A directory exists but cannot be read as a file, which is reported differently from a missing
  // one.
  EXPECT_EQ(IniFile::load(dir.path(), ini), IniFile::LoadStatus::Unreadable);

  ini.set("S", "k", "v");
  // Like the atomic write, save() gives a result that is true on failure.
  ASSERT_FALSE(ini.save(dir / "a.ini"));
  IniFile back;
  ASSERT_EQ(IniFile::load(dir / "a.ini", back), IniFile::LoadStatus::Ok);
  EXPECT_EQ(back.value("S", "k"), "v");
  EXPECT_TRUE(ini.save(dir / "missing-folder" / "a.ini"));
}

TEST(IniFile, ListsSectionsAndEntriesInFileOrder) {
  const IniFile ini = IniFile::fromBytes("[B]\nz=1\na=2\n[A]\n");
  // B stays before A, and A is listed although it has no keys.
  EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"B", "A"}));
  const auto entries = ini.entries("b");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first, "z");
  EXPECT_EQ(entries[1].second, "2");
}

}  // namespace
}  // namespace veltra::util
