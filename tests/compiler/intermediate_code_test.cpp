// The intermediate sequences of the statements, the operands they carry and the listing.
#include "compiler/intermediate_code.h"

#include <gtest/gtest.h>

#include "tests/compiler/compiler_fixture.h"

namespace veltra::compiler::testing {
namespace {

// One program and the listing expected from it, an entry being the instruction name followed by
// its operand. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct SequenceCase {
  std::string name;
  std::string program;
  std::vector<std::string> code;
};

class Sequence : public ::testing::TestWithParam<SequenceCase> {};

// The compile is asserted first, with the message pane printed, so a rejected program shows its
// error and not just a differing list.
TEST_P(Sequence, EmitsTheCode) {
  auto c = compile(GetParam().program);
  ASSERT_TRUE(c->ok) << ::testing::PrintToString(utf8(c->compiler.resultado().Compilador));
  EXPECT_EQ(code(c->compiler), GetParam().code);
}

// Constructs of different kinds share one counter, so a FOR after an IF is FOR2. ELSE is emitted
// even when the source has none, and ENDSUB adds a RET 0 of its own. A call loads its arguments,
// then their count, and as a statement ends in POP to drop the returned value: Beep(1) gives LOAD
// 1 twice, the second being the count. An SMS number travels in the instruction itself, while a
// variable is loaded last and leaves 0 there.
INSTANTIATE_TEST_SUITE_P(
    Statements, Sequence,
    ::testing::Values(
        SequenceCase{
            "IfWithoutElse",
            "DIM a AS LONG\nDIM b AS LONG\nIF a > 1 THEN\nb = 1\nENDIF\n",
            {"IF1", "LOAD A", "LOAD 1", "GT_ >", "THEN1", "LOAD 1", "STORE B", "ELSE1", "ENDIF1"}},
        SequenceCase{"IfWithElse",
                     "DIM a AS LONG\nIF a <> 1 THEN\na = 1\nELSE\na = 2\nENDIF\n",
                     {"IF1", "LOAD A", "LOAD 1", "NE_ <>", "THEN1", "LOAD 1", "STORE A", "ELSE1",
                      "LOAD 2", "STORE A", "ENDIF1"}},
        SequenceCase{"WhileWithIfInside",
                     "DIM a AS LONG\nWHILE a < 10\nIF a = 1 THEN\nENDIF\nWEND\n",
                     {"WHILE1", "LOAD A", "LOAD 10", "LT_ <", "DOWHILE1", "IF2", "LOAD A", "LOAD 1",
                      "EQ_ =", "THEN2", "ELSE2", "ENDIF2", "WEND1"}},
        SequenceCase{"ForWithLiteralStep",
                     "DIM i AS LONG\nDIM s AS LONG\nFOR i = 1 TO 10 STEP 2\ns = i\nNEXT\n",
                     {"FOR1", "LOAD 1", "STORE I", "TO1", "LOAD 10", "STEP1", "LOAD 2", "LOAD I",
                      "STORE S", "NEXT1"}},
        SequenceCase{
            "ForWithVariableStepAfterIf",
            "DIM i AS LONG\nDIM s AS LONG\nIF i <= 0 THEN\nENDIF\n"
            "FOR i = 1 TO s + 1 STEP s\nNEXT\n",
            {"IF1", "LOAD I", "LOAD 0", "LE_ <=", "THEN1", "ELSE1", "ENDIF1", "FOR2", "LOAD 1",
             "STORE I", "TO2", "LOAD S", "LOAD 1", "ADD +", "STEP2", "LOAD S", "NEXT2"}},
        SequenceCase{"CallAsStatement", "Beep(1)\n", {"LOAD 1", "LOAD 1", "CALL_SUB_BEEP", "POP "}},
        SequenceCase{"CallAsValue",
                     "DIM h AS BYTE\nh = GetHora()\n",
                     {"LOAD 0", "CALL_SUB_GETHORA", "STORE H"}},
        SequenceCase{"ArgumentsOfEveryKind",
                     "DIM v AS INTEGER\nDIM t[4] AS BYTE\nInicioEdicion(v, t, ON)\n",
                     {"LOAD@ V", "LDX T", "LOAD 1", "LOAD 3", "CALL_SUB_INICIOEDICION", "POP "}},
        SequenceCase{"ArrayElements",
                     "DIM t[4] AS BYTE\nDIM i AS BYTE\nt[i] = t[2] + 1\n",
                     {"LOAD I", "LOAD 2", "LDX T", "LOAD 1", "ADD +", "STX T"}},
        SequenceCase{"NamedConstants",
                     "DIM k AS LONG\nk = ON + TECLA_INTRO - tecla0\n",
                     {"LOAD 1", "LOAD 13", "ADD +", "LOAD 48", "SUB -", "STORE K"}},
        SequenceCase{"RealLiterals",
                     "DIM f AS FLOAT\nf = 1.5 * -0.25\n",
                     {"LOAD 1.5", "LOAD 0.25", "MENOS1 -", "MUL *", "STORE F"}},
        SequenceCase{"SubWithReturns",
                     "SUB f(a AS INTEGER, b AS FLOAT)\nRETURN a\nRETURN 7\nRETURN 2.5\nRETURN\n"
                     "ENDSUB\nf(1, 2)\n",
                     {"INI_SUB_F", "RET A", "LOAD 7", "RET 7", "RET 2.5", "RET 0", "RET 0",
                      "FIN_SUB_F", "LOAD 1", "LOAD 2", "LOAD 2", "CALL_SUB_F", "POP "}},
        SequenceCase{
            "SubWithoutParameters",
            "SUB g\nBeep(2)\nENDSUB\n",
            {"INI_SUB_G", "LOAD 2", "LOAD 1", "CALL_SUB_BEEP", "POP ", "RET 0", "FIN_SUB_G"}},
        SequenceCase{
            "NestedSubs",
            "SUB outer\nSUB inner\nENDSUB\nENDSUB\n",
            {"INI_SUB_OUTER", "INI_SUB_INNER", "RET 0", "FIN_SUB_INNER", "RET 0", "FIN_SUB_OUTER"}},
        SequenceCase{"Print",
                     "DIM x AS LONG\nPRINT(1, 15, \"T=\", x, \"T=\")\n",
                     {"LOAD \"T=\"", "LOAD X", "LOAD \"T=\"", "PRINT "}},
        SequenceCase{"EnviaSmsToANumber",
                     "ENVIASMS(600123123, \"alarma\", 3)\n",
                     {"LOAD \"alarma\"", "LOAD 3", "EnviaSms 600123123"}},
        SequenceCase{"EnviaSmsToAVariable",
                     "DIM tel AS LONG\nENVIASMS(tel, 3)\n",
                     {"LOAD 3", "LOAD TEL", "EnviaSms 0"}}),
    [](const auto& info) { return info.param.name; });

// Constants have class 1 and variables class 3, and an operator's record has class and type 0. The
// source line is 3 throughout, as the statement stands after two declarations.
TEST(IntermediateCode, LoadsCarryTheOperandRecord) {
  auto c = compile("DIM x AS LONG\nDIM t[4] AS CHAR\nx = 5 + t[1] + 2.5\n");
  ASSERT_TRUE(c->ok);
  const auto& list = c->compiler.parser().ListaIntermedia;
  ASSERT_EQ(list.size(), 7u);
  struct Expect {
    uint8_t codigo;
    const char* nombre;
    int32_t clase, tipo, linea;
  };
  // The expression is evaluated left to right, so the seven entries are 5, the index 1, the
  // element of T, an addition, 2.5, an addition and the store. Integer literals carry type 5 like
  // the LONG variable, the real one carries 4, and the CHAR array 22.
  const Expect expected[] = {{op::LOAD, "5", 1, 5, 3},   {op::LOAD, "1", 1, 5, 3},
                             {op::LDX, "T", 3, 22, 3},   {op::ADD, "+", 0, 0, 3},
                             {op::LOAD, "2.5", 1, 4, 3}, {op::ADD, "+", 0, 0, 3},
                             {op::STORE, "X", 3, 5, 3}};
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i].Codigo, expected[i].codigo);
    EXPECT_EQ(list[i].Operando.Nombre, expected[i].nombre);
    EXPECT_EQ(list[i].Operando.Clase, expected[i].clase);
    EXPECT_EQ(list[i].Operando.Tipo, expected[i].tipo);
    EXPECT_EQ(list[i].Operando.Linea, expected[i].linea);
    EXPECT_EQ(list[i].Etiqueta, 0);
  }
}

