/* The BASIC grammar. Each action calls one semantic step of the compiler; markers are
   empty rules whose steps read the values left of them on the stack ($0, $-1, ...).
   A rule's own values are popped once it is reduced, so its action moves those it hands
   over by value; markers never move, as their values are read again later. */
%code requires {
#include "compiler/compiler.h"
}

%code top {
// The parser keeps at most 1024 entries; the 1025th push reports the overflow.
#define YYINITDEPTH 1025
#define YYMAXDEPTH 1025
// The stacks never leave their first arrays, so there is never anything to free.
#define YYSTACK_USE_ALLOCA 1
}

%code {
// The value record holds strings: the stack must never be moved byte by byte, so it
// stays the fixed array of YYINITDEPTH entries.
#undef VELTRA_STYPE_IS_TRIVIAL
#define VELTRA_STYPE_IS_TRIVIAL 0

using veltra::compiler::Compiler;
using veltra::compiler::TOperando;
using Argumento = veltra::compiler::Compiler::Argumento;
using namespace veltra::compiler;

int veltra_lex(TOperando* value, Compiler& c);
void veltra_error(Compiler& c, const char* message);

// Every action starts with the abort request cleared and ends the parse when it is raised.
#define ACT(...)                      \
  do {                                \
    c.abortRequest = false;           \
    __VA_ARGS__;                      \
    if (c.abortRequest) YYABORT;      \
  } while (0)
}

%define api.prefix {veltra_}
%define api.pure full
%define api.value.type {veltra::compiler::TOperando}
%define api.token.prefix {TOK_}
%define lr.default-reduction consistent
%define parse.error simple
%parse-param {veltra::compiler::Compiler& c}
%lex-param {veltra::compiler::Compiler& c}
%expect 0

%token OR 257 AND 258 PLUS 259 MINUS 260 TIMES 261 SLASH 262 PERCENT 263 CARET 264
%token AS 266 BYTE 267 CHAR 268 DIM 269 ELSE 270 ENDIF 271 ENDSUB 272 NEWLINE 273
%token FLOAT 274 FOR 275 GOSUB 276 IF 277 INTEGER 278 LONG 279 NEXT 280 RETURN 281
%token SUB 282 THEN 283 TO 284 WEND 285 WHILE 286 COLON 288 COMMA 289 NUMBER 290
%token DOT 291 DOTDOT 292 EQUAL 293 GE 294 GT 295 ILLEGAL 296 LBRACKET 297 LE 298
%token LPAREN 299 LT 300 IDENTIFIER 301 NE 302 RBRACKET 303 REALNUMBER 304 RPAREN 305
%token SEMICOLON 306 STARSTAR 307 STEP 308 PRINT 309 STRING 310 ENVIASMS 311
%token UMINUS 312

%left OR AND
%left PLUS MINUS
%left TIMES SLASH PERCENT
%right CARET
%precedence UMINUS

%start program

%%

program: stmt_list;

declaration
  : DIM IDENTIFIER AS INTEGER { ACT($$ = c.declareVariable(std::move($2), kTipoInteger)); }
  | DIM IDENTIFIER LBRACKET NUMBER RBRACKET AS INTEGER { ACT($$ = c.declareArray(std::move($2), $4, kTipoInteger)); }
  | DIM IDENTIFIER AS CHAR { ACT($$ = c.declareVariable(std::move($2), kTipoChar)); }
  | DIM IDENTIFIER LBRACKET NUMBER RBRACKET AS CHAR { ACT($$ = c.declareArray(std::move($2), $4, kTipoChar)); }
  | DIM IDENTIFIER AS BYTE { ACT($$ = c.declareVariable(std::move($2), kTipoByte)); }
  | DIM IDENTIFIER LBRACKET NUMBER RBRACKET AS BYTE { ACT($$ = c.declareArray(std::move($2), $4, kTipoByte)); }
  | DIM IDENTIFIER AS FLOAT { ACT($$ = c.declareVariable(std::move($2), kTipoFloat)); }
  | DIM IDENTIFIER LBRACKET NUMBER RBRACKET AS FLOAT { ACT($$ = c.declareArray(std::move($2), $4, kTipoFloat)); }
  | DIM IDENTIFIER AS LONG { ACT($$ = c.declareVariable(std::move($2), kTipoLong)); }
  | DIM IDENTIFIER LBRACKET NUMBER RBRACKET AS LONG { ACT($$ = c.declareArray(std::move($2), $4, kTipoLong)); }
  ;

