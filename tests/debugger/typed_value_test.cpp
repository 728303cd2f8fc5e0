/*
 * Checks both directions of the conversion between a watched variable's raw bytes and its text.
 * The reading tests put bytes into a fake of the debug calls and compare the text LeerValorTipado
 * returns. The writing tests need no fake, since CodificarValor turns a type and a text into bytes
 * or into a refusal message. The type name decides width, sign and range, and names outside the
 * known set are tried on both functions and on TamanoTipo.
 */
#include "debugger/typed_value.h"

#include <gtest/gtest.h>

#include "tests/debugger/fake_debug_calls.h"

namespace veltra::debugger::testing {
namespace {

TEST(TypedValue, EveryTypeNameReadsItsBytes) {
  struct Caso {
    const char* tipo;
    uint32_t bytes;
    const char* texto;
  };
  // Values are stored low byte first and signed types use two's complement: CHAR 0xFF is 255 - 256
  // = -1, while BYTE 0xFF stays 255. Reading ignores case and outer spaces in the type name.
  const std::vector<Caso> casos = {
      {"FLOAT", 0x40600000, "3.50"},
      {"float", 0xC0490FDB, "-3.14"},
      {"FLOAT", 0x00000000, "0.00"},
      {"BYTE", 0xFF, "255"},
      {" unsigned char ", 0x80, "128"},
      {"CHAR", 0xFF, "-1"},
      {"CHAR", 0x7F, "127"},
      {"UNSIGNED INT", 0xFFFF, "65535"},
      {"INT", 0x8000, "-32768"},
      {"UNSIGNED LONG INT", 0xFFFFFFFF, "4294967295"},
      {"LONG", 0x80000000, "-2147483648"},
      {"WORD", 0x1234, "TIPO DESCONOCIDO"},
      {"", 0, "TIPO DESCONOCIDO"},
  };
  for (const Caso& c : casos) {
    FakeDebugCalls calls;
    // Four bytes are stored whatever the type, so narrow types have zeros above them here; the
    // next test puts other data there.
    calls.Poner(9, 100, c.bytes, 4);
    calls.Poner(9, 104, 0xAAAAAAAA, 4);  // a neighbour that must not leak in
    EXPECT_EQ(LeerValorTipado(calls, 1, 1, 9, 100, c.tipo), c.texto) << c.tipo;
  }
}

// Memory holds 44 33 22 11, so INT takes the first two bytes as 0x3344 and BYTE takes 0x44, which
// is 68.
TEST(TypedValue, ReadsOnlyTheTypesBytes) {
  FakeDebugCalls calls;
  calls.Poner(2, 10, 0x11223344, 4);
  EXPECT_EQ(LeerValorTipado(calls, 1, 1, 2, 10, "INT"), std::to_string(0x3344));
  EXPECT_EQ(LeerValorTipado(calls, 1, 1, 2, 10, "BYTE"), "68");
}

TEST(TypedValue, ModificarValorEncodesValuesWithinTheTypesRange) {
  struct Caso {
    const char* tipo;
    const char* texto;
    std::vector<uint8_t> bytes;
  };
  // Accepted texts may have outer spaces, a plus sign, a comma for the decimal point or a $ for
  // hexadecimal: "$10" becomes 16.
  const std::vector<Caso> casos = {
      {"BYTE", "255", {0xFF}},
      {"BYTE", " 0 ", {0}},
      {"CHAR", "-1", {0xFF}},
      {"CHAR", "-128", {0x80}},
      {"CHAR", "+127", {0x7F}},
      {"INT", "-2", {0xFE, 0xFF}},
      {"INT", "32767", {0xFF, 0x7F}},
      {"LONG", "-2", {0xFE, 0xFF, 0xFF, 0xFF}},
      {"LONG", "$10", {0x10, 0, 0, 0}},
      {"LONG", "-2147483648", {0, 0, 0, 0x80}},
      {"FLOAT", "3.5", {0x00, 0x00, 0x60, 0x40}},
      {"FLOAT", "3,5", {0x00, 0x00, 0x60, 0x40}},
      {"FLOAT", " -1,25 ", {0x00, 0x00, 0xA0, 0xBF}},
      {"FLOAT", "+2", {0x00, 0x00, 0x00, 0x40}},
      {"FLOAT", "1e3", {0x00, 0x00, 0x7A, 0x44}},
  };
  for (const Caso& c : casos) {
    // Comparing the whole struct also requires an empty refusal text beside the bytes.
    EXPECT_EQ(CodificarValor(c.tipo, c.texto), std::optional<ValorCodificado>({c.bytes, {}}))
        << c.tipo << " " << c.texto;
  }
  // An unknown type gives nullopt, not a refusal. Case matters here, unlike in reading.
  EXPECT_EQ(CodificarValor("int", "1"), std::nullopt);
  EXPECT_EQ(CodificarValor("", "1"), std::nullopt);
}

TEST(TypedValue, ModificarValorRefusesWhatTheTypeCannotHold) {
  struct Caso {
    const char* tipo;
    const char* texto;
    const char* rango;
  };
  const char* kReal =
      "admite números de -3.4E38 a 3.4E38, con \",\" o \".\" como separador decimal";
  const std::vector<Caso> casos = {
      {"BYTE", "300", "admite números enteros de 0 a 255"},
      {"BYTE", "-1", "admite números enteros de 0 a 255"},
      {"BYTE", "abc", "admite números enteros de 0 a 255"},
      {"BYTE", "", "admite números enteros de 0 a 255"},
      {"CHAR", "128", "admite números enteros de -128 a 127"},
      {"INT", "70000", "admite números enteros de -32768 a 32767"},
      {"INT", "3.5", "admite números enteros de -32768 a 32767"},
      {"LONG", "99999999999", "admite números enteros de -2147483648 a 2147483647"},
      {"FLOAT", "hola", kReal},
      {"FLOAT", "1e60", kReal},
      {"FLOAT", "3,5,1", kReal},
      {"FLOAT", "inf", kReal},
      {"FLOAT", "", kReal},
  };
  for (const Caso& c : casos) {
    const std::optional<ValorCodificado> v = CodificarValor(c.tipo, c.texto);
    // A refusal is a present result with no bytes and a message; the check must stop the test
    // because v is dereferenced next.
    ASSERT_TRUE(v) << c.tipo;
    EXPECT_TRUE(v->bytes.empty()) << c.tipo << " " << c.texto;
    EXPECT_EQ(v->rechazo, "El valor \"" + std::string(c.texto) +
                              "\" no es válido para una variable " + c.tipo + ": " + c.rango);
  }
}

TEST(TypedValue, SizesByWatchType) {
  EXPECT_EQ(TamanoTipo("CHAR"), 1);
  EXPECT_EQ(TamanoTipo("BYTE"), 1);
  EXPECT_EQ(TamanoTipo("INT"), 2);
  EXPECT_EQ(TamanoTipo("LONG"), 4);
  EXPECT_EQ(TamanoTipo("FLOAT"), 4);
  // Size 0 stands for an unknown name, and the match is case sensitive.
  EXPECT_EQ(TamanoTipo("Long"), 0);
}

}  // namespace
}  // namespace veltra::debugger::testing