TEST(IntermediateCode, CallLoadsItsCountFromTheRoutineEntry) {
  auto c = compile("\n\nPoke(10, 20)\n");
  ASSERT_TRUE(c->ok);
  const auto& list = c->compiler.parser().ListaIntermedia;
  ASSERT_EQ(list.size(), 5u);
  // Index 2 follows the two arguments. It is named like the literal 2 but is not one: its type is
  // 1, where an integer literal has 5, and it keeps NumParametros from the routine.
  const TOperando& count = list[2].Operando;
  EXPECT_EQ(count.Nombre, "2");
  EXPECT_EQ(count.Clase, 1);
  EXPECT_EQ(count.Tipo, 1);
  EXPECT_EQ(count.Linea, 3);
  EXPECT_EQ(count.NumParametros, 2);
  EXPECT_EQ(count.Bloque, 255);
  const TOperando& call = list[3].Operando;
  EXPECT_EQ(call.Nombre, "CALL_SUB_POKE");
  EXPECT_EQ(call.Clase, 4);
  // Parametros counts from 0, so the second parameter is at index 1.
  EXPECT_EQ(call.Parametros[1].Nombre, "Param2");
  EXPECT_EQ(list[4].Codigo, op::POP);
  // POP has no operand name, but it does keep the line of the call.
  EXPECT_EQ(list[4].Operando.Linea, 3);
  EXPECT_TRUE(list[4].Operando.Nombre.empty());
}

