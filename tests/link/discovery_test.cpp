/*
 * Runs the scan, the search and the change of code against FakeBus controllers and checks the
 * resulting list, the frames sent and what the user is shown. A LinkFixture takes the link (true
 * for RS, false for QC5), the retries and the first and last code; a test then adds controllers,
 * scripts answers in ui and calls the link. Scan fills ListaCodigos, and CambiarCodigo takes its
 * controller from that list. A scan stops on the global FlagAbortar, which a new fixture clears.
 */
#include <gtest/gtest.h>

#include "tests/link/link_fixture.h"

namespace veltra::link {
namespace {

using testing::FakeBus;
using testing::LinkFixture;
using Kind = FakeBus::Kind;

TEST(Scan, FindsFirmwareAndBootLoaderControllersInRange) {
  for (bool rs : {true, false}) {
    LinkFixture f(rs, 1, 1, 6);
    f.bus.Add(2);
    f.bus.Add(5, true);
    f.bus.Add(9);  // outside the range
    f.link->Scan();
    EXPECT_EQ(f.com->ListaCodigos, (std::vector<TVLNEscuchado>{{2, false}, {5, true}})) << rs;
    EXPECT_EQ(f.bus.identified, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    // Code 2 answers the identify request and gets no LOADER check. Codes 1, 3, 4, 5 and 6 stay
    // silent and get one, which makes five; code 5, in its boot loader, answers just that check.
    EXPECT_EQ(f.bus.count[Kind::Check], 5) << "every code but the identified one";
    EXPECT_TRUE(f.ui.Logged("Petición tipo Regulador código: 2 - Reintento: 1"));
    EXPECT_TRUE(f.ui.Logged("Petición tipo LOADER código: 5 - Reintento: 1"));
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_EQ(f.ui.status, "Codigo: 6");
    EXPECT_FALSE(f.ui.progressShown);
    EXPECT_EQ(f.ui.progress, 6);
  }
}

TEST(Scan, AControllerAnsweringBothIsListedOnceInNormalMode) {
  LinkFixture f(true, 1, 4, 4);
  f.bus.Add(4).loaderAlsoInFirmware = true;
  f.link->Scan();
  EXPECT_EQ(f.com->ListaCodigos, (std::vector<TVLNEscuchado>{{4, false}}));
  // The identify answer settles the mode, so without a LOADER check the controller cannot come up
  // a second time as a BIOS one.
  EXPECT_EQ(f.bus.count[Kind::Check], 0);
}

TEST(Scan, TwoPassesAddEachControllerOnce) {
  LinkFixture f(false, 2, 1, 3);
  f.bus.Add(1);
  f.bus.Add(3, true);
  f.link->Scan();
  EXPECT_EQ(f.com->ListaCodigos, (std::vector<TVLNEscuchado>{{1, false}, {3, true}}));
  // Two passes over three codes give six identify frames; the second pass hears both controllers
  // again without listing them twice.
  EXPECT_EQ(f.bus.identified.size(), 6u);
  EXPECT_TRUE(f.ui.Logged("Petición tipo LOADER código: 3 - Reintento: 2"));
}

TEST(Scan, RetriesZeroFindsNothingAndSendsNothing) {
  // The second argument is the number of passes: with zero no code is asked, yet the closing
  // message still appears.
  LinkFixture f(true, 0);
  f.bus.Add(1);
  f.link->Scan();
  EXPECT_TRUE(f.com->ListaCodigos.empty());
  EXPECT_TRUE(f.bus.frames.empty());
  EXPECT_EQ(f.ui.messages, std::vector<std::string>{"No se ha detectado regulador"});
}

TEST(Scan, AKmxThatDoesNotReplyIsLoggedPerRequest) {
  LinkFixture f(false, 1, 1, 2);
  f.bus.Add(1);
  // The fake now returns 0 for the request itself, unlike a silent controller behind a working
  // KMX, where the request still returns 1.
  f.bus.kmxReplies = false;
  f.link->Scan();
  EXPECT_TRUE(f.com->ListaCodigos.empty());
  int dwx = 0;
  for (const auto& line : f.ui.textos) dwx += line == "DWX no comunica. Error.";
  EXPECT_EQ(dwx, 4) << "identify and LOADER check for two codes";
  EXPECT_EQ(f.ui.messages, std::vector<std::string>{"No se ha detectado regulador"});
}

TEST(Scan, LibraryExceptionsCountAsNoAnswer) {
  for (bool rs : {true, false}) {
    LinkFixture f(rs, 1, 1, 1);
    f.bus.Add(1);
    // The exception leaves the fake before the frame is recorded; the scan has to catch it and
    // reach its usual ending.
    f.bus.throwOnCall = true;
    f.link->Scan();
    EXPECT_TRUE(f.com->ListaCodigos.empty());
    EXPECT_EQ(f.ui.messages, std::vector<std::string>{"No se ha detectado regulador"});
  }
}

TEST(Scan, TheAbortFlagStopsBetweenCodes) {
  LinkFixture f(true, 1, 1, 50);
  f.bus.Add(1);
  f.bus.Add(2);
  int identifies = 0;
  // The fake consults drop just for codes that have a controller, so both 1 and 2 must be on the
  // bus for the count to reach two. Returning false lets the answer through.
  f.bus.drop = [&](Kind kind, uint16_t) {
    if (kind == Kind::Identify && ++identifies == 2) FlagAbortar = true;  // "Salir" meanwhile
    return false;
  };
  f.link->Scan();
  EXPECT_EQ(f.bus.identified, (std::vector<uint16_t>{1, 2}));
  EXPECT_TRUE(f.ui.messages.empty()) << "nothing after the loop runs";
  // The progress display stays up because the aborted scan leaves before its closing steps.
  EXPECT_TRUE(f.ui.progressShown);
  FlagAbortar = false;
}

TEST(Search, CodeZeroScansOneTo255) {
  LinkFixture f(false, 1);
  f.bus.Add(200);
  f.ui.answers = {"0"};
  f.link->Buscar();
  ASSERT_EQ(f.ui.inputs.size(), 1u);
  EXPECT_EQ(f.ui.inputs[0].title, "Código del regulador?");
  EXPECT_NE(f.ui.inputs[0].prompt.find("BUS.\n\r\n\rCódigo del regulador a buscar?"),
            std::string::npos);
  EXPECT_EQ(f.ui.inputs[0].initial, "1");
  ASSERT_EQ(f.bus.identified.size(), 255u);
  EXPECT_EQ(f.bus.identified.front(), 1);
  EXPECT_EQ(f.bus.identified.back(), 255);
  EXPECT_EQ(f.com->ListaCodigos, (std::vector<TVLNEscuchado>{{200, false}}));
  // The caption and the saved setting keep the zero as typed, not the range it stands for.
  EXPECT_EQ(f.ui.searchCaption, "Regulador: 0");
  EXPECT_EQ(f.utiles->LeerSetting("parametros", "CodigoRegulador"), "0");
}

TEST(Search, ANonIntegerSearchesCodeOneAndCancelDoesNothing) {
  LinkFixture f(true, 1);
  // No answer is scripted yet, which plays the user's Cancel.
  f.link->Buscar();
  EXPECT_TRUE(f.bus.frames.empty());
  f.ui.answers = {"uno"};
  f.link->Buscar();
  EXPECT_EQ(f.bus.identified, std::vector<uint16_t>{1});
  EXPECT_EQ(f.com->ZurInicial, "1");
  EXPECT_EQ(f.com->ZurFinal, "1");
}

// The parameter is the link: Bool() runs each TEST_P with false for QC5 and with true for RS.
class ChangeCode : public ::testing::TestWithParam<bool> {};

TEST_P(ChangeCode, A5000IsSentAs1023AndTheControllerIsFoundUnderIt) {
  LinkFixture f(GetParam(), 1, 7, 7);
  f.bus.Add(7);
  f.link->Scan();
  // 1023 is the largest ten-bit code, so 5000 is brought down to it before it is sent or saved.
  f.ui.answers = {"5000"};
  f.link->CambiarCodigo();
  EXPECT_EQ(f.ui.inputs.back().title, "Cambio de código");
  EXPECT_EQ(f.ui.inputs.back().initial, "7");
  EXPECT_EQ(f.bus.count[Kind::EnterBios], 1);
  ASSERT_NE(f.bus.Find(1023), nullptr);
  EXPECT_EQ(f.utiles->LeerSetting("parametros", "CodigoRegulador"), "1023");
  EXPECT_EQ(f.ui.messages,
            std::vector<std::string>{
                "El nuevo código es: 1023. ¡Recuerde anotar el nuevo código del regulador!"});
  // The scan after the change lists it under its new code, still in its boot loader.
  EXPECT_EQ(f.com->ListaCodigos, (std::vector<TVLNEscuchado>{{1023, true}}));
  EXPECT_GE(f.ui.waited.count(), 2000);
}

TEST_P(ChangeCode, ZeroIsStoredThenRefusedAndNothingIsSent) {
  LinkFixture f(GetParam(), 1, 7, 7);
  f.bus.Add(7);
  f.link->Scan();
  // The scan has already sent frames, so the refusal is judged by this count staying the same.
  const size_t sent = f.bus.frames.size();
  f.ui.answers = {"0"};
  f.link->CambiarCodigo();
  EXPECT_EQ(f.utiles->LeerSetting("parametros", "CodigoRegulador"), "0");
  EXPECT_EQ(f.ui.messages,
            std::vector<std::string>{"El codigo 0 es broadcast\r\nEs un codigo prohibido"});
  EXPECT_EQ(f.bus.frames.size(), sent);
}

TEST_P(ChangeCode, ABiosEntryNotConfirmedSendsNothingMore) {
  LinkFixture f(GetParam(), 1, 7, 7);
  f.bus.Add(7);
  f.link->Scan();
  // Entering BIOS has no answer of its own; a LOADER check confirms it. With checks dropped,
  // controller 7 does switch mode but the link hears nothing, so the new code must not go out.
  f.bus.drop = [](Kind kind, uint16_t) { return kind == Kind::Check; };
  f.ui.answers = {"8"};
  f.link->CambiarCodigo();
  EXPECT_EQ(f.bus.count[Kind::ChangeCode], 0);
  EXPECT_TRUE(f.ui.Logged("El Regulador: 7 no entra en modo BIOS"));
  EXPECT_TRUE(f.ui.progressShown);
}

INSTANTIATE_TEST_SUITE_P(RsAndQc5, ChangeCode, ::testing::Bool());

// A plain TEST can share the name ChangeCode, since the parameterised tests are registered as
// RsAndQc5/ChangeCode.
TEST(ChangeCode, NeedsAControllerAndAnInteger) {
  LinkFixture f(true, 1, 7, 7);
  f.link->CambiarCodigo();
  EXPECT_EQ(f.ui.messages, std::vector<std::string>{"Seleccione un regulador de la lista"});
  // Listed by hand with no controller on the bus: "x1" must be refused before a frame goes out.
  f.com->ListaCodigos.push_back({7, true});
  f.ui.answers = {"x1"};
  f.link->CambiarCodigo();
  EXPECT_EQ(f.ui.messages.back(), "El código x1 no es válido");
  EXPECT_TRUE(f.bus.frames.empty());
}

}  // namespace
}  // namespace veltra::link
