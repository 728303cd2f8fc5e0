// Compiles generated programs in-process and reports the time of each compiler phase and
// the source lines per second, at multiples of a program that fills the program area.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/program_generator.h"
#include "compiler/compiler.h"

namespace veltra::bench {

namespace {

class SilentUi : public util::UserInterface {
 public:
  void showMessage(std::string_view) override {}
  bool confirm(std::string_view) override { return false; }
};

// Statements of a program whose image fills the default program area (16384..57344).
constexpr int kStatementsFillingArea = 1280;

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Compiles the program of `state.range(0)` quarters of the area again and again, on one
// compiler as the IDE and the CLI keep theirs, or on a new compiler each time (the first
// compile of a session, with every buffer still to allocate).
void compileLoop(benchmark::State& state, bool freshCompiler) {
  const int statements = static_cast<int>(state.range(0)) * kStatementsFillingArea / 4;
  const std::string source = generarPrograma(statements);
  const auto lines = std::count(source.begin(), source.end(), '\n');
  const project::ProjectModel model;
  // A program area as large as the buffer allows, so every size gets an image.
  const compiler::AjustesImagen ajustes{0, 65535, false};
  SilentUi ui;
  auto imagen = std::make_unique<compiler::ImagenPrograma>();
  double parse = 0, final = 0, image = 0;
  size_t instructions = 0;
  bool imageFits = true;
  auto kept = std::make_unique<compiler::Compiler>(ui);
  for (auto _ : state) {
    if (freshCompiler) {
      state.PauseTiming();
      kept.reset();
      kept = std::make_unique<compiler::Compiler>(ui);
      state.ResumeTiming();
    }
    compiler::Compiler& c = *kept;
    const auto t0 = Clock::now();
    if (!c.Compilar(model, source)) state.SkipWithError("the generated program does not compile");
    const auto t1 = Clock::now();
    c.GenerarCodigoFinal(model);
    const auto t2 = Clock::now();
    imageFits = c.BtnGeneraCodigosHexaClick(model, ajustes, *imagen);
    const auto t3 = Clock::now();
    parse += seconds(t0, t1);
    final += seconds(t1, t2);
    image += seconds(t2, t3);
    instructions = c.resultado().ListaFinal.size();
    benchmark::DoNotOptimize(imagen->FinImagen);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["parse_ms"] = parse / n * 1e3;
  state.counters["final_ms"] = final / n * 1e3;
  state.counters["image_ms"] = image / n * 1e3;
  state.counters["instructions"] = static_cast<double>(instructions);
  state.counters["image_bytes"] = static_cast<double>(197 + 7 * instructions);
  state.counters["image_fits"] = imageFits ? 1 : 0;
  state.counters["lines_per_s"] =
      benchmark::Counter(static_cast<double>(lines) * n, benchmark::Counter::kIsRate);
}

void BM_Compile(benchmark::State& state) {
  compileLoop(state, false);
}

void BM_CompileFirst(benchmark::State& state) {
  compileLoop(state, true);
}

// Quarters of the program that fills the area: 1/4, 1/2, 1x, 2x and 4x.
BENCHMARK(BM_Compile)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileFirst)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace veltra::bench

BENCHMARK_MAIN();
