/*
 * Checks the parts of the shell that remember or interpret settings, without creating a window.
 * The input is text and values held in the tests, and the results are compared directly. Where
 * order matters, as in the recent lists and the numbering, a test makes several calls on one
 * object and checks the state they leave together.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/code_templates.h"
#include "shell/recent_files.h"
#include "shell/search_state.h"
#include "shell/shell_paths.h"
#include "shell/untitled_numbers.h"
#include "util/ini_file.h"

namespace veltra::shell {
namespace {

TEST(RecentFilesList, KeepsFiveMostRecentFirstIgnoringCase) {
  RecentFiles recent;
  for (const char* file : {"/a.bas", "/b.bas", "/c.bas", "/d.bas", "/e.bas", "/f.bas"})
    recent.add(file);
  // Six additions to five places have dropped /a.bas. This one matches /c.bas despite its case, so
  // it moves to the front with the new spelling and nothing else is dropped.
  recent.add("/C.BAS");
  EXPECT_EQ(recent.files(),
            (std::vector<std::string>{"/C.BAS", "/f.bas", "/e.bas", "/d.bas", "/b.bas"}));
}

TEST(RecentFilesList, RoundTripsThroughTheSettingsAndDeletesEmptySlots) {
  // Slots 3 and 4 are missing; loading skips the gap and still reads slot 5.
  util::IniFile ini = util::IniFile::fromBytes(
      "[MRUFiles]\r\nMRUFile1=/uno.bas\r\nMRUFile2=/dos.bas\r\nMRUFile5=/cinco.bas\r\n");
  RecentFiles recent;
  recent.load(ini);
  EXPECT_EQ(recent.files(), (std::vector<std::string>{"/uno.bas", "/dos.bas", "/cinco.bas"}));
  recent.remove("/DOS.bas");
  // Saving numbers the slots afresh: /cinco.bas moves from 5 to 2, and its old key has to go or it
  // would be loaded twice.
  recent.save(ini);
  EXPECT_EQ(ini.value("MRUFiles", "MRUFile1"), "/uno.bas");
  EXPECT_EQ(ini.value("MRUFiles", "MRUFile2"), "/cinco.bas");
  EXPECT_FALSE(ini.find("MRUFiles", "MRUFile3").has_value());
  EXPECT_FALSE(ini.find("MRUFiles", "MRUFile5").has_value());
}

TEST(SearchHistory, KeepsTenEntriesMostRecentFirst) {
  std::vector<std::string> history;
  for (int i = 0; i < 12; ++i) pushHistory(history, "t" + std::to_string(i));
  // The list holds t11 down to t2, so t5 moves to the front instead of pushing out t2.
  pushHistory(history, "t5");
  ASSERT_EQ(history.size(), 10u);
  EXPECT_EQ(history[0], "t5");
  EXPECT_EQ(history[1], "t11");
  EXPECT_EQ(std::count(history.begin(), history.end(), "t5"), 1);
}

TEST(UntitledNumbering, TakesTheLowestFreeNumber) {
  UntitledNumbers numbers;
  EXPECT_EQ(numbers.take(), 1);
  EXPECT_EQ(numbers.take(), 2);
  EXPECT_EQ(numbers.take(), 3);
  numbers.release(2);
  numbers.release(-1);  // a document that had none
  EXPECT_EQ(numbers.take(), 2);
  EXPECT_EQ(numbers.take(), 4);
}

TEST(PanelSettings, FloorOfFiftyAndDefaultOfTwoHundred) {
  // The floor applies to numbers only; text that is not a number gives the default.
  EXPECT_EQ(panelSizeFromSetting("20"), 50);
  EXPECT_EQ(panelSizeFromSetting(""), 200);
  EXPECT_EQ(panelSizeFromSetting("ancho"), 200);
  EXPECT_EQ(panelSizeFromSetting("320"), 320);
}

TEST(HelpPaths, JoinProgramFolderHelpFolderAndPage) {
  ShellPaths paths = ShellPaths::besideExecutable("/opt/veltra/bin/veltra");
  paths.helpFolder = "help/";
  EXPECT_EQ(paths.settingsFile, "/opt/veltra/bin/veltra.ini");
  EXPECT_EQ(paths.templatesFile(), "/opt/veltra/bin/veltra.dci");
  EXPECT_EQ(paths.helpPage("resto"), "/opt/veltra/bin/help/resto.html");
}

TEST(CodeTemplateFile, ParsesNamesDescriptionsAndBodies) {
  const auto templates = parseCodeTemplates(
      "; comentario\r\n[if | IF ... ENDIF]\r\nIF | THEN\r\n\r\nENDIF\r\n\r\n"
      "[w|bucle]\nWHILE |\nWEND\n");
  ASSERT_EQ(templates.size(), 2u);
  // The spaces around the name and the description are trimmed.
  EXPECT_EQ(templates[0].name, "if");
  EXPECT_EQ(templates[0].description, "IF ... ENDIF");
  // Blank lines inside a body stay, those at its end go.
  EXPECT_EQ(templates[0].text, "IF | THEN\r\n\r\nENDIF");
  // Line ends come out as CRLF even where the input has a bare LF.
  EXPECT_EQ(templates[1].text, "WHILE |\r\nWEND");
  // The prefix is matched without regard to case.
  EXPECT_EQ(templatesStartingWith(templates, "I").size(), 1u);
  EXPECT_TRUE(templatesStartingWith(templates, "x").empty());
}

}  // namespace
}  // namespace veltra::shell
