/* The BASIC grammar. Each action calls one semantic step of the parser; markers are
   empty rules whose steps read the values left of them on the stack ($0, $-1, ...).
   An action runs to its end even after one of its checks failed; the parse ends after it.
   Values are plain bytes (their texts stay in the source or a text store), so the stacks
   copy them as the skeleton likes. */
%code requires {
#include "compiler/parser.h"
}

%code top {
// The parser keeps at most 1024 entries; the 1025th push reports the overflow.
#define YYINITDEPTH 1025
#define YYMAXDEPTH 1025
// The stacks never leave their first arrays, so there is never anything to free.
#define YYSTACK_USE_ALLOCA 1
}

%code {
using veltra::compiler::Parser;
using veltra::compiler::Valor;
using Argumento = veltra::compiler::Parser::Argumento;
using namespace veltra::compiler;

int veltra_lex(Valor* value, Parser& p);
void veltra_error(Parser& p, const char* message);

// Every action starts with the abort request cleared and ends the parse when it is raised.
#define ACT(...)                                 \
  do {                                           \
    p.mensajes().abortRequest = false;           \
    __VA_ARGS__;                                 \
    if (p.mensajes().abortRequest) YYABORT;      \
  } while (0)
}

%define api.prefix {veltra_}
%define api.pure full
%define api.value.type {veltra::compiler::Valor}
%define api.token.prefix {TOK_}
%define lr.default-reduction consistent
%define parse.error simple
%parse-param {veltra::compiler::Parser& p}
%lex-param {veltra::compiler::Parser& p}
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
  : DIM IDENTIFIER AS INTEGER { ACT($$ = p.declareVariable($2, kTipoInteger)); }
  | DIM IDENTIFIER LBRACKET NUMBER RBRACKET AS INTEGER { ACT($$ = p.declareArray($2, $4, kTipoInteger)); }
  | DIM IDENTIFIER AS CHAR { ACT($$ = p.declareVariable($2, kTipoChar)); }
  | DIM IDENTIFIER LBRACKET NUMBER RBRACKET AS CHAR { ACT($$ = p.declareArray($2, $4, kTipoChar)); }
  | DIM IDENTIFIER AS BYTE { ACT($$ = p.declareVariable($2, kTipoByte)); }
  | DIM IDENTIFIER LBRACKET NUMBER RBRACKET AS BYTE { ACT($$ = p.declareArray($2, $4, kTipoByte)); }
  | DIM IDENTIFIER AS FLOAT { ACT($$ = p.declareVariable($2, kTipoFloat)); }
  | DIM IDENTIFIER LBRACKET NUMBER RBRACKET AS FLOAT { ACT($$ = p.declareArray($2, $4, kTipoFloat)); }
  | DIM IDENTIFIER AS LONG { ACT($$ = p.declareVariable($2, kTipoLong)); }
  | DIM IDENTIFIER LBRACKET NUMBER RBRACKET AS LONG { ACT($$ = p.declareArray($2, $4, kTipoLong)); }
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
  | for_stmt { ACT(p.fase = FaseDeclaracion::For); }
  | while_stmt { ACT(p.fase = FaseDeclaracion::While); }
  | assign_stmt { ACT(p.fase = FaseDeclaracion::Asignacion); }
  | routine_def
  | call_stmt
  | if_stmt { ACT(p.fase = FaseDeclaracion::If); }
  | PRINT LPAREN NUMBER COMMA NUMBER COMMA print_list RPAREN
      { ACT(p.print($1, $3, $5, $7); p.fase = FaseDeclaracion::Print); }
  | ENVIASMS LPAREN NUMBER COMMA print_list RPAREN
      { ACT(p.enviaSmsNumber($1, $3, $5); p.fase = FaseDeclaracion::EnviaSms); }
  | ENVIASMS LPAREN lvalue COMMA print_list RPAREN
      { ACT(p.enviaSmsVariable($1, $3, $5); p.fase = FaseDeclaracion::EnviaSms); }
  | return_stmt
  | declaration { ACT(p.checkDeclarationOrder($1)); }
  ;

print_list
  : expr { ACT($$ = p.countFirst($1)); }
  | expr COMMA print_list { ACT($$ = p.countNext($3)); }
  | STRING { ACT($$ = p.countFirst(p.stringConstant($1))); }
  | STRING string_mark COMMA print_list { ACT($$ = p.countNext($4)); }
  ;

string_mark: %empty { ACT(p.stringConstant($0)); };

return_stmt
  : RETURN REALNUMBER { ACT(p.returnReal($1, $2)); }
  | RETURN NUMBER { ACT(p.returnInteger($1, $2)); }
  | RETURN IDENTIFIER { ACT(p.returnVariable($1, $2)); }
  | RETURN { ACT(p.returnNothing($1)); }
  ;

for_mark: %empty { ACT(p.forMark($0)); };
to_mark: %empty { ACT(p.toMark($-3)); };
step_mark: %empty { ACT(p.stepMark($-5)); };

for_stmt
  : FOR for_mark assignment TO to_mark expression step_mark step_part stmt_list NEXT
      { ACT(p.next($1)); }
  ;