// A real literal as argument is a constant like an integer one: class 1, FLOAT, in the
// table, so final code loads its value instead of failing to find its scope.
TEST(IntermediateCode, RealArgumentIsAConstant) {
  auto c = compile("SetHora(1.5)\n");
  ASSERT_TRUE(c->ok);
  const TOperando& argument = c->compiler.parser().ListaIntermedia.at(0).Operando;
  EXPECT_EQ(c->compiler.parser().ListaIntermedia[0].Codigo, op::LOAD);
  EXPECT_EQ(argument.Nombre, "1.5");
  EXPECT_EQ(argument.Clase, kClaseConstante);
  EXPECT_EQ(argument.Tipo, kTipoFloat);
  // The lookup by name gives an optional index into the table. It is asserted before use, since
  // dereferencing an empty one is undefined.
  const auto k = c->compiler.symbols().TablaSimbolos.findByName("1.5");
  ASSERT_TRUE(k.has_value());
  EXPECT_EQ(c->compiler.symbols().TablaSimbolos[*k].Clase, kClaseConstante);
  EXPECT_EQ(c->compiler.symbols().TablaSimbolos[*k].Tipo, kTipoFloat);
  EXPECT_EQ(c->compiler.resultado().Parser.front(),
            "--> linea 1 parametro de llamada REALNUMBER: 1.5");
}

TEST(IntermediateCode, PrintAndEnviaSmsOperands) {
  auto c = compile("DIM x AS LONG\nPRINT(1, 7, \"a\", x)\nENVIASMS(612, x)\n");
  ASSERT_TRUE(c->ok);
  const auto& list = c->compiler.parser().ListaIntermedia;
  // PRINT follows the loads of its two values, hence index 2. Its record reuses general fields:
  // Tipo is 2 for the two values, while Bloque and Offset hold the first two arguments, 1 and 7.
  const TOperando& print = list.at(2).Operando;
  EXPECT_EQ(list[2].Codigo, op::PRINT);
  EXPECT_EQ(print.Tipo, 2);
  EXPECT_EQ(print.Bloque, 1);
  EXPECT_EQ(print.Offset, 7);
  EXPECT_EQ(print.Linea, 0);
  EXPECT_TRUE(print.Nombre.empty());
  // Index 3 is the load of x, so the SMS instruction is at 4. The number is kept as the text of
  // the name, and Tipo is 1 for the single value sent.
  const TOperando& sms = list.at(4).Operando;
  EXPECT_EQ(list[4].Codigo, op::ENVIA_SMS);
  EXPECT_EQ(sms.Nombre, "612");
  EXPECT_EQ(sms.Tipo, 1);
  EXPECT_EQ(sms.Linea, 0);
  // The string constant's LOAD carries its length with the quotes.
  EXPECT_EQ(list[0].Operando.NumElementos, 3);
  EXPECT_EQ(list[0].Operando.Tipo, kTipoCadena);
}

