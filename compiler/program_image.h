#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace veltra::compiler {

// The program image buffer the communications state holds: the image stands at the
// controller addresses InicioImagen .. FinImagen - 1. InicioImagen == FinImagen means
// that there is no program.
struct ImagenPrograma {
  static constexpr int32_t kTamano = 65538;

  std::array<uint8_t, kTamano> bytes{};
  int32_t InicioImagen = 0;
  int32_t FinImagen = 0;

  bool vacia() const { return FinImagen <= InicioImagen; }
  std::span<const uint8_t> imagen() const {
    return vacia() ? std::span<const uint8_t>()
                   : std::span<const uint8_t>(bytes).subspan(
                         static_cast<size_t>(InicioImagen),
                         static_cast<size_t>(FinImagen - InicioImagen));
  }
};

// The settings the image stage reads ("Inicio_Basic", "Inicio_Bios") and the main
// window's "CopyHexToClipBoard" switch.
struct AjustesImagen {
  int32_t InicioBasic = 16384;
  int32_t InicioBios = 57344;
  bool CopyHexToClipBoard = false;
};

}  // namespace veltra::compiler
