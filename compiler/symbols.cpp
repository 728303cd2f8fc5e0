// Symbol table operations of the compiler: insertion with its checks, lookups, the
// built-in routines, the project's symbols and the symbol listing.
#include "compiler/symbols.h"

#include <string>

#include "compiler/builtins.h"
#include "compiler/text.h"
#include "util/text_encoding.h"

namespace veltra::compiler {

namespace {

// An array type is its element type plus kTipoArray, so subtracting that lets both share the
// cases. An unlisted type gives 0 and then takes no room when variables are placed.
uint8_t tamElemento(int32_t tipo) {
  switch (esArray(tipo) ? tipo - kTipoArray : tipo) {
    case kTipoInteger:
      return 2;
    case kTipoChar:
    case kTipoByte:
      return 1;
    case kTipoFloat:
    case kTipoLong:
      return 4;
    default:
      return 0;
  }
}

// Converting to single bytes comes before the cut, so kMaxNombre counts characters and no UTF-8
// sequence is split.
std::string nombreDeProyecto(std::string_view utf8) {
  return cut(upper(util::utf8ToCp1252(utf8)), kMaxNombre);
}

}  // namespace

Symbols::Symbols(Mensajes& mensajes, Resultado& resultado, util::UserInterface& ui,
                 const Listings& listings)
    : mensajes_(mensajes), resultado_(resultado), ui_(ui), listings_(listings) {}

// Leaves abortRequest alone; a caller that wants later insertions to stop has to raise it itself.
void Symbols::modalFailure(std::string_view text, Lugar donde) {
  resultado_.fallo({donde.linea, donde.columna, std::string(text)});
  ui_.showMessage(util::cp1252ToUtf8(text));
}

// The checks run in a fixed order: duplicate name, blank variable name, then capacity. A record
// turned away by one of them leaves the table unchanged.
void Symbols::Insert(TOperando record, uint8_t bloque, uint8_t offset) {
  if (mensajes_.abortRequest) return;
  // Only names are compared. A repeated alias is accepted, and findByAlias then gives the earlier
  // entry.
  if (TablaSimbolos.findByName(record.Nombre)) {
    if (record.Clase != kClaseConstante) {
      mensajes_.Report(record.lugar(), "Error 8: Nombre duplicado " + record.Nombre);
      return;
    }
    // A string constant is stored once; other literals at every occurrence.
    if (record.Tipo == kTipoCadena) return;
  }
  if (record.Clase == kClaseVariable) {
    // A blank variable is dropped without a message, but only after the duplicate check, so a
    // blank name already in the table is still reported.
    if (isBlank(record.Nombre)) return;
    record.TamElemento = tamElemento(record.Tipo);
    // A scalar counts as one element so that size times count gives its bytes; an array keeps the
    // count set by the caller.
    if (!esArray(record.Tipo)) record.NumElementos = 1;
  }
  record.Bloque = bloque;
  record.Offset = offset;
  // Tested last, so a duplicate met while the table is full does not end the compilation.
  if (TablaSimbolos.full()) {
    modalFailure("Excedido el numero de elementos de actualtabla", record.lugar());
    mensajes_.abortRequest = true;
    return;
  }
  TablaSimbolos.append(std::move(record));
}

// The parameter goes to whatever entry is last, so a routine's parameters have to be added before
// anything else is inserted. The count test also keeps last() from being called on an empty table.
void Symbols::AddParameter(const TOperando& record) {
  if (mensajes_.abortRequest || TablaSimbolos.count() == 0) return;
  TOperando& rutina = TablaSimbolos.last();
  if (rutina.NumParametros >= kMaxParametros) {
    mensajes_.Report(record.lugar(), "Error 13: Alcanzado el numero maximo de parametros.");
    return;
  }
  for (const TParametro& parametro : rutina.Parametros) {
    if (parametro.Nombre == record.Nombre) {
      mensajes_.Report(record.lugar(), "Error 14: Variable local repetida");
      return;
    }
  }
  rutina.Parametros.push_back(TParametro{record.Nombre, record.Tipo});
  // The counter and the list must grow together: the limit is tested on the counter, while
  // searches walk the list.
  ++rutina.NumParametros;
}

std::optional<int32_t> Symbols::parameterType(std::string_view nombre,
                                              std::string_view ambito) const {
  if (ambito.empty()) return std::nullopt;
  // Entries sharing the name are all searched in table order, and the first parameter that matches
  // wins.
  for (int k : TablaSimbolos.allNamed(ambito)) {
    const TOperando& rutina = TablaSimbolos[k];
    for (const TParametro& parametro : rutina.Parametros) {
      if (parametro.Nombre == nombre) return parametro.Tipo;
    }
  }
  return std::nullopt;
}

// The entry a name stands for as a value; a missing name or a routine is reported.
const TOperando* Symbols::valueEntry(std::string_view nombre, Lugar donde,
                                     std::string_view undeclared, std::string_view invalid,
                                     std::string_view invalidEnd) {
  // If one entry has the text as its name and another as its alias, the lower number wins.
  const std::optional<int> k = TablaSimbolos.findByNameOrAlias(nombre);
  if (!k) {
    mensajes_.ReportSinLinea(donde,
                             std::string(undeclared) + std::string(nombre) + " no declarada");
    return nullptr;
  }
  // The returned pointer refers into the table's vector, so it must not be kept across an
  // insertion, which may move the entries.
  const TOperando& entrada = TablaSimbolos[*k];
  if (entrada.Clase == kClaseConstante || entrada.Clase == kClaseVariable) return &entrada;
  mensajes_.ReportSinLinea(donde,
                           std::string(invalid) + std::string(nombre) + std::string(invalidEnd));
  return nullptr;
}

Symbols::ClaseYTipo Symbols::claseYTipo(std::string_view nombre, Lugar donde, bool tipoPrimero,
                                        std::string_view ambito) {
  if (mensajes_.abortRequest) return {};
  // A parameter hides a table entry of the same name and counts as a variable.
  if (const auto tipo = parameterType(nombre, ambito)) return {kClaseVariable, *tipo};
  // The accented letter must be a single byte in the compiler's messages; the conversion is done
  // once and kept.
  static const std::string kNoValido = sb(" no válido");
  const TOperando* e =
      tipoPrimero
          ? valueEntry(nombre, donde, "Error 9: Variable ", "Error 10: Tipo de ", " no valido")
          : valueEntry(nombre, donde, "Error 11: Variable ", "Error 12: Tipo de ", kNoValido);
  if (!e) return {};
  return {e->Clase, e->Tipo};
}

int32_t Symbols::tipoDe(std::string_view nombre, Lugar donde, std::string_view ambito) {
  return claseYTipo(nombre, donde, true, ambito).tipo;
}

int32_t Symbols::claseDe(std::string_view nombre, Lugar donde, std::string_view ambito) {
  return claseYTipo(nombre, donde, false, ambito).clase;
}

// Looks only among aliases, because a named constant holds its value in Nombre: with Nombre "3"
// and Alias "BOMBA", asking for BOMBA gives "3".
std::string Symbols::valorConstante(std::string_view nombre, Lugar donde) {
  if (mensajes_.abortRequest) return {};
  if (const std::optional<int> k = TablaSimbolos.findByAlias(nombre)) {
    return TablaSimbolos[*k].Nombre;
  }
  mensajes_.ReportSinLinea(donde, "Error : Cte " + std::string(nombre) + " no declarada");
  return {};
}

// The class is not checked, so the number may belong to an entry that is not a routine.
std::optional<int> Symbols::buscarRutina(std::string_view nombre) const {
  if (mensajes_.abortRequest) return std::nullopt;
  return TablaSimbolos.findByName(nombre);
}

void Symbols::RegistrarRutinas() {
  for (const RutinaIntegrada& rutina : kRutinasIntegradas) {
    TOperando record;
    record.Nombre = cut(upper(rutina.nombre), kMaxNombre);
    record.Clase = kClaseRutina;
    Insert(record, kSinSituar, kSinSituar);
    // A routine with parametros 2 gets Param1 and Param2, both of type kTipoFloat.
    for (int p = 1; p <= rutina.parametros; ++p) {
      TOperando parametro;
      parametro.Nombre = "Param" + std::to_string(p);
      parametro.Tipo = kTipoFloat;
      AddParameter(parametro);
    }
  }
}

// Placement walks the whole table, so variables inserted before this call get their addresses here
// too, while one inserted afterwards stays unplaced.
void Symbols::CargarSimbolosProyecto(const project::ProjectModel& model) {
  // Most rows have no name, and a row without one declares nothing unless an entry without a
  // name is there for it to duplicate: those rows are passed over.
  const bool sinNombreDeclarado = TablaSimbolos.findByName("").has_value();
  // The order of the tables decides between equal names: the first one is stored, the later one is
  // reported by Insert.
  for (const project::VariableTable* tabla : {&model.SGChar, &model.SGByte, &model.SGInteger,
                                              &model.SGLong, &model.SGFloat, &model.SGPtosZur}) {
    for (size_t s = 0; s < tabla->size(); ++s) {
      if ((*tabla)[s].nombre.empty() && !sinNombreDeclarado) continue;
      TOperando record;
      record.Clase = kClaseVariable;
      record.Tipo = static_cast<int32_t>(tabla->tipo());
      record.Nombre = nombreDeProyecto((*tabla)[s].nombre);
      Insert(record, static_cast<uint8_t>(tabla->bloque()), static_cast<uint8_t>(tabla->offset(s)));
    }
  }
  auto constante = [this](std::string nombre, std::string alias) {
    TOperando record;
    record.Clase = kClaseConstante;
    record.Tipo = kTipoLong;
    record.Nombre = std::move(nombre);
    record.Alias = std::move(alias);
    Insert(record, kSinSituar, kSinSituar);
  };
  // The value is the row index, and unnamed rows still count: with names in rows 0 and 2 only, the
  // constants are "0" and "2".
  for (size_t t = 0; t < model.SGTemporizadores.size(); ++t) {
    const std::string& nombre = model.SGTemporizadores[t].nombre;
    if (!isBlank(nombre)) constante(std::to_string(t), nombreDeProyecto(nombre));
  }
  // Indices start at 0 again, so the same Nombre can occur in both groups. Insert accepts repeated
  // constants, and the alias tells them apart.
  for (size_t h = 0; h < model.SGHorarios.size(); ++h) {
    const std::string& nombre = model.SGHorarios[h].nombre;
    if (!isBlank(nombre)) constante(std::to_string(h), nombreDeProyecto(nombre));
  }
  for (const ConstantePredefinida& c : kConstantesPredefinidas) {
    constante(std::string(c.valor), std::string(c.alias));
  }

  // Variables without a fixed address go to block 6, one after another.
  int siguiente = 0;
  for (int k = 1; k <= TablaSimbolos.count(); ++k) {
    TOperando& e = TablaSimbolos[k];
    // Both fields must hold kSinSituar; project variables with an address of their own are left
    // where they are.
    if (e.Clase != kClaseVariable || e.Bloque != kSinSituar || e.Offset != kSinSituar) continue;
    const int tam = e.TamElemento * e.NumElementos;
    // The running total may reach 255 but not pass it: at 254 a one-byte variable still fits,
    // while a two-byte one would make 256 and fails.
    if (siguiente + tam > 255) {
      // The variables left unplaced would address memory the program does not own.
      modalFailure("Memoria llena", e.lugar());
      // Variables placed so far keep their addresses, and the listing is not written.
      return;
    }
    e.Bloque = 6;
    e.Offset = static_cast<uint8_t>(siguiente);
    // Ten kTipoChar elements placed at 0 move the next offset to 10, and a kTipoInteger scalar
    // there moves it to 12.
    siguiente += tam;
  }
  ListarSimbolos();
}

void Symbols::ListarSimbolos() {
  if (!listings_.finalCode) return;
  std::vector<std::string>& CodigoFinal = resultado_.CodigoFinal;
  CodigoFinal.emplace_back();
  for (int k = 1; k <= TablaSimbolos.count(); ++k) {
    const TOperando& e = TablaSimbolos[k];
    const std::string direccion = " @" + std::to_string(e.Bloque) + "," + std::to_string(e.Offset);
    if (e.Clase == kClaseVariable) {
      const bool array = e.Tipo >= 20 && e.Tipo <= 30;
      CodigoFinal.push_back((array ? "var array " : "var ") + e.Nombre + direccion);
    } else if (e.Clase == kClaseConstante && e.Tipo == kTipoCadena) {
      const size_t len = e.Nombre.size();
      CodigoFinal.push_back("Rom cte " + e.Nombre + sb(" tamaño ") + std::to_string(len));
      // Positions count from 1 and leave out the first and last characters: a Nombre of 5
      // characters gives rows 2, 3 and 4, one of 2 or fewer gives none. The size printed above
      // counts them all.
      for (size_t pos = 2; len > 2 && pos < len; ++pos) {
        CodigoFinal.push_back(std::to_string(pos) + " " + e.Nombre[pos - 1]);
      }
    } else if (e.Clase == kClaseConstante) {
      CodigoFinal.push_back("Cte " + e.Nombre);
    } else if (e.Clase == kClaseRutina) {
      CodigoFinal.push_back("sub " + e.Nombre);
      for (const TParametro& parametro : e.Parametros) {
        CodigoFinal.push_back("--------> " + parametro.Nombre);
      }
    }
  }
  CodigoFinal.emplace_back();
}

}  // namespace veltra::compiler
