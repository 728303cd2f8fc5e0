/*
 * Builds a monitor whose debug calls and frames are scripted, so tests need no controller: each
 * frame sent is kept in enviadas, then answered by responder, or with 0 if none is set.
 */
#include "tests/debugger/debugger_fixture.h"

#include "tests/link/link_fixture.h"

namespace veltra::debugger::testing {

DebuggerFixture::DebuggerFixture(bool rs) {
  // The settings file is written first, and com needs the finished Utiles.
  utiles = std::make_unique<link::Utiles>(dir.write("veltra.ini", link::testing::Parametros(rs, 1)),
                                          settingsUi);
  com = std::make_unique<link::Comunicaciones>(*utiles);
  com->ListaCodigos.push_back({7, false});
  estado.PuertoDepurador = 3;
  estado.CodigoDepurador = 7;
  estado.rs = rs;
  estado.botonesVisibles = true;
  estado.ListaFinal = &lista;
  monitor = std::make_unique<Monitor>(estado, *com, model, calls, ui, control,
                                      [this](link::Trama& trama, uint8_t) -> int16_t {
                                        enviadas.push_back(trama);
                                        return responder ? responder(trama) : 0;
                                      });
  // A fixed time keeps any text containing it predictable.
  monitor->horaPC = [] { return std::string("10:20:30"); };
}

void DebuggerFixture::SetLista(const std::vector<int>& lineas) {
  lista.clear();
  for (int l : lineas) {
    compiler::TCodigoFinal c;
    c.Linea = l;
    lista.push_back(c);
  }
}

}  // namespace veltra::debugger::testing