// Collects the line of the structure markers, in list order. Codes from kPrimerPseudo upwards are
// the markers; ordinary instructions lie below and are skipped.
std::vector<int> pseudoLines(const std::vector<TCodigoIntermedio>& lista) {
  std::vector<int> lines;
  for (const auto& i : lista) {
    if (i.Codigo >= kPrimerPseudo) lines.push_back(i.Operando.Linea);
  }
  return lines;
}

TEST(IntermediateCode, MarkersCarryTheirKeywordLinesUntilTheListing) {
  // The front end's stages on their own: scanner, symbols and parser, without the listing.
  veltra::testing::RecordingUi ui;
  // Declaration order matters here: the scanner, symbols and parser are built from the objects
  // above them, so those must exist first and be destroyed last.
  Resultado resultado;
  Mensajes mensajes;
  const Listings listings;
  LineRecycler lineas;
  Scanner scanner(mensajes.ListaMensajes, ui);
  Symbols symbols(mensajes, resultado, ui, listings);
  Parser parser(scanner, symbols, mensajes, listings, lineas);
  // The calls follow a fixed sequence: the scanner gets its text and is reset, the parser is
  // restarted, then project names and built-in routines are registered. Parsing comes last, as it
  // resolves names against those symbols.
  scanner.setSource(
      textoDelEditor("DIM a AS LONG\nWHILE a < 1\nFOR a = 1 TO 2 STEP 1\nNEXT\nWEND\n"));
  scanner.reset();
  parser.reiniciar({});
  symbols.CargarSimbolosProyecto({});
  symbols.RegistrarRutinas();
  ASSERT_EQ(parser.Parse(), 0);
  // WHILE and DOWHILE on the WHILE's line 2, the FOR markers on 3, WEND on its own line 5.
  EXPECT_EQ(pseudoLines(parser.ListaIntermedia), (std::vector<int>{2, 2, 3, 3, 3, 3, 5}));
  // With a null pane nothing is written, yet the marker lines are still set to 0. Final code thus
  // gets the same list whether or not the listing was asked for.
  listarIntermedio(parser.ListaIntermedia, nullptr, lineas);
  EXPECT_EQ(pseudoLines(parser.ListaIntermedia), (std::vector<int>(7, 0)));
  EXPECT_EQ(parser.ListaIntermedia[1].Operando.Linea, 2);  // the LOAD A stays
}

TEST(IntermediateCode, ListingWritesEveryInstruction) {
  auto c = compile("DIM x AS LONG\nIF x > 1 THEN\nBeep(x)\nENDIF\n");
  ASSERT_TRUE(c->ok);
  EXPECT_EQ(c->compiler.resultado().CodigoIntermedio,
            (std::vector<std::string>{"Linea 0 IF1", "Linea 2 LOAD X", "Linea 2 LOAD 1",
                                      "Linea 2 GT_ >", "Linea 0 THEN1", "Linea 3 LOAD@ X",
                                      "Linea 3 LOAD 1", "Linea 0 CALL_SUB_BEEP", "Linea 3 POP ",
                                      "Linea 0 ELSE1", "Linea 0 ENDIF1"}));
}

TEST(IntermediateCode, ListingKeepsLongOperandsWhole) {
  // A four-digit line and a string operand of the longest kept length.
  auto c = compile(std::string(999, '\n') + "PRINT(1, 2, \"" + std::string(80, 'T') + "\")\n");
  ASSERT_TRUE(c->ok);
  const std::string& operand = c->compiler.parser().ListaIntermedia.at(0).Operando.Nombre;
  // The quotes count towards the limit: 80 letters and 2 quotes make 82 characters, exactly
  // kMaxNombre.
  EXPECT_EQ(operand.size(), kMaxNombre);
  EXPECT_EQ(c->compiler.resultado().CodigoIntermedio.at(0), "Linea 1000 LOAD " + operand);
}

TEST(IntermediateCode, LabelsAreCutToFiftyCharactersAfterPrefixing) {
  const std::string name(48, 'S');
  auto c = compile("SUB " + name + "\nENDSUB\n");
  // A SUB name of more than 30 characters is refused after its INI_SUB_ is emitted.
  ASSERT_FALSE(c->ok);
  // The prefix has 8 characters and the name 48, so 56 are cut to 50 and 42 letters of the name
  // remain. The list can still be read after the failed compile.
  EXPECT_EQ(c->compiler.parser().ListaIntermedia.at(0).Operando.Nombre,
            ("INI_SUB_" + name).substr(0, 50));
}

}  // namespace
}  // namespace veltra::compiler::testing
