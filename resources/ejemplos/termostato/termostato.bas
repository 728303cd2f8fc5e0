' Termostato con programación semanal
' Dentro de los horarios de confort (de lunes a viernes y el fin de semana)
' la consigna es CONSIGNA_CONFORT; fuera de ellos, CONSIGNA_REDUCIDA.
' La caldera arranca por debajo de la consigna menos la histéresis y para
' por encima de la consigna más la histéresis. Tras cada arranque pasa al
' menos el tiempo del temporizador ANTICICLO antes del siguiente.
DIM ENCENDER AS FLOAT
DIM APAGAR AS FLOAT
DIM ESPERA AS BYTE
CONSIGNA_CONFORT = 21.0
CONSIGNA_REDUCIDA = 17.0
HISTERESIS = 0.5
ESPERA = 0
CALDERA = 0
WHILE 1 = 1
  TEMPERATURA = TemperaturaKTY(SONDA_SALON)
  EN_CONFORT = 0
  IF EstaDentroDeHorario(CONFORT_LABORABLE) = 1 OR EstaDentroDeHorario(CONFORT_FINDE) = 1 THEN
    EN_CONFORT = 1
  ENDIF
  IF EN_CONFORT = 1 THEN
    CONSIGNA = CONSIGNA_CONFORT
  ELSE
    CONSIGNA = CONSIGNA_REDUCIDA
  ENDIF
  ENCENDER = CONSIGNA - HISTERESIS
  APAGAR = CONSIGNA + HISTERESIS

  IF ESPERA = 1 AND TimerCumplido(ANTICICLO) = 1 THEN
    ESPERA = 0
    ParaTimer(ANTICICLO)
  ENDIF
  IF CALDERA = 0 AND ESPERA = 0 AND TEMPERATURA < ENCENDER THEN
    CALDERA = 1
    ARRANQUES = ARRANQUES + 1
    ArrancaTimer(ANTICICLO)
    ESPERA = 1
  ENDIF
  IF CALDERA = 1 AND TEMPERATURA > APAGAR THEN
    CALDERA = 0
  ENDIF

  PRINT(0, 0, "Temp ", TEMPERATURA, "    ")
  PRINT(1, 0, "Cons ", CONSIGNA, "    ")
  Pause(1000)
WEND
