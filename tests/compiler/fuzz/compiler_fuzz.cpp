// libFuzzer target for the whole front end: any bytes as a source, compiled against a
// project with a few names, must end in a result or a scanner error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/compiler.h"
#include "project/project_model.h"

namespace {

class SilentUi : public veltra::util::UserInterface {
 public:
  void showMessage(std::string_view) override {}
  bool confirm(std::string_view) override { return false; }
};

const veltra::project::ProjectModel& model() {
  static const veltra::project::ProjectModel project = [] {
    veltra::project::ProjectModel m;
    m.SGLong[0].nombre = "contador";
    m.SGByte[1].nombre = "b";
    m.SGTemporizadores[3].nombre = "riego";
    return m;
  }();
  return project;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SilentUi ui;
  veltra::compiler::Compiler compiler(ui);
  try {
    compiler.Compilar(model(), std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const veltra::compiler::ScannerError&) {
  }
  return 0;
}
