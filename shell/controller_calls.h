#pragma once

#include <string>

#include "debugger/debug_calls.h"
#include "link/bus_calls.h"

namespace veltra::shell {

// The bus library as the IDE's controller side reaches it: the link calls of the
// communications window, the debugger's calls and the library's version text. The program
// hands in libDriverQ5.so's exports, tests a simulated line or a scripted one.
struct ControllerCalls {
  link::BusCalls* bus = nullptr;
  debugger::DebugCalls* debug = nullptr;
  std::string versionDll;
};

// For a host without the bus library: no request is answered, nothing is read or written.
ControllerCalls sinLinea();

}  // namespace veltra::shell
