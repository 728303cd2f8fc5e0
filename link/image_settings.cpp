/*
 * Collects the settings of the image stage, starting from the defaults in AjustesImagen and
 * replacing an address when the file holds a usable one.
 */
#include "link/image_settings.h"

#include "util/ini_file.h"
#include "util/strict_int.h"

namespace veltra::link {

compiler::AjustesImagen LeerAjustesImagen(const Utiles& utiles) {
  compiler::AjustesImagen ajustes;
  auto address = [&](std::string_view key, int32_t fallback) {
    const std::optional<int32_t> value =
        util::parseStrictInt(utiles.LeerSetting("parametros", key).value_or(""));
    return value && *value >= 0 && *value <= 65535 ? *value : fallback;
  };
  ajustes.InicioBasic = address("Inicio_Basic", ajustes.InicioBasic);
  ajustes.InicioBios = address("Inicio_Bios", ajustes.InicioBios);
  // Blanks around the value and its case do not matter, so " si " turns the switch on.
  ajustes.CopyHexToClipBoard = util::equalsIgnoringCase(
      util::trimBlanks(utiles.LeerSetting("Main", "CopyHexToClipBoard").value_or("")), "SI");
  return ajustes;
}

}  // namespace veltra::link
