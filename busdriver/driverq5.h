/* The DriverQ5 exports: C linkage, one-byte Booleans, low byte first in controller memory. */
#ifndef VELTRA_BUSDRIVER_DRIVERQ5_H
#define VELTRA_BUSDRIVER_DRIVERQ5_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Marks a function as exported, so a host can still look it up by name when the library is built
   with hidden symbols by default. */
#define DRIVERQ5_API __attribute__((visibility("default")))

/* The result has to be checked before Dato is used: false covers a null pointer, an exception
   inside the library and a read that failed, without telling them apart. */
DRIVERQ5_API bool LeerByteRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                    uint16_t inicio, uint8_t* Dato);
DRIVERQ5_API bool LeerWordRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                    uint16_t inicio, uint16_t* Dato);
/* Asks for four bytes and stores them in datoLong as a signed value. */
DRIVERQ5_API bool LeerLongRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                    uint16_t inicio, int32_t* datoLong);
DRIVERQ5_API bool LeerFloatRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                     uint16_t inicio, float* Dato);
/* The value travels by copy, so there is no null case; false means that the write failed or that
   an exception was caught. */
DRIVERQ5_API bool EscribirByteRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                        uint16_t inicio, uint8_t Dato);
/* A Dato of 0x1234 is handed on as the bytes 0x34, 0x12, in that order. */
DRIVERQ5_API bool EscribirWordRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                        uint16_t inicio, uint16_t Dato);
DRIVERQ5_API bool EscribirLongRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                        uint16_t inicio, int32_t Dato);
/* The four bytes are the float's bit pattern, not a rounded number: 1.0 goes out as 00 00 80 3F. */
DRIVERQ5_API bool EscribirFloatRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                         uint16_t inicio, float Dato);
/* The buffer must have room for tamano bytes, since its size cannot be checked here. Null is
   accepted only together with a tamano of 0. */
DRIVERQ5_API bool LeerBloqueMemoriaRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                             uint16_t inicio, uint16_t tamano, uint8_t* buffer);
DRIVERQ5_API bool EscribirBloqueMemoriaRegulador(uint8_t kmx, bool RS, uint16_t codigo,
                                                 uint8_t bloque, uint16_t inicio, uint16_t tamano,
                                                 const uint8_t* buffer);
/* The bloque argument has no effect on EPROM calls; only inicio and tamano choose the range. */
DRIVERQ5_API bool LeerBloqueEpromRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                           uint16_t inicio, uint16_t tamano, uint8_t* buffer);
DRIVERQ5_API bool EscribirBloqueEpromRegulador(uint8_t kmx, bool RS, uint16_t codigo,
                                               uint8_t bloque, uint16_t inicio, uint16_t tamano,
                                               const uint8_t* buffer);
/* Takes no RS flag and no controller code, because the memory addressed is that of the KMX itself. */
DRIVERQ5_API bool LeerBloqueEpromKMX(uint8_t kmx, uint16_t inicio, uint16_t tamano,
                                     uint8_t* buffer);
DRIVERQ5_API bool EscribirBloqueEpromKMX(uint8_t kmx, uint16_t inicio, uint16_t tamano,
                                         const uint8_t* buffer);
/* Returns nothing, so a caller does not learn from this call whether the reset went through. */
DRIVERQ5_API void ResetKMX(uint8_t kmx);
/* False is also the answer when the query itself throws. */
DRIVERQ5_API bool FalloKMX(uint8_t kmx);
/* The canal argument is ignored, and cadenaModem may be null. Note that bloque is one byte here
   but two bytes in the calls that read and write the cached data. */
DRIVERQ5_API void AnadirLecturaVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo, uint8_t bloque,
                                    uint16_t inicio, uint16_t Tamanio, uint8_t TipoComunicacion,
                                    const char* cadenaModem);
/* A null buffer makes this a call without effect. There is no result to tell whether the buffer
   was filled. */
DRIVERQ5_API void LeerMemoriaVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo, uint16_t bloque,
                                  uint16_t inicio, uint16_t Tamanio, uint8_t* buffer);
DRIVERQ5_API void EscribirMemoriaVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo, uint16_t bloque,
                                      uint16_t inicio, uint16_t Tamanio, const uint8_t* buffer);
/* Only kmx is used; canal and Codigo are ignored, so the call cannot be aimed at a single
   controller. */
DRIVERQ5_API void QuitarVln2(uint8_t kmx, uint8_t canal, uint16_t Codigo);
/* The code is one byte wide here, against two in the other cached calls, so it can name codes 0 to
   255 only. */
