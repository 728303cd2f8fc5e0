#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "compiler/program_image.h"

namespace veltra::cli {

// What a compile reads: the source, the project (the .kvx of the source's name beside it,
// else start-up defaults) and the settings file (the one beside the executable without one);
// gccDiagnostics adds a "FILE:LINE:COL: error: TEXT" line on err per error; listings says
// which panes besides "Compilador" the caller reads.
struct CompileInputs {
  std::string source;
  std::optional<std::string> project;
  std::optional<std::string> settings;
  bool gccDiagnostics = false;
  compiler::Listings listings = {};
};

// The compile itself, shared by compile and transfer: fills the image, prints the
// "Compilador" pane on out and messages on err, then hands the compiler to panes (also after
// an exception). Returns 0 compiled, 1 failed compile, 2 a named file is missing, 3 the
// compile ended by an exception.
int compileSource(const CompileInputs& inputs, compiler::ImagenPrograma& imagen, std::ostream& out,
                  std::ostream& err,
                  const std::function<void(const compiler::Compiler&)>& panes = {});

// veltra-cli compile SOURCE.bas [--project P.kvx] [--settings S.ini] [--image OUT.bin]
//                   [--memo OUT.txt] [--final OUT.txt] [--intermediate OUT.txt]
//                   [--parser OUT.txt] [--diagnostics gcc]
// Prints the "Compilador" pane on out and modal messages on err. Returns the exit code:
// 0 compiled (summary written), 1 failed compile, 2 usage error, 3 the compile ended by an
// exception. The image file is written only for a compiled program.
int runCompileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace veltra::cli
