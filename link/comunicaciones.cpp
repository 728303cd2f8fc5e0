/*
 * Loads, holds and saves the settings of the communications window. The constructor reads each key
 * once and replaces unusable numbers with defaults; later changes live in the members until
 * Cerrar, CambiarTipo or GuardarCodigo writes them back. Retries and scan range stay as text and
 * are converted only when asked for. Activar resets the found list and the abort flag shared by
 * the whole process.
 */
#include "link/comunicaciones.h"

#include "util/strict_int.h"

namespace veltra::link {

std::atomic<bool> FlagAbortar{false};

namespace {

constexpr const char* kSeccion = "parametros";

}  // namespace

std::string TextoRegulador(const TVLNEscuchado& regulador) {
  return (regulador.modoBios ? "Detectado Regulador en modo BIOS - código: "
                             : "Detectado Regulador - código: ") +
         std::to_string(regulador.codigo);
}

Comunicaciones::Comunicaciones(const Utiles& u) : utiles(u) {
  auto leer = [&](const char* key) {
    // A setting that cannot be read at all ends construction with an exception, unlike a malformed
    // number, which falls back.
    std::optional<std::string> text = utiles.LeerSetting(kSeccion, key);
    if (!text) throw FicheroAjustesAusente(utiles.settingsFile().string());
    return *text;
  };
  // The shipped file holds every key; a missing or malformed one keeps the shipped value.
  auto entero16 = [](const std::string& text, uint16_t fallback) {
    // Checked as 32 bits before narrowing: "65536", "-1" and "abc" all give the fallback instead
    // of a wrapped address.
    const std::optional<int32_t> v = util::parseStrictInt(text);
    return v && *v >= 0 && *v <= 65535 ? static_cast<uint16_t>(*v) : fallback;
  };
  // Only the number 1 selects QC5; any other value, or text that is no number, selects RS.
  TipoPuerto = util::intOr(leer("TipoPuerto"), 0) == 1 ? TipoEnlace::QC5 : TipoEnlace::RS;
  // The member's default initialiser has already run, so passing the member itself as fallback
  // keeps 16384 when the text is unusable.
  InicioBasic = entero16(leer("Inicio_Basic"), InicioBasic);
  InicioBios = entero16(leer("Inicio_Bios"), InicioBios);
  EsperaQ5 = util::intOr(leer("ESPERAQ5"), EsperaQ5);
  EsperaRs = util::intOr(leer("ESPERARS"), EsperaRs);
  reintentos = leer("Reintentos");
  const std::string puerto = leer("Puerto");
  // The text "error" leaves Puerto at -1, as does an index outside 0 to 15. Index 0 later becomes
  // library port 1.
  if (puerto != "error") {
    const std::optional<int32_t> indice = util::parseStrictInt(puerto);
    Puerto = indice && *indice >= 0 && *indice <= 15 ? *indice : -1;
  }
  ZurInicial = leer("PrimerRegulador");
  ZurFinal = leer("UltimoRegulador");
  CodigoRegulador = static_cast<uint16_t>(util::intOr(leer("CodigoRegulador"), 1));
}

void Comunicaciones::Activar() {
  ListaCodigos.clear();
  // Without this, an abort from an earlier operation would still be set for the next one.
  FlagAbortar = false;
}

// A Puerto of -1 is written as such and read back as no port. CodigoRegulador is handed on but not
// saved here; GuardarCodigo does that.
Comunicaciones::Depurador Comunicaciones::Cerrar() const {
  utiles.EscribirSetting(kSeccion, "PrimerRegulador", ZurInicial);
  utiles.EscribirSetting(kSeccion, "UltimoRegulador", ZurFinal);
  utiles.EscribirSetting(kSeccion, "Reintentos", reintentos);
  utiles.EscribirSetting(kSeccion, "TipoPuerto", std::to_string(static_cast<int>(TipoPuerto)));
  utiles.EscribirSetting(kSeccion, "Puerto", std::to_string(Puerto));
  return {numeroPuerto(), CodigoRegulador};
}

// Saved at once, so the choice is kept even if Cerrar is not reached.
void Comunicaciones::CambiarTipo(TipoEnlace tipo) {
  TipoPuerto = tipo;
  utiles.EscribirSetting(kSeccion, "TipoPuerto", std::to_string(static_cast<int>(tipo)));
}

int32_t Comunicaciones::Reintentos() const {
  return util::intOr(reintentos, 0);
}

int32_t Comunicaciones::Inicial() const {
  return util::intOr(ZurInicial, 0);
}

int32_t Comunicaciones::Final() const {
  return util::intOr(ZurFinal, 0);
}

void Comunicaciones::GuardarCodigo() const {
  utiles.EscribirSetting(kSeccion, "CodigoRegulador", std::to_string(CodigoRegulador));
}

}  // namespace veltra::link
