/*
 * Builds BASIC source text by string appending: fixed declarations and two SUBs first, then
 * main-program snippets until the requested count is reached. One running count both ends the loop
 * and picks the next snippet, and nothing is random, so equal arguments give identical text.
 */
#include "bench/program_generator.h"

namespace veltra::bench {

namespace {

constexpr int kVariables = 12;

// The index wraps at 12, so var(13) is v1 and each name produced is one the declarations cover.
std::string var(int k) {
  return "v" + std::to_string(k % kVariables);
}

}  // namespace

std::string generarPrograma(int statements) {
  std::string p;
  for (int k = 0; k < kVariables; ++k) p += "DIM " + var(k) + " AS LONG\n";
  p += "DIM f0 AS FLOAT\n";
  p += "SUB SUMA(a AS LONG, b AS LONG)\nv0 = a + b\nRETURN v0\nENDSUB\n";
  p += "SUB ESCALA(a AS FLOAT)\nf0 = a * 2.5\nRETURN f0\nENDSUB\n";
  // n is tested only between snippets, so the last one may overshoot: a request for 2 ends at 4.
  for (int n = 0; n < statements;) {
    const int k = n;
    switch (k % 6) {
      case 0:
        p += var(k) + " = " + var(k + 1) + " + " + var(k + 2) + " * (" + var(k + 3) + " - 7)\n";
        n += 1;
        break;
      case 1:
        p += "IF " + var(k) + " > " + var(k + 4) + " THEN\n" + var(k + 1) + " = " + var(k) +
             "\nELSE\n" + var(k + 2) + " = " + var(k + 1) + " / 3\nENDIF\n";
        n += 3;
        break;
      case 2:
        p += "WHILE " + var(k) + " < 10\n" + var(k) + " = " + var(k) + " + 1\nIF " + var(k + 5) +
             " = " + var(k) + " THEN\n" + var(k + 6) + " = 0\nENDIF\nWEND\n";
        n += 4;
        break;
      case 3:
        p += "FOR " + var(k) + " = 1 TO " + var(k + 7) + " STEP 2\n" + var(k + 8) + " = SUMA(" +
             var(k) + ", " + var(k + 9) + ")\nNEXT\n";
        n += 3;
        break;
      case 4:
        p += "f0 = ESCALA(f0)\nBeep(1)\n";
        n += 2;
        break;
      default:
        p += "PRINT(1, 2, \"T=\", " + var(k) + ")\n";
        n += 1;
        break;
    }
  }
  return p;
}

}  // namespace veltra::bench