stmt_list
  : %empty
  | stmt_list line
  ;

line: statement stmt_end;

stmt_end
  : COLON
  | NEWLINE
  ;

statement
  : %empty
  | for_stmt { ACT(c.FaseDeclaracion = 6); }
  | while_stmt { ACT(c.FaseDeclaracion = 5); }
  | assign_stmt { ACT(c.FaseDeclaracion = 3); }
  | routine_def
  | call_stmt
  | if_stmt { ACT(c.FaseDeclaracion = 2); }
  | PRINT LPAREN NUMBER COMMA NUMBER COMMA print_list RPAREN
      { ACT(c.print($1, $3, $5, $7); c.FaseDeclaracion = 7); }
  | ENVIASMS LPAREN NUMBER COMMA print_list RPAREN
      { ACT(c.enviaSmsNumber($1, $3, $5); c.FaseDeclaracion = 8); }
  | ENVIASMS LPAREN lvalue COMMA print_list RPAREN
      { ACT(c.enviaSmsVariable($1, $3, $5); c.FaseDeclaracion = 8); }
  | return_stmt
  | declaration { ACT(c.checkDeclarationOrder($1)); }
  ;

print_list
  : expr { ACT($$ = c.countFirst(std::move($1))); }
  | expr COMMA print_list { ACT($$ = c.countNext(std::move($3))); }
  | STRING { ACT($$ = c.countFirst(c.stringConstant(std::move($1)))); }
  | STRING string_mark COMMA print_list { ACT($$ = c.countNext(std::move($4))); }
  ;

string_mark: %empty { ACT(c.stringConstant($0)); };

return_stmt
  : RETURN REALNUMBER { ACT(c.returnReal($1, std::move($2))); }
  | RETURN NUMBER { ACT(c.returnInteger($1, std::move($2))); }
  | RETURN IDENTIFIER { ACT(c.returnVariable($1, std::move($2))); }
  | RETURN { ACT(c.returnNothing(std::move($1))); }
  ;

for_mark: %empty { ACT(c.forMark($0)); };
to_mark: %empty { ACT(c.toMark($-3)); };
step_mark: %empty { ACT(c.stepMark($-5)); };

for_stmt
  : FOR for_mark assignment TO to_mark expression step_mark step_part stmt_list NEXT
      { ACT(c.next($1)); }
  ;

step_part
  : STEP NUMBER { ACT(c.integerLiteral(std::move($2))); }
  | STEP lvalue { ACT(c.stepVariable(std::move($2))); }
  ;

while_mark: %empty { ACT(c.whileMark($0)); };
do_mark: %empty { ACT(c.doWhileMark($-2)); };

while_stmt: WHILE while_mark condition do_mark stmt_list WEND { ACT(c.wend($1, $6)); };

if_mark: %empty { ACT(c.ifMark($0)); };
then_mark: %empty { ACT(c.thenMark($-3, $-1)); };
else_mark: %empty { ACT(c.elseMark($-5)); };

if_stmt
  : IF if_mark condition THEN then_mark stmt_list else_mark else_part ENDIF
      { ACT(c.endIf($1, $9)); }
  ;

else_part
  : %empty
  | ELSE stmt_list
  ;

condition
  : func_call relop expression { ACT(c.comparison($2)); }
  | expression relop func_call { ACT(c.comparison($2)); }
  | func_call relop func_call { ACT(c.comparison($2)); }
  | expression relop expression { ACT(c.comparison($2)); }
  | condition OR condition { ACT(c.arithmetic($2, op::ADD, "+")); }
  | condition AND condition { ACT(c.arithmetic($2, op::MUL, "*")); }
  | LPAREN condition RPAREN { $$ = std::move($2); }
  ;

relop
  : LT
  | GT
  | EQUAL
  | LE
  | GE
  | NE
  ;

func_call
  : IDENTIFIER LPAREN arg_list RPAREN { ACT(c.call($1, $3); c.FaseDeclaracion = 4); }
  ;

