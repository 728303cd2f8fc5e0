#pragma once

#include <cstdint>

namespace veltra::busdriver {

// A bound port's way to a controller's memory: the controller's own frames (RS) or Modbus
// commands through a KMX. Both say true when the controller did what was asked.
class ControllerLine {
 public:
  virtual ~ControllerLine() = default;
  virtual bool Leer(uint16_t codigo, uint8_t bloque, uint16_t inicio, uint16_t tamano,
                    uint8_t* buffer) = 0;
  virtual bool Escribir(uint16_t codigo, uint8_t bloque, uint16_t inicio, uint16_t tamano,
                        const uint8_t* buffer) = 0;
};

}  // namespace veltra::busdriver
