/* The DriverQ5 exports: C linkage, one-byte Booleans, low byte first in controller memory. */
#ifndef VELTRA_BUSDRIVER_DRIVERQ5_H
#define VELTRA_BUSDRIVER_DRIVERQ5_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DRIVERQ5_API __attribute__((visibility("default")))

DRIVERQ5_API bool LeerByteRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                    uint16_t inicio, uint8_t* Dato);
DRIVERQ5_API bool LeerWordRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                    uint16_t inicio, uint16_t* Dato);
DRIVERQ5_API bool LeerLongRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                    uint16_t inicio, int32_t* datoLong);
DRIVERQ5_API bool LeerFloatRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                     uint16_t inicio, float* Dato);
DRIVERQ5_API bool EscribirByteRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                        uint16_t inicio, uint8_t Dato);
DRIVERQ5_API bool EscribirWordRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                        uint16_t inicio, uint16_t Dato);
DRIVERQ5_API bool EscribirLongRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                        uint16_t inicio, int32_t Dato);
DRIVERQ5_API bool EscribirFloatRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                         uint16_t inicio, float Dato);
DRIVERQ5_API bool LeerBloqueMemoriaRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                             uint16_t inicio, uint16_t tamano, uint8_t* buffer);
DRIVERQ5_API bool EscribirBloqueMemoriaRegulador(uint8_t kmx, bool RS, uint16_t codigo,
                                                 uint8_t bloque, uint16_t inicio, uint16_t tamano,
                                                 const uint8_t* buffer);
DRIVERQ5_API bool LeerBloqueEpromRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                           uint16_t inicio, uint16_t tamano, uint8_t* buffer);
DRIVERQ5_API bool EscribirBloqueEpromRegulador(uint8_t kmx, bool RS, uint16_t codigo,
                                               uint8_t bloque, uint16_t inicio, uint16_t tamano,
                                               const uint8_t* buffer);
DRIVERQ5_API bool LeerBloqueEpromKMX(uint8_t kmx, uint16_t inicio, uint16_t tamano,
                                     uint8_t* buffer);
DRIVERQ5_API bool EscribirBloqueEpromKMX(uint8_t kmx, uint16_t inicio, uint16_t tamano,
                                         const uint8_t* buffer);
DRIVERQ5_API void ResetKMX(uint8_t kmx);
DRIVERQ5_API bool FalloKMX(uint8_t kmx);
DRIVERQ5_API const char* VersionDLL(void);
DRIVERQ5_API void LibExit(void);

#ifdef __cplusplus
}
#endif

#endif