call_stmt
  : lvalue EQUAL IDENTIFIER LPAREN arg_list RPAREN
      { ACT(if (c.call($3, $5)) c.assignment($1); c.FaseDeclaracion = 4); }
  | IDENTIFIER LPAREN arg_list RPAREN
      { ACT(if (c.call($1, $3)) c.popResult($1); c.FaseDeclaracion = 4); }
  ;

arg_list
  : %empty { $$ = TOperando{}; $$.Nombre = "0"; }
  | arg_list COMMA arg { $$ = c.countNext(std::move($1)); }
  | arg { $$ = c.countFirst(std::move($1)); }
  ;

arg
  : REALNUMBER { ACT($$ = c.callArgument(std::move($1), Argumento::Real)); }
  | NUMBER { ACT($$ = c.callArgument(std::move($1), Argumento::Entero)); }
  | IDENTIFIER { ACT($$ = c.callArgument(std::move($1), Argumento::Nombre)); }
  ;

/* One marker serves both forms of SUB: two identical empty rules at the same place
   would only add a reduce/reduce conflict. */
routine_mark: %empty { ACT(c.subStart($0)); };

routine_def
  : SUB IDENTIFIER routine_mark LPAREN param_list RPAREN stmt_list ENDSUB
      { ACT(c.subEnd($2, $8)); }
  | SUB IDENTIFIER routine_mark stmt_list ENDSUB { ACT(c.subEnd($2, $5)); }
  ;

param_list
  : param_list COMMA param
  | param
  | %empty
  ;

param
  : IDENTIFIER AS INTEGER { ACT(c.parameter(std::move($1), kTipoInteger)); }
  | IDENTIFIER AS CHAR { ACT(c.parameter(std::move($1), kTipoChar)); }
  | IDENTIFIER AS BYTE { ACT(c.parameter(std::move($1), kTipoByte)); }
  | IDENTIFIER AS FLOAT { ACT(c.parameter(std::move($1), kTipoFloat)); }
  | IDENTIFIER AS LONG { ACT(c.parameter(std::move($1), kTipoLong)); }
  ;

assign_stmt: assignment;

assignment: lvalue EQUAL expression { ACT(c.assignment($1)); };

lvalue
  : IDENTIFIER LBRACKET expr RBRACKET { ACT($$ = c.variableReference(std::move($1), true)); }
  | IDENTIFIER { ACT($$ = c.variableReference(std::move($1), false)); }
  ;

expression: expr;

expr
  : NUMBER { ACT($$ = c.integerLiteral(std::move($1))); }
  | lvalue { ACT($$ = c.nameOperand(std::move($1))); }
  | expr PLUS expr { ACT(c.arithmetic($2, op::ADD, "+")); }
  | expr PERCENT expr { ACT(c.arithmetic($2, op::MOD, "%")); }
  | expr MINUS expr { ACT(c.arithmetic($2, op::SUB, "-")); }
  | expr TIMES expr { ACT(c.arithmetic($2, op::MUL, "*")); }
  | expr SLASH expr { ACT(c.arithmetic($2, op::DIV, "/")); }
  | MINUS expr %prec UMINUS { ACT(c.arithmetic($1, op::MENOS1, "--")); }
  | expr CARET expr
  | LPAREN expr RPAREN { $$ = std::move($2); }
  | REALNUMBER { ACT($$ = c.realLiteral(std::move($1))); }
  ;

%%

// A token's value is its text and line, the rest of the record empty. Both are copied
// into the record the parser keeps reusing, which costs less than moving whole records.
int veltra_lex(TOperando* value, Compiler& c) {
  const int token = c.scanner.nextToken();
  const TOperando& scanned = c.scanner.value();
  value->Linea = scanned.Linea;
  value->Columna = scanned.Columna;
  value->Nombre = scanned.Nombre;
  value->Clase = value->Tipo = 0;
  value->Parametros.clear();
  value->Bloque = value->Offset = value->TamElemento = value->NumElementos = 0;
  value->NumParametros = 0;
  value->Alias.clear();
  return token < 0 ? 0 : token;
}

void veltra_error(Compiler& c, const char* message) {
  const std::string_view text(message);
  c.syntaxError(text == "memory exhausted" ? "yyparse stack overflow" : text);
}

int veltra::compiler::Compiler::Parse() { return veltra_parse(*this) == 0 ? 0 : 1; }