DRIVERQ5_API bool CogerEstadoVLN2(uint8_t kmx, uint8_t codigo);
/* A result of 0 is ambiguous: it can be the stored value, a range that is not cached or a caught
   exception. */
DRIVERQ5_API uint8_t LeerVLN2_Byte(uint8_t kmx, uint8_t Canal, uint16_t Codigo, uint16_t Bloque,
                                   uint16_t Inicio);
/* The two bytes are taken as a signed number, so FF FF comes back as -1. */
DRIVERQ5_API int16_t LeerVLN2_Integer(uint8_t kmx, uint8_t Canal, uint16_t Codigo, uint16_t Bloque,
                                      uint16_t Inicio);
DRIVERQ5_API int32_t LeerVLN2_Long(uint8_t kmx, uint8_t Canal, uint16_t Codigo, uint16_t Bloque,
                                   uint16_t Inicio);
DRIVERQ5_API float LeerVLN2_Single(uint8_t kmx, uint8_t Canal, uint16_t Codigo, uint16_t Bloque,
                                   uint16_t Inicio);
/* Returns nothing, like the other typed writes below, so a failure stays unseen by the caller. */
DRIVERQ5_API void EscribirVLN2_Byte(uint8_t kmx, uint8_t Canal, uint16_t Codigo, uint16_t Bloque,
                                    uint16_t Inicio, uint8_t Valor);
DRIVERQ5_API void EscribirVLN2_Integer(uint8_t kmx, uint8_t Canal, uint16_t Codigo, uint16_t Bloque,
                                       uint16_t Inicio, int16_t Valor);
DRIVERQ5_API void EscribirVLN2_Long(uint8_t kmx, uint8_t Canal, uint16_t Codigo, uint16_t Bloque,
                                    uint16_t Inicio, int32_t Valor);
DRIVERQ5_API void EscribirVLN2_Single(uint8_t kmx, uint8_t Canal, uint16_t Codigo, uint16_t Bloque,
                                      uint16_t Inicio, float Valor);
/* One switch for the whole library, not one for each port. */
DRIVERQ5_API void PonerMemoriACeroSifallo(bool A_Cero);
DRIVERQ5_API void DelayEntreTranmisiones(int32_t NuevoDelay);
/* Returns 0 for a null Buffer and after a caught exception. */
DRIVERQ5_API int16_t PedirCommLibre(uint8_t kmx, uint8_t Canal, uint16_t BitsTX, uint16_t BitsRX,
                                    uint8_t Reintentos, uint8_t* Buffer);
/* Both sizes are single bytes, which limits each of them to 255. */
DRIVERQ5_API int16_t PedirCommLibreRs(uint8_t kmx, uint8_t TamTX, uint8_t TamRx, uint32_t Timeout,
                                      uint8_t* Buffer);
/* All three pointers are required; if one is null the call returns 0 before any of them is used. */
DRIVERQ5_API int16_t DevolverCommLibre(int16_t* Estado, uint16_t* BitsRX, uint8_t* Buffer);
DRIVERQ5_API void MostrarInfoVLN2(uint8_t kmx, uint8_t canal, uint16_t Codigo);
DRIVERQ5_API int16_t AnadirZUR(uint8_t Puerto, uint8_t Codigo, uint8_t Placa1, uint8_t Placa2,
                               uint8_t Placa3, uint8_t Placa4);
DRIVERQ5_API void PonerValorZUR(uint8_t Puerto, uint8_t Codigo, int32_t punto, uint16_t valor);
DRIVERQ5_API void PonerValoresZURS(uint8_t Puerto, uint8_t Codigo, uint16_t valor1, uint16_t valor2,
                                   uint16_t valor3, uint16_t valor4, uint16_t valor5,
                                   uint16_t valor6, uint16_t valor7, uint16_t valor8);
/* Each pointer may be null when its value is not wanted. If the unit is not registered, none of
   the variables is written. */
DRIVERQ5_API void CogerValoresZURS(uint8_t Puerto, uint8_t Codigo, uint16_t* valor1,
                                   uint16_t* valor2, uint16_t* valor3, uint16_t* valor4,
                                   uint16_t* valor5, uint16_t* valor6, uint16_t* valor7,
                                   uint16_t* valor8);
DRIVERQ5_API void PonerEstadoZur(uint8_t Puerto, uint8_t Codigo, bool Presente, bool EnteradoReset,
                                 bool InhibirSalidas);
DRIVERQ5_API int16_t CogerEstadoZur(uint8_t Puerto, uint8_t Codigo);
/* The text belongs to the library and must not be freed or changed by the caller. */
DRIVERQ5_API const char* VersionDLL(void);
DRIVERQ5_API void LibExit(void);

#ifdef __cplusplus
}
#endif

#endif