step_part
  : STEP NUMBER { ACT(p.integerLiteral($2)); }
  | STEP lvalue { ACT(p.stepVariable($2)); }
  ;

while_mark: %empty { ACT(p.whileMark($0)); };
do_mark: %empty { ACT(p.doWhileMark($-2)); };

while_stmt: WHILE while_mark condition do_mark stmt_list WEND { ACT(p.wend($1, $6)); };

if_mark: %empty { ACT(p.ifMark($0)); };
then_mark: %empty { ACT(p.thenMark($-3, $-1)); };
else_mark: %empty { ACT(p.elseMark($-5)); };

if_stmt
  : IF if_mark condition THEN then_mark stmt_list else_mark else_part ENDIF
      { ACT(p.endIf($1, $9)); }
  ;

else_part
  : %empty
  | ELSE stmt_list
  ;

condition
  : func_call relop expression { ACT(p.comparison($2)); }
  | expression relop func_call { ACT(p.comparison($2)); }
  | func_call relop func_call { ACT(p.comparison($2)); }
  | expression relop expression { ACT(p.comparison($2)); }
  | condition OR condition { ACT(p.arithmetic($2, op::ADD, "+")); }
  | condition AND condition { ACT(p.arithmetic($2, op::MUL, "*")); }
  | LPAREN condition RPAREN { $$ = $2; }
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
  : IDENTIFIER LPAREN arg_list RPAREN { ACT(p.call($1, $3); p.fase = FaseDeclaracion::Llamada); }
  ;

call_stmt
  : lvalue EQUAL IDENTIFIER LPAREN arg_list RPAREN
      { ACT(p.call($3, $5); p.assignment($1); p.fase = FaseDeclaracion::Llamada); }
  | IDENTIFIER LPAREN arg_list RPAREN
      { ACT(p.call($1, $3); p.popResult($1); p.fase = FaseDeclaracion::Llamada); }
  ;

arg_list
  : %empty { $$ = Valor{}; $$.Nombre = "0"; }
  | arg_list COMMA arg { $$ = p.countNext($1); }
  | arg { $$ = p.countFirst($1); }
  ;

arg
  : REALNUMBER { ACT($$ = p.callArgument($1, Argumento::Real)); }
  | NUMBER { ACT($$ = p.callArgument($1, Argumento::Entero)); }
  | IDENTIFIER { ACT($$ = p.callArgument($1, Argumento::Nombre)); }
  ;

/* One marker serves both forms of SUB: two identical empty rules at the same place
   would only add a reduce/reduce conflict. */
routine_mark: %empty { ACT(p.subStart($0)); };

routine_def
  : SUB IDENTIFIER routine_mark LPAREN param_list RPAREN stmt_list ENDSUB
      { ACT(p.subEnd($2, $8)); }
  | SUB IDENTIFIER routine_mark stmt_list ENDSUB { ACT(p.subEnd($2, $5)); }
  ;

param_list
  : param_list COMMA param
  | param
  | %empty
  ;

param
  : IDENTIFIER AS INTEGER { ACT(p.parameter($1, kTipoInteger)); }
  | IDENTIFIER AS CHAR { ACT(p.parameter($1, kTipoChar)); }
  | IDENTIFIER AS BYTE { ACT(p.parameter($1, kTipoByte)); }
  | IDENTIFIER AS FLOAT { ACT(p.parameter($1, kTipoFloat)); }
  | IDENTIFIER AS LONG { ACT(p.parameter($1, kTipoLong)); }
  ;

assign_stmt: assignment;

assignment: lvalue EQUAL expression { ACT(p.assignment($1)); };

lvalue
  : IDENTIFIER LBRACKET expr RBRACKET { ACT($$ = p.variableReference($1, true)); }
  | IDENTIFIER { ACT($$ = p.variableReference($1, false)); }
  ;

expression: expr;

expr
  : NUMBER { ACT($$ = p.integerLiteral($1)); }
  | lvalue { ACT($$ = p.nameOperand($1)); }
  | expr PLUS expr { ACT(p.arithmetic($2, op::ADD, "+")); }
  | expr PERCENT expr { ACT(p.arithmetic($2, op::MOD, "%")); }
  | expr MINUS expr { ACT(p.arithmetic($2, op::SUB, "-")); }
  | expr TIMES expr { ACT(p.arithmetic($2, op::MUL, "*")); }
  | expr SLASH expr { ACT(p.arithmetic($2, op::DIV, "/")); }
  | MINUS expr %prec UMINUS { ACT(p.arithmetic($1, op::MENOS1, "--")); }
  | expr CARET expr
  | LPAREN expr RPAREN { $$ = $2; }
  | REALNUMBER { ACT($$ = p.realLiteral($1)); }
  ;

%%

int veltra_lex(Valor* value, Parser& p) {
  const int token = p.scanner().nextToken();
  *value = p.scanner().value();
  return token < 0 ? 0 : token;
}

void veltra_error(Parser& p, const char* message) {
  const std::string_view text(message);
  p.syntaxError(text == "memory exhausted" ? "yyparse stack overflow" : text);
}

int veltra::compiler::Parser::Parse() { return veltra_parse(*this) == 0 ? 0 : 1; }
