// Every semantic check: the program that trips it and the lines it leaves in "Compilador".
#include <gtest/gtest.h>

#include "tests/compiler/compiler_fixture.h"

namespace veltra::compiler::testing {
namespace {

// The name becomes the suffix of the generated test, so it must be unique in the table and use
// only letters and digits.
struct MessageCase {
  std::string name;
  std::string program;
  std::vector<std::string> messages;
};

class SemanticMessage : public ::testing::TestWithParam<MessageCase> {};

// The message list is compared as a whole, so an extra message fails the test as much as a missing
// one.
TEST_P(SemanticMessage, FailsWithItsMessage) {
  auto c = compile(GetParam().program);
  EXPECT_FALSE(c->ok);
  EXPECT_EQ(errors(c->compiler), GetParam().messages);
  // Checked apart from the messages, because errors() does not return this closing line.
  EXPECT_EQ(c->compiler.resultado().Compilador.back(), "12:00:00      Fallo");
}

// Six parameters are too many for one SUB. Their names differ, so the repeated-name check of Error
// 14 cannot be the one that trips.
const std::string kSixParameters =
    "SUB f(a AS INTEGER, b AS INTEGER, c AS CHAR, d AS BYTE, e AS FLOAT, g AS LONG)\nENDSUB\n";

INSTANTIATE_TEST_SUITE_P(
    Checks, SemanticMessage,
    ::testing::Values(
        MessageCase{"Error1",
                    "DIM x AS LONG\nx = 1\nDIM a AS INTEGER\n",
                    {"Error 1: Las variables han de ser declaradas al principio del programa"}},
        MessageCase{"Error1AfterSub",
                    "SUB f\nENDSUB\nDIM a AS INTEGER\n",
                    {"Error 1: Las variables han de ser declaradas al principio del programa"}},
        MessageCase{"Error2",
                    "DIM a[3] AS INTEGER\nDIM x AS INTEGER\nx = a\n",
                    {"Línea: 3", "Error 2: la variable A es un array. Debe acceder con []"}},
        MessageCase{"Error3",
                    "DIM x AS INTEGER\nx = x[1]\n",
                    {"Línea: 2", "Error 3: la variable X no es un array. No debe acceder con []"}},
        MessageCase{"Error4",
                    "DIM i AS LONG\nDIM s[2] AS LONG\nFOR i = 1 TO 2 STEP s[1]\nNEXT\n",
                    {"Línea: 3", "Error 4: STEP no puede ser una variable de tipo array S[]"}},
        MessageCase{"Error5", "\nNada(1)\n", {"Línea: 2", "Error 5: no existe la funcion NADA"}},
        MessageCase{"Pause",
                    "Pause(100)\n",
                    {"Línea: 1",
                     "parametro incorrecto: PAUSE: el valor minimo de una pausa es de 500 (ms)"}},
        MessageCase{"PauseWithAVariable",
                    "DIM t AS LONG\nPause(t)\n",
                    {"Línea: 2",
                     "parametro incorrecto: PAUSE: el valor minimo de una pausa es de 500 (ms)"}},
        MessageCase{"Peek",
                    "DIM v AS LONG\nv = Peek(800, 1)\n",
                    {"Línea: 2",
                     "parametro incorrecto: PEEK: la direccion de la Eeprom ha de "
                     "estar comprendida entre 0 y 799"}},
        MessageCase{"Poke",
                    "Poke(1000, 5)\n",
                    {"Línea: 1",
                     "parametro incorrecto: POKE: la direccion de la Eeprom ha de "
                     "estar comprendida entre 0 y 799"}},
        MessageCase{
            "Error6", "Beep(1, 2)\n", {"Línea: 1", "Error 6: número de parametros incorrecto"}},
        MessageCase{"Error6NoArguments",
                    "Beep()\n",
                    {"Línea: 1", "Error 6: número de parametros incorrecto"}},
        MessageCase{"Error7",
                    "\n\nRETURN 1\n",
                    {"Línea: 3", "Error 7: no puede haber un return en el programa principal"}},
        MessageCase{"Constant", "ON = 1\n", {"Línea: 1", "ON es una constante"}},
        MessageCase{"SubAfterStatement",
                    "Beep(1)\nSUB f\nENDSUB\n",
                    {"Línea: 2",
                     "Las funciones han de ser declaradas al principio del programa "
                     "despues de las variables"}},
        MessageCase{"SubNameTooLong",
                    "SUB " + std::string(31, 'L') + "\nENDSUB\n",
                    {"Error : Nombre de subfuncion demasiado largo " + std::string(31, 'L')}},
        MessageCase{"PrintX",
                    "PRINT(2, 0, 1)\n",
                    {"Línea: 1", "Error PRINT x,y, \"TEXTO\"  x solo puede ser 0 o 1"}},
        MessageCase{"PrintY",
                    "PRINT(0, 16, 1)\n",
                    {"Línea: 1", "Error PRINT x,y, \"TEXTO\"  y ha de ser < 16"}},
        MessageCase{"Error8",
                    "DIM x AS INTEGER\nDIM X AS BYTE\n",
                    {"Línea: 2", "Error 8: Nombre duplicado X"}},
        MessageCase{
            "Error8Builtin", "SUB BEEP\nENDSUB\n", {"Línea: 1", "Error 8: Nombre duplicado BEEP"}},
        MessageCase{"Error8Constant",
                    "DIM tecla_1 AS BYTE\nDIM TECLA_1 AS BYTE\n",
                    {"Línea: 2", "Error 8: Nombre duplicado TECLA_1"}},
        MessageCase{"Error13",
                    kSixParameters,
                    {"Línea: 1", "Error 13: Alcanzado el numero maximo de parametros."}},
        MessageCase{"Error14",
                    "SUB f(a AS INTEGER, a AS BYTE)\nENDSUB\n",
                    {"Línea: 1", "Error 14: Variable local repetida"}},
        MessageCase{"Error9", "x = 1\n", {"Error 9: Variable X no declarada"}},
        MessageCase{
            "Error9InReturn", "SUB f\nRETURN zz\nENDSUB\n", {"Error 9: Variable ZZ no declarada"}},
        MessageCase{
            "Error10", "DIM x AS INTEGER\nx = Beep\n", {"Error 10: Tipo de BEEP no valido"}},
        MessageCase{"Error11", "Beep(zz)\n", {"Error 11: Variable ZZ no declarada"}},
        MessageCase{"Error12", "Beep(Abs)\n", {"Error 12: Tipo de ABS no válido"}},
        MessageCase{"ArrayLengthZero",
                    "DIM t[0] AS BYTE\n",
                    {"Línea: 1", "Error : la longitud del array T ha de estar entre 1 y 255"}},
        MessageCase{"ArrayLengthTooLarge",
                    "DIM t[256] AS LONG\n",
                    {"Línea: 1", "Error : la longitud del array T ha de estar entre 1 y 255"}},
        MessageCase{"ArrayLengthHuge",
                    "DIM t[99999999999999999999999] AS LONG\n",
                    {"Línea: 1", "Error : la longitud del array T ha de estar entre 1 y 255"}}),
    [](const auto& info) { return info.param.name; });

// An action goes on after its first failing check: its traces and code are still written,
// the symbol table does nothing more, and a second failing check adds no message.
struct ActionCase {
  std::string name;
  std::string program;
  std::vector<std::string> messages;
  std::vector<std::string> parser;  // the whole "Parser" pane
};

class FailingAction : public ::testing::TestWithParam<ActionCase> {};

// Comparing the whole Parser pane shows where the compilation stopped: traces of the failing
// action are present, and those of later statements are absent.
TEST_P(FailingAction, RunsToItsEnd) {
  auto c = compile(GetParam().program);
  EXPECT_FALSE(c->ok);
  EXPECT_EQ(errors(c->compiler), GetParam().messages);
  EXPECT_EQ(c->compiler.resultado().Parser, GetParam().parser);
}

// Cases ending in TellsTheFirst break two rules and expect one message: PRINT(5, 16, 1) has a bad
// line and a bad column, but only x is reported. Pause(1, 2) reports the minimum before the
// argument count. In DuplicateLongSubTellsTheFirst the first SUB already fails, so the second
// leaves no trace. For "x[1] = 2" the index is traced but no "= X" follows, since the undeclared
// name stops the work before the assignment. Calls with an unknown name or a wrong count show
// their arguments but no CALL_SUB_ line, unlike Pause(100), whose count is right.
INSTANTIATE_TEST_SUITE_P(
    Actions, FailingAction,
    ::testing::Values(
        ActionCase{"DuplicateDeclaration",
                   "DIM x AS INTEGER\nDIM X AS BYTE\n",
                   {"Línea: 2", "Error 8: Nombre duplicado X"},
                   {"--> linea 1 Variable _INTEGER X", "--> linea 2 Variable _BYTE    X"}},
        ActionCase{"ArrayLength",
                   "DIM t[0] AS BYTE\n",
                   {"Línea: 1", "Error : la longitud del array T ha de estar entre 1 y 255"},
                   {"--> linea 1 Variable _BYTE    T"}},
        ActionCase{"PrintLine",
                   "PRINT(5, 0, 1)\n",
                   {"Línea: 1", "Error PRINT x,y, \"TEXTO\"  x solo puede ser 0 o 1"},
                   {"--> linea 1 Expresion: Numero   1", "--> linea 1 PRINT 1 elementos"}},
        ActionCase{"PrintLineAndColumnTellsTheFirst",
                   "PRINT(5, 16, 1)\n",
                   {"Línea: 1", "Error PRINT x,y, \"TEXTO\"  x solo puede ser 0 o 1"},
                   {"--> linea 1 Expresion: Numero   1", "--> linea 1 PRINT 1 elementos"}},
        ActionCase{"UnknownRoutineStatement",
                   "Nada(1)\n",
                   {"Línea: 1", "Error 5: no existe la funcion NADA"},
                   {"--> linea 1 parametro de llamada NUMBER: 1", "--> linea 1 POP"}},
        ActionCase{"UnknownRoutineAssigned",
                   "DIM x AS LONG\nx = Nada(1)\n",
                   {"Línea: 2", "Error 5: no existe la funcion NADA"},
                   {"--> linea 1 Variable _LONG    X", "--> linea 2 parametro de llamada NUMBER: 1",
                    "--> linea 2 = X"}},
        ActionCase{
            "ArgumentRule",
            "Pause(100)\n",
            {"Línea: 1",
             "parametro incorrecto: PAUSE: el valor minimo de una pausa es de 500 (ms)"},
            {"--> linea 1 parametro de llamada NUMBER: 100", "--> linea 1 Expresion: Numero   1",
             "--> linea 1 CALL_SUB_ PAUSE", "--> linea 1 POP"}},
        ActionCase{"ArgumentRuleAndCountTellsTheFirst",
                   "Pause(1, 2)\n",
                   {"Línea: 1",
                    "parametro incorrecto: PAUSE: el valor minimo de una pausa es de 500 (ms)"},
                   {"--> linea 1 parametro de llamada NUMBER: 1",
                    "--> linea 1 parametro de llamada NUMBER: 2", "--> linea 1 POP"}},
        ActionCase{"ArgumentCount",
                   "Beep(1, 2)\n",
                   {"Línea: 1", "Error 6: número de parametros incorrecto"},
                   {"--> linea 1 parametro de llamada NUMBER: 1",
                    "--> linea 1 parametro de llamada NUMBER: 2", "--> linea 1 POP"}},
        ActionCase{"DuplicateSub",
                   "SUB BEEP\nENDSUB\n",
                   {"Línea: 1", "Error 8: Nombre duplicado BEEP"},
                   {"--> linea 1 INI_SUB_ BEEP"}},
        ActionCase{
            "DuplicateLongSubTellsTheFirst",
            "SUB " + std::string(31, 'L') + "\nENDSUB\nSUB " + std::string(31, 'L') + "\nENDSUB\n",
            {"Error : Nombre de subfuncion demasiado largo " + std::string(31, 'L')},
            {"--> linea 1 INI_SUB_ " + std::string(31, 'L')}},
        ActionCase{"RepeatedParameter",
                   "SUB f(a AS INTEGER, a AS BYTE)\nENDSUB\n",
                   {"Línea: 1", "Error 14: Variable local repetida"},
                   {"--> linea 1 INI_SUB_ F", "--> linea 1 parametro _INTEGER A",
                    "--> linea 1 parametro _BYTE    A"}},
        ActionCase{"UndeclaredReturnValue",
                   "SUB f\nRETURN zz\nENDSUB\n",
                   {"Error 9: Variable ZZ no declarada"},
                   {"--> linea 1 INI_SUB_ F", "--> linea 2 return VARIABLE: ZZ"}},
        ActionCase{"UndeclaredArgument",
                   "Beep(zz)\n",
                   {"Error 11: Variable ZZ no declarada"},
                   {"--> linea 1 parametro de llamada VARIABLE: ZZ"}},
        ActionCase{"UndeclaredIndexedVariableTellsTheFirst",
                   "x[1] = 2\n",
                   {"Error 9: Variable X no declarada"},
                   {"--> linea 1 Expresion: Numero   1"}},
        ActionCase{"AssignedConstant",
                   "ON = 1\n",
                   {"Línea: 1", "ON es una constante"},
                   {"--> linea 1 Expresion: Numero   1", "--> linea 1 = ON"}}),
    [](const auto& info) { return info.param.name; });

// 255 is the largest length allowed; the table above covers 256 as the first one refused.
TEST(SemanticMessages, ArrayOf255ElementsIsAccepted) {
  auto c = compile("DIM t[255] AS BYTE\n");
  ASSERT_TRUE(c->ok);
  // Looked up in upper case, the form in which the scanner delivers names. The result has to be
  // tested before it is dereferenced below.
  const auto k = c->compiler.symbols().TablaSimbolos.findByName("T");
  ASSERT_TRUE(k);
  EXPECT_EQ(c->compiler.symbols().TablaSimbolos[*k].NumElementos, 255);
  EXPECT_EQ(c->compiler.symbols().TablaSimbolos[*k].Tipo, 23);
}

TEST(SemanticMessages, FiftiethNestedSubIsRefused) {
  std::string program;
  // Each SUB opens before the previous one is closed, which is what makes them nest. Distinct
  // names keep the duplicate check out of the way.
  for (int i = 1; i <= 50; ++i) program += "SUB s" + std::to_string(i) + "\n";
  for (int i = 1; i <= 50; ++i) program += "ENDSUB\n";
  auto c = compile(program);
  EXPECT_FALSE(c->ok);
  EXPECT_EQ(errors(c->compiler),
            (std::vector<std::string>{
                "Línea: 50", "Error : demasiadas subfunciones anidadas en S50 (como mucho 49)"}));
  // The refused SUB must not touch the scope table: the current scope stays at 50 and that entry
  // still names S49.
  EXPECT_EQ(c->compiler.parser().AmbitoActual, 50);
  EXPECT_EQ(c->compiler.parser().TablaAmbitos[50], "S49");
}

// The deepest nesting that is accepted. The 49 ENDSUB lines have to undo every level, taking the
// current scope from 50 back to 1.
TEST(SemanticMessages, FortyNineNestedSubsCompile) {
  std::string program;
  for (int i = 1; i <= 49; ++i) program += "SUB s" + std::to_string(i) + "\n";
  for (int i = 1; i <= 49; ++i) program += "ENDSUB\n";
  auto c = compile(program);
  EXPECT_TRUE(c->ok);
  EXPECT_EQ(c->compiler.parser().AmbitoActual, 1);
}

TEST(SemanticMessages, ParameterNamesAreVariablesInsideTheirSub) {
  auto c = compile("SUB f(a AS FLOAT, b AS CHAR)\nDIM x AS LONG\nENDSUB\n");
  // DIM inside a SUB comes after the SUB started: refused like any late declaration.
  EXPECT_EQ(errors(c->compiler)[0],
            "Error 1: Las variables han de ser declaradas al principio del programa");

  // With no DIM in the way, both parameters can be used in the body: b as an argument and a as the
  // return value.
  auto ok = compile("SUB f(a AS FLOAT, b AS CHAR)\nBeep(b)\nRETURN a\nENDSUB\n");
  // Prints the Compilador pane on failure, since the checks below read code that exists only after
  // a successful compilation.
  ASSERT_TRUE(ok->ok) << ::testing::PrintToString(utf8(ok->compiler.resultado().Compilador));
  const auto& list = ok->compiler.parser().ListaIntermedia;
  // Entry 1 loads b for the call to Beep, and its operand carries the type CHAR and the class of a
  // variable, both taken from the parameter declaration.
  EXPECT_EQ(list.at(1).Codigo, op::LOAD_DIR);
  EXPECT_EQ(list[1].Operando.Tipo, kTipoChar);
  EXPECT_EQ(list[1].Operando.Clase, kClaseVariable);
  // The return instruction holds a itself as its operand, so the declared FLOAT must appear here
  // too.
  EXPECT_EQ(list.at(5).Codigo, op::RET);
  EXPECT_EQ(list[5].Operando.Tipo, kTipoFloat);
}

// The name A is dropped when its SUB ends. The later call therefore fails like one with a name
// that was never declared, even though the same name is valid within the body.
TEST(SemanticMessages, ParameterIsUnknownOutsideItsSub) {
  auto c = compile("SUB f(a AS FLOAT)\nENDSUB\nBeep(a)\n");
  EXPECT_EQ(errors(c->compiler), (std::vector<std::string>{"Error 11: Variable A no declarada"}));
}

}  // namespace
}  // namespace veltra::compiler::testing
